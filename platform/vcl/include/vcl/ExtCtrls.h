/*
 * Declares panels, drawn decorations, a splitter and a timer on top of the control layer. The
 * visible classes report through PaintsItself that they draw themselves, so their look comes from
 * Paint overrides or an OnPaint handler, with the state kept in plain member fields. Only the
 * panel descends from TWinControl and can therefore be a Parent; the other visible ones are
 * TGraphicControl descendants. The timer is a bare component with no widget, wrapping a QTimer.
 */
#pragma once
// TPanel, TImage, TShape, TBevel, TSplitter, TPaintBox and TTimer.

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

#include <memory>

class QTimer;

namespace vcl {

class TPanel : public TCustomControl {
public:
    explicit TPanel(TComponent* AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment a);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle b);
    // A public field with no setter: assigning it runs no code, so the assignment itself asks for
    // no repaint.
    TTextLayout VerticalAlignment = TTextLayout::tlCenter;
    bool FullRepaint = true;
    bool Locked = false;
    void AdjustClientRect(TRect& r) const override;

protected:
    void Paint(TCanvas& canvas) override;
    // The caption is drawn by the panel and not by a child widget, so new text shows only after a
    // repaint; the inherited version does nothing.
    void TextChanged() override { Invalidate(); }
    // Keeps BorderWidth out of the non-client margins: with Width 100 and BorderWidth 5,
    // ClientWidth stays 100 instead of becoming 90. Room for the border has to come off in
    // AdjustClientRect instead.
    bool BorderWidthIsNonClient() const override { return false; }
    TAlignment FAlignment = TAlignment::taCenter;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
};

class TPaintBox : public TGraphicControl {
public:
    // There is no Paint override here, so drawing goes through TGraphicControl::Paint and OnPaint.
    explicit TPaintBox(TComponent* AOwner);
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    TPicture& Picture() { return FPicture; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool v);
    bool Center() const { return FCenter; }
    void SetCenter(bool v);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    // Where the picture is drawn in the client area.
    TRect DestRect() const;

protected:
    void Paint(TCanvas& canvas) override;
    std::optional<TSize> AutoSizeExtent() const override;
    TPicture FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
    bool FTransparent = false;
};

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* AOwner);
    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType s);
    // Hands out the member itself, so edits through the reference bypass SetPen; Brush does the
    // same for SetBrush.
    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }
    void SetPen(const TPen& p);
    void SetBrush(const TBrush& b);

protected:
    void Paint(TCanvas& canvas) override;
    TShapeType FShape = TShapeType::stRectangle;
    TPen FPen;
    TBrush FBrush;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape s);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle s);

protected:
    void Paint(TCanvas& canvas) override;
    TBevelShape FShape = TBevelShape::bsBox;
    TBevelStyle FStyle = TBevelStyle::bsLowered;
};

// Dragging the splitter resizes the control aligned to the same side just before it.
class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* AOwner);
    int MinSize = 30;
    TNotifyEvent OnMoved;
    // The control the splitter resizes (nullptr when none lies beside it).
    TControl* FindResizeControl() const;

protected:
    void Paint(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Drag state has to live in members because press, move and release arrive as separate calls.
    // The pointer does not own the control.
    TControl* FControl = nullptr;
    TPoint FDownPos;
    int FStartSize = 0;
    bool FDragging = false;
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    // Defined out of line because unique_ptr needs the complete QTimer type to delete it, and this
    // header only forward-declares it.
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned ms);
    TNotifyEvent OnTimer;
    // Runs OnTimer as the timer does (tests call it instead of waiting).
    void Timer();

private:
    void UpdateTimer();
    std::unique_ptr<QTimer> FTimer;
    // Enabled and Interval answer from these fields, not from the QTimer, so both sides must be
    // kept in step.
    bool FEnabled = true;
    unsigned FInterval = 1000;
};

}  // namespace vcl
