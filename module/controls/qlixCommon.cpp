/*
 * Draws control frames and keeps a group of controls on the same frame settings. The drawing
 * helpers work from the outside in: each takes a rectangle, paints on the chosen sides and returns
 * what is left inside, so outer frame, band and inner frame chain together. TQlixFrameController
 * stores the settings and writes a changed one to its linked controls by published property name,
 * using the name conversions at the top; between BeginUpdate and EndUpdate it holds the writes
 * back. TQlixRegIniFile opens an ini file or registry key at first use and drops it when its
 * settings change.
 */
#include "controls/qlixCommon.h"

#include <algorithm>
#include <cmath>

#include <rtl/SysUtils.h>

namespace controls {

namespace {

// Indexed by the numeric value of TFrameStyleEx, so the order must match the enumeration, with
// fsFlatRounded last.
const char* const kFrameStyleNames[] = {"fsNone",  "fsFlat",     "fsGroove", "fsBump",  "fsLowered",  "fsButtonDown",
                                        "fsRaised", "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded"};
// The index is the side's bit number in TSides: SidesToString and SidesFromString both test or set
// 1 << i.
const char* const kSideNames[] = {"sdLeft", "sdTop", "sdRight", "sdBottom"};

// Ties go to the even neighbour, as Pascal's Round does: 126.5 gives 126 and 127.5 gives 128.
int RoundHalfEven(double v) { return static_cast<int>(rtl::Round(v)); }

// LineTo leaves out its end point, which is why callers pass Right or Bottom itself as the end and
// still stay inside the rectangle.
void Line(TCanvas& c, int x1, int y1, int x2, int y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

}  // namespace

std::string FrameStyleName(TFrameStyleEx s) {
    const int i = static_cast<int>(s);
    return i >= 0 && i <= fsFlatRounded ? kFrameStyleNames[i] : std::string();
}

// Case does not matter. When no name matches, out keeps its old value, so callers must test the
// result first.
bool FrameStyleFromName(const std::string& ident, TFrameStyleEx& out) {
    for (int i = 0; i <= fsFlatRounded; ++i)
        if (rtl::SameText(ident, kFrameStyleNames[i])) {
            out = static_cast<TFrameStyleEx>(i);
            return true;
        }
    return false;
}

// Writes the Pascal set form: left and bottom give "[sdLeft,sdBottom]", no sides give "[]".
std::string SidesToString(TSides sides) {
    std::string out = "[";
    for (int i = 0; i < 4; ++i)
        if (sides & (1u << i)) {
            if (out.size() > 1) out += ",";
            out += kSideNames[i];
        }
    return out + "]";
}

// Reads what SidesToString writes, and is lenient: brackets are skipped wherever they stand,
// blanks around a name are trimmed, case is ignored and unknown names add nothing.
TSides SidesFromString(const std::string& text) {
    TSides sides = 0;
    std::string item;
    auto flush = [&] {
        const std::string name = rtl::Trim(item);
        for (int i = 0; i < 4; ++i)
            if (rtl::SameText(name, kSideNames[i])) sides |= 1u << i;
        item.clear();
    };
    for (char ch : text) {
        if (ch == '[' || ch == ']') continue;
        if (ch == ',') flush();
        else item += ch;
    }
    // The last name has no comma after it, so it is still waiting in item.
    flush();
    return sides;
}

// ---- colours ---------------------------------------------------------------

THLS ColorToHLS(TColor color) {
    // A system colour is an index, not channel values, so it is resolved before the channels are
    // taken apart. The results run from 0 to 240: pure red has mx 1 and mn 0, which gives H 0, L
    // 120, S 240.
    const TColor c = vcl::ColorToRGB(color);
    const double r = vcl::GetRValue(c) / 255.0, g = vcl::GetGValue(c) / 255.0, b = vcl::GetBValue(c) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    // For greys all channels are equal; hue and saturation stay 0 and the divisions by d are
    // avoided.
    if (mx != mn) {
        const double d = mx - mn;
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        // Hue is counted in sixths of the circle from the largest channel: red starts at 0, green
        // at 2, blue at 4. Between red and blue it comes out negative and is wrapped: magenta
        // gives -1, then -1/6, then 5/6, so H is 200.
        if (r == mx) h = (g - b) / d;
        else if (g == mx) h = 2 + (b - r) / d;
        else h = 4 + (r - g) / d;
        h /= 6;
        if (h < 0) h += 1;
    }
    return {RoundHalfEven(240 * h), RoundHalfEven(240 * l), RoundHalfEven(240 * s)};
}

TColor HLSToColor(int H, int L, int S) {
    const double h = H / 239.0, s = S / 240.0, l = L / 240.0;
    // m2 becomes the largest channel and m1 the smallest; mid1 rises from m1 and mid2 falls from
    // m2 as the hue crosses a sextant.
    const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    // Also keeps the division by m2 below from dividing by zero.
    if (m2 <= 0) return vcl::clBlack;
    const double m1 = 2 * l - m2;
    const double sv = (m2 - m1) / m2;
    const double h6 = 6 * h;
    // H 239 gives h6 = 6 and so sextant 6, which lands in the default branch with sextant 0 and
    // closes the circle at red.
    const int sextant = static_cast<int>(h6);
    const double f = h6 - sextant;
    const double v = m2 * sv * f;
    const double mid1 = m1 + v, mid2 = m2 - v;
    double rgb[3];
    switch (sextant) {
        case 1: rgb[0] = mid2, rgb[1] = m2, rgb[2] = m1; break;
        case 2: rgb[0] = m1, rgb[1] = m2, rgb[2] = mid1; break;
        case 3: rgb[0] = m1, rgb[1] = mid2, rgb[2] = m2; break;
        case 4: rgb[0] = mid1, rgb[1] = m1, rgb[2] = m2; break;
        case 5: rgb[0] = m2, rgb[1] = m1, rgb[2] = mid2; break;
        default: rgb[0] = m2, rgb[1] = mid1, rgb[2] = m1; break;
    }
    int ch[3];
    // A lightness above 240 makes channels larger than 1; the cap turns them into 255.
    for (int i = 0; i < 3; ++i) ch[i] = RoundHalfEven(std::min(rgb[i], 1.0) * 255);
    return vcl::RGB(ch[0], ch[1], ch[2]);
}

TColor DarkenColor(TColor color, int amount) {
    const THLS v = ColorToHLS(color);
    // Hue and saturation are kept; lightness stops at 0, which is black.
    return HLSToColor(v.H, std::max(v.L - amount, 0), v.S);
}

TColor LightenColor(TColor color, int amount) {
    const THLS v = ColorToHLS(color);
    // The limit of 255 lies above the 240 scale. From 240 up the channels reach or pass 1 and
    // HLSToColor caps them, so the result is white.
    return HLSToColor(v.H, std::min(v.L + amount, 255), v.S);
}

TColor AdjustColor(TColor color, int amount) {
    if (amount < 0) return DarkenColor(color, -amount);
    if (amount > 0) return LightenColor(color, amount);
    // With 0 the colour comes back as it was, a system colour still a system colour; the other two
    // branches return plain RGB.
    return color;
}

// ---- frames ----------------------------------------------------------------

TRect DrawRing(TCanvas& canvas, const TRect& r, TColor first, TSides sides, TColor second) {
    // first paints left and top, second right and bottom. As second is drawn later, it takes the
    // shared corners at top right and bottom left. clNone skips the painting, but the returned
    // rectangle still shrinks on the chosen sides.
    if (first != vcl::clNone) {
        canvas.Pen.Color = first;
        if (sides & sdLeft) Line(canvas, r.Left, r.Top, r.Left, r.Bottom);
        if (sides & sdTop) Line(canvas, r.Left, r.Top, r.Right, r.Top);
    }
    if (second != vcl::clNone) {
        canvas.Pen.Color = second;
        if (sides & sdRight) Line(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom);
        if (sides & sdBottom) Line(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
    }
    TRect inner = r;
    if (sides & sdLeft) ++inner.Left;
    if (sides & sdTop) ++inner.Top;
    if (sides & sdRight) --inner.Right;
    if (sides & sdBottom) --inner.Bottom;
    return inner;
}

// Each ring is drawn inside the one before. Three rings on all sides of (0, 0, 100, 50) return (3,
// 3, 97, 47); a count of 0 returns r unchanged.
TRect DrawRings(TCanvas& canvas, const TRect& r, TColor first, TSides sides, int count, TColor second) {
    canvas.Pen.Width = 1;
    TRect inner = r;
    for (int i = 0; i < count; ++i) inner = DrawRing(canvas, inner, first, sides, second);
    return inner;
}

namespace {

TRect Shrink(const TRect& r, TSides sides, int by) {
    TRect inner = r;
    if (sides & sdLeft) inner.Left += by;
    if (sides & sdTop) inner.Top += by;
    if (sides & sdRight) inner.Right -= by;
    if (sides & sdBottom) inner.Bottom -= by;
    return inner;
}

// The etched pair of fsGroove and fsBump.
TRect DrawEtched(TCanvas& canvas, const TRect& r, TColor a, TColor b, TSides sides) {
    const bool L = sides & sdLeft, T = sides & sdTop, R = sides & sdRight, B = sides & sdBottom;
    // The two rings below are each one pixel short of the full rectangle, so these pixels fill the
    // ends they do not reach. Which colour goes there depends on whether the neighbouring side is
    // drawn too.
    if (R) canvas.SetPixel(r.Right - 1, r.Top, b);
    if (T && !R) canvas.SetPixel(r.Right - 1, r.Top, a);
    if (B) canvas.SetPixel(r.Left, r.Bottom - 1, b);
    if (L && !B) canvas.SetPixel(r.Left, r.Bottom - 1, a);
    if (T && !L) canvas.SetPixel(r.Left, r.Top + 1, b);
    if (L && !T) canvas.SetPixel(r.Left + 1, r.Top, b);
    if (B && !R) canvas.SetPixel(r.Right - 1, r.Bottom - 2, a);
    if (R && !B) canvas.SetPixel(r.Right - 2, r.Bottom - 1, a);
    // The etched look comes from two rings one pixel apart: for (0, 0, 10, 10), b on (1, 1, 10,
    // 10) and a on (0, 0, 9, 9). a must come second, as it owns the pixels where the rings cross,
    // such as (8, 1).
    DrawRings(canvas, TRect{r.Left + 1, r.Top + 1, r.Right, r.Bottom}, b, sides, 1, b);
    DrawRings(canvas, TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, a, sides, 1, a);
    return Shrink(r, sides, 2);
}

// a1 and b1 colour the outer ring, a2 and b2 the inner one; within a pair, a is left and top, b is
// right and bottom.
TRect TwoRings(TCanvas& canvas, const TRect& r, TSides sides, TColor a1, TColor b1, TColor a2, TColor b2) {
    canvas.Pen.Width = 1;
    TRect inner = DrawRing(canvas, r, a1, sides, b1);
    return DrawRing(canvas, inner, a2, sides, b2);
}

}  // namespace

TRect DrawFrameStyle(TCanvas& canvas, const TRect& r, TFrameStyleEx style, TSides sides) {
    using namespace vcl;
    switch (style) {
        case fsGroove: return DrawEtched(canvas, r, clBtnShadow, clBtnHighlight, sides);
        case fsBump: return DrawEtched(canvas, r, clBtnHighlight, clBtnShadow, sides);
        case fsLowered: return TwoRings(canvas, r, sides, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight);
        case fsButtonDown: return TwoRings(canvas, r, sides, clBtnText, clBtnText, clBtnShadow, clBtnShadow);
        case fsRaised: return TwoRings(canvas, r, sides, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow);
        case fsButtonUp: return TwoRings(canvas, r, sides, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow);
        // Styles without fixed system colours draw nothing here and take no room; DrawOneStyle
        // handles the flat, popup and status ones before it calls this.
        default: return r;
    }
}

TRect DrawRoundedFrame(TCanvas& canvas, const TRect& r, TColor color, TSides sides) {
    const bool L = sides & sdLeft, T = sides & sdTop, R = sides & sdRight, B = sides & sdBottom;
    canvas.Pen.Color = color;
    canvas.Pen.Width = 1;
    // Where two drawn sides meet, both lines stop two pixels short and one diagonal pixel joins
    // them. On (0, 0, 100, 50) with all sides, the left line covers y 2 to 47 and the pixel (1, 1)
    // leads to the top line. Next to a side that is not drawn, the line runs to the edge.
    if (L) Line(canvas, r.Left, r.Top + (T ? 2 : 0), r.Left, r.Bottom - (B ? 2 : 0));
    if (T) Line(canvas, r.Left + (L ? 2 : 0), r.Top, r.Right - (R ? 2 : 0), r.Top);
    if (R) Line(canvas, r.Right - 1, r.Top + (T ? 2 : 0), r.Right - 1, r.Bottom - (B ? 2 : 0));
    if (B) Line(canvas, r.Left + (L ? 2 : 0), r.Bottom - 1, r.Right - (R ? 2 : 0), r.Bottom - 1);
    if (L && T) canvas.SetPixel(r.Left + 1, r.Top + 1, color);
    if (T && R) canvas.SetPixel(r.Right - 2, r.Top + 1, color);
    if (R && B) canvas.SetPixel(r.Right - 2, r.Bottom - 2, color);
    if (L && B) canvas.SetPixel(r.Left + 1, r.Bottom - 2, color);
    return Shrink(r, sides, 2);
}

// Must agree with how far DrawOneStyle moves each drawn side inwards, or layout and painting drift
// apart. A change to the ring count of a style belongs in both places.
int FrameStyleWidth(TFrameStyleEx style, int bevelWidth) {
    switch (style) {
        case fsNone: return 0;
        case fsFlat: return 1;
        case fsStatus:
        case fsPopup: return bevelWidth;
        default: return 2;
    }
}

namespace {

// One frame style (outer or inner) of DrawFrames.
TRect DrawOneStyle(TCanvas& canvas, const TRect& r, TFrameStyleEx style, TSides sides, int bevelWidth,
                   const TFrameColors& colors, bool transparent, bool outer, bool bandOrInner) {
    switch (style) {
        case fsFlat:
        case fsFlatBold: {
            const TColor flat = AdjustColor(colors.Flat, colors.FlatAdjustment);
            return DrawRings(canvas, r, flat, sides, style == fsFlat ? 1 : 2, flat);
        }
        case fsFlatRounded: {
            const TColor flat = AdjustColor(colors.Flat, colors.FlatAdjustment);
            // The rounded line covers just part of its two-pixel width, so the rest is painted
            // first. For an outer frame the outermost ring takes the parent's colour, which lets
            // the cut corners blend into the surroundings; the second ring matches whatever lies
            // next inside, the band or the control.
            if (outer) {
                if (!transparent) {
                    const TRect in = DrawRings(canvas, r, colors.Parent, sides, 1, colors.Parent);
                    const TColor second = bandOrInner ? colors.Border : colors.Control;
                    DrawRings(canvas, in, second, sides, 1, second);
                } else if (bandOrInner) {
                    TRect in = r;
                    InflateRect(in, -1, -1);
                    DrawRings(canvas, in, colors.Border, sides, 1, colors.Border);
                }
            } else {
                // An inner frame sits against the band, so here the corners take the border
                // colour, and the control's colour follows inside it.
                const TRect in = DrawRings(canvas, r, colors.Border, sides, 1, colors.Border);
                if (!transparent) DrawRings(canvas, in, colors.Control, sides, 1, colors.Control);
            }
            // Comes last because the rings above cover the same pixels.
            return DrawRoundedFrame(canvas, r, flat, sides);
        }
        // Popup and status are the same rings with highlight and shadow swapped: popup is light at
        // the top left and looks raised, status looks sunken.
        case fsPopup: return DrawRings(canvas, r, colors.Highlight, sides, bevelWidth, colors.Shadow);
        case fsStatus: return DrawRings(canvas, r, colors.Shadow, sides, bevelWidth, colors.Highlight);
        default: return DrawFrameStyle(canvas, r, style, sides);
    }
}

}  // namespace

TRect DrawFrames(TCanvas& canvas, const TRect& r, TFrameStyleEx outer, TFrameStyleEx inner, int borderWidth,
                 TSides sides, int bevelWidth, const TFrameColors& colors, bool transparent) {
    // Tells the outer style whether a band or another frame follows it; fsFlatRounded picks its
    // second ring by this.
    const bool bandOrInner = borderWidth > 0 || inner != fsNone;
    // rc moves inwards through the three steps. With all sides, outer fsLowered, borderWidth 3 and
    // inner fsFlat, the insets of (0, 0, 100, 50) are 2, 5 and 6, so (6, 6, 94, 44) is returned.
    TRect rc = DrawOneStyle(canvas, r, outer, sides, bevelWidth, colors, transparent, true, bandOrInner);
    if (borderWidth > 0) rc = DrawRings(canvas, rc, colors.Border, sides, borderWidth, colors.Border);
    return DrawOneStyle(canvas, rc, inner, sides, bevelWidth, colors, transparent, false, bandOrInner);
}

vcl::TFont CreateRotatedFont(const vcl::TFont& font, int angle) {
    vcl::TFont rotated(font);
    // Cleared before the setters run, so that changing the copy does not notify the owner of the
    // source font.
    rotated.OnChange = nullptr;
    std::string name = font.Name();
    // A Windows logical font holds 32 characters for the face name, the closing zero included.
    if (name.size() > 31) name.resize(31);
    rotated.SetName(name);
    rotated.SetCharset(vcl::DEFAULT_CHARSET);
    // Orientation is counted in tenths of a degree: an angle of 90 becomes 900.
    rotated.SetOrientation(angle * 10);
    return rotated;
}

// ---- the settings store ----------------------------------------------------

TQlixRegIniFile::TQlixRegIniFile(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}
TQlixRegIniFile::~TQlixRegIniFile() = default;

// Closes whatever is open; the next IniFile or Registry call opens it again with the current
// settings. The setters call this on a real change, after which pointers handed out earlier are
// dead and must be fetched anew.
void TQlixRegIniFile::Reset() {
    FIni.reset();
    FReg.reset();
}
void TQlixRegIniFile::SetPath(const std::string& v) {
    if (v == FPath) return;
    FPath = v;
    Reset();
}
void TQlixRegIniFile::SetPathType(TQlixPathType v) {
    if (v == FPathType) return;
    FPathType = v;
    Reset();
}
void TQlixRegIniFile::SetRegKey(TQlixRegKey v) {
    if (v == FRegKey) return;
    FRegKey = v;
    Reset();
}
void TQlixRegIniFile::SetRegAccess(TQlixRegAccess v) {
    if (v == FRegAccess) return;
    FRegAccess = v;
    Reset();
}

// The component keeps ownership of the returned object. The result is nullptr when the path type
// is not ptIniFile or the path is empty, so callers must test it.
rtl::TIniFile* TQlixRegIniFile::IniFile() {
    if (FPathType != ptIniFile || FPath.empty()) return nullptr;
    if (!FIni) FIni = std::make_unique<rtl::TIniFile>(FPath);
    return FIni.get();
}

win::TRegistry* TQlixRegIniFile::Registry() {
    if (FPathType != ptRegistry || FPath.empty()) return nullptr;
    if (!FReg) {
        // The registry stand-in holds the two roots that exist here.
        const win::HKEY root = FRegKey == hkeyLocalMachine ? win::HKEY_LOCAL_MACHINE : win::HKEY_CURRENT_USER;
        auto reg = std::make_unique<win::TRegistry>(root);
        // One of the write flags is enough. The writable open also creates a missing key, while
        // the read-only one fails on it.
        const bool writable = FRegAccess & (keyAllAccess | keyWrite | keySetValue | keyCreateSubKey);
        const bool opened = writable ? reg->OpenKey(FPath, true) : reg->OpenKeyReadOnly(FPath);
        // A failed open is not stored, so the next call tries again.
        if (!opened) return nullptr;
        FReg = std::move(reg);
    }
    return FReg.get();
}

// ---- old form resources ----------------------------------------------------

void TQlixOldPropReader::ReadIdent(vcl::TReader& reader) { reader.ReadIdent(); }

// The value is read and dropped, which leaves the reader at the next property. Any other value
// type raises, since the stream could not be followed from there.
void TQlixOldPropReader::ReadSet(vcl::TReader& reader) {
    if (reader.ReadValue() != vcl::TValueType::vaSet) throw vcl::EReadError("Invalid property value");
    reader.ReadSetText();
}

// ---- the frame controller --------------------------------------------------

TQlixFrameController::TQlixFrameController(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}

TQlixFrameController::~TQlixFrameController() {
    // Without this the store would later notify a controller that no longer exists. The store and
    // the linked controls are not owned and live on.
    if (FRegIniFile) FRegIniFile->RemoveFreeNotification(this);
    FControls.reset();
}

int TQlixFrameController::AddControl(vcl::TControl* control) {
    // A control already in the list gets its existing index back and no values are sent; nullptr
    // gives -1. A new one receives the full set at once, even inside an update, because SendTo
    // does not look at FUpdateCount.
    if (!control) return -1;
    if (!FControls) FControls = std::make_unique<std::vector<vcl::TControl*>>();
    auto it = std::find(FControls->begin(), FControls->end(), control);
    if (it != FControls->end()) return static_cast<int>(it - FControls->begin());
    FControls->push_back(control);
    SendTo(control, kAll);
    return static_cast<int>(FControls->size()) - 1;
}

void TQlixFrameController::RemoveControl(vcl::TControl* control) {
    if (!FControls) return;
    FControls->erase(std::remove(FControls->begin(), FControls->end(), control), FControls->end());
    // An empty list is released, so Send can treat a null FControls as nothing linked.
    if (FControls->empty()) FControls.reset();
}

void TQlixFrameController::EndUpdate() {
    --FUpdateCount;
    // Just the outermost EndUpdate sends. It sends everything, since no record is kept of which
    // values changed meanwhile; an extra call without its BeginUpdate resets the count to 0 and
    // sends too.
    if (FUpdateCount < 1) {
        FUpdateCount = 0;
        Send(kAll);
    }
}

void TQlixFrameController::Assign(const TQlixFrameController& other) {
    // The fields are copied directly, because the setters have side effects that would alter
    // values already copied: SetColor clears the parent colour and SetFrameHotTrack sets the
    // sides. The linked controls and the store stay as they are.
    BeginUpdate();
    FColor = other.FColor;
    FFocusColor = other.FFocusColor;
    FDisabledColor = other.FDisabledColor;
    FParentColor = other.FParentColor;
    FFlatButtonColor = other.FFlatButtonColor;
    FFlatButtons = other.FFlatButtons;
    FFrameColor = other.FFrameColor;
    FFrameHotColor = other.FFrameHotColor;
    FFrameHotTrack = other.FFrameHotTrack;
    FFrameHotStyle = other.FFrameHotStyle;
    FFrameSides = other.FFrameSides;
    FFrameStyle = other.FFrameStyle;
    FFrameVisible = other.FFrameVisible;
    FFramingPreference = other.FFramingPreference;
    EndUpdate();
}

// True means the property was recognised and its value consumed from the reader; false leaves the
// reader untouched for the caller.
bool TQlixFrameController::ReadOldProperty(const std::string& name, vcl::TReader& reader) {
    if (rtl::SameText(name, "FrameFlat")) {
        const bool flat = reader.ReadBoolean();
        SetFrameHotTrack(flat);
        // The old flat switch stood for a look now made of three settings: hot tracking, a status
        // frame at rest and a lowered one when hot.
        if (flat) {
            SetFrameStyle(fsStatus);
            SetFrameHotStyle(fsLowered);
        }
        return true;
    }
    if (rtl::SameText(name, "FrameFocusStyle")) {
        TFrameStyleEx style;
        // An unknown name or fsFlatRounded changes nothing, but the identifier has been read and
        // the property still counts as handled.
        if (FrameStyleFromName(reader.ReadIdent(), style) && style != fsFlatRounded) SetFrameHotStyle(style);
        return true;
    }
    if (rtl::SameText(name, "FrameFlatStyle")) {
        TQlixOldPropReader::ReadIdent(reader);
        return true;
    }
    return false;
}

void TQlixFrameController::Send(int code) {
    // Changes made during an update are not lost: they stay in the fields until EndUpdate sends
    // them all.
    if (FUpdateCount > 0 || !FControls) return;
    // A control may unlink itself while it takes a value.
    const std::vector<vcl::TControl*> controls = *FControls;
    for (vcl::TControl* c : controls) SendTo(c, code);
}

void TQlixFrameController::SendTo(vcl::TControl* control, int code) {
    auto* target = dynamic_cast<rtl::TPersistent*>(control);
    if (!target) return;
    auto put = [&](const char* name, const rtl::TPropValue& value) {
        // Controls are reached by property name, so classes with no common frame base can be
        // linked; a property the control does not publish is skipped.
        if (rtl::IsPublishedProp(target, name)) rtl::SetPropValue(*target, name, value);
    };
    auto one = [&](int c) {
        switch (c) {
            case kColor: put("Color", static_cast<int>(FColor)); break;
            case kFocusColor: put("FocusColor", static_cast<int>(FFocusColor)); break;
            case kDisabledColor: put("DisabledColor", static_cast<int>(FDisabledColor)); break;
            case kParentColor: put("ParentColor", FParentColor); break;
            case kFlatButtonColor: put("FlatButtonColor", static_cast<int>(FFlatButtonColor)); break;
            case kFlatButtons: put("FlatButtons", FFlatButtons); break;
            case kFrameColor: put("FrameColor", static_cast<int>(FFrameColor)); break;
            case kFrameHotColor: put("FrameHotColor", static_cast<int>(FFrameHotColor)); break;
            case kFrameHotTrack: put("FrameHotTrack", FFrameHotTrack); break;
            // Enumerations travel as their names and the sides as set text, not as numbers.
            case kFrameHotStyle: put("FrameHotStyle", FrameStyleName(FFrameHotStyle)); break;
            case kFrameSides: put("FrameSides", SidesToString(FFrameSides)); break;
            case kFrameStyle: put("FrameStyle", FrameStyleName(FFrameStyle)); break;
            case kFrameVisible: put("FrameVisible", FFrameVisible); break;
            case kFramingPreference:
                put("FramingPreference", FFramingPreference == fpXPThemes ? "fpXPThemes" : "fpCustomFraming");
                break;
        }
    };
    if (code != kAll) {
        one(code);
        return;
    }
    // The order matters: in the VCL, setting Color turns ParentColor off, so ParentColor goes
    // first and Color follows just when the parent's colour is not in use.
    one(kParentColor);
    if (!FParentColor) one(kColor);
    one(kDisabledColor);
    one(kFocusColor);
    // Relies on the codes from kFlatButtonColor to kFramingPreference being consecutive; a new
    // code must lie in this range to be part of a full send.
    for (int c = kFlatButtonColor; c <= kFramingPreference; ++c) one(c);
}

void TQlixFrameController::SetColor(TColor v) {
    if (v == FColor) return;
    // A focus colour equal to the old colour moves along, while one set apart stays. With both
    // white, setting yellow makes both yellow. The comparison has to come before FColor is
    // overwritten.
    if (FFocusColor == FColor) FFocusColor = v;
    FColor = v;
    FParentColor = false;
    Send(kColor);
}
void TQlixFrameController::SetFocusColor(TColor v) {
    // An unchanged value ends here, as in the other setters, which spares the linked controls a
    // needless write.
    if (v == FFocusColor) return;
    FFocusColor = v;
    Send(kFocusColor);
}
void TQlixFrameController::SetDisabledColor(TColor v) {
    if (v == FDisabledColor) return;
    FDisabledColor = v;
    Send(kDisabledColor);
}
void TQlixFrameController::SetParentColor(bool v) {
    if (v == FParentColor) return;
    FParentColor = v;
    Send(kParentColor);
    // The controls have been showing the parent's colour, so they need the controller's own again.
    if (!v) Send(kColor);
}
void TQlixFrameController::SetFlatButtonColor(TColor v) {
    if (v == FFlatButtonColor) return;
    FFlatButtonColor = v;
    Send(kFlatButtonColor);
}
void TQlixFrameController::SetFlatButtons(bool v) {
    if (v == FFlatButtons) return;
    FFlatButtons = v;
    Send(kFlatButtons);
}
void TQlixFrameController::SetFrameColor(TColor v) {
    if (v == FFrameColor) return;
    FFrameColor = v;
    Send(kFrameColor);
}
void TQlixFrameController::SetFrameHotColor(TColor v) {
    if (v == FFrameHotColor) return;
    FFrameHotColor = v;
    Send(kFrameHotColor);
}
void TQlixFrameController::SetFrameHotTrack(bool v) {
    if (v == FFrameHotTrack) return;
    FFrameHotTrack = v;
    // Hot tracking needs a frame to show, so it is made visible on all sides. While a form is
    // loading, the sides are left alone to keep those read from the form.
    if (v) {
        SetFrameVisible(true);
        if (!(ComponentState() & vcl::csLoading)) FFrameSides = kAllSides;
    }
    Send(kFrameHotTrack);
}
void TQlixFrameController::SetFrameHotStyle(TFrameStyle v) {
    // fsFlatRounded is refused without an error, here and in SetFrameStyle, and the old style
    // stays.
    if (v == FFrameHotStyle || v == fsFlatRounded) return;
    FFrameHotStyle = v;
    Send(kFrameHotStyle);
}
void TQlixFrameController::SetFrameSides(TSides v) {
    // Bits beyond the four sides are cut off before the comparison, so they cannot pass for a
    // change.
    v &= kAllSides;
    if (v == FFrameSides) return;
    FFrameSides = v;
    Send(kFrameSides);
}
void TQlixFrameController::SetFrameStyle(TFrameStyle v) {
    if (v == FFrameStyle || v == fsFlatRounded) return;
    FFrameStyle = v;
    Send(kFrameStyle);
}
void TQlixFrameController::SetFrameVisible(bool v) {
    if (v == FFrameVisible) return;
    FFrameVisible = v;
    Send(kFrameVisible);
}
void TQlixFrameController::SetFramingPreference(TFramingPreference v) {
    if (v == FFramingPreference) return;
    FFramingPreference = v;
    Send(kFramingPreference);
}
void TQlixFrameController::SetRegIniFile(TQlixRegIniFile* v) {
    if (v == FRegIniFile) return;
    // The notification moves from the old store to the new one, so that Notification can clear the
    // pointer when the store is destroyed first. nullptr just unlinks.
    if (FRegIniFile) FRegIniFile->RemoveFreeNotification(this);
    FRegIniFile = v;
    if (v) v->FreeNotification(this);
}

void TQlixFrameController::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TComponent::Notification(AComponent, Operation);
    // Insertions need no action. On removal the pointer to the store or the list entry is dropped,
    // so that later sends do not reach a destroyed object.
    if (Operation != vcl::TOperation::opRemove) return;
    if (AComponent == FRegIniFile) FRegIniFile = nullptr;
    if (auto* c = dynamic_cast<vcl::TControl*>(AComponent)) RemoveControl(c);
}

void TQlixFrameController::Loaded() {
    vcl::TComponent::Loaded();
    // Once the whole form is read, the controls get the final values, whatever order the
    // properties came in.
    Send(kAll);
}

}  // namespace controls
