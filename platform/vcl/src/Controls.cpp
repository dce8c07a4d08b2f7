/*
 * Bridges Qt widgets to a Windows-style message model. A Qt event enters through
 * detail::DispatchEvent and reaches QtEvent, which turns it into WM_ or CM_ messages for
 * WindowProc; by default these run through WndProc to DefaultHandler, which calls the overridable
 * methods that fire the On... events. Changes made in code go the other way: the F fields are
 * updated first, then pushed to the widget, and messages announce the result. TWinControl adds the
 * child list, the align engine, keys, focus and a handle made on demand. Control and widget point
 * at each other and either may die first, so event code checks that both still belong together
 * after running handlers.
 */
#include "vcl/Controls.h"

#include "Internal.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/WidgetHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace vcl {

namespace detail {

namespace {
// Number of DispatchEvent calls now on the stack. Above zero, a widget's own event code may still
// be running further up, and DisposeWidget must not delete widgets directly.
int gDispatchDepth = 0;
// Modifier and button state of the event being handled. DefaultHandler reads it from here because
// key messages carry no modifiers and the MK_ flags of mouse messages have none for Alt.
TShiftState gShift = 0;
// A function-local static is built on first use, so a form can register at any time without
// depending on the initialization order of globals.
std::vector<TCustomForm*>& Forms() {
    static std::vector<TCustomForm*> forms;
    return forms;
}
}  // namespace

int DispatchDepth() { return gDispatchDepth; }
TShiftState CurrentShift() { return gShift; }
void SetCurrentShift(TShiftState s) { gShift = s; }

// Deletes a widget at once when no event is being dispatched, otherwise leaves it to the event
// loop. Deleting it directly inside a handler could destroy the widget whose event function is
// still running. Null is accepted.
void DisposeWidget(QWidget* w) {
    if (!w) return;
    if (gDispatchDepth > 0) {
        // Deferred deletion leaves the widget alive for a while, so it is hidden to disappear from
        // the screen now.
        w->hide();
        w->deleteLater();
    } else {
        delete w;
    }
}

// Sets the palette unless the widget already has the same one of its own, which spares Qt a round
// of change events through the child widgets. The attribute test matters: a palette that is merely
// inherited may look equal, yet it would go on following the parent widget.
void SetOwnPalette(QWidget* w, const QPalette& pal) {
    if (w->testAttribute(Qt::WA_SetPalette)) {
        const QPalette& current = w->palette();
        // Equality compares the colours but not which of them were set explicitly, hence the
        // separate test of the resolve mask.
        if (current.resolveMask() == pal.resolveMask() && current == pal) return;
    }
    w->setPalette(pal);
}

// Same scheme as SetOwnPalette: an inherited font that looks equal is still set, so that it
// becomes the widget's own.
void SetOwnFont(QWidget* w, const QFont& font) {
    if (w->testAttribute(Qt::WA_SetFont)) {
        const QFont& current = w->font();
        if (current.resolveMask() == font.resolveMask() && current == font) return;
    }
    w->setFont(font);
}

void RegisterForm(TCustomForm* f) { Forms().push_back(f); }
void UnregisterForm(TCustomForm* f) {
    auto& v = Forms();
    // A form that is not in the list is ignored, so unregistering twice does no harm.
    v.erase(std::remove(v.begin(), v.end(), f), v.end());
}
// Returns the live list and not a copy; creating or destroying forms while iterating over it
// invalidates the iterators.
const std::vector<TCustomForm*>& LiveForms() { return Forms(); }

// Gives the free functions below one common way into members of the control classes, such as
// QtEvent, WidgetLost, FNonClient and FCanvas.
struct ControlAccess {
    static bool Event(TControl* c, QEvent* e, const std::function<bool(QEvent*)>& base) { return c->QtEvent(e, base); }
    static bool PaintsItself(TControl* c) { return c->PaintsItself(); }
    // Paints in two passes with one painter: first the frame in window coordinates, if there is
    // one, then background and content in client coordinates. The canvases live on this stack
    // frame, so the pointers stored in the control are valid only during the calls and are reset
    // afterwards.
    static void Paint(TControl* c, QWidget* w) {
        QPainter p(w);
        auto* wc = dynamic_cast<TWinControl*>(c);
        TRect nc = wc ? wc->FNonClient : TRect{};
        // A control that is not a TWinControl, or whose frame is zero on all four sides, skips the
        // frame pass and paints with the painter unshifted.
        if (nc.Left || nc.Top || nc.Right || nc.Bottom) {
            TCanvas window(&p, w);
            window.Font = c->Font();
            window.Brush.Color = c->Color();
            auto* cc = dynamic_cast<TCustomControl*>(c);
            if (cc) cc->FWindowCanvas = &window;
            SafeCall("WM_NCPAINT", [&] { c->Perform(win::WM_NCPAINT); });
            if (cc) cc->FWindowCanvas = nullptr;
            // The shift comes before the clip because the clip rectangle is given in client
            // coordinates. With a frame of 2 pixels, client point (0,0) lands on widget pixel
            // (2,2), and painting past the client area cannot overwrite the frame.
            p.translate(nc.Left, nc.Top);
            p.setClipRect(QRect(0, 0, wc->ClientWidth(), wc->ClientHeight()));
        }
        TCanvas canvas(&p, w);
        canvas.Font = c->Font();
        canvas.Brush.Color = c->Color();
        // Points at the FCanvas member of whichever class the control has, so that one assignment
        // before and one after the paint calls serve both. It stays null for other controls, which
        // get the canvas as an argument.
        TCanvas** slot = nullptr;
        if (auto* g = dynamic_cast<TGraphicControl*>(c)) slot = &g->FCanvas;
        else if (auto* cc = dynamic_cast<TCustomControl*>(c)) slot = &cc->FCanvas;
        if (slot) *slot = &canvas;
        // WParam carries the address of the TCanvas. Erasing must precede Paint, or the background
        // would cover the content.
        SafeCall("WM_ERASEBKGND", [&] { c->Perform(win::WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas)); });
        SafeCall("Paint", [&] { c->Paint(canvas); });
        if (slot) *slot = nullptr;
    }
    static void Lost(TControl* c) { c->WidgetLost(); }
};

// Entry point for a widget's events. Exceptions stop here and are logged instead of unwinding
// through Qt's event loop, and the event then counts as handled. The control is not touched after
// Event returns, since a handler may have freed it.
bool DispatchEvent(TControl* c, QEvent* e, const std::function<bool(QEvent*)>& base) {
    ++gDispatchDepth;
    TShiftState savedShift = gShift;
    bool r = true;
    try {
        r = ControlAccess::Event(c, e, base);
    } catch (...) {
        LogException("event handler", std::current_exception());
    }
    // Handlers can run nested events, for example through a modal dialog, and those overwrite the
    // shift state. Restoring it on the way out gives the outer event its own state back.
    gShift = savedShift;
    --gDispatchDepth;
    return r;
}
bool ControlPaintsItself(TControl* c) { return ControlAccess::PaintsItself(c); }
void PaintControl(TControl* c, QWidget* w, QPaintEvent*) { ControlAccess::Paint(c, w); }
void WidgetDestroyed(TControl* c) { ControlAccess::Lost(c); }

}  // namespace detail

// ---------------------------------------------------------------------------
namespace {

// Holds a position that replaces the real mouse position while it is set; an empty optional means
// the real one is used.
std::optional<TPoint>& InjectedCursor() {
    static std::optional<TPoint> p;
    return p;
}

// Builds the state from modifiers and, for mouse events, buttons. ssDouble is not set here;
// DefaultHandler adds it for double-click messages.
TShiftState ShiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// Translates the state to the flags of a mouse message's WParam. Alt has no MK_ flag and is
// dropped, so handlers that need it rely on CurrentShift.
WPARAM MouseKeys(TShiftState s) {
    WPARAM w = 0;
    if (s & ssLeft) w |= MK_LBUTTON;
    if (s & ssRight) w |= MK_RBUTTON;
    if (s & ssMiddle) w |= MK_MBUTTON;
    if (s & ssShift) w |= MK_SHIFT;
    if (s & ssCtrl) w |= MK_CONTROL;
    return w;
}

// Cursors not listed fall back to the arrow. SetCursor does not come here for crDefault but
// removes the widget's own cursor instead.
Qt::CursorShape QtCursor(TCursor c) {
    switch (c) {
        case crHandPoint: return Qt::PointingHandCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crCross: return Qt::CrossCursor;
        case crSizeNESW: return Qt::SizeBDiagCursor;
        case crSizeNS: case crVSplit: return Qt::SizeVerCursor;
        case crSizeNWSE: return Qt::SizeFDiagCursor;
        case crSizeWE: case crHSplit: return Qt::SizeHorCursor;
        case crUpArrow: return Qt::UpArrowCursor;
        case crHourGlass: return Qt::WaitCursor;
        case crNo: case crNoDrop: return Qt::ForbiddenCursor;
        case crAppStart: return Qt::BusyCursor;
        case crHelp: return Qt::WhatsThisCursor;
        case crSizeAll: return Qt::SizeAllCursor;
        case crNone: return Qt::BlankCursor;
        default: return Qt::ArrowCursor;
    }
}

// True while the control behind `w` is still `c` (a handler may free the
// control; its widget then lingers, deleted later, with no control).
struct AliveGuard {
    // QPointer turns null by itself when the widget is deleted.
    QPointer<QWidget> w;
    // Used only as an address to compare and never dereferenced, so it may point to a control that
    // has already been freed.
    const TControl* c;
    explicit operator bool() const {
        if (!w) return false;
        // BeforeDestruction clears the link's Control, so the comparison fails from the start of
        // the control's destruction, even while the widget still exists.
        auto* link = dynamic_cast<WidgetLink*>(w.data());
        return link && link->Control == c;
    }
};

// Right and bottom edges are outside: with a width of 10, x runs from 0 to 9.
bool ContainsPoint(const TControl* c, int x, int y) { return x >= 0 && y >= 0 && x < c->Width() && y < c->Height(); }

}  // namespace

// Screen coordinates. A position set through testing::SetCursorPos wins over the real mouse until
// it is cleared with an empty optional.
TPoint GetCursorPos() {
    if (InjectedCursor()) return *InjectedCursor();
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}
namespace testing {
void SetCursorPos(std::optional<TPoint> p) { InjectedCursor() = p; }
}  // namespace testing

// Maps a Qt key to a Windows virtual key, with 0 for keys that have none; QtEvent then sends no
// key-down message and goes straight to the text. Qt::Key_F5, for example, lies 4 past Key_F1 and
// gives VK_F1 + 4.
uint16_t VirtualKeyFromQt(int k) {
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return static_cast<uint16_t>(VK_F1 + (k - Qt::Key_F1));
    // For letters and digits both systems use the upper-case ASCII code, so the value passes
    // through unchanged.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return static_cast<uint16_t>(k);
    switch (k) {
        case Qt::Key_Backspace: return VK_BACK;
        // Qt reports Shift+Tab as Key_Backtab. Both become VK_TAB, and the shift state tells them
        // apart.
        case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        default: return 0;
    }
}

// Reverse of VirtualKeyFromQt, except where two Qt keys share one code: VK_TAB gives Key_Tab and
// never Key_Backtab, and VK_RETURN gives Key_Return and never the keypad's Key_Enter.
int QtKeyFromVirtualKey(uint16_t vk) {
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    switch (vk) {
        case VK_BACK: return Qt::Key_Backspace;
        case VK_TAB: return Qt::Key_Tab;
        case VK_RETURN: return Qt::Key_Return;
        case VK_SHIFT: return Qt::Key_Shift;
        case VK_CONTROL: return Qt::Key_Control;
        case VK_MENU: return Qt::Key_Alt;
        case VK_ESCAPE: return Qt::Key_Escape;
        case VK_SPACE: return Qt::Key_Space;
        case VK_PRIOR: return Qt::Key_PageUp;
        case VK_NEXT: return Qt::Key_PageDown;
        case VK_END: return Qt::Key_End;
        case VK_HOME: return Qt::Key_Home;
        case VK_LEFT: return Qt::Key_Left;
        case VK_UP: return Qt::Key_Up;
        case VK_RIGHT: return Qt::Key_Right;
        case VK_DOWN: return Qt::Key_Down;
        case VK_INSERT: return Qt::Key_Insert;
        case VK_DELETE: return Qt::Key_Delete;
        default: return 0;
    }
}

// Climbs from the widget to the nearest ancestor that has a live control, so inner widgets of a
// composite resolve to their control. Widgets whose control is gone are passed over. Null in gives
// null out.
TControl* FindControl(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* link = dynamic_cast<WidgetLink*>(w); link && link->Control) return link->Control;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner, QWidget* widget) : TComponent(AOwner), FWidget(widget) {
    // Stays null when the widget does not implement WidgetLink; the control then still uses the
    // widget but cannot be found from it.
    FLink = dynamic_cast<WidgetLink*>(widget);
    if (FLink) FLink->Control = this;
    if (widget) {
        // Without tracking, Qt reports mouse moves only while a button is held down.
        widget->setMouseTracking(true);
        // A child stays hidden until SetParent gives it a place and applies FVisible. A visible
        // widget without a parent would be a window of its own.
        widget->hide();
    }
    // All messages go through this replaceable function. Code that installs its own should keep
    // the old value and call it for messages it does not handle, otherwise DefaultHandler never
    // sees them.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // Runs on a font change. A change made on this control ends its following of the parent's
    // font, while one copied down by ParentFontChanged is marked by FFontFromParent and does not.
    // Children are told next, and the size is adjusted last because it may depend on the new font.
    FFont.OnChange = [this] {
        if (!FFontFromParent) FParentFont = false;
        ApplyFont();
        if (auto* wc = dynamic_cast<TWinControl*>(this))
            for (TControl* c : wc->FControls) c->ParentFontChanged();
        AdjustSize();
    };
}

// Leaves the parent first, then cuts the link to the widget, rescues the widgets of live child
// controls and finally disposes of its own widget.
TControl::~TControl() {
    if (FParent) {
        TWinControl* p = FParent;
        p->RemoveControl(this);
        FParent = nullptr;
        // The remaining siblings close the gap, unless the parent is being destroyed itself and
        // needs no more layout.
        if (!(p->ComponentState() & csDestroying)) p->Realign();
    }
    // The widget may outlive this object when DisposeWidget defers the deletion, so it must not
    // keep a pointer back.
    if (FLink) FLink->Control = nullptr;
    FLink = nullptr;
    if (QWidget* w = FWidget.data()) {
        // Widgets of controls that are still alive leave before Qt deletes the children.
        for (QWidget* child : w->findChildren<QWidget*>()) {
            auto* link = dynamic_cast<WidgetLink*>(child);
            if (link && link->Control && child->parentWidget()) {
                child->hide();
                child->setParent(nullptr);
            }
        }
        FWidget = nullptr;
        detail::DisposeWidget(w);
    }
}

void TControl::BeforeDestruction() {
    TComponent::BeforeDestruction();
    // Otherwise the menu would still hold this control in its notification list after the control
    // is gone.
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    // From here on the widget's events and signals no longer reach the control,
    // whose derived parts are about to go.
    if (FLink) FLink->Control = nullptr;
    if (QWidget* w = Widget()) w->blockSignals(true);
}

// Handles the case where Qt destroyed the widget before the control was freed. The control lives
// on without a widget, which is why methods here test Widget() for null. An allocated handle is
// kept, but its tie to the native widget is removed.
void TControl::WidgetLost() {
    FLink = nullptr;
    FWidget = nullptr;
    if (auto* wc = dynamic_cast<TWinControl*>(this); wc && wc->FHandle) win::SetNative(wc->FHandle, nullptr);
}

void TControl::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    // Called when a component this control asked to be notified about goes away; clearing the
    // pointer keeps a later context menu event from using a freed menu.
    if (op == TOperation::opRemove && c == FPopupMenu) FPopupMenu = nullptr;
}

// Moves the control to another parent, or to none. The old parent lets go and lays out its rest
// before the new one is touched. Setting the current parent again does nothing.
void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    if (parent == this) throw std::invalid_argument("A control cannot be its own parent");
    TWinControl* old = FParent;
    if (old) {
        old->RemoveControl(this);
        FParent = nullptr;
        old->Realign();
    }
    // Must be set before the steps below: geometry, inherited font, colour and hint, and the
    // anchor rules are read through FParent.
    FParent = parent;
    if (QWidget* w = Widget()) {
        if (parent) {
            // Qt hides a widget and moves it to (0,0) when its parent changes, so geometry is
            // applied again here and visibility further down.
            w->setParent(parent->ChildHost());
            ApplyGeometry();
        } else {
            w->hide();
            // A widget without a parent is a top-level window in Qt, so it has to be hidden to
            // keep it from showing up on the desktop.
            w->setParent(nullptr);
        }
    }
    if (parent) {
        parent->InsertControl(this);
        if (FParentFont) ParentFontChanged();
        if (FParentColor) ApplyColor();
        if (FParentShowHint) ParentShowHintChanged();
        if (QWidget* w = Widget()) w->setVisible(FVisible);
        // Records position and parent size as the base for anchoring before the parent's layout
        // pass uses them.
        UpdateAnchorRules();
        parent->Realign(this);
    }
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this); }

// Pushes the F fields to the widget; they remain the reference, and nothing is read back here.
void TControl::ApplyGeometry() {
    QWidget* w = Widget();
    if (!w) return;
    // A window's bounds are its client area on the screen (frames belong to
    // the window system and differ between platforms). A child sits in its
    // parent's client area, past the parent's non-client frame.
    int ox = 0, oy = 0;
    if (FParent && !w->isWindow()) {
        // With a frame 3 pixels wide on the left, a child at FLeft 10 has its widget at x = 13.
        // FLeft itself stays in client coordinates.
        ox = FParent->FNonClient.Left;
        oy = FParent->FNonClient.Top;
    }
    w->setGeometry(FLeft + ox, FTop + oy, std::max(0, FWidth), std::max(0, FHeight));
}

// Unlike Handle(), this never creates a handle. Controls that are not a TWinControl have none and
// give null.
HWND TControl::HandleIfAllocated() const {
    auto* wc = dynamic_cast<const TWinControl*>(this);
    return wc ? wc->FHandle : nullptr;
}

// Common path for bounds changes from code. It asks through WM_WINDOWPOSCHANGING, stores the
// result, moves the widget, then announces it with WM_WINDOWPOSCHANGED, WM_SIZE and WM_MOVE.
// Returns false when nothing changed in the end. The caller decides whether the new bounds become
// the anchor base.
bool TControl::ChangeBounds(int l, int t, int w, int h, bool updateAnchors) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w == FWidth && h == FHeight && l == FLeft && t == FTop) return false;
    TWindowPos wp{HandleIfAllocated(), nullptr, l, t, w, h, SWP_NOZORDER | SWP_NOACTIVATE};
    // The flags tell handlers which half of the structure counts. A pure move, for example,
    // carries SWP_NOSIZE, and cx and cy are then ignored below unless a handler clears that flag.
    if (w == FWidth && h == FHeight) wp.flags |= SWP_NOSIZE;
    if (l == FLeft && t == FTop) wp.flags |= SWP_NOMOVE;
    Perform(win::WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // A handler may have changed the new bounds, as on Windows.
    if (!(wp.flags & SWP_NOMOVE)) {
        l = wp.x;
        t = wp.y;
    } else {
        l = FLeft;
        t = FTop;
    }
    if (!(wp.flags & SWP_NOSIZE)) {
        // A handler can write any number into the structure, so negative sizes are cut off once
        // more.
        w = std::max(0, wp.cx);
        h = std::max(0, wp.cy);
    } else {
        w = FWidth;
        h = FHeight;
    }
    // Compared again because a handler may have put the old values back, in which case no change
    // is announced.
    bool sized = w != FWidth || h != FHeight;
    bool moved = l != FLeft || t != FTop;
    if (!sized && !moved) return false;
    FLeft = l;
    FTop = t;
    FWidth = w;
    FHeight = h;
    // Qt may deliver Resize and Move events from within setGeometry. The flag makes QtEvent ignore
    // them, as the messages for this change are sent below.
    FInBounds = true;
    ApplyGeometry();
    FInBounds = false;
    if (updateAnchors) UpdateAnchorRules();
    // Filled anew, because handlers may have altered the flags and the final bounds are to be
    // reported.
    wp = TWindowPos{HandleIfAllocated(), nullptr, l, t, w, h,
                    UINT(SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0u : UINT(SWP_NOSIZE)) | (moved ? 0u : UINT(SWP_NOMOVE)))};
    Perform(win::WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    // Width travels in the low word and height in the high word: 300 by 20 arrives as 300 and 20.
    if (sized) Perform(win::WM_SIZE, win::SIZE_RESTORED, MakeLParam(w, h));
    if (moved) Perform(win::WM_MOVE, 0, MakeLParam(l, t));
    return true;
}

// Public way to set bounds; they become the new base for anchoring.
void TControl::SetBounds(int l, int t, int w, int h) {
    int oldW = FWidth, oldH = FHeight;
    if (!ChangeBounds(l, t, w, h, true)) return;
    bool sized = oldW != FWidth || oldH != FHeight;
    // The siblings need a new layout if this control takes part in aligning or changed its size. A
    // pure move of an unaligned control affects no one else.
    if (FParent && (FAlign != TAlign::alNone || sized)) FParent->Realign(this);
}

// Used by the align engine. The anchor base stays as it was, so results do not drift: a control
// 100 wide, anchored left and right in a parent 200 wide, is cut to 0 when the parent shrinks to
// 50, yet gets its 100 back when the parent returns to 200.
void TControl::SetAlignedBounds(int l, int t, int w, int h) { ChangeBounds(l, t, w, h, false); }

// Remembers the bounds together with the parent's client size at this moment; AlignControls later
// works from the difference to that size. Without a parent there is nothing to measure against,
// and the rules are invalid.
void TControl::UpdateAnchorRules() {
    if (!FParent) {
        FAnchorRulesValid = false;
        return;
    }
    // Bounds set during the parent's layout pass are results of that pass and must not replace the
    // base it computes from.
    if (FParent->FAligning) return;
    FAnchorOrigin = BoundsRect();
    TRect pr = FParent->ClientRect();
    FAnchorParentSize = {pr.Width(), pr.Height()};
    FAnchorRulesValid = true;
}

// Screen position of client point (0,0), past the frame if there is one. Without a widget the
// plain FLeft and FTop are the best available answer.
TPoint TControl::ClientOrigin() const {
    QWidget* w = Widget();
    if (!w) return {FLeft, FTop};
    QPoint origin(0, 0);
    if (auto* wc = dynamic_cast<const TWinControl*>(this)) origin = QPoint(wc->FNonClient.Left, wc->FNonClient.Top);
    QPoint p = w->mapToGlobal(origin);
    return {p.x(), p.y()};
}
TPoint TControl::ScreenToClient(TPoint p) const {
    TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}
TPoint TControl::ClientToScreen(TPoint p) const {
    TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

void TControl::SetAlign(TAlign a) {
    if (a == FAlign) return;
    FAlign = a;
    if (FParent) FParent->Realign(this);
}

void TControl::SetAnchors(TAnchors a) {
    FAnchors = a;
    // A fresh base keeps the control where it is. With the old one, the newly set edges would at
    // once take over size changes the parent made long before.
    UpdateAnchorRules();
}

void TControl::SetAutoSize(bool v) {
    FAutoSize = v;
    AdjustSize();
}

// Does nothing unless auto-size is on and AutoSizeExtent supplies a size.
void TControl::AdjustSize() {
    if (!FAutoSize) return;
    if (auto s = AutoSizeExtent()) {
        int w = s->cx, h = s->cy;
        // An aligned control keeps the extent the align engine gives it.
        if (FAlign == TAlign::alTop || FAlign == TAlign::alBottom || FAlign == TAlign::alClient) w = FWidth;
        if (FAlign == TAlign::alLeft || FAlign == TAlign::alRight || FAlign == TAlign::alClient) h = FHeight;
        SetBounds(FLeft, FTop, w, h);
    }
}

// The widget follows only while there is a parent, since showing a parentless widget would open it
// as a window. Siblings are laid out again because AlignControls leaves out hidden controls.
void TControl::SetVisible(bool v) {
    if (v == FVisible) return;
    FVisible = v;
    if (QWidget* w = Widget())
        if (FParent) w->setVisible(v);
    Perform(CM_VISIBLECHANGED, v ? 1 : 0);
    if (FParent) FParent->Realign(this);
}

// Asks up the parent chain. With no parent the answer here is false, so true must come from an
// ancestor that reports it for itself.
bool TControl::Showing() const {
    if (!FVisible) return false;
    return FParent ? FParent->Showing() : false;
}

void TControl::SetEnabled(bool v) {
    if (v == FEnabled) return;
    FEnabled = v;
    if (QWidget* w = Widget()) w->setEnabled(v);
    Perform(CM_ENABLEDCHANGED);
}

// Climbs while controls follow their parent; the first one with its own colour, or without a
// parent, supplies the value.
TColor TControl::Color() const {
    if (FParentColor && FParent) return FParent->Color();
    return FColor;
}

void TControl::SetColor(TColor c) {
    FParentColor = false;
    if (c == FColor && !FParentColor) {
        ApplyColor();
        return;
    }
    FColor = c;
    ApplyColor();
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool v) {
    FParentColor = v;
    ApplyColor();
}

void TControl::ParentColorChanged() {
    if (FParentColor) ApplyColor();
}

// Writes the effective colour to the widget and then tells the children. Those that follow the
// parent come back here in turn, so the change runs down the tree and stops at a control with its
// own colour.
void TControl::ApplyColor() {
    QWidget* w = Widget();
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ToQColor(Color()));
    detail::SetOwnPalette(w, pal);
    if (auto* wc = dynamic_cast<TWinControl*>(this))
        for (TControl* c : wc->FControls) c->ParentColorChanged();
}

// Starts from the widget's current palette, so the background set by ApplyColor survives. The text
// colour goes into three roles because labels, edit fields and buttons read different ones.
void TControl::ApplyFont() {
    QWidget* w = Widget();
    if (!w) return;
    detail::SetOwnFont(w, FFont.ToQFont());
    QPalette pal = w->palette();
    QColor fc = ToQColor(FFont.Color());
    pal.setColor(QPalette::WindowText, fc);
    pal.setColor(QPalette::Text, fc);
    pal.setColor(QPalette::ButtonText, fc);
    detail::SetOwnPalette(w, pal);
}

void TControl::SetParentFont(bool v) {
    FParentFont = v;
    if (v) ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent) return;
    // Raised around the assignment so that FFont.OnChange does not take it for a change by the
    // user and switch off the following of the parent.
    FFontFromParent = true;
    FFont = FParent->Font();
    FFontFromParent = false;
    FParentFont = true;
}

void TControl::SetText(const std::string& s) {
    // Both are compared because GetText may differ from the stored FText; the call is skipped only
    // if neither would change.
    if (s == GetText() && s == FText) return;
    // Stored before TextChanged, which may read it. The size is adjusted last, after text and
    // handlers have settled.
    FText = s;
    TextChanged();
    Perform(CM_TEXTCHANGED);
    AdjustSize();
}

// Also serves to refresh the tooltip: callers pass FHint back in after the show setting changed.
// With hints off, the widget gets an empty tooltip while the text is kept.
void TControl::SetHint(const std::string& s) {
    FHint = s;
    if (QWidget* w = Widget()) w->setToolTip(ShowHint() ? QString::fromStdString(s) : QString());
}

bool TControl::ShowHint() const {
    if (FParentShowHint && FParent) return FParent->ShowHint();
    return FShowHint;
}

void TControl::SetShowHint(bool v) {
    FShowHint = v;
    FParentShowHint = false;
    SetHint(FHint);
    if (auto* wc = dynamic_cast<TWinControl*>(this))
        for (TControl* c : wc->FControls) c->ParentShowHintChanged();
}

void TControl::SetParentShowHint(bool v) {
    FParentShowHint = v;
    ParentShowHintChanged();
}

// Goes to the children whatever their own setting; for those that do not follow the parent, the
// refresh simply gives the same result.
void TControl::ParentShowHintChanged() {
    SetHint(FHint);
    if (auto* wc = dynamic_cast<TWinControl*>(this))
        for (TControl* c : wc->FControls) c->ParentShowHintChanged();
}

void TControl::SetCursor(TCursor c) {
    FCursor = c;
    if (QWidget* w = Widget()) {
        // Without a cursor of its own, a child widget shows the one of its parent widget.
        if (c == crDefault) w->unsetCursor();
        else w->setCursor(QtCursor(c));
    }
}

// The control registers with the menu so that Notification can clear the pointer if the menu is
// freed first. The old menu is released beforehand.
void TControl::SetPopupMenu(TPopupMenu* m) {
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = m;
    if (m) m->FreeNotification(this);
}

void TControl::Invalidate() {
    if (QWidget* w = Widget()) w->update();
}
// Paints within this call, whereas Invalidate and Update only queue a paint event, and Qt merges
// several of those into one.
void TControl::Repaint() {
    if (QWidget* w = Widget()) w->repaint();
}
void TControl::Update() {
    if (QWidget* w = Widget()) w->update();
}

// Changes the stacking of the widgets and the place in the parent's list together. The list order
// also counts in AlignControls, where it breaks ties, and in FindChildControl.
void TControl::BringToFront() {
    if (QWidget* w = Widget()) w->raise();
    if (FParent) {
        auto& v = FParent->FControls;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        v.push_back(this);
    }
}

void TControl::SendToBack() {
    if (QWidget* w = Widget()) w->lower();
    if (FParent) {
        auto& v = FParent->FControls;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        v.insert(v.begin(), this);
    }
}

// Limits the visible and clickable area of the widget. An empty rectangle removes the limit.
void TControl::SetWindowRegion(const TRect& r, int roundX, int roundY) {
    QWidget* w = Widget();
    if (!w) return;
    if (r.IsEmpty()) {
        w->clearMask();
        return;
    }
    QRect qr(r.Left, r.Top, r.Width(), r.Height());
    if (roundX > 0 || roundY > 0) {
        QPainterPath path;
        // roundX and roundY are the full width and height of the corner ellipse, while Qt expects
        // radii: 10 becomes 5.0.
        path.addRoundedRect(QRectF(qr), roundX / 2.0, roundY / 2.0);
        w->setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        w->setMask(QRegion(qr));
    }
}

void TControl::ClearWindowRegion() {
    if (QWidget* w = Widget()) w->clearMask();
}

bool TControl::HasWindowRegion() const {
    QWidget* w = Widget();
    return w && !w->mask().isEmpty();
}

// Delivers a message synchronously and returns its result. The message is a local copy, so a
// handler's change to WParam is lost to the caller; the key code in TWinControl::QtEvent calls
// WindowProc directly for that reason.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    if (WindowProc) WindowProc(m);
    else WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& m) { DefaultHandler(m); }

// End of the message chain: turns messages into calls of the overridable methods. Messages not
// listed are ignored and leave the result at 0.
void TControl::DefaultHandler(TMessage& m) {
    using namespace win;
    // The words are read as signed, since a dragged mouse can leave the control: a low word of
    // 0xFFFF means x = -1. For messages without coordinates the values are not used.
    int x = LoWordSigned(m.LParam), y = HiWordSigned(m.LParam);
    TShiftState shift = detail::CurrentShift();
    switch (m.Msg) {
        case WM_LBUTTONDOWN:
            if (ControlStyle & csClickEvents) FMouseDownLeft = true;
            MouseDown(TMouseButton::mbLeft, shift, x, y);
            break;
        case WM_RBUTTONDOWN: MouseDown(TMouseButton::mbRight, shift, x, y); break;
        case WM_MBUTTONDOWN: MouseDown(TMouseButton::mbMiddle, shift, x, y); break;
        // FMouseDownLeft is not set here, so the release that ends a double-click does not raise
        // another Click.
        case WM_LBUTTONDBLCLK:
            if (ControlStyle & csDoubleClicks) DblClick();
            MouseDown(TMouseButton::mbLeft, shift | ssDouble, x, y);
            break;
        case WM_RBUTTONDBLCLK: MouseDown(TMouseButton::mbRight, shift | ssDouble, x, y); break;
        case WM_LBUTTONUP: {
            // Copied and cleared before MouseUp, because its handler may run further events. Click
            // follows only if the press began on this control and the release is still inside it.
            bool clicked = FMouseDownLeft;
            FMouseDownLeft = false;
            MouseUp(TMouseButton::mbLeft, shift, x, y);
            if (clicked && (ControlStyle & csClickEvents) && ContainsPoint(this, x, y)) Click();
            break;
        }
        case WM_RBUTTONUP: MouseUp(TMouseButton::mbRight, shift, x, y); break;
        case WM_MBUTTONUP: MouseUp(TMouseButton::mbMiddle, shift, x, y); break;
        case WM_MOUSEMOVE: MouseMove(shift, x, y); break;
        case CM_MOUSEENTER: MouseEnter(); break;
        case CM_MOUSELEAVE: MouseLeave(); break;
        case WM_SIZE: Resize(); break;
        case WM_SETTEXT:
            SetText(m.LParam ? std::string(reinterpret_cast<const char*>(m.LParam)) : std::string());
            m.Result = 1;
            break;
        case WM_GETTEXTLENGTH: m.Result = static_cast<LRESULT>(GetText().size()); break;
        case WM_GETTEXT: {
            std::string t = GetText();
            if (m.LParam && m.WParam > 0) {
                // WParam is the buffer size including the terminator. For a size of 5 and the text
                // "Hello!", 4 bytes and the zero are written and the result is 4. The count is in
                // bytes, not characters.
                size_t n = std::min<size_t>(t.size(), m.WParam - 1);
                std::memcpy(reinterpret_cast<char*>(m.LParam), t.data(), n);
                reinterpret_cast<char*>(m.LParam)[n] = 0;
                m.Result = static_cast<LRESULT>(n);
            }
            break;
        }
        default: break;
    }
}

// Translates Qt events to messages; base stands for the widget's own processing. Each branch
// decides whether that runs before or after the message, or not at all. The return value tells Qt
// whether the event was handled.
bool TControl::QtEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
    using namespace win;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            // On a release, buttons() no longer contains the button just let go. Adding button()
            // lets the MouseUp handler still see it in the shift state.
            TShiftState s = ShiftFromQt(me->modifiers(), me->buttons() | me->button());
            detail::SetCurrentShift(s);
            QPoint p = me->position().toPoint();
            // Qt counts from the widget's corner, messages from the client area inside the frame.
            if (auto* wc = dynamic_cast<TWinControl*>(this)) p -= QPoint(wc->FNonClient.Left, wc->FNonClient.Top);
            UINT msg = 0;
            bool left = me->button() == Qt::LeftButton, right = me->button() == Qt::RightButton;
            if (e->type() == QEvent::MouseButtonPress) msg = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
            else if (e->type() == QEvent::MouseButtonRelease) msg = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_MBUTTONUP;
            else msg = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
            AliveGuard alive{Widget(), this};
            // A windowless control's press activates through its parent's window.
            TControl* activated = dynamic_cast<TWinControl*>(this) ? static_cast<TControl*>(this) : FParent;
            // Asked only for a press in a window that is not active yet. The answer may let the
            // click through or swallow it.
            if (e->type() != QEvent::MouseButtonRelease && activated) {
                QWidget* top = Widget()->window();
                if (top && !top->isActiveWindow()) {
                    TCustomForm* form = GetParentForm(this);
                    HWND topHandle = form ? form->HandleIfAllocated() : nullptr;
                    LRESULT ma = activated->Perform(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle),
                                                    MakeLParam(HTCLIENT, static_cast<int>(msg)));
                    if (!alive) return true;
                    // Both answers drop the click: neither the widget nor the mouse handlers get
                    // to see it.
                    if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) {
                        e->accept();
                        return true;
                    }
                }
            }
            // The widget works first, so handlers find its state already updated by the click. Its
            // signals may already have run code that freed the control, hence the check right
            // after.
            bool r = base(e);
            if (!alive) return r;
            Perform(msg, MouseKeys(s), MakeLParam(p.x(), p.y()));
            // An ignored mouse event would be passed on to the parent widget, and the parent
            // control would get the same click again.
            if (alive) e->accept();
            return r;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            TShiftState s = ShiftFromQt(me->modifiers(), me->buttons());
            detail::SetCurrentShift(s);
            QPoint p = me->position().toPoint();
            if (auto* wc = dynamic_cast<TWinControl*>(this)) p -= QPoint(wc->FNonClient.Left, wc->FNonClient.Top);
            AliveGuard alive{Widget(), this};
            if (auto* wc = dynamic_cast<TWinControl*>(this)) {
                // Sent before the move itself, so the cursor can be chosen for the new position.
                // Controls without a window procedure of their own kind skip it.
                wc->Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(wc->HandleIfAllocated()), MakeLParam(HTCLIENT, WM_MOUSEMOVE));
                if (!alive) return true;
            }
            bool r = base(e);
            if (alive) Perform(WM_MOUSEMOVE, MouseKeys(s), MakeLParam(p.x(), p.y()));
            return r;
        }
        case QEvent::Enter: Perform(CM_MOUSEENTER); return base(e);
        case QEvent::Leave: Perform(CM_MOUSELEAVE); return base(e);
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            bool handled = false;
            if (OnMouseWheel) {
                QPoint gp = we->globalPosition().toPoint();
                // The delta is Qt's angle in eighths of a degree. One notch of a common wheel is
                // 120, the same number Windows uses.
                Fire("OnMouseWheel", OnMouseWheel, this, ShiftFromQt(we->modifiers()), we->angleDelta().y(),
                     TPoint{gp.x(), gp.y()}, handled);
            }
            if (handled) {
                e->accept();
                return true;
            }
            return base(e);
        }
        case QEvent::Resize: {
            QWidget* w = Widget();
            // Reached when the size was changed from outside, such as by the user dragging a
            // window edge. The fields catch up and the messages follow, without
            // WM_WINDOWPOSCHANGING because the change has already happened.
            if (w && !FInBounds && (w->width() != FWidth || w->height() != FHeight)) {
                FWidth = w->width();
                FHeight = w->height();
                TWindowPos wp{HandleIfAllocated(), nullptr, FLeft, FTop, FWidth, FHeight,
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE};
                Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
                Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(FWidth, FHeight));
                if (FParent) FParent->Realign();
            }
            return base(e);
        }
        case QEvent::Move: {
            QWidget* w = Widget();
            // Limited to windows: a child's widget position contains the parent's frame offset and
            // would not match FLeft and FTop.
            if (w && !FInBounds && w->isWindow() && (w->geometry().x() != FLeft || w->geometry().y() != FTop)) {
                FLeft = w->geometry().x();
                FTop = w->geometry().y();
                TWindowPos wp{HandleIfAllocated(), nullptr, FLeft, FTop, FWidth, FHeight,
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE};
                Perform(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
                Perform(WM_MOVE, 0, MakeLParam(FLeft, FTop));
            }
            return base(e);
        }
        case QEvent::ContextMenu:
            if (FPopupMenu) {
                auto* ce = static_cast<QContextMenuEvent*>(e);
                // Set before the menu opens, so that its handlers can tell which control it was
                // called for.
                FPopupMenu->PopupComponent = this;
                FPopupMenu->Popup(ce->globalPos().x(), ce->globalPos().y());
                e->accept();
                return true;
            }
            return base(e);
        default: return base(e);
    }
}

// These methods do nothing but fire the matching event. A subclass that overrides one must call
// the inherited version, or the event stops firing.
void TControl::Click() { Fire("OnClick", OnClick, this); }
void TControl::DblClick() { Fire("OnDblClick", OnDblClick, this); }
void TControl::Resize() { Fire("OnResize", OnResize, this); }
void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) { Fire("OnMouseDown", OnMouseDown, this, b, s, x, y); }
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) { Fire("OnMouseUp", OnMouseUp, this, b, s, x, y); }
void TControl::MouseMove(TShiftState s, int x, int y) { Fire("OnMouseMove", OnMouseMove, this, s, x, y); }
void TControl::MouseEnter() { Fire("OnMouseEnter", OnMouseEnter, this); }
void TControl::MouseLeave() { Fire("OnMouseLeave", OnMouseLeave, this); }

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner, widget) {
    ControlStyle |= csAcceptsControls;
    if (widget) {
        // Qt fills the background with the palette's Window colour, the one ApplyColor sets.
        widget->setAutoFillBackground(true);
        widget->setFocusPolicy(Qt::StrongFocus);
    }
}

TWinControl::~TWinControl() {
    // Child controls go with their parent, last first (each leaves its owner's list).
    DisableAlign();
    // The list is read anew in each round, because freeing a child removes it from the list and
    // may take others along.
    while (!FControls.empty()) {
        TControl* c = FControls.back();
        c->Free();
        // A child that refused to go (already freeing) must still leave the list.
        if (!FControls.empty() && FControls.back() == c) FControls.pop_back();
    }
    // BeforeDestruction normally released the handle already; this covers one created since by a
    // call to Handle().
    if (FHandle) {
        win::DeallocateHWnd(FHandle);
        FHandle = nullptr;
    }
}

void TWinControl::BeforeDestruction() {
    TControl::BeforeDestruction();
    // From here on Realign returns at once, so children leaving one by one cause no layout work.
    FComponentState |= csDestroying;
    // WM_DESTROY reaches the most-derived window procedure while the object is whole.
    if (FHandle) {
        win::DeallocateHWnd(FHandle);
        FHandle = nullptr;
    }
}

// Creates the handle on first use; a control that never needs one has none. The callback captures
// this object, so the handle must be released before the object is gone.
HWND TWinControl::Handle() {
    if (!FHandle) {
        FHandle = win::AllocateHWnd(
            [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                TMessage m{msg, w, l, 0};
                try {
                    if (WindowProc) WindowProc(m);
                    else WndProc(m);
                } catch (...) {
                    // Exceptions end here and are logged; the caller gets whatever result had been
                    // set up to that point.
                    LogException(ClassName() + ".WndProc", std::current_exception());
                }
                return m.Result;
            },
            ClassName(), GetText());
        if (FHandle) win::SetNative(FHandle, Widget());
    }
    return FHandle;
}

// Reports a notification as WM_COMMAND does: code in the high word of WParam, sender's handle in
// LParam. Code 5 becomes 0x00050000; the low word stays 0. The handle is created if necessary.
void TWinControl::NotifyParent(WPARAM code) {
    if (!FParent) return;
    HWND self = Handle();
    FParent->Perform(win::WM_COMMAND, (code & 0xFFFF) << 16, reinterpret_cast<LPARAM>(self));
}

void TWinControl::BroadcastParentFont() {
    for (TControl* c : FControls) c->ParentFontChanged();
}

void TWinControl::InsertControl(TControl* c) {
    // A control already in the list is not added twice, which would align and free it twice.
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) FControls.push_back(c);
}

void TWinControl::RemoveControl(TControl* c) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), c), FControls.end());
}

// Looks at the direct children first and only then descends into them, so a nearer control wins
// over a deeper one of the same name.
TControl* TWinControl::FindChildControl(const std::string& name) const {
    for (TControl* c : FControls)
        if (SameName(c->Name(), name)) return c;
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            if (TControl* r = wc->FindChildControl(name)) return r;
    return nullptr;
}

// A control contains itself; null is contained in nothing.
bool TWinControl::ContainsControl(const TControl* c) const {
    for (const TControl* p = c; p; p = p->Parent())
        if (p == this) return true;
    return false;
}

void TWinControl::SetBorderWidth(int v) {
    FBorderWidth = std::max(0, v);
    FrameChanged();
    // Needed even after FrameChanged, which returns early when the border counts as part of the
    // client area and the frame stays the same.
    Realign();
    Invalidate();
}

// Asks for the client area with WM_NCCALCSIZE and derives the frame from what is left over. At 100
// by 50 with a border of 2, the handler returns (2,2,98,48) and each side of the frame is 2.
void TWinControl::FrameChanged() {
    TRect r{0, 0, FWidth, FHeight};
    Perform(win::WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&r));
    TRect nc{std::max(0, r.Left), std::max(0, r.Top), std::max(0, FWidth - r.Right), std::max(0, FHeight - r.Bottom)};
    // This runs on every WM_SIZE, so an unchanged frame ends it before any layout or painting.
    if (nc == FNonClient) return;
    FNonClient = nc;
    // The children's FLeft and FTop have not changed, but their widgets must shift with the new
    // frame offset.
    for (TControl* c : FControls) c->ApplyGeometry();
    Realign();
    Invalidate();
}
void TWinControl::SetBevelInner(TBevelCut v) {
    FBevelInner = v;
    Realign();
    Invalidate();
}
void TWinControl::SetBevelOuter(TBevelCut v) {
    FBevelOuter = v;
    Realign();
    Invalidate();
}
void TWinControl::SetBevelWidth(int v) {
    FBevelWidth = std::max(1, v);
    Realign();
    Invalidate();
}

// Shrinks the area for aligned children by border and bevels. A client-side border of 3 and both
// bevels at width 1 make 5, so (0,0,100,50) becomes (5,5,95,45). A border counted as frame is left
// out, as the client area already excludes it.
void TWinControl::AdjustClientRect(TRect& r) const {
    int frame = BorderWidthIsNonClient() ? 0 : FBorderWidth;
    if (FBevelOuter != TBevelCut::bvNone) frame += FBevelWidth;
    if (FBevelInner != TBevelCut::bvNone) frame += FBevelWidth;
    InflateRect(r, -frame, -frame);
}

// Calls are counted and must pair with DisableAlign; a surplus call is ignored. The last one runs
// the layout if one was requested meanwhile.
void TWinControl::EnableAlign() {
    if (FAlignDisabled > 0) --FAlignDisabled;
    if (FAlignDisabled == 0 && FAlignPending) Realign();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Requests made while csLoading was set were only noted as pending; this performs the layout
    // in one go.
    Realign();
}

// Lays out the children, unless layout is disabled, already running or the control is loading;
// then the request is only noted. aControl names the child that caused the call and is placed
// first among those with its alignment. It is ignored if it is not a direct child.
void TWinControl::Realign(TControl* aControl) {
    if (FComponentState & csDestroying) return;
    if (FAlignDisabled > 0 || FAligning || (FComponentState & csLoading)) {
        FAlignPending = true;
        return;
    }
    FAlignPending = false;
    TRect r = ClientRect();
    AdjustClientRect(r);
    FAligning = true;
    FAlignControl = aControl && aControl->FParent == this ? aControl : nullptr;
    try {
        AlignControls(r);
    } catch (...) {
        // Left set, the flag would turn every later request into a pending one, and layout would
        // stop for good.
        FAligning = false;
        FAlignControl = nullptr;
        throw;
    }
    FAligning = false;
    FAlignControl = nullptr;
    if (FAlignPending) {
        // A child changed size during the pass (auto-size): one more pass settles it.
        FAlignPending = false;
        // Computed afresh, because the first pass used up its rectangle while placing the
        // children.
        TRect r2 = ClientRect();
        AdjustClientRect(r2);
        FAligning = true;
        AlignControls(r2);
        FAligning = false;
    }
}

// Places the anchored children, then the aligned ones. Each aligned child takes its strip off
// rect, and the next one gets what remains.
void TWinControl::AlignControls(TRect& rect) {
    // Anchored children (no align) first follow the parent's new client size.
    TRect cr = ClientRect();
    for (TControl* c : FControls) {
        if (c->FAlign != TAlign::alNone || !c->FAnchorRulesValid) continue;
        TAnchors a = c->FAnchors;
        // Anchored left and top means a fixed position, so the parent's size has no influence.
        if (a == (akLeft | akTop)) continue;
        // Measured against the size recorded with the anchor base, not the previous one. A
        // right-anchored control at left 150, recorded at parent width 200, moves to 210 when the
        // parent is 260 wide.
        int dw = cr.Width() - c->FAnchorParentSize.cx;
        int dh = cr.Height() - c->FAnchorParentSize.cy;
        TRect o = c->FAnchorOrigin;
        int l = o.Left, t = o.Top, w = o.Width(), h = o.Height();
        // Both edges stretch the control, the right edge alone moves it, and neither keeps its
        // centre in proportion: left 40 and width 20 in a parent of 100 has its centre at 50; at
        // parent width 200 the centre is 100 and the left 90. The size test avoids dividing by
        // zero. The vertical case works alike.
        if ((a & akLeft) && (a & akRight)) w += dw;
        else if (a & akRight) l += dw;
        else if (!(a & akLeft) && c->FAnchorParentSize.cx > 0)
            l = (o.Left + o.Width() / 2) * cr.Width() / c->FAnchorParentSize.cx - w / 2;
        if ((a & akTop) && (a & akBottom)) h += dh;
        else if (a & akBottom) t += dh;
        else if (!(a & akTop) && c->FAnchorParentSize.cy > 0)
            t = (o.Top + o.Height() / 2) * cr.Height() / c->FAnchorParentSize.cy - h / 2;
        c->SetAlignedBounds(l, t, w, h);
    }

    // VCL's order: the control that asked first, then each other child in
    // insertion order goes before the first one it lies "before".
    auto insertBefore = [](TControl* c1, TControl* c2, TAlign a) {
        // Ties are settled differently: of two alTop controls with the same top, the one earlier
        // in the list stays first; of two alBottom controls with the same bottom edge, the later
        // one goes first and ends up nearest the edge.
        switch (a) {
            case TAlign::alTop: return c1->FTop < c2->FTop;
            case TAlign::alBottom: return c1->FTop + c1->FHeight >= c2->FTop + c2->FHeight;
            case TAlign::alLeft: return c1->FLeft < c2->FLeft;
            case TAlign::alRight: return c1->FLeft + c1->FWidth >= c2->FLeft + c2->FWidth;
            default: return false;
        }
    };
    // The order decides who gets the corners: top and bottom span the full width, left and right
    // fit between them, and alClient takes the rest.
    const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient,
                            TAlign::alCustom};
    for (TAlign a : order) {
        // Sorted separately, so the children's own order in FControls remains untouched.
        std::vector<TControl*> list;
        TControl* first = FAlignControl;
        if (first && first->FAlign == a && first->FVisible) list.push_back(first);
        for (TControl* c : FControls) {
            if (c == first || c->FAlign != a || !c->FVisible) continue;
            size_t j = 0;
            while (j < list.size() && !insertBefore(c, list[j], a)) ++j;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
        }
        for (TControl* c : list) {
            int w = c->FWidth, h = c->FHeight;
            switch (a) {
                case TAlign::alTop:
                    c->SetAlignedBounds(rect.Left, rect.Top, rect.Width(), h);
                    // Uses the height after the call, because a WM_WINDOWPOSCHANGING handler may
                    // have changed it. In an area 100 high, an alTop child of 20 and an alBottom
                    // child of 30 leave 20 to 70, so an alClient child is 50 high.
                    rect.Top += c->FHeight;
                    break;
                case TAlign::alBottom:
                    c->SetAlignedBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
                    rect.Bottom -= c->FHeight;
                    break;
                case TAlign::alLeft:
                    c->SetAlignedBounds(rect.Left, rect.Top, w, rect.Height());
                    rect.Left += c->FWidth;
                    break;
                case TAlign::alRight:
                    c->SetAlignedBounds(rect.Right - w, rect.Top, w, rect.Height());
                    rect.Right -= c->FWidth;
                    break;
                case TAlign::alClient:
                    // Takes nothing off the rectangle, so several alClient children lie on top of
                    // each other. When the strips used more than there was, the size is limited to
                    // 0.
                    c->SetAlignedBounds(rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
                    break;
                case TAlign::alCustom: {
                    // The handler may change the rectangle; without one the control keeps its
                    // bounds.
                    TRect nr = c->BoundsRect();
                    if (OnAlignPosition) Fire("OnAlignPosition", OnAlignPosition, this, c, nr);
                    c->SetAlignedBounds(nr.Left, nr.Top, nr.Width(), nr.Height());
                    break;
                }
                default: break;
            }
        }
    }
}

bool TWinControl::Focused() const {
    QWidget* w = Widget();
    return w && w->hasFocus();
}

// A hidden or disabled ancestor rules out focus as well, so the whole parent chain is checked.
bool TWinControl::CanFocus() const {
    if (!FVisible || !FEnabled) return false;
    for (TWinControl* p = FParent; p; p = p->FParent)
        if (!p->FVisible || !p->FEnabled) return false;
    return true;
}

void TWinControl::SetFocus() {
    if (QWidget* w = Widget()) w->setFocus(Qt::OtherFocusReason);
}

void TWinControl::ApplyColor() { TControl::ApplyColor(); }

void TWinControl::DoEnter() { Fire("OnEnter", OnEnter, this); }
void TWinControl::DoExit() { Fire("OnExit", OnExit, this); }

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) { Fire("OnKeyDown", OnKeyDown, this, key, shift); }
void TWinControl::KeyUp(uint16_t& key, TShiftState shift) { Fire("OnKeyUp", OnKeyUp, this, key, shift); }
void TWinControl::KeyPress(char32_t& key) { Fire("OnKeyPress", OnKeyPress, this, key); }

// Offers the key to the form's preview first, then to the control. Setting key to 0 means it was
// used up, and true is returned. The test against this keeps a form from previewing its own keys.
// DoKeyUp and DoKeyPress follow the same pattern.
bool TWinControl::DoKeyDown(uint16_t& key, TShiftState shift) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview && form->PreviewKeyDown(key, shift)) return true;
    if (key == 0) return true;
    if (!(ControlStyle & csNoStdEvents)) KeyDown(key, shift);
    return key == 0;
}

bool TWinControl::DoKeyUp(uint16_t& key, TShiftState shift) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview && form->PreviewKeyUp(key, shift)) return true;
    if (key == 0) return true;
    if (!(ControlStyle & csNoStdEvents)) KeyUp(key, shift);
    return key == 0;
}

bool TWinControl::DoKeyPress(char32_t& key) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview && form->PreviewKeyPress(key)) return true;
    if (key == 0) return true;
    if (!(ControlStyle & csNoStdEvents)) KeyPress(key);
    return key == 0;
}

void TWinControl::DefaultHandler(TMessage& m) {
    using namespace win;
    switch (m.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            auto key = static_cast<uint16_t>(m.WParam);
            TShiftState shift = detail::CurrentShift();
            DoKeyDown(key, shift);
            // A key already used up is 0 and matches none of these tests, so a handler can keep
            // Enter or Esc from reaching the form's buttons.
            if (key == VK_RETURN || key == VK_ESCAPE) {
                // Enter and Esc go to the form's default and cancel buttons.
                auto* memo = dynamic_cast<TMemo*>(this);
                // A memo that accepts line breaks keeps Enter for itself; Esc still goes to the
                // form.
                bool wants = memo && key == VK_RETURN && memo->WantReturns;
                TCustomForm* form = GetParentForm(this);
                if (!wants && form && form->DialogKey(key)) key = 0;
            } else if (key == VK_F4 && (shift & ssAlt) && !(shift & ssCtrl)) {
                // Alt+F4 without Ctrl asks the form to close; outside a form the key passes on
                // unchanged.
                if (TCustomForm* form = GetParentForm(this)) {
                    form->Perform(WM_SYSCOMMAND, SC_CLOSE);
                    key = 0;
                }
            }
            // Written back for QtEvent, which reads WParam after the call and drops the Qt event
            // if it is 0.
            m.WParam = key;
            if (key == 0) m.Result = 1;
            return;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            auto key = static_cast<uint16_t>(m.WParam);
            DoKeyUp(key, detail::CurrentShift());
            m.WParam = key;
            if (key == 0) m.Result = 1;
            return;
        }
        case WM_CHAR:
        case WM_SYSCHAR: {
            auto key = static_cast<char32_t>(m.WParam);
            DoKeyPress(key);
            m.WParam = key;
            if (key == 0) m.Result = 1;
            return;
        }
        case WM_SETFOCUS:
            // The form learns of its new active control before OnEnter fires. A form does not
            // become its own active control.
            if (TCustomForm* f = GetParentForm(this); f && f != this) f->SetActiveControl(this);
            DoEnter();
            return;
        case WM_KILLFOCUS: DoExit(); return;
        case WM_SETCURSOR:
            // The parent decides first, as DefWindowProc does; 0 lets the control's cursor stand.
            if (FParent) m.Result = FParent->Perform(WM_SETCURSOR, m.WParam, m.LParam);
            return;
        case WM_MOUSEACTIVATE:
            // The parent decides first; without an answer the window activates.
            m.Result = FParent ? FParent->Perform(WM_MOUSEACTIVATE, m.WParam, m.LParam) : 0;
            if (m.Result == 0) m.Result = MA_ACTIVATE;
            return;
        case WM_NCCALCSIZE:
            if (m.LParam && BorderWidthIsNonClient()) {
                // Shrinks the sender's rectangle in place; FrameChanged reads the frame widths
                // from it.
                auto* r = reinterpret_cast<TRect*>(m.LParam);
                InflateRect(*r, -FBorderWidth, -FBorderWidth);
            }
            return;
        case WM_SIZE:
            // The frame comes first, as the client area depends on it. Realign follows separately
            // because FrameChanged skips it when the frame is the same, and OnResize comes last,
            // when the children already have their new places.
            FrameChanged();
            Realign();
            Resize();
            return;
        default: TControl::DefaultHandler(m);
    }
}

namespace {
// Works by code point, so a character outside the basic plane, which takes two units in a QString,
// becomes a single WM_CHAR.
std::u32string ToU32(const QString& s) {
    std::u32string out;
    for (char32_t c : s.toUcs4()) out.push_back(c);
    return out;
}
}  // namespace

// Adds keys and focus; the rest goes to TControl. A key press passes two stages as on Windows: a
// key-down message for the virtual key, then a character message for each character of its text.
// Either stage can stop the key from reaching the widget.
bool TWinControl::QtEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
    using namespace win;
    switch (e->type()) {
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            TShiftState s = ShiftFromQt(ke->modifiers());
            detail::SetCurrentShift(s);
            uint16_t vk = VirtualKeyFromQt(ke->key());
            AliveGuard alive{Widget(), this};
            if (vk != 0) {
                TMessage m{(s & ssAlt) ? UINT(WM_SYSKEYDOWN) : UINT(WM_KEYDOWN), vk, 0, 0};
                if (WindowProc) WindowProc(m);
                if (!alive) return true;
                if (m.WParam == 0) {
                    e->accept();
                    return true;
                }
            }
            // Empty for keys that produce no character, such as the arrows; these skip the
            // character stage and go to the widget as they are.
            QString text = ke->text();
            bool r = true;
            if (!text.isEmpty()) {
                std::u32string in = ToU32(text), out;
                for (char32_t ch : in) {
                    TMessage m{(s & ssAlt) ? UINT(WM_SYSCHAR) : UINT(WM_CHAR), static_cast<WPARAM>(ch), 0, 0};
                    if (WindowProc) WindowProc(m);
                    if (!alive) return true;
                    // A handler can replace a character or drop it by setting it to 0; what is
                    // left is collected in order.
                    if (m.WParam != 0) out.push_back(static_cast<char32_t>(m.WParam));
                }
                if (out == in) {
                    r = base(e);
                } else if (!out.empty()) {
                    // The widget gets a new event with the altered text. If nothing is left, it
                    // gets none at all and the key counts as handled.
                    QString nt = QString::fromUcs4(out.data(), static_cast<qsizetype>(out.size()));
                    int key = ke->key();
                    // Widgets may look at the key code as well as the text, so both are made to
                    // agree: 'b' replaced by 'x' is sent with text "x" and the code of 'X', which
                    // is Qt::Key_X.
                    if (out.size() == 1 && out[0] == U'\r') key = Qt::Key_Return;
                    else if (out.size() == 1 && out[0] < 0x80 && std::isalnum(static_cast<int>(out[0])))
                        key = std::toupper(static_cast<int>(out[0]));
                    QKeyEvent copy(QEvent::KeyPress, key, ke->modifiers(), nt, ke->isAutoRepeat(), ke->count());
                    r = base(&copy);
                }
            } else {
                r = base(e);
            }
            // Accepted so that Qt does not offer the same key to the parent widget, whose control
            // would handle it again.
            if (alive) e->accept();
            return r;
        }
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            TShiftState s = ShiftFromQt(ke->modifiers());
            detail::SetCurrentShift(s);
            uint16_t vk = VirtualKeyFromQt(ke->key());
            AliveGuard alive{Widget(), this};
            if (vk != 0) {
                TMessage m{(s & ssAlt) ? UINT(WM_SYSKEYUP) : UINT(WM_KEYUP), vk, 0, 0};
                if (WindowProc) WindowProc(m);
                if (!alive) return true;
                if (m.WParam == 0) {
                    e->accept();
                    return true;
                }
            }
            // A release has no character stage; the widget sees it unless a handler set the key to
            // 0.
            bool r = base(e);
            if (alive) e->accept();
            return r;
        }
        case QEvent::FocusIn: {
            AliveGuard alive{Widget(), this};
            // The widget takes the focus first, so OnEnter runs with that already done. FocusOut
            // below keeps the same order for OnExit.
            bool r = base(e);
            if (alive) Perform(WM_SETFOCUS);
            return r;
        }
        case QEvent::FocusOut: {
            AliveGuard alive{Widget(), this};
            bool r = base(e);
            if (alive) Perform(WM_KILLFOCUS);
            return r;
        }
        default: return TControl::QtEvent(e, base);
    }
}

// ---------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TGraphicControl(AOwner, new WidgetHost<QWidget>()) {}
TGraphicControl::TGraphicControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner, widget) {
    // Follows the parent's colour from the start, so that it blends into its background until a
    // colour is set.
    FParentColor = true;
    // It takes no part in keyboard handling, so neither a click nor Tab may move the focus here.
    if (widget) widget->setFocusPolicy(Qt::NoFocus);
}
// ControlAccess::Paint has pointed FCanvas at the current canvas before this call, so an OnPaint
// handler can draw; outside painting the pointer is null.
void TGraphicControl::Paint(TCanvas&) { Fire("OnPaint", OnPaint, this); }

TCustomControl::TCustomControl(TComponent* AOwner) : TCustomControl(AOwner, new WidgetHost<QWidget>()) {}
TCustomControl::TCustomControl(TComponent* AOwner, QWidget* widget) : TWinControl(AOwner, widget) {}
// Works as in TGraphicControl: the handler draws through FCanvas, which is set only while
// painting, in client coordinates inside the frame.
void TCustomControl::Paint(TCanvas&) { Fire("OnPaint", OnPaint, this); }

}  // namespace vcl
