/*
 * Splits a dock site's client area into equal strips, one for each docked control in insertion
 * order. Inserting or removing a control runs ResetBounds, which takes each strip from ZoneRect,
 * cuts the grabber off it and gives the rest to the control. PaintSite draws the grabbers from the
 * same ZoneRect, so layout and painting have to agree on GrabberAtLeft.
 */
#include "vcl/DockTree.h"

#include <algorithm>

namespace vcl {

TDockTree::TDockTree(TWinControl* site) : FSite(site) {}
TDockTree::~TDockTree() = default;

// Sites aligned to the top or bottom hold columns with the grabber at the left; any other site, or
// none, uses rows with it on top.
bool TDockTree::GrabberAtLeft() const {
    return FSite && (FSite->Align() == TAlign::alTop || FSite->Align() == TAlign::alBottom);
}

void TDockTree::InsertControl(TControl* client) {
    if (!client || std::find(FClients.begin(), FClients.end(), client) != FClients.end()) return;
    FClients.push_back(client);
    // Alignment is cleared so that the zone decides the control's bounds.
    client->SetAlign(TAlign::alNone);
    if (client->Parent() != FSite) client->SetParent(FSite);
    ResetBounds();
}

void TDockTree::RemoveControl(TControl* client) {
    FClients.erase(std::remove(FClients.begin(), FClients.end(), client), FClients.end());
    ResetBounds();
}

TRect TDockTree::ZoneRect(const TControl* client) const {
    auto it = std::find(FClients.begin(), FClients.end(), client);
    if (it == FClients.end() || !FSite) return {};
    const int n = static_cast<int>(FClients.size());
    const int i = static_cast<int>(it - FClients.begin());
    TRect area = FSite->ClientRect();
    FSite->AdjustClientRect(area);
    if (GrabberAtLeft()) {
        const int w = area.Width() / n;
        const int left = area.Left + i * w;
        // The last zone takes the division remainder: a width of 100 for three clients gives 0-33,
        // 33-66 and 66-100.
        return {left, area.Top, i == n - 1 ? area.Right : left + w, area.Bottom};
    }
    const int h = area.Height() / n;
    const int top = area.Top + i * h;
    return {area.Left, top, area.Right, i == n - 1 ? area.Bottom : top + h};
}

void TDockTree::ResetBounds() {
    for (TControl* c : FClients) {
        TRect r = ZoneRect(c);
        AdjustDockRect(c, r);
        // A zone thinner than the grabber would give a negative size, hence the clamp to 0.
        c->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    }
    if (FSite) FSite->Invalidate();
}

void TDockTree::AdjustDockRect(TControl*, TRect& r) {
    if (GrabberAtLeft()) r.Left += GrabberSize;
    else r.Top += GrabberSize;
}

void TDockTree::PaintSite(TCanvas& canvas) {
    for (TControl* c : FClients)
        if (c->Visible()) PaintDockFrame(canvas, c, ZoneRect(c));
}

void TDockTree::PaintDockFrame(TCanvas& canvas, TControl*, const TRect& r) {
    auto bar = [&](int l, int t, int rr, int b) { DrawEdge(canvas, TRect{l, t, rr, b}, BDR_RAISEDINNER, BF_RECT); };
    // Side of the square close box; the bars stop 3 pixels short of it.
    const int close = GrabberSize - 2;
    if (GrabberAtLeft()) {
        bar(r.Left + 3, r.Top + close + 4, r.Left + 6, r.Bottom - 2);
        bar(r.Left + 7, r.Top + close + 4, r.Left + 10, r.Bottom - 2);
        DrawEdge(canvas, TRect{r.Left + 1, r.Top + 1, r.Left + 1 + close, r.Top + 1 + close}, EDGE_RAISED, BF_RECT);
    } else {
        bar(r.Left + 2, r.Top + 3, r.Right - close - 4, r.Top + 6);
        bar(r.Left + 2, r.Top + 7, r.Right - close - 4, r.Top + 10);
        DrawEdge(canvas, TRect{r.Right - close - 1, r.Top + 1, r.Right - 1, r.Top + 1 + close}, EDGE_RAISED, BF_RECT);
    }
}

}  // namespace vcl
