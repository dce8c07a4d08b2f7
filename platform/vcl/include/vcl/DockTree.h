#pragma once
// TDockTree: the dock manager of a dock site. Docked clients share the
// site's client area in zones (side by side when the site is aligned to the
// top or the bottom, else one below the other); each zone keeps a grabber
// strip (at the left of the zone, or at its top) that PaintSite draws after
// the site has painted itself. Descendants replace the grabber drawing and
// the rectangle a client takes inside its zone.

#include "vcl/Controls.h"

#include <vector>

namespace vcl {

class TDockTree {
public:
    explicit TDockTree(TWinControl* site);
    virtual ~TDockTree();
    TDockTree(const TDockTree&) = delete;
    TDockTree& operator=(const TDockTree&) = delete;

    TWinControl* DockSite() const { return FSite; }
    // Docks `client` into the site (it becomes a child of the site) and lays
    // the zones out again; a client docked already is left where it is.
    void InsertControl(TControl* client);
    void RemoveControl(TControl* client);
    const std::vector<TControl*>& Clients() const { return FClients; }
    // Places every client in its zone, less the grabber.
    void ResetBounds();
    // The zone of a client (grabber included), in site client coordinates;
    // empty for a control that is not docked here.
    TRect ZoneRect(const TControl* client) const;
    // Draws the grabber of every client (the site calls it after painting).
    virtual void PaintSite(TCanvas& canvas);

    int GrabberSize = 12;

protected:
    // The part of the zone the client takes: the zone less the grabber.
    virtual void AdjustDockRect(TControl* client, TRect& r);
    // The grabber of one client over its zone: two raised bars and a close box.
    virtual void PaintDockFrame(TCanvas& canvas, TControl* client, const TRect& r);
    bool GrabberAtLeft() const;

    TWinControl* FSite;
    std::vector<TControl*> FClients;
};

}  // namespace vcl
