/*
 * Scrolls a panel by shifting the bounds of its children and paints two flat bars in room taken
 * from the client area. Scroll messages pass from WndProc to a bar and on to SetPosition, which
 * moves the children through the panel and then calls Update, which leads to UpdateScrollBars.
 * That method calls SetPosition again for both bars, and FUpdating ends the circle. Position and
 * child coordinates must change together, because ContentExtent adds the position back to find the
 * range.
 */
#include "controls/qlixControls.h"

#include <algorithm>

#include <win/Windows.h>

namespace controls {

namespace {

std::function<void(int)>& SmoothWait() {
    static std::function<void(int)> wait;
    return wait;
}

// Waits until `ms` have passed since the previous call.
void WaitSincePrevious(int ms) {
    // One value serves both directions and all panels, so a part waits for the last part scrolled
    // anywhere. The subtraction below is unsigned and survives a wrap of the tick count: with last
    // at 0xFFFFFFFE and a count of 3 it gives 5.
    static win::DWORD last = 0;
    if (SmoothWait()) {
        SmoothWait()(ms);
        return;
    }
    while (win::GetTickCount() - last < static_cast<win::DWORD>(ms)) win::Sleep(1);
    last = win::GetTickCount();
}

}  // namespace

RTL_IMPLEMENT_CLASSINFO(TQlixScrollPanel, TQlixPanel) {}

// ---- scroll bar ----------------------------------------------------------------

TQlixScrollBar::TQlixScrollBar(TQlixScrollPanel* panel, vcl::TScrollBarKind kind) : FPanel(panel), FKind(kind) {}

void TQlixScrollBar::SetSmoothWait(std::function<void(int)> wait) { SmoothWait() = std::move(wait); }

#define QLIX_BAR_PROP(Name, Type, Field)       \
    void TQlixScrollBar::Set##Name(Type v) {   \
        if (v == Field) return;                \
        Field = v;                             \
        FPropsPending = true;                  \
        Update();                              \
    }
QLIX_BAR_PROP(ButtonSize, int, FButtonSize)
QLIX_BAR_PROP(Color, TColor, FColor)
QLIX_BAR_PROP(Size, int, FSize)
QLIX_BAR_PROP(Style, int, FStyle)
QLIX_BAR_PROP(ThumbSize, int, FThumbSize)
#undef QLIX_BAR_PROP

void TQlixScrollBar::SetIncrement(int v) {
    FIncrement = v;
    // Raised even when the value equals the default, so IncrementStored tells that it was set, not
    // that it differs. Assign raises it too.
    FIncrementSet = true;
}

void TQlixScrollBar::SetRange(int v) {
    FRange = std::max(0, v);
    FRangeSet = true;
    Update();
}

void TQlixScrollBar::SetVisible(bool v) {
    if (v == FVisible) return;
    FVisible = v;
    Update();
}

int TQlixScrollBar::ClientExtent() const {
    return FKind == vcl::TScrollBarKind::sbHorizontal ? FPanel->ClientWidth() : FPanel->ClientHeight();
}

int TQlixScrollBar::Range() const { return FPanel->AutoScroll() ? FPanel->ContentExtent(FKind) : FRange; }

bool TQlixScrollBar::IsScrollBarVisible() const { return FVisible && Range() > ClientExtent(); }

void TQlixScrollBar::SetPosition(int v) {
    // The inner maximum keeps the upper bound at 0 or more when the content is smaller than the
    // client area, since std::clamp needs ordered bounds. With a range of 500 and an extent of
    // 200, a request for 350 becomes 300.
    v = std::clamp(v, 0, std::max(0, Range() - ClientExtent()));
    if (v == FPosition) return;
    const int delta = v - FPosition;
    FPosition = v;
    if (FKind == vcl::TScrollBarKind::sbHorizontal) FPanel->ScrollChildren(-delta, 0);
    else FPanel->ScrollChildren(0, -delta);
    Update();
}

void TQlixScrollBar::Assign(const TQlixScrollBar& other) {
    SetVisible(other.FVisible);
    // Clamped to the range of this bar's own panel, so the result can be smaller than the position
    // copied.
    SetPosition(other.FPosition);
    SetIncrement(other.FIncrement);
}

void TQlixScrollBar::Update() {
    if (FPanel) FPanel->UpdateScrollBars();
    FPropsPending = false;
}

void TQlixScrollBar::MoveBy(int distance, int parts) {
    if (!Smooth || parts <= 1) {
        SetPosition(FPosition + distance);
        return;
    }
    // The division drops a rest that the last call makes up: 80 in 12 parts is 6 a step, 72 in
    // total, then 8 more. A distance shorter than the number of parts gives 0, so the loop is
    // skipped and the whole distance is moved at once.
    const int part = distance / parts;
    for (int i = 0; i < parts && part != 0; ++i) {
        WaitSincePrevious(Delay);
        SetPosition(FPosition + part);
        FPanel->Update();
    }
    SetPosition(FPosition + (distance - part * parts));
}

void TQlixScrollBar::ScrollMessage(int code, int pos) {
    switch (code) {
        case vcl::SB_LINEUP: MoveBy(-FIncrement, LineDiv); break;
        case vcl::SB_LINEDOWN: MoveBy(FIncrement, LineDiv); break;
        case vcl::SB_PAGEUP: MoveBy(-PageIncrement, PageDiv); break;
        case vcl::SB_PAGEDOWN: MoveBy(PageIncrement, PageDiv); break;
        case vcl::SB_THUMBPOSITION: SetPosition(pos); break;
        case vcl::SB_THUMBTRACK:
            // Without Tracking the children stay put during the drag and move when
            // SB_THUMBPOSITION arrives.
            if (Tracking) SetPosition(pos);
            break;
        case vcl::SB_TOP: SetPosition(0); break;
        case vcl::SB_BOTTOM: SetPosition(Range()); break;
        default: break;
    }
}

// ---- scroll panel ----------------------------------------------------------------

TQlixScrollPanel::TQlixScrollPanel(vcl::TComponent* AOwner) : TQlixPanel(AOwner) {}

void TQlixScrollPanel::SetAutoScroll(bool v) {
    if (v == FAutoScroll) return;
    FAutoScroll = v;
    UpdateScrollBars();
}

int TQlixScrollPanel::ContentExtent(vcl::TScrollBarKind kind) const {
    int extent = 0;
    const bool horz = kind == vcl::TScrollBarKind::sbHorizontal;
    const int pos = horz ? FHorz.FPosition : FVert.FPosition;
    for (vcl::TControl* c : ControlList()) {
        if (!c->Visible()) continue;
        extent = std::max(extent, horz ? c->Left() + c->Width() : c->Top() + c->Height());
    }
    // Children already stand shifted by the position, so adding it makes the extent independent of
    // scrolling: a right edge of 300 stands at 200 after scrolling by 100, and 200 + 100 is 300
    // again.
    return extent + pos;
}

void TQlixScrollPanel::ScrollChildren(int dx, int dy) {
    // Hidden children move as well, though ContentExtent leaves them out, so they stand in the
    // right place when shown again.
    for (vcl::TControl* c : ControlList()) c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
}

void TQlixScrollPanel::ScrollInView(vcl::TControl* c) {
    if (!c || c->Parent() != this) return;
    if (c->Top() < 0) FVert.SetPosition(FVert.Position() + c->Top());
    else if (c->Top() + c->Height() > ClientHeight())
        FVert.SetPosition(FVert.Position() + c->Top() + c->Height() - ClientHeight());
    if (c->Left() < 0) FHorz.SetPosition(FHorz.Position() + c->Left());
    else if (c->Left() + c->Width() > ClientWidth())
        FHorz.SetPosition(FHorz.Position() + c->Left() + c->Width() - ClientWidth());
}

void TQlixScrollPanel::UpdateScrollBars() {
    if (FUpdating) return;
    FUpdating = true;
    // Showing one bar narrows the client area, which may show the other.
    for (int i = 0; i < 2; ++i) FrameChanged();
    // Setting a position to itself clamps it anew: if the client extent grows from 200 to 300 with
    // a range of 500, position 300 falls to 200 and the children move back by 100.
    FHorz.SetPosition(FHorz.FPosition);
    FVert.SetPosition(FVert.FPosition);
    FUpdating = false;
    Invalidate();
}

void TQlixScrollPanel::WndProc(vcl::TMessage& m) {
    switch (m.Msg) {
        case win::WM_NCCALCSIZE:
            TQlixPanel::WndProc(m);
            if (m.LParam) {
                // In both forms of this message the data begins with the rectangle that becomes
                // the client area, so cutting its right and bottom reserves room for the bars.
                auto* r = reinterpret_cast<TRect*>(m.LParam);
                if (FVert.IsScrollBarVisible()) r->Right -= FVert.BarExtent();
                if (FHorz.IsScrollBarVisible()) r->Bottom -= FHorz.BarExtent();
            }
            return;
        case win::WM_NCPAINT: {
            TQlixPanel::WndProc(m);
            vcl::TCanvas* c = WindowCanvas();
            if (!c) return;
            const TRect nc = NonClientMargins();
            const int cw = ClientWidth(), ch = ClientHeight();
            auto bar = [&](const TQlixScrollBar& b, TRect track) {
                c->Brush.Style = vcl::TBrushStyle::bsSolid;
                c->Brush.Color = b.Color();
                c->FillRect(track);
                const bool horz = b.Kind() == vcl::TScrollBarKind::sbHorizontal;
                const int len = horz ? track.Width() : track.Height();
                const int range = std::max(1, b.Range());
                const int extent = horz ? cw : ch;
                // An automatic thumb takes the visible share of the track, at least 12 pixels: a
                // track of 200, an extent of 200 and a range of 500 give 80.
                const int thumb = b.ThumbSize() > 0 ? b.ThumbSize() : std::max(12, len * extent / range);
                // The free part of the track maps onto the possible positions: with those numbers,
                // position 300 of 300 starts the thumb at 120, so it ends with the track at 200.
                const int start = (len - thumb) * b.Position() / std::max(1, range - extent);
                c->Brush.Color = DarkenColor(b.Color(), 60);
                if (horz) c->FillRect({track.Left + start, track.Top + 3, track.Left + start + thumb, track.Bottom - 3});
                else c->FillRect({track.Left + 3, track.Top + start, track.Right - 3, track.Top + start + thumb});
            };
            if (FVert.IsScrollBarVisible())
                bar(FVert, {nc.Left + cw, nc.Top, nc.Left + cw + FVert.BarExtent(), nc.Top + ch});
            if (FHorz.IsScrollBarVisible())
                bar(FHorz, {nc.Left, nc.Top + ch, nc.Left + cw, nc.Top + ch + FHorz.BarExtent()});
            return;
        }
        case win::WM_VSCROLL:
        case win::WM_HSCROLL: {
            TQlixScrollBar& b = m.Msg == win::WM_VSCROLL ? FVert : FHorz;
            // Messages of another control's scroll bar go to the platform.
            if (m.LParam != 0 || !b.IsScrollBarVisible()) {
                TQlixPanel::WndProc(m);
                return;
            }
            b.ScrollMessage(static_cast<int>(m.WParam & 0xFFFF), vcl::HiWordSigned(static_cast<vcl::LPARAM>(m.WParam)));
            m.Result = 0;
            return;
        }
        case win::WM_SIZE:
            TQlixPanel::WndProc(m);
            UpdateScrollBars();
            return;
        default: TQlixPanel::WndProc(m);
    }
}

}  // namespace controls
