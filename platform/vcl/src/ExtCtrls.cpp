/*
 * Implements simple visual controls that paint themselves, a splitter and a timer. Property
 * setters store the value and call Invalidate, so the new look appears at the next Paint. The
 * Paint methods here draw their own content first and call the inherited Paint last. TSplitter
 * keeps its drag state between MouseDown and MouseUp and resizes the neighbour it found on the
 * press. TTimer wraps a QTimer that is restarted on each property change.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/WidgetHost.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace vcl {

namespace {

// Draws one-pixel rings from the outside in and shrinks r with each, so the caller goes on with
// the inner area: width 2 on 0,0,10,10 leaves 2,2,8,8. It stops early once r is empty. The bottom
// and right edges are filled last and so own the corners they share with the top and left.
void Frame3D(TCanvas& c, TRect& r, TColor topLeft, TColor bottomRight, int width) {
    for (int i = 0; i < width && !r.IsEmpty(); ++i) {
        c.WithPainter([&](QPainter& p) {
            p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), ToQColor(topLeft));
            p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), ToQColor(topLeft));
            p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), ToQColor(bottomRight));
            p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), ToQColor(bottomRight));
        });
        InflateRect(r, -1, -1);
    }
}

// Any cut other than bvLowered gets the raised colours, so TPanel::Paint filters out bvNone and
// bvSpace before calling.
void BevelColors(TBevelCut cut, TColor& tl, TColor& br) {
    tl = cut == TBevelCut::bvLowered ? clBtnShadow : clBtnHighlight;
    br = cut == TBevelCut::bvLowered ? clBtnHighlight : clBtnShadow;
}

}  // namespace

// ---------------------------------------------------------------------------
TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    FBevelOuter = TBevelCut::bvRaised;
    FColor = clBtnFace;
    ControlStyle |= csAcceptsControls | csOpaque;
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetAlignment(TAlignment a) {
    FAlignment = a;
    Invalidate();
}
void TPanel::SetBorderStyle(TBorderStyle b) {
    FBorderStyle = b;
    // AdjustClientRect depends on the border style, so aligned children must be laid out again,
    // not just repainted.
    Realign();
    Invalidate();
}

void TPanel::AdjustClientRect(TRect& r) const {
    TWinControl::AdjustClientRect(r);
    if (FBorderStyle == TBorderStyle::bsSingle) InflateRect(r, -1, -1);
}

// Works inwards, with r shrinking at each layer: border, outer bevel, border width, inner bevel,
// then the caption in what is left. From 0,0,100,40, a single border, an outer bevel of 1 and a
// border width of 2 leave 4,4,96,36.
void TPanel::Paint(TCanvas& canvas) {
    TRect r = ClientRect();
    if (FBorderStyle == TBorderStyle::bsSingle) Frame3D(canvas, r, clWindowFrame, clWindowFrame, 1);
    TColor tl, br;
    if (FBevelOuter != TBevelCut::bvNone && FBevelOuter != TBevelCut::bvSpace) {
        BevelColors(FBevelOuter, tl, br);
        Frame3D(canvas, r, tl, br, FBevelWidth);
    } else if (FBevelOuter == TBevelCut::bvSpace) {
        // bvSpace takes up the bevel's width without drawing it.
        InflateRect(r, -FBevelWidth, -FBevelWidth);
    }
    Frame3D(canvas, r, Color(), Color(), FBorderWidth);
    if (FBevelInner != TBevelCut::bvNone && FBevelInner != TBevelCut::bvSpace) {
        BevelColors(FBevelInner, tl, br);
        Frame3D(canvas, r, tl, br, FBevelWidth);
    }
    if (!FText.empty()) {
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Font = Font();
        // DT_VCENTER and DT_BOTTOM only work together with DT_SINGLELINE. DT_NOPREFIX shows an
        // ampersand as it is instead of underlining the next character.
        unsigned flags = DT_SINGLELINE | DT_NOPREFIX;
        flags |= FAlignment == TAlignment::taCenter ? DT_CENTER : FAlignment == TAlignment::taRightJustify ? DT_RIGHT : DT_LEFT;
        flags |= VerticalAlignment == TTextLayout::tlCenter ? DT_VCENTER : VerticalAlignment == TTextLayout::tlBottom ? DT_BOTTOM : DT_TOP;
        TRect tr = r;
        canvas.DrawText(FText, tr, flags);
    }
    TCustomControl::Paint(canvas);
}

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }

// ---------------------------------------------------------------------------
TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    FPicture.OnChange = [this] {
        // A new picture can change the wanted size, so the control is resized before it is
        // repainted.
        AdjustSize();
        Invalidate();
    };
    SetBounds(0, 0, 105, 105);
}

void TImage::SetStretch(bool v) {
    FStretch = v;
    Invalidate();
}
void TImage::SetCenter(bool v) {
    FCenter = v;
    Invalidate();
}
void TImage::SetProportional(bool v) {
    FProportional = v;
    Invalidate();
}
void TImage::SetTransparent(bool v) {
    FTransparent = v;
    Invalidate();
}

TRect TImage::DestRect() const {
    int pw = FPicture.Width(), ph = FPicture.Height();
    int w = pw, h = ph;
    int cw = ClientWidth(), ch = ClientHeight();
    // Without FStretch, proportional mode only scales down: a picture that already fits keeps its
    // own size.
    if (FStretch || (FProportional && (pw > cw || ph > ch))) {
        if (FProportional && pw > 0 && ph > 0) {
            // Compares the two aspect ratios by cross-multiplying, in 64 bits so the products
            // cannot overflow. A 200x100 picture in a 100x100 control compares 10000 with 20000,
            // so the width limits: w = 100 and h = 100 * 100 / 200 = 50.
            if (static_cast<long long>(cw) * ph > static_cast<long long>(ch) * pw) {
                h = ch;
                w = pw * ch / ph;
            } else {
                w = cw;
                h = ph * cw / pw;
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    TRect r{0, 0, w, h};
    // The offset is negative when the picture is larger than the control, which crops both sides
    // about equally: 200 wide in 100 starts at -50.
    if (FCenter) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint(TCanvas& canvas) {
    if (TGraphic* g = FPicture.Graphic()) {
        TRect r = DestRect();
        if (r.Width() == g->Width() && r.Height() == g->Height()) canvas.Draw(r.Left, r.Top, *g);
        else canvas.StretchDraw(r, *g);
    }
    TGraphicControl::Paint(canvas);
}

std::optional<TSize> TImage::AutoSizeExtent() const {
    // With no graphic there is no size to suggest, which differs from suggesting 0 by 0.
    if (!FPicture.Graphic()) return std::nullopt;
    return TSize{FPicture.Width(), FPicture.Height()};
}

// ---------------------------------------------------------------------------
TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 65); }

void TShape::SetShape(TShapeType s) {
    FShape = s;
    Invalidate();
}
void TShape::SetPen(const TPen& p) {
    FPen = p;
    Invalidate();
}
void TShape::SetBrush(const TBrush& b) {
    FBrush = b;
    Invalidate();
}

void TShape::Paint(TCanvas& canvas) {
    canvas.Pen = FPen;
    canvas.Brush = FBrush;
    // The outline is moved in by half the pen so that the stroke stays inside the control. With a
    // width of 65 and a pen of 3, x is 1 and w is 63, so the shape runs from 1 to 64. A clear pen
    // draws no stroke, so the shape gets the full size.
    int pw = FPen.Style == TPenStyle::psClear ? 0 : FPen.Width;
    int x = pw / 2, y = pw / 2;
    int w = Width() - pw + 1, h = Height() - pw + 1;
    if (pw == 0) {
        w = Width();
        h = Height();
    }
    // These shapes use the shorter side and are centred along the longer one: 65x41 with a pen of
    // 1 gives s = 41 and x = 12. This also lets stCircle share the ellipse branch below.
    if (FShape == TShapeType::stSquare || FShape == TShapeType::stRoundSquare || FShape == TShapeType::stCircle) {
        int s = std::min(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (FShape) {
        case TShapeType::stRectangle:
        case TShapeType::stSquare: canvas.Rectangle(x, y, x + w, y + h); break;
        case TShapeType::stRoundRect:
        case TShapeType::stRoundSquare: canvas.RoundRect(x, y, x + w, y + h, std::min(w, h) / 4, std::min(w, h) / 4); break;
        default: canvas.Ellipse(x, y, x + w, y + h); break;
    }
    TGraphicControl::Paint(canvas);
}

// ---------------------------------------------------------------------------
TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }
void TBevel::SetShape(TBevelShape s) {
    FShape = s;
    Invalidate();
}
void TBevel::SetStyle(TBevelStyle s) {
    FStyle = s;
    Invalidate();
}
void TBevel::Paint(TCanvas& canvas) {
    // c1 is the colour drawn first and c2 the second; swapping them turns a sunken look into a
    // raised one.
    TColor c1 = FStyle == TBevelStyle::bsLowered ? clBtnShadow : clBtnHighlight;
    TColor c2 = FStyle == TBevelStyle::bsLowered ? clBtnHighlight : clBtnShadow;
    int w = Width(), h = Height();
    canvas.WithPainter([&](QPainter& p) {
        QColor a = ToQColor(c1), b = ToQColor(c2);
        switch (FShape) {
            case TBevelShape::bsBox:
                p.fillRect(0, 0, w, 1, a);
                p.fillRect(0, 0, 1, h, a);
                p.fillRect(0, h - 1, w, 1, b);
                p.fillRect(w - 1, 0, 1, h, b);
                break;
            // Two rectangles one pixel apart, the first at 0,0 and the second at 1,1, form a
            // groove or ridge. The second colour is filled later and wins where the lines cross.
            case TBevelShape::bsFrame:
                p.fillRect(0, 0, w - 1, 1, a);
                p.fillRect(0, 0, 1, h - 1, a);
                p.fillRect(0, h - 2, w - 1, 1, a);
                p.fillRect(w - 2, 0, 1, h - 1, a);
                p.fillRect(1, 1, w - 2, 1, b);
                p.fillRect(1, 1, 1, h - 2, b);
                p.fillRect(0, h - 1, w, 1, b);
                p.fillRect(w - 1, 0, 1, h, b);
                break;
            case TBevelShape::bsTopLine:
                p.fillRect(0, 0, w, 1, a);
                p.fillRect(0, 1, w, 1, b);
                break;
            case TBevelShape::bsBottomLine:
                p.fillRect(0, h - 2, w, 1, a);
                p.fillRect(0, h - 1, w, 1, b);
                break;
            case TBevelShape::bsLeftLine:
                p.fillRect(0, 0, 1, h, a);
                p.fillRect(1, 0, 1, h, b);
                break;
            case TBevelShape::bsRightLine:
                p.fillRect(w - 2, 0, 1, h, a);
                p.fillRect(w - 1, 0, 1, h, b);
                break;
            default: break;
        }
    });
    TGraphicControl::Paint(canvas);
}

// ---------------------------------------------------------------------------
TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    FAlign = TAlign::alLeft;
    SetBounds(0, 0, 3, 100);
    SetCursor(crHSplit);
}

// Finds the visible sibling with the same alignment whose edge exactly touches the splitter. For
// alLeft, a splitter at Left 120 matches a control with Left 0 and Width 120, while a gap of one
// pixel rules it out. If several match, the last in the list wins.
TControl* TSplitter::FindResizeControl() const {
    if (!FParent) return nullptr;
    TControl* best = nullptr;
    for (TControl* c : FParent->ControlList()) {
        if (c == this || !c->Visible() || c->Align() != FAlign) continue;
        bool beside = false;
        switch (FAlign) {
            case TAlign::alLeft: beside = c->Left() + c->Width() == Left(); break;
            case TAlign::alRight: beside = c->Left() == Left() + Width(); break;
            case TAlign::alTop: beside = c->Top() + c->Height() == Top(); break;
            case TAlign::alBottom: beside = c->Top() == Top() + Height(); break;
            default: break;
        }
        if (beside) best = c;
    }
    return best;
}

void TSplitter::Paint(TCanvas& canvas) {
    canvas.Brush.Color = Color();
    canvas.FillRect(ClientRect());
    TGraphicControl::Paint(canvas);
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    FControl = FindResizeControl();
    if (!FControl) return;
    FDragging = true;
    // Stored in parent coordinates because the splitter itself can move while its neighbour is
    // resized. Local coordinates would then shift under the pointer and distort the distance.
    FDownPos = {x + Left(), y + Top()};
    FStartSize = (FAlign == TAlign::alLeft || FAlign == TAlign::alRight) ? FControl->Width() : FControl->Height();
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!FDragging || !FControl) return;
    int dx = x + Left() - FDownPos.X, dy = y + Top() - FDownPos.Y;
    // The size is worked out from the start of the drag, not from the last move, so clamping to
    // MinSize builds up no error. From 100, a pointer 30 to the right gives 130 for alLeft and 70
    // for alRight, before the clamp.
    int size = FStartSize;
    switch (FAlign) {
        case TAlign::alLeft: size += dx; break;
        case TAlign::alRight: size -= dx; break;
        case TAlign::alTop: size += dy; break;
        case TAlign::alBottom: size -= dy; break;
        default: break;
    }
    size = std::max(size, MinSize);
    if (FAlign == TAlign::alLeft || FAlign == TAlign::alRight) FControl->SetWidth(size);
    else FControl->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    if (FDragging) {
        // The drag state is cleared before OnMoved fires, so a handler sees the drag as finished.
        // A press that found no neighbour fires nothing.
        FDragging = false;
        FControl = nullptr;
        Fire("OnMoved", OnMoved, this);
    }
}

// ---------------------------------------------------------------------------
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>()) {
    // The QTimer is also the context object, so the connection ends with it and the captured this
    // is not used afterwards.
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { Timer(); });
    UpdateTimer();
}
TTimer::~TTimer() {
    FTimer->stop();
    FTimer.reset();
}
void TTimer::SetEnabled(bool v) {
    FEnabled = v;
    UpdateTimer();
}
void TTimer::SetInterval(unsigned ms) {
    FInterval = ms;
    UpdateTimer();
}
// Stopping and starting again makes the full interval count from now, even if the value set is the
// same. An interval of 0 means off here, whereas a QTimer started with 0 would fire on every pass
// of the event loop.
void TTimer::UpdateTimer() {
    if (!FTimer) return;
    FTimer->stop();
    if (FEnabled && FInterval > 0) FTimer->start(static_cast<int>(FInterval));
}
void TTimer::Timer() { Fire("OnTimer", OnTimer, this); }

}  // namespace vcl
