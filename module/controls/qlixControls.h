#pragma once
// The scrolling panel of the in-house controls and the settings of its two
// flat scroll bars. Scroll positions move the children; line and page
// scrolls can run smoothly in parts with a short delay between them.

#include <functional>

#include "controls/qlixPanel.h"

namespace controls {

class TQlixScrollPanel;

class TQlixScrollBar {
public:
    TQlixScrollBar(TQlixScrollPanel* panel, vcl::TScrollBarKind kind);

    vcl::TScrollBarKind Kind() const { return FKind; }
    int ButtonSize() const { return FButtonSize; }
    void SetButtonSize(int v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    bool ParentColor = false;
    int Increment() const { return FIncrement; }
    void SetIncrement(int v);
    bool IncrementStored() const { return FIncrementSet; }
    int PageIncrement = 80;
    int Margin = 0;
    int Position() const { return FPosition; }
    // Kept within 0 .. range less the client extent; the children move by the difference.
    void SetPosition(int v);
    // With AutoScroll what the children need, else the set range.
    int Range() const;
    void SetRange(int v);
    bool RangeStored() const { return FRangeSet; }
    bool Smooth = false;
    int Size() const { return FSize; }
    void SetSize(int v);
    int Style() const { return FStyle; }
    void SetStyle(int v);
    int ThumbSize() const { return FThumbSize; }
    void SetThumbSize(int v);
    bool Tracking = false;
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    int Delay = 10;
    int LineDiv = 4;
    int PageDiv = 12;
    // Shown now: visible and the range exceeds the client extent.
    bool IsScrollBarVisible() const;
    // Width of the bar (Size, else the system metric).
    int BarExtent() const { return FSize > 0 ? FSize : 17; }
    // The bar's properties changed and are applied on the next update.
    bool PropertiesPending() const { return FPropsPending; }
    // Copies Visible, Position and Increment.
    void Assign(const TQlixScrollBar& other);

    // A scroll code of WM_HSCROLL / WM_VSCROLL (position for thumb codes).
    void ScrollMessage(int code, int pos);

    // Waits until `ms` milliseconds have passed since the previous part of a
    // smooth scroll; tests replace it (nullptr restores the clock's wait).
    static void SetSmoothWait(std::function<void(int ms)> wait);

    // Applies range, page, position (and pending properties) to the bar.
    void Update();

private:
    friend class TQlixScrollPanel;
    void MoveBy(int distance, int parts);
    int ClientExtent() const;
    TQlixScrollPanel* FPanel;
    vcl::TScrollBarKind FKind;
    int FButtonSize = 0;
    TColor FColor = 14731681;
    int FIncrement = 8;
    bool FIncrementSet = false;
    int FPosition = 0;
    int FRange = 0;
    bool FRangeSet = false;
    int FSize = 0;
    int FStyle = 0;
    int FThumbSize = 0;
    bool FVisible = true;
    bool FPropsPending = false;
};

class TQlixScrollPanel : public TQlixPanel {
    RTL_DECLARE_CLASSINFO(TQlixScrollPanel)
public:
    explicit TQlixScrollPanel(vcl::TComponent* AOwner);
    TQlixScrollBar& HorzScrollBar() { return FHorz; }
    TQlixScrollBar& VertScrollBar() { return FVert; }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool v);
    // Scrolls a child into view.
    void ScrollInView(vcl::TControl* c);
    // What the children need, in client coordinates of position 0.
    int ContentExtent(vcl::TScrollBarKind kind) const;
    void WndProc(vcl::TMessage& Message) override;

protected:
    friend class TQlixScrollBar;
    void UpdateScrollBars();
    void ScrollChildren(int dx, int dy);
    bool FAutoScroll = true;
    bool FUpdating = false;
    TQlixScrollBar FHorz{this, vcl::TScrollBarKind::sbHorizontal};
    TQlixScrollBar FVert{this, vcl::TScrollBarKind::sbVertical};
};

}  // namespace controls
