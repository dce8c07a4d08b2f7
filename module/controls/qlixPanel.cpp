#include "controls/qlixPanel.h"

#include <algorithm>
#include <stdexcept>

#include <QWidget>

#include <rtl/SysUtils.h>
#include <vcl/Forms.h>

namespace controls {

RTL_IMPLEMENT_CLASSINFO(TQlixCustomPanel, rtl::TPersistent) {
    b.Custom(
        "ParentColor", rtl::TPropKind::Boolean, "Boolean",
        [](const TQlixCustomPanel& p) { return rtl::TPropValue(p.ParentColor()); },
        [](TQlixCustomPanel& p, const rtl::TPropValue& v) { p.SetParentColor(v.AsBoolean()); });
    b.Custom(
        "Color", rtl::TPropKind::Integer, "TColor",
        [](const TQlixCustomPanel& p) { return rtl::TPropValue(static_cast<int>(p.Color())); },
        [](TQlixCustomPanel& p, const rtl::TPropValue& v) { p.SetColor(static_cast<TColor>(v.AsInteger())); });
    b.Custom(
        "Caption", rtl::TPropKind::String, "TCaption", [](const TQlixCustomPanel& p) { return rtl::TPropValue(p.Caption()); },
        [](TQlixCustomPanel& p, const rtl::TPropValue& v) { p.SetCaption(v.AsString()); });
    b.Custom(
        "Transparent", rtl::TPropKind::Boolean, "Boolean",
        [](const TQlixCustomPanel& p) { return rtl::TPropValue(p.Transparent()); },
        [](TQlixCustomPanel& p, const rtl::TPropValue& v) { p.SetTransparent(v.AsBoolean()); });
}
RTL_IMPLEMENT_CLASSINFO(TQlixPanel, TQlixCustomPanel) {}

TQlixCustomPanel::TQlixCustomPanel(vcl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {
    ControlStyle = vcl::csAcceptsControls | vcl::csCaptureMouse | vcl::csClickEvents | vcl::csFramed | vcl::csOpaque |
                   vcl::csReplicatable | vcl::csDoubleClicks;
    DoubleBuffered = true;
    Ctl3D = false;
    ParentBackground = false;
    FBevelWidth = 1;
    FColor = vcl::clBtnFace;
    FBackgroundPicture.OnChange = [this] {
        UpdateControlStyle();
        Invalidate();
    };
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 185, 41);
}

TQlixCustomPanel::~TQlixCustomPanel() = default;

void TQlixCustomPanel::BeforeDestruction() {
    if (FFrameController) {
        FFrameController->RemoveControl(this);
        FFrameController->RemoveFreeNotification(this);
        FFrameController = nullptr;
    }
    FDockManager.reset();
    vcl::TCustomControl::BeforeDestruction();
}

// ---- setters -----------------------------------------------------------------

void TQlixCustomPanel::FrameRedraw() {
    if (!Parent()) return;
    FrameChanged();
    Repaint();
}

void TQlixCustomPanel::SetAlignment(vcl::TAlignment v) {
    FAlignment = v;
    Invalidate();
}
void TQlixCustomPanel::SetAlignmentVertical(TAlignmentVertical v) {
    if (v == FAlignmentVertical) return;
    FAlignmentVertical = v;
    Invalidate();
}

#define QLIX_FRAME_SETTER(Name, Type, Field, Realigns) \
    void TQlixCustomPanel::Set##Name(Type v) {           \
        if (v == Field) return;                          \
        Field = v;                                       \
        if (Realigns) Realign();                         \
        FrameRedraw();                                   \
    }

QLIX_FRAME_SETTER(BorderInner, TFrameStyleEx, FBorderInner, true)
QLIX_FRAME_SETTER(BorderOuter, TFrameStyleEx, FBorderOuter, true)
QLIX_FRAME_SETTER(BorderColor, TColor, FBorderColor, false)
QLIX_FRAME_SETTER(BorderHighlight, TColor, FBorderHighlight, false)
QLIX_FRAME_SETTER(BorderShadow, TColor, FBorderShadow, false)
QLIX_FRAME_SETTER(FlatColor, TColor, FFlatColor, false)
QLIX_FRAME_SETTER(FlatColorAdjustment, int, FFlatColorAdjustment, false)
QLIX_FRAME_SETTER(UseGradients, bool, FUseGradients, false)
QLIX_FRAME_SETTER(GradientColorStart, TColor, FGradientColorStart, false)
QLIX_FRAME_SETTER(GradientColorStop, TColor, FGradientColorStop, false)
QLIX_FRAME_SETTER(GradientDirection, TGradientDirection, FGradientDirection, false)
QLIX_FRAME_SETTER(ShowGrid, bool, FShowGrid, false)
QLIX_FRAME_SETTER(GridColor, TColor, FGridColor, false)
QLIX_FRAME_SETTER(GridStyle, TQlixGridStyle, FGridStyle, false)
#undef QLIX_FRAME_SETTER

void TQlixCustomPanel::SetGridXSize(int v) {
    v = static_cast<uint16_t>(v);
    if (v == FGridXSize) return;
    FGridXSize = v;
    FrameRedraw();
}
void TQlixCustomPanel::SetGridYSize(int v) {
    v = static_cast<uint16_t>(v);
    if (v == FGridYSize) return;
    FGridYSize = v;
    FrameRedraw();
}

void TQlixCustomPanel::SetBorderSides(TSides v) {
    v &= kAllSides;
    if (v == FBorderSides) return;
    FBorderSides = v;
    Realign();
    FrameRedraw();
}

void TQlixCustomPanel::SetBevelWidth(int v) {
    v = std::max(1, v);
    if (v == FBevelWidth) return;
    FBevelWidth = v;
    Realign();
    FrameRedraw();
}

void TQlixCustomPanel::SetThemeAware(bool v) {
    if (v == FThemeAware) return;
    FThemeAware = v;
    Invalidate();
}

void TQlixCustomPanel::SetTransparent(bool v) {
    if (v == FTransparent) return;
    FTransparent = v;
    UpdateControlStyle();
    Invalidate();
    for (vcl::TControl* c : ControlList()) c->Invalidate();
}

void TQlixCustomPanel::SetBackgroundOptions(TQlixPicOptions v) {
    if (v == FBackgroundOptions) return;
    FBackgroundOptions = v;
    Invalidate();
}

void TQlixCustomPanel::SetBackgroundPicture(const vcl::TPicture& p) {
    FBackgroundPicture.Assign(p.Graphic());
    UpdateControlStyle();
    Invalidate();
}

void TQlixCustomPanel::LoadBackgroundPicture(const std::string& path) {
    vcl::TPicture p;
    p.LoadFromFile(path);
    SetBackgroundPicture(p);
}

void TQlixCustomPanel::UpdateControlStyle() {
    const bool opaque = !FTransparent && !FBackgroundPicture.Graphic();
    if (opaque) ControlStyle |= vcl::csOpaque;
    else ControlStyle &= ~vcl::csOpaque;
    // The parent shows through a panel that does not fill its background.
    if (QWidget* w = Widget()) w->setAutoFillBackground(opaque);
}

void TQlixCustomPanel::SetParentBackground(bool v) {
    ParentBackground = v;
    if (v) ControlStyle &= ~vcl::csOpaque;
    else ControlStyle |= vcl::csOpaque;
    FParentBackgroundSet = true;
}

void TQlixCustomPanel::SetFrameController(TQlixFrameController* v) {
    if (v == FFrameController) return;
    if (FFrameController) {
        FFrameController->RemoveControl(this);
        FFrameController->RemoveFreeNotification(this);
    }
    FFrameController = v;
    if (v) {
        v->FreeNotification(this);
        v->AddControl(this);
        ApplyFrameController();
    }
}

void TQlixCustomPanel::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TCustomControl::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

void TQlixCustomPanel::ApplyFrameController() {
    if (!FFrameController || !FFrameController->FrameVisible()) return;
    SetBorderOuter(FFrameController->FrameStyle());
    SetBorderSides(FFrameController->FrameSides());
    SetFlatColor(FFrameController->FrameColor());
    SetFlatColorAdjustment(0);
    if (FFrameController->ParentColor()) SetParentColor(true);
    else SetColor(FFrameController->Color());
    SetBorderHighlight(LightenColor(Color(), 100));
    SetBorderShadow(DarkenColor(Color(), 50));
    Invalidate();
}

bool TQlixCustomPanel::ReadOldProperty(const std::string& name, vcl::TReader& reader) {
    if (!rtl::SameText(name, "FrameSides")) return false;
    TQlixOldPropReader::ReadSet(reader);
    return true;
}

// ---- geometry ------------------------------------------------------------------

void TQlixCustomPanel::AdjustFrameRect(TRect& r, bool includeBorderWidth) const {
    if (includeBorderWidth) InflateRect(r, -BorderWidth(), -BorderWidth());
    const int w = FrameStyleWidth(FBorderOuter, FBevelWidth) + FrameStyleWidth(FBorderInner, FBevelWidth);
    if (FBorderSides & sdLeft) r.Left += w;
    if (FBorderSides & sdTop) r.Top += w;
    if (FBorderSides & sdRight) r.Right -= w;
    if (FBorderSides & sdBottom) r.Bottom -= w;
}

TRect TQlixCustomPanel::GetFrameBounds() const { return {0, 0, Width(), Height()}; }

void TQlixCustomPanel::AdjustClientRect(TRect& r) const {
    vcl::TCustomControl::AdjustClientRect(r);
    if (DockSite) AdjustFrameRect(r, false);
}

vcl::TPoint TQlixCustomPanel::GetClientCursorPos() const { return ScreenToClient(vcl::GetCursorPos()); }

// ---- messages ------------------------------------------------------------------

void TQlixCustomPanel::WndProc(vcl::TMessage& m) {
    switch (m.Msg) {
        case win::WM_NCCALCSIZE:
            if (m.LParam) AdjustFrameRect(*reinterpret_cast<TRect*>(m.LParam), false);
            vcl::TCustomControl::WndProc(m);
            return;
        case win::WM_NCPAINT: {
            vcl::TCustomControl::WndProc(m);
            if (vcl::TCanvas* c = WindowCanvas()) {
                TFrameColors colors;
                colors.Border = FBorderColor;
                colors.Highlight = FBorderHighlight;
                colors.Shadow = FBorderShadow;
                colors.Flat = FFlatColor;
                colors.FlatAdjustment = FFlatColorAdjustment;
                colors.Control = Color();
                colors.Parent = Parent() ? Parent()->Color() : Color();
                DrawFrames(*c, GetFrameBounds(), FBorderOuter, FBorderInner, BorderWidth(), FBorderSides, FBevelWidth,
                           colors, FTransparent || FBackgroundPicture.Graphic());
            }
            m.Result = 0;
            return;
        }
        case win::WM_ERASEBKGND: {
            auto* canvas = reinterpret_cast<vcl::TCanvas*>(m.WParam);
            if (const vcl::TGraphic* g = FBackgroundPicture.Graphic()) {
                if (canvas && Parent()) {
                    if (FBackgroundOptions & poStretch) {
                        canvas->StretchDraw(ClientRect(), *g);
                    } else {
                        if (!FTransparent) {
                            canvas->Brush.Color = vcl::clWhite;
                            canvas->Brush.Style = vcl::TBrushStyle::bsSolid;
                            canvas->FillRect(ClientRect());
                        }
                        canvas->Draw(0, 0, *g);
                    }
                }
                m.Result = 1;
                return;
            }
            if (FTransparent) {
                m.Result = 1;
                return;
            }
            vcl::TCustomControl::WndProc(m);
            return;
        }
        case vcl::CM_ENABLEDCHANGED:
            vcl::TCustomControl::WndProc(m);
            EnabledChanged();
            return;
        case vcl::CM_TEXTCHANGED:
            vcl::TCustomControl::WndProc(m);
            Invalidate();
            return;
        case vcl::CM_ISTOOLCONTROL: m.Result = Locked ? 0 : 1; return;
        default: vcl::TCustomControl::WndProc(m);
    }
}

void TQlixCustomPanel::EnabledChanged() {
    Invalidate();
    if (!Enabled()) {
        FEnabledStates.clear();
        for (vcl::TControl* c : ControlList()) {
            FEnabledStates.emplace_back(c, c->Enabled() ? "1" : "0");
            c->SetEnabled(false);
        }
        return;
    }
    for (vcl::TControl* c : ControlList()) {
        auto it = std::find_if(FEnabledStates.begin(), FEnabledStates.end(),
                               [c](const auto& e) { return e.first == c; });
        if (it == FEnabledStates.end() || it->second == "1") c->SetEnabled(true);
    }
    FEnabledStates.clear();
}

void TQlixCustomPanel::MouseEnter() {
    vcl::TCustomControl::MouseEnter();
    DoMouseEnter();
}
void TQlixCustomPanel::MouseLeave() {
    vcl::TCustomControl::MouseLeave();
    DoMouseLeave();
}
void TQlixCustomPanel::DoMouseEnter() {
    if (OnMouseEnterPanel) OnMouseEnterPanel(this);
}
void TQlixCustomPanel::DoMouseLeave() {
    if (OnMouseLeavePanel) OnMouseLeavePanel(this);
}

// ---- painting ------------------------------------------------------------------

void TQlixCustomPanel::Paint(vcl::TCanvas& canvas) {
    const TRect r = ClientRect();
    if (!FTransparent) {
        // There are no visual themes on this platform, so ThemeAware never
        // replaces the gradient's colours.
        if (FUseGradients) {
            FillGradient(canvas, r, FGradientDirection, FGradientColorStart, FGradientColorStop, 1);
        } else if (!FBackgroundPicture.Graphic()) {
            canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
            canvas.Brush.Color = Color();
            canvas.FillRect(r);
        }
    }
    if (FShowGrid) DrawGrid(canvas, r);
    canvas.Brush.Style = vcl::TBrushStyle::bsClear;
    DrawCaption(canvas, r);
    canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
    if (FDockManager) FDockManager->PaintSite(canvas);
    vcl::TCustomControl::Paint(canvas);  // OnPaint
}

void TQlixCustomPanel::DrawCaption(vcl::TCanvas& canvas, const TRect& rect) {
    const std::string text = Caption();
    if (text.empty()) return;
    canvas.Font = Font();
    TRect r = rect;
    OffsetRect(r, 1, 0);
    unsigned flags = vcl::DT_WORDBREAK | vcl::DT_NOPREFIX;
    flags |= FAlignment == vcl::TAlignment::taCenter        ? vcl::DT_CENTER
             : FAlignment == vcl::TAlignment::taRightJustify ? vcl::DT_RIGHT
                                                             : vcl::DT_LEFT;
    TRect calc = r;
    const int h = canvas.DrawText(text, calc, flags | vcl::DT_CALCRECT);
    TRect place = r;
    if (FAlignmentVertical == avCenter) place.Top = r.Top + (r.Height() - h) / 2;
    else if (FAlignmentVertical == avBottom) place.Top = r.Bottom - h - 1;
    place.Bottom = place.Top + h;
    if (!Enabled()) {
        TRect lit = place;
        OffsetRect(lit, 1, 1);
        canvas.Font.SetColor(vcl::clBtnHighlight);
        canvas.DrawText(text, lit, flags);
        canvas.Font.SetColor(vcl::clBtnShadow);
    }
    canvas.DrawText(text, place, flags);
}

void TQlixCustomPanel::DrawGrid(vcl::TCanvas& canvas, const TRect& r) {
    const int cols = FGridXSize ? (r.Right - r.Left) / FGridXSize : 0;
    const int rows = FGridYSize ? (r.Bottom - r.Top) / FGridYSize : 0;
    canvas.Pen.Color = FGridColor;
    const TColor c = FGridColor;
    auto x = [&](int i) { return r.Left - 1 + FGridXSize * i; };
    auto y = [&](int j) { return r.Top - 1 + FGridYSize * j; };
    switch (FGridStyle) {
        case gsDots:
            for (int i = 1; i <= cols; ++i)
                for (int j = 1; j <= rows; ++j) canvas.SetPixel(x(i), y(j), c);
            break;
        case gsDottedLines:
            for (int i = 1; i <= cols; ++i)
                for (int py = r.Top + 1; py < r.Bottom; py += 2) canvas.SetPixel(x(i), py, c);
            for (int j = 1; j <= rows; ++j)
                for (int px = r.Left + 1; px < r.Right; px += 2) canvas.SetPixel(px, y(j), c);
            break;
        case gsSolidLines:
            for (int i = 1; i <= cols; ++i) {
                canvas.MoveTo(x(i), r.Top);
                canvas.LineTo(x(i), r.Bottom);
            }
            for (int j = 1; j <= rows; ++j) {
                canvas.MoveTo(r.Left, y(j));
                canvas.LineTo(r.Right, y(j));
            }
            break;
    }
}

// ---- docking -------------------------------------------------------------------

TQlixPanelDockManager* TQlixCustomPanel::DockManager() {
    if (!FDockManager && DockSite && UseDockManager) {
        FDockManager = std::make_unique<TQlixPanelDockManager>(this);
        DoubleBuffered = true;
    }
    return FDockManager.get();
}

void TQlixCustomPanel::DockDrop(vcl::TControl* client, const TRect& dockRect) {
    if (!client) return;
    const bool autoSize = AutoSize();
    if (autoSize) SetAutoSize(false);
    const int h = dockRect.Height(), w = dockRect.Width();
    switch (Align()) {
        case vcl::TAlign::alTop:
            if (Height() == 0) SetHeight(h);
            break;
        case vcl::TAlign::alBottom:
            if (Height() == 0) SetBounds(Left(), Top() - h, Width(), h);
            break;
        case vcl::TAlign::alLeft:
            if (Width() == 0) SetWidth(w);
            break;
        case vcl::TAlign::alRight:
            if (Width() == 0) SetBounds(Left() - w, Top(), w, Height());
            break;
        default: break;
    }
    if (TQlixPanelDockManager* dm = DockManager()) dm->InsertControl(client);
    else client->SetParent(this);
    if (autoSize) SetAutoSize(true);
}

// ---- the dock manager ------------------------------------------------------------

namespace {

TQlixCustomPanel* RequirePanel(vcl::TWinControl* site) {
    auto* p = dynamic_cast<TQlixCustomPanel*>(site);
    if (!p) throw std::invalid_argument("TQlixPanelDockManager: the dock site must be a TQlixCustomPanel");
    return p;
}

}  // namespace

TQlixPanelDockManager::TQlixPanelDockManager(vcl::TWinControl* site)
    : vcl::TDockTree(RequirePanel(site)), FPanel(static_cast<TQlixCustomPanel*>(site)) {
    GrabberSize = 14;
    CaptionFont.SetName("Verdana");
    CaptionFont.SetSize(8);
    GlyphFont.SetName("Marlett");
    GlyphFont.SetSize(8);
    if (!(FPanel->ComponentState() & vcl::csDesigning)) {
        FSavedWndProc = FPanel->WindowProc;
        FPanel->WindowProc = [this](vcl::TMessage& m) {
            if (m.Msg == win::WM_COMMAND || m.Msg == win::WM_MOUSEACTIVATE) FPanel->Invalidate();
            if (FSavedWndProc) FSavedWndProc(m);
        };
    }
}

TQlixPanelDockManager::~TQlixPanelDockManager() {
    if (FSavedWndProc) {
        FPanel->WindowProc = FSavedWndProc;
        FSavedWndProc = nullptr;
    }
}

void TQlixPanelDockManager::PaintSite(vcl::TCanvas& canvas) { vcl::TDockTree::PaintSite(canvas); }

void TQlixPanelDockManager::AdjustDockRect(vcl::TControl*, TRect& r) {
    if (VerticalCaptions()) r.Left += GrabberSize;
    else r.Top += GrabberSize;
}

void TQlixPanelDockManager::DrawCloseGlyph(vcl::TCanvas& canvas, const TRect& clip) {
    // The cross of the close glyph, drawn as two diagonals (the symbol font
    // of the other platform does not exist here).
    canvas.Pen.Color = canvas.Font.Color();
    const int n = std::min(clip.Width(), clip.Height()) - 4;
    const int l = clip.Left + 2, t = clip.Top + 2;
    for (int i = 0; i < n; ++i) {
        canvas.SetPixel(l + i, t + i, canvas.Font.Color());
        canvas.SetPixel(l + n - 1 - i, t + i, canvas.Font.Color());
    }
}

void TQlixPanelDockManager::DrawVerticalCaption(vcl::TCanvas& canvas, const std::string& text, const TRect& r) {
    const unsigned saved = canvas.TextAlign;
    canvas.TextAlign = vcl::TA_BASELINE;
    canvas.Font = CreateRotatedFont(CaptionFont, 90);
    canvas.Font.SetColor(vcl::clCaptionText);
    canvas.SetClipRect(r);
    canvas.TextOut(r.Right - 2, r.Bottom - 3, text);
    canvas.ResetClip();
    canvas.TextAlign = saved;
}

void TQlixPanelDockManager::PaintDockFrame(vcl::TCanvas& canvas, vcl::TControl* client, const TRect& r) {
    if (!FPanel->ShowDockClientCaptions) {
        vcl::TDockTree::PaintDockFrame(canvas, client, r);
        return;
    }
    const std::string caption = client->Caption();
    canvas.Font = CaptionFont;
    auto* win = dynamic_cast<vcl::TWinControl*>(client);
    const bool active = !win || win->Focused();
    canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
    canvas.Brush.Color = active ? vcl::clActiveCaption : vcl::clInactiveCaption;
    canvas.Font.SetColor(active ? vcl::clCaptionText : vcl::clInactiveCaptionText);
    if (VerticalCaptions()) {
        const TRect bar{r.Left, r.Top, r.Left + GrabberSize, r.Bottom};
        canvas.FillRect(bar);
        DrawVerticalCaption(canvas, caption, bar);
        canvas.Font.SetName(GlyphFont.Name());
        DrawCloseGlyph(canvas, {r.Left + 1, r.Top + 1, r.Left + 12, r.Top + 12});
    } else {
        const TRect bar{r.Left, r.Top, r.Right, r.Top + GrabberSize};
        canvas.FillRect(bar);
        canvas.Brush.Style = vcl::TBrushStyle::bsClear;
        canvas.SetClipRect(bar);
        canvas.TextOut(r.Left + 2, r.Top, caption);
        canvas.ResetClip();
        canvas.Font.SetName(GlyphFont.Name());
        DrawCloseGlyph(canvas, {r.Right - 15, r.Top + 1, r.Right - 2, r.Top + 12});
    }
    canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
}

}  // namespace controls
