#pragma once
// The common part of the in-house control collection: the enumerations the
// controls share, colour lightening and darkening through the hue/lightness/
// saturation model, one-pixel frame rings and the frame styles built from
// them, the rotated caption font, and the non-visual components: the frame
// controller (one shared look pushed to the linked controls by property
// name), the reader of properties written by earlier versions of the
// collection, and the INI-or-registry settings store.
//
// Drawing follows the platform canvas: lines leave out their end point and
// filled rectangles their right column and bottom row. Every frame routine
// returns the rectangle inside what it drew.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <rtl/IniFiles.h>
#include <rtl/Rtti.h>
#include <vcl/Classes.h>
#include <vcl/Controls.h>
#include <vcl/Graphics.h>
#include <vcl/Reader.h>
#include <win/Registry.h>

namespace controls {

using vcl::TCanvas;
using vcl::TColor;
using vcl::TRect;

enum TAlignmentVertical { avTop, avCenter, avBottom };

enum TFrameStyleEx {
    fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup,
    fsFlatBold, fsFlatRounded
};
// The values fsNone .. fsFlatBold (no fsFlatRounded).
using TFrameStyle = TFrameStyleEx;

enum TFramingPreference { fpCustomFraming, fpXPThemes };

// Sides as bits of a set.
enum TSide : unsigned { sdLeft = 1u << 0, sdTop = 1u << 1, sdRight = 1u << 2, sdBottom = 1u << 3 };
using TSides = unsigned;
inline constexpr TSides kAllSides = sdLeft | sdTop | sdRight | sdBottom;

enum TQlixPathType { ptIniFile, ptRegistry };
enum TQlixRegKey {
    hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyPerformanceData, hkeyCurrentConfig,
    hkeyDynData
};
enum TQlixRegAccessKey : unsigned {
    keyQueryValue = 1u << 0, keySetValue = 1u << 1, keyCreateSubKey = 1u << 2, keyEnumerateSubKeys = 1u << 3,
    keyNotify = 1u << 4, keyCreateLink = 1u << 5, keyRead = 1u << 6, keyWrite = 1u << 7, keyExecute = 1u << 8,
    keyAllAccess = 1u << 9
};
using TQlixRegAccess = unsigned;

// Identifiers as stored in form resources ("fsFlat", "[sdLeft,sdTop]").
std::string FrameStyleName(TFrameStyleEx s);
// false when the identifier names no frame style (case ignored).
bool FrameStyleFromName(const std::string& ident, TFrameStyleEx& out);
std::string SidesToString(TSides sides);
// "[sdLeft,sdTop]" (brackets optional, case ignored); unknown names are skipped.
TSides SidesFromString(const std::string& text);

// ---- colours ---------------------------------------------------------------

// Hue, lightness and saturation on a scale of 0 to 240 (lightness may be
// carried up to 255 by LightenColor).
struct THLS {
    int H = 0;
    int L = 0;
    int S = 0;
    friend bool operator==(const THLS&, const THLS&) = default;
};

THLS ColorToHLS(TColor color);
TColor HLSToColor(int H, int L, int S);
TColor DarkenColor(TColor color, int amount);
TColor LightenColor(TColor color, int amount);
// amount < 0 darkens by its magnitude, > 0 lightens, 0 returns the colour
// itself (a system colour stays a system colour).
TColor AdjustColor(TColor color, int amount);

// ---- frames ----------------------------------------------------------------

TRect DrawRing(TCanvas& canvas, const TRect& r, TColor first, TSides sides, TColor second);
TRect DrawRings(TCanvas& canvas, const TRect& r, TColor first, TSides sides, int count, TColor second);
// The styles drawn in system colours: fsNone, fsGroove, fsBump, fsLowered,
// fsButtonDown, fsRaised, fsButtonUp (others draw nothing here).
TRect DrawFrameStyle(TCanvas& canvas, const TRect& r, TFrameStyleEx style, TSides sides);
TRect DrawRoundedFrame(TCanvas& canvas, const TRect& r, TColor color, TSides sides);

struct TFrameColors {
    TColor Border = 9342606;
    TColor Highlight = vcl::clBtnHighlight;
    TColor Shadow = vcl::clBtnShadow;
    TColor Flat = vcl::clBtnShadow;
    int FlatAdjustment = 30;
    TColor Control = vcl::clBtnFace;
    TColor Parent = vcl::clBtnFace;
};

// The complete frame of a panel: outer style, border band, inner style.
TRect DrawFrames(TCanvas& canvas, const TRect& r, TFrameStyleEx outer, TFrameStyleEx inner, int borderWidth,
                 TSides sides, int bevelWidth, const TFrameColors& colors, bool transparent);

// What a style takes on each selected side.
int FrameStyleWidth(TFrameStyleEx style, int bevelWidth);

// A copy of the font turned by `angle` degrees (text runs upward at 90).
vcl::TFont CreateRotatedFont(const vcl::TFont& font, int angle);

// ---- the settings store ----------------------------------------------------

class TQlixRegIniFile : public vcl::TComponent {
public:
    explicit TQlixRegIniFile(vcl::TComponent* AOwner);
    ~TQlixRegIniFile() override;

    const std::string& Path() const { return FPath; }
    void SetPath(const std::string& v);
    TQlixPathType PathType() const { return FPathType; }
    void SetPathType(TQlixPathType v);
    TQlixRegKey RegKey() const { return FRegKey; }
    void SetRegKey(TQlixRegKey v);
    TQlixRegAccess RegAccess() const { return FRegAccess; }
    void SetRegAccess(TQlixRegAccess v);

    // The path opened as an INI file (ptIniFile) or a registry key
    // (ptRegistry); nullptr for the other kind or an empty path. The store
    // owns the object and opens it again after a change of its properties.
    rtl::TIniFile* IniFile();
    win::TRegistry* Registry();

private:
    void Reset();
    std::string FPath;
    TQlixPathType FPathType = ptIniFile;
    TQlixRegKey FRegKey = hkeyCurrentUser;
    TQlixRegAccess FRegAccess = keyAllAccess;
    std::unique_ptr<rtl::TIniFile> FIni;
    std::unique_ptr<win::TRegistry> FReg;
};

// ---- old form resources ----------------------------------------------------

// Reads and drops a property value written by an earlier version.
class TQlixOldPropReader {
public:
    static void ReadIdent(vcl::TReader& reader);
    static void ReadSet(vcl::TReader& reader);
};

// ---- the frame controller --------------------------------------------------

class TQlixFrameController : public vcl::TComponent {
public:
    explicit TQlixFrameController(vcl::TComponent* AOwner);
    ~TQlixFrameController() override;

    // Change codes sent to the linked controls (0: every property).
    enum : int {
        kAll = 0, kColor = 1, kFocusColor, kDisabledColor, kParentColor, kFlatButtonColor, kFlatButtons, kFrameColor,
        kFrameHotColor, kFrameHotTrack, kFrameHotStyle, kFrameSides, kFrameStyle, kFrameVisible, kFramingPreference
    };

    // A control is linked once (a second add returns its index); a new one
    // receives every value at once.
    int AddControl(vcl::TControl* control);
    void RemoveControl(vcl::TControl* control);
    int ControlCount() const { return FControls ? static_cast<int>(FControls->size()) : 0; }
    bool HasControlList() const { return FControls != nullptr; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Copies all fourteen properties of another controller (one notice).
    void Assign(const TQlixFrameController& other);

    // A property name of an earlier version ("FrameFlat", "FrameFocusStyle",
    // "FrameFlatStyle") read while the form loads; false for other names.
    bool ReadOldProperty(const std::string& name, vcl::TReader& reader);

    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor v);
    TColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor v);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool v);
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    void SetFlatButtonColor(TColor v);
    bool FlatButtons() const { return FFlatButtons; }
    void SetFlatButtons(bool v);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor v);
    TColor FrameHotColor() const { return FFrameHotColor; }
    void SetFrameHotColor(TColor v);
    bool FrameHotTrack() const { return FFrameHotTrack; }
    void SetFrameHotTrack(bool v);
    TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
    void SetFrameHotStyle(TFrameStyle v);
    TSides FrameSides() const { return FFrameSides; }
    void SetFrameSides(TSides v);
    TFrameStyle FrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(TFrameStyle v);
    bool FrameVisible() const { return FFrameVisible; }
    void SetFrameVisible(bool v);
    TFramingPreference FramingPreference() const { return FFramingPreference; }
    void SetFramingPreference(TFramingPreference v);
    TQlixRegIniFile* RegIniFile() const { return FRegIniFile; }
    void SetRegIniFile(TQlixRegIniFile* v);

    // Whether Color is written to a form resource (only without ParentColor).
    bool StoresColor() const { return !FParentColor; }

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Loaded() override;

private:
    void Send(int code);
    void SendTo(vcl::TControl* control, int code);

    std::unique_ptr<std::vector<vcl::TControl*>> FControls;
    int32_t FUpdateCount = 0;
    TColor FColor = vcl::clWindow;
    TColor FFocusColor = vcl::clWindow;
    TColor FDisabledColor = vcl::clBtnFace;
    bool FParentColor = false;
    TColor FFlatButtonColor = vcl::clBtnFace;
    bool FFlatButtons = true;
    TColor FFrameColor = vcl::clBtnShadow;
    TColor FFrameHotColor = vcl::clBtnShadow;
    bool FFrameHotTrack = false;
    TFrameStyle FFrameHotStyle = fsFlatBold;
    TSides FFrameSides = kAllSides;
    TFrameStyle FFrameStyle = fsFlat;
    bool FFrameVisible = false;
    TFramingPreference FFramingPreference = fpXPThemes;
    TQlixRegIniFile* FRegIniFile = nullptr;
};

}  // namespace controls
