#pragma once
// The in-house panel: frames drawn in its non-client area (outer style,
// border band, inner style on the chosen sides), a flat, gradient or picture
// background, an optional grid, a caption aligned in both directions (drawn
// embossed while disabled), mouse enter and leave events, bookkeeping of its
// children's enabled states, transparency, a frame controller that lends it
// its look, and a dock manager of its own that draws caption bars over the
// docked clients.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <rtl/Rtti.h>
#include <vcl/Controls.h>
#include <vcl/DockTree.h>
#include <vcl/Graphics.h>
#include <vcl/Reader.h>
#include <vcl/StdCtrls.h>

#include "controls/qlixCommon.h"
#include "controls/qlixGrafx.h"

namespace controls {

enum TQlixGridStyle { gsDots, gsDottedLines, gsSolidLines };
enum TQlixPicOption : unsigned { poStretch = 1u << 0 };
using TQlixPicOptions = unsigned;

class TQlixPanelDockManager;

class TQlixCustomPanel : public vcl::TCustomControl, public rtl::TPersistent {
    RTL_DECLARE_CLASSINFO(TQlixCustomPanel)
public:
    explicit TQlixCustomPanel(vcl::TComponent* AOwner);
    ~TQlixCustomPanel() override;
    void BeforeDestruction() override;
    std::string ClassName() const override { return ClassInfo()->ClassName(); }

    vcl::TAlignment Alignment() const { return FAlignment; }
    // Stored and invalidated also when unchanged.
    void SetAlignment(vcl::TAlignment v);
    TAlignmentVertical AlignmentVertical() const { return FAlignmentVertical; }
    virtual void SetAlignmentVertical(TAlignmentVertical v);
    TFrameStyleEx BorderInner() const { return FBorderInner; }
    virtual void SetBorderInner(TFrameStyleEx v);
    TFrameStyleEx BorderOuter() const { return FBorderOuter; }
    virtual void SetBorderOuter(TFrameStyleEx v);
    TSides BorderSides() const { return FBorderSides; }
    virtual void SetBorderSides(TSides v);
    TColor BorderColor() const { return FBorderColor; }
    virtual void SetBorderColor(TColor v);
    TColor BorderHighlight() const { return FBorderHighlight; }
    virtual void SetBorderHighlight(TColor v);
    TColor BorderShadow() const { return FBorderShadow; }
    virtual void SetBorderShadow(TColor v);
    // Width of fsStatus and fsPopup frames (the platform's own bevels are none).
    void SetBevelWidth(int v);
    TColor FlatColor() const { return FFlatColor; }
    virtual void SetFlatColor(TColor v);
    int FlatColorAdjustment() const { return FFlatColorAdjustment; }
    virtual void SetFlatColorAdjustment(int v);
    bool UseGradients() const { return FUseGradients; }
    virtual void SetUseGradients(bool v);
    TColor GradientColorStart() const { return FGradientColorStart; }
    virtual void SetGradientColorStart(TColor v);
    TColor GradientColorStop() const { return FGradientColorStop; }
    virtual void SetGradientColorStop(TColor v);
    TGradientDirection GradientDirection() const { return FGradientDirection; }
    virtual void SetGradientDirection(TGradientDirection v);
    bool ShowGrid() const { return FShowGrid; }
    virtual void SetShowGrid(bool v);
    TColor GridColor() const { return FGridColor; }
    virtual void SetGridColor(TColor v);
    TQlixGridStyle GridStyle() const { return FGridStyle; }
    virtual void SetGridStyle(TQlixGridStyle v);
    int GridXSize() const { return FGridXSize; }
    virtual void SetGridXSize(int v);
    int GridYSize() const { return FGridYSize; }
    virtual void SetGridYSize(int v);
    vcl::TPicture& BackgroundPicture() { return FBackgroundPicture; }
    // The picture is copied (also when equal).
    void SetBackgroundPicture(const vcl::TPicture& p);
    void LoadBackgroundPicture(const std::string& path);
    TQlixPicOptions BackgroundOptions() const { return FBackgroundOptions; }
    void SetBackgroundOptions(TQlixPicOptions v);
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool v);
    bool ThemeAware() const { return FThemeAware; }
    virtual void SetThemeAware(bool v);
    bool FullRepaint = true;
    bool Locked = false;
    TQlixFrameController* FrameController() const { return FFrameController; }
    virtual void SetFrameController(TQlixFrameController* v);
    bool ShowDockClientCaptions = true;
    bool UseDockManager = true;
    bool DockSite = false;
    // Setting the platform's parent-background flag (removes the opaque
    // style when set, adds it when cleared).
    void SetParentBackground(bool v);
    bool ParentBackgroundSet() const { return FParentBackgroundSet; }

    vcl::TNotifyEvent OnMouseEnterPanel;
    vcl::TNotifyEvent OnMouseLeavePanel;

    // The cursor position in client coordinates.
    virtual vcl::TPoint GetClientCursorPos() const;
    // Takes the frame widths (and with `includeBorderWidth` the border band)
    // off `r` on the border sides.
    virtual void AdjustFrameRect(TRect& r, bool includeBorderWidth) const;
    virtual TRect GetFrameBounds() const;
    virtual void DrawCaption(vcl::TCanvas& canvas, const TRect& r);
    virtual void DrawGrid(vcl::TCanvas& canvas, const TRect& r);
    virtual void ApplyFrameController();

    // The dock manager (made on first use for a dock site with
    // UseDockManager; nullptr otherwise).
    TQlixPanelDockManager* DockManager();
    // Docks a client into the panel; an auto-sized panel of height (or
    // width) 0 first takes the size of the docking rectangle.
    void DockDrop(vcl::TControl* client, const TRect& dockRect);

    // A property name of an earlier version ("FrameSides") read while the
    // form loads; false for other names.
    bool ReadOldProperty(const std::string& name, vcl::TReader& reader);

    // The enabled states recorded when the panel was disabled ("1"/"0").
    const std::vector<std::pair<vcl::TControl*, std::string>>& EnabledStates() const { return FEnabledStates; }

    void WndProc(vcl::TMessage& Message) override;

protected:
    void Paint(vcl::TCanvas& canvas) override;
    void TextChanged() override { Invalidate(); }
    void MouseEnter() override;
    void MouseLeave() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    // Children are laid out inside the client area (a dock site's less the
    // frame widths once more).
    void AdjustClientRect(TRect& r) const override;
    // The frames are recomputed and drawn again.
    void FrameRedraw();
    void UpdateControlStyle();
    void EnabledChanged();
    vcl::TFont& CaptionFont() { return Font(); }

    vcl::TAlignment FAlignment = vcl::TAlignment::taCenter;
    TAlignmentVertical FAlignmentVertical = avCenter;
    TFrameStyleEx FBorderInner = fsNone;
    TFrameStyleEx FBorderOuter = fsNone;
    TSides FBorderSides = kAllSides;
    TColor FBorderColor = 9342606;
    TColor FBorderHighlight = vcl::clBtnHighlight;
    TColor FBorderShadow = vcl::clBtnShadow;
    TColor FFlatColor = vcl::clBtnShadow;
    int FFlatColorAdjustment = 30;
    bool FUseGradients = false;
    TColor FGradientColorStart = vcl::clWhite;
    TColor FGradientColorStop = vcl::clBtnFace;
    TGradientDirection FGradientDirection = gdHorizontalEnd;
    bool FShowGrid = false;
    TColor FGridColor = vcl::clBtnShadow;
    TQlixGridStyle FGridStyle = gsDots;
    int FGridXSize = 8;
    int FGridYSize = 8;
    vcl::TPicture FBackgroundPicture;
    TQlixPicOptions FBackgroundOptions = 0;
    bool FTransparent = false;
    bool FThemeAware = true;
    bool FParentBackgroundSet = false;
    TQlixFrameController* FFrameController = nullptr;
    std::vector<std::pair<vcl::TControl*, std::string>> FEnabledStates;
    std::unique_ptr<TQlixPanelDockManager> FDockManager;
};

class TQlixPanel : public TQlixCustomPanel {
    RTL_DECLARE_CLASSINFO(TQlixPanel)
public:
    using TQlixCustomPanel::TQlixCustomPanel;
};

// Caption bars over the clients docked into a panel: the client's text in
// the active or inactive caption colours and a close cross, drawn upward at
// the left of the zone when the panel is aligned to the top or the bottom.
class TQlixPanelDockManager : public vcl::TDockTree {
public:
    // The site must be a TQlixCustomPanel (std::invalid_argument otherwise).
    explicit TQlixPanelDockManager(vcl::TWinControl* site);
    ~TQlixPanelDockManager() override;
    void PaintSite(vcl::TCanvas& canvas) override;
    // The caption bar runs upward at the left (panel aligned top or bottom).
    bool VerticalCaptions() const { return GrabberAtLeft(); }
    // Whether the site's window procedure is the manager's hook.
    bool Hooked() const { return static_cast<bool>(FSavedWndProc); }

    vcl::TFont CaptionFont;
    vcl::TFont GlyphFont;

protected:
    void AdjustDockRect(vcl::TControl* client, TRect& r) override;
    void PaintDockFrame(vcl::TCanvas& canvas, vcl::TControl* client, const TRect& r) override;
    void DrawVerticalCaption(vcl::TCanvas& canvas, const std::string& text, const TRect& r);
    void DrawCloseGlyph(vcl::TCanvas& canvas, const TRect& clip);

private:
    TQlixCustomPanel* FPanel;
    vcl::TControl::TWndMethod FSavedWndProc;
};

}  // namespace controls
