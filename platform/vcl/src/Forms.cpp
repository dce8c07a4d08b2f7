/*
 * Puts VCL-style forms, the application and screen singletons, application-wide event components
 * and a scroll box on top of Qt widgets. Qt events enter through the QtEvent overrides, become
 * Windows-style messages through Perform, and are acted on in DefaultHandler, which calls the form
 * methods that fire the user's handlers. A handler may destroy the very form it runs in, so the
 * closing and modal code holds a QPointer to the widget and asks FormAlive before touching members
 * again. While a form is modal, FModalLoop points at the local event loop inside ShowModal, and
 * FModalResult or FVisible tells that loop how to end. TApplication tracks activation, minimising
 * and termination for the whole program and shares its notifications with the registered
 * TApplicationEvents objects.
 */
#include "vcl/Forms.h"

#include "Internal.h"
#include "vcl/WidgetHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <stdexcept>

namespace vcl {

namespace {

// First in, first out: ShowModal takes one entry from the front per call, so nested modal forms
// consume the actions in the order in which they open.
std::deque<std::function<void(TCustomForm&)>>& ModalActions() {
    static std::deque<std::function<void(TCustomForm&)>> q;
    return q;
}

// True while `w` is the live widget of `form`.
bool FormAlive(const QPointer<QWidget>& w, const TCustomForm* form) {
    // The QPointer turns null when the widget is destroyed, and the link test covers a widget that
    // no longer belongs to this form. `form` is compared but not dereferenced, so it may already
    // dangle.
    if (!w) return false;
    auto* link = dynamic_cast<WidgetLink*>(w.data());
    return link && link->Control == form;
}

}  // namespace

namespace testing {
// The action runs from a zero timer inside the modal loop of the next ShowModal call that finds it
// at the front. If it leaves the form open without a result, the form is cancelled.
void WhenModalShown(std::function<void(TCustomForm& form)> action) { ModalActions().push_back(std::move(action)); }
int PendingModalActions() { return static_cast<int>(ModalActions().size()); }
// Drops the actions still waiting. One that ShowModal has already taken lives in its timer and is
// not affected.
void ClearModalActions() { ModalActions().clear(); }
}  // namespace testing

// The walk starts at the control itself, so a form returns itself and the nearest enclosing form
// wins. Null input, or a chain without a form, gives null.
TCustomForm* GetParentForm(const TControl* c) {
    const TControl* p = c;
    while (p) {
        if (auto* f = dynamic_cast<const TCustomForm*>(p)) {
            // A form docked into another form still answers for its controls.
            return const_cast<TCustomForm*>(f);
        }
        p = p->Parent();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<QWidget>(nullptr, Qt::Window)) {
    FVisible = false;
    FColor = clBtnFace;
    // With the change hook detached, the two font setters below trigger neither ApplyFont nor a
    // broadcast to the children. The ApplyFont call further down applies both at once.
    FFont.OnChange = nullptr;
    FFontFromParent = true;
    FFont.SetName("Tahoma");
    FFont.SetHeight(-11);
    FFontFromParent = false;
    // From here on a font change restyles the form and is then passed on to children that use
    // their parent's font.
    FFont.OnChange = [this] {
        ApplyFont();
        BroadcastParentFont();
    };
    FParentFont = false;
    detail::RegisterForm(this);
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
    // Leaves the registry before the rest is torn down, mirroring RegisterForm in the constructor.
    detail::UnregisterForm(this);
    // Wakes a ShowModal still blocked in exec for this form. It then finds the form gone through
    // FormAlive and returns mrCancel without using its members.
    if (FModalLoop) FModalLoop->exit();
    for (auto& w : FDisabledWindows)
        if (w) w->setEnabled(true);
}

// OnCreate fires from this hook after the base step, not from the constructor. BeforeDestruction
// mirrors it: OnDestroy first, base step last.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    DoCreate();
}

void TCustomForm::BeforeDestruction() {
    DoDestroy();
    TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() { Fire("OnCreate", OnCreate, this); }
void TCustomForm::DoDestroy() { Fire("OnDestroy", OnDestroy, this); }
void TCustomForm::DoShow() { Fire("OnShow", OnShow, this); }
void TCustomForm::DoHide() { Fire("OnHide", OnHide, this); }
void TCustomForm::Activate() { Fire("OnActivate", OnActivate, this); }
void TCustomForm::Deactivate() { Fire("OnDeactivate", OnDeactivate, this); }
void TCustomForm::DoClose(TCloseAction& action) { Fire("OnClose", OnClose, this, action); }

// A docked form shows if its whole parent chain shows, and one hosted in a plain Qt widget if Qt
// says it is visible. A top-level form goes by FVisible alone, so a minimised form still counts as
// showing.
bool TCustomForm::Showing() const {
    if (!FVisible) return false;
    if (FParent) return FParent->Showing();
    if (FParentWidget) return Widget() && Widget()->isVisible();
    return Widget() != nullptr;
}

void TCustomForm::SetBounds(int l, int t, int w, int h) {
    TWinControl::SetBounds(l, t, w, h);
}

void TCustomForm::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    QWidget* w = Widget();
    // Undocking: the widget has to become a window again. QWidget::setParent hides it and replaces
    // its flags, so flags, geometry and visibility are applied afresh in that order.
    if (!parent && w) {
        TWinControl::SetParent(nullptr);
        w->setParent(nullptr, Qt::Window);
        ApplyWindowFlags();
        ApplyGeometry();
        if (FVisible) w->show();
        return;
    }
    // A form has either a control parent or a plain Qt host, so the host is forgotten before
    // docking.
    FParentWidget = nullptr;
    TWinControl::SetParent(parent);
}

// A null handle undocks the form and makes it a top-level window again.
void TCustomForm::SetParentWindow(HWND parent) {
    SetParentWidget(parent ? static_cast<QWidget*>(win::Native(parent)) : nullptr);
}

void TCustomForm::SetParentWidget(QWidget* parent) {
    QWidget* w = Widget();
    if (!w) return;
    // Detaches from a control parent first, as the two kinds of hosting exclude each other.
    if (FParent) TWinControl::SetParent(nullptr);
    // Must be set before ApplyWindowFlags runs below, because that method returns early while a
    // host widget is recorded.
    FParentWidget = parent;
    if (parent) {
        w->setParent(parent, Qt::Widget);
        ApplyGeometry();
        // Reparenting a QWidget hides it, so the visibility the form believes in has to be
        // restored.
        w->setVisible(FVisible);
    } else {
        w->setParent(nullptr, Qt::Window);
        ApplyWindowFlags();
        ApplyGeometry();
        if (FVisible) w->show();
    }
}

QWidget* TCustomForm::ParentWidget() const { return FParentWidget.data(); }

// Builds the Qt flags from border style, icons and form style. It does nothing for docked or
// hosted forms, whose widget is not a window. Example: bsDialog with biSystemMenu and biMinimize
// gets a title, a system menu and a close button, but no minimise button.
void TCustomForm::ApplyWindowFlags() {
    QWidget* w = Widget();
    if (!w || FParent || FParentWidget) return;
    // Read before the flags change, because setWindowFlags hides a visible widget.
    bool wasVisible = w->isVisible();
    Qt::WindowFlags f = Qt::Window;
    switch (FBorderStyle) {
        case TFormBorderStyle::bsNone: f |= Qt::FramelessWindowHint; break;
        // Replaces Qt::Window instead of adding to it, since Qt::Dialog and Qt::Tool are window
        // types of their own.
        case TFormBorderStyle::bsDialog: f = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint; break;
        case TFormBorderStyle::bsToolWindow:
        case TFormBorderStyle::bsSizeToolWin: f = Qt::Tool; break;
        default: break;
    }
    if (FBorderStyle != TFormBorderStyle::bsNone) {
        f |= Qt::WindowTitleHint;
        if (FBorderIcons & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((FBorderIcons & biMinimize) && FBorderStyle != TFormBorderStyle::bsDialog) f |= Qt::WindowMinimizeButtonHint;
        if ((FBorderIcons & biMaximize) && FBorderStyle != TFormBorderStyle::bsDialog) f |= Qt::WindowMaximizeButtonHint;
        // Switches off Qt's default decorations, so the title bar shows just the parts asked for
        // above.
        f |= Qt::CustomizeWindowHint;
    }
    if (FFormStyle == TFormStyle::fsStayOnTop) f |= Qt::WindowStaysOnTopHint;
    // Equal flags leave the window alone. Otherwise each setter call would hide and show it again.
    if (w->windowFlags() != f) {
        w->setWindowFlags(f);
        ApplyGeometry();
        if (wasVisible) w->show();
    }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
    FBorderStyle = v;
    ApplyWindowFlags();
}
void TCustomForm::SetBorderIcons(TBorderIcons v) {
    FBorderIcons = v;
    ApplyWindowFlags();
}
// Merely stored: PlaceOnShow reads it at the first show, so a later change does not move the form.
void TCustomForm::SetPosition(TPosition v) { FPosition = v; }
void TCustomForm::SetFormStyle(TFormStyle v) {
    FFormStyle = v;
    ApplyWindowFlags();
}
void TCustomForm::SetAlphaBlend(bool v) {
    FAlphaBlend = v;
    // Qt takes opacity from 0.0 to 1.0, so a value of 51 becomes 0.2. With blending off the window
    // is opaque, but the value is kept for later.
    if (QWidget* w = Widget()) w->setWindowOpacity(v ? FAlphaBlendValue / 255.0 : 1.0);
}
// Out-of-range values are clamped, so 300 is stored as 255. Going through SetAlphaBlend applies
// the new value if blending is on.
void TCustomForm::SetAlphaBlendValue(int v) {
    FAlphaBlendValue = std::clamp(v, 0, 255);
    SetAlphaBlend(FAlphaBlend);
}

void TCustomForm::SetWindowState(TWindowState v) {
    if (v == FWindowState) return;
    TWindowState old = FWindowState;
    // Stored before the widget is touched. The resulting Qt state event can come back through
    // TApplication::Minimize or Restore, which then see the new state and do not set it again.
    FWindowState = v;
    QWidget* w = Widget();
    if (v == TWindowState::wsMaximized) {
        // A maximised form takes the work area, borderless or not.
        if (old == TWindowState::wsNormal) FRestoreBounds = BoundsRect();
        // Maximising works by setting the bounds; the Qt window state just loses its minimised
        // bit.
        SetBoundsRect(Screen().WorkAreaRect());
        if (w) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    } else if (v == TWindowState::wsMinimized) {
        // Bounds are saved only when leaving the normal state. Going normal, maximised, minimised,
        // normal therefore brings back the first size and not the work area.
        if (old == TWindowState::wsNormal) FRestoreBounds = BoundsRect();
        // A hidden form just records the state, and SetVisible minimises the window when it is
        // shown.
        if (w && FVisible && !Docked()) w->setWindowState(w->windowState() | Qt::WindowMinimized);
    } else {
        if (w) w->setWindowState(Qt::WindowNoState);
        // Empty bounds mean none were saved, and the form then keeps its present size.
        if (!FRestoreBounds.IsEmpty()) SetBoundsRect(FRestoreBounds);
    }
    // Sent for hidden and docked forms too, with width and height packed into LParam as Windows
    // does for WM_SIZE.
    Perform(win::WM_SIZE, v == TWindowState::wsMaximized   ? win::SIZE_MAXIMIZED
                          : v == TWindowState::wsMinimized ? win::SIZE_MINIMIZED
                                                           : win::SIZE_RESTORED,
            MakeLParam(FWidth, FHeight));
}

// Runs from SetVisible at the first show. Positions not named in the switch keep the bounds they
// have.
void TCustomForm::PlaceOnShow() {
    if (Docked()) return;
    TRect wa = Screen().WorkAreaRect();
    switch (FPosition) {
        case TPosition::poScreenCenter:
        case TPosition::poDesktopCenter:
            // With a work area from 0 to 1920 and a form 320 wide, Left becomes 0 + (1920 - 320) /
            // 2 = 800.
            SetBounds(wa.Left + (wa.Width() - FWidth) / 2, wa.Top + (wa.Height() - FHeight) / 2, FWidth, FHeight);
            break;
        case TPosition::poMainFormCenter:
        case TPosition::poOwnerFormCenter: {
            TCustomForm* ref = FPosition == TPosition::poMainFormCenter ? Application().MainForm()
                                                                         : dynamic_cast<TCustomForm*>(Owner());
            // Without a main form, with an owner that is not a form, or when the form would be
            // centred on itself, the work area is used instead.
            if (ref && ref != this) {
                TRect r = ref->BoundsRect();
                SetBounds(r.Left + (r.Width() - FWidth) / 2, r.Top + (r.Height() - FHeight) / 2, FWidth, FHeight);
            } else {
                SetBounds(wa.Left + (wa.Width() - FWidth) / 2, wa.Top + (wa.Height() - FHeight) / 2, FWidth, FHeight);
            }
            break;
        }
        default: break;
    }
}

void TCustomForm::SetVisible(bool v) {
    if (v == FVisible) {
        // The flag can already be true while the window is hidden in Qt. It is shown again without
        // firing OnShow a second time.
        if (v && Widget() && !Docked() && !Widget()->isVisible()) Widget()->show();
        return;
    }
    FVisible = v;
    QWidget* w = Widget();
    if (v) {
        // Placement happens once, so a form the user has moved reopens where it was left.
        if (!FShownOnce) {
            FShownOnce = true;
            PlaceOnShow();
        }
        if (w) {
            // Has to come before the widget is shown, since changing window flags hides a visible
            // window.
            if (!Docked()) ApplyWindowFlags();
            w->setVisible(true);
            if (!Docked() && FWindowState == TWindowState::wsMinimized) w->setWindowState(Qt::WindowMinimized);
        }
        // Children are aligned before the message and OnShow go out, so handlers see the final
        // layout.
        Realign();
        Perform(CM_SHOWINGCHANGED, 1);
        DoShow();
    } else {
        if (w) w->setVisible(false);
        Perform(CM_SHOWINGCHANGED, 0);
        DoHide();
        // Hiding a modal form without a result must end its loop, and ShowModal then reports
        // mrCancel. With a result set, SetModalResult has already asked the loop to exit.
        if (FModalLoop && FModalResult == mrNone) FModalLoop->exit();
    }
}

void TCustomForm::BringToFront() {
    if (QWidget* w = Widget()) {
        w->raise();
        // Activation applies to windows; a docked form is just raised among its siblings.
        if (w->isWindow()) w->activateWindow();
    }
}

void TCustomForm::SetFocus() {
    BringToFront();
    if (QWidget* w = Widget()) w->setFocus(Qt::OtherFocusReason);
}

bool TCustomForm::Active() const {
    QWidget* w = Widget();
    return w && w->isActiveWindow();
}

// Maps Qt's focused widget back to a control. Focus inside another form, or on a widget that
// belongs to no windowed control, gives null.
TWinControl* TCustomForm::ActiveControl() const {
    QWidget* f = QApplication::focusWidget();
    if (f && Widget() && Widget()->isAncestorOf(f))
        if (auto* c = dynamic_cast<TWinControl*>(FindControl(f))) return c;
    return nullptr;
}

void TCustomForm::SetActiveControl(TWinControl* c) {
    // Null is ignored and does not clear the focus. The tests also avoid a second SetFocus call on
    // a control that has the focus already.
    if (c && c != ActiveControl() && c->Widget() && !c->Widget()->hasFocus() && c->CanFocus()) c->SetFocus();
}

// The result is stored first and the loop is woken second, because ShowModal reads it as soon as
// exec returns. It is a request: OnCloseQuery or OnClose can still refuse, which sets it back to
// mrNone.
void TCustomForm::SetModalResult(TModalResult r) {
    FModalResult = r;
    if (FModalLoop && r != mrNone) FModalLoop->exit();
}

bool TCustomForm::CloseQuery() {
    // Starts as true, so a form without an OnCloseQuery handler may close.
    bool can = true;
    Fire("OnCloseQuery", OnCloseQuery, this, can);
    return can;
}

// Frees the form from the event queue, so handlers of the form that are still on the call stack
// can finish first. FFreePending keeps repeated calls from queueing a second Free, and FormAlive
// covers a form destroyed in the meantime.
void TCustomForm::Release() {
    if (FFreePending) return;
    FFreePending = true;
    QPointer<QWidget> w(Widget());
    TCustomForm* self = this;
    QMetaObject::invokeMethod(
        qApp, [w, self] {
            if (FormAlive(w, self)) self->Free();
        },
        Qt::QueuedConnection);
}

void TCustomForm::Close() {
    // A handler that calls Close again while the form is closing is ignored, which stops endless
    // recursion.
    if (FClosing) return;
    // A modal form is only given a result here. ShowModal then runs CloseQuery and DoClose itself,
    // so the handlers do not fire twice.
    if (FModalLoop) {
        SetModalResult(mrCancel);
        return;
    }
    FClosing = true;
    QPointer<QWidget> alive(Widget());
    bool can = CloseQuery();
    // The handler may have destroyed the form. Returning at once is needed, as even resetting
    // FClosing would write to freed memory.
    if (!FormAlive(alive, this)) return;
    if (can) {
        // Hiding is the default; an OnClose handler changes it through the reference.
        TCloseAction action = TCloseAction::caHide;
        DoClose(action);
        if (!FormAlive(alive, this)) return;
        switch (action) {
            case TCloseAction::caNone: break;
            case TCloseAction::caHide: Hide(); break;
            case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
            case TCloseAction::caFree:
                // Hidden at once, while the deletion itself waits in the event queue.
                Hide();
                Release();
                break;
        }
        // Closing the main form ends the program with every action except caNone, caMinimize
        // included.
        if (action != TCloseAction::caNone && Application().MainForm() == this) Application().Terminate();
    }
    FClosing = false;
}

// Shows the form and blocks in a nested event loop until it has an accepted result, is hidden or
// is destroyed. A destroyed form yields mrCancel.
TModalResult TCustomForm::ShowModal() {
    // Refuses a form that is already modal or is already visible as a window.
    if (FModalLoop || (FVisible && !Docked())) throw std::logic_error("Cannot make a visible window modal");
    QPointer<QWidget> alive(Widget());
    FModalResult = mrNone;
    // Built before Show, and leaves this form's own window enabled. Its destructor also re-enables
    // the others if an exception leaves this function.
    TTaskWindowList disabled(Widget());
    if (QWidget* w = Widget()) w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Points at a local variable, so it must be reset before a normal return while the form lives.
    FModalLoop = &loop;
    static unsigned serialCounter = 0;
    unsigned serial = ++serialCounter;
    Show();
    // OnShow has just run inside Show and may have destroyed the form.
    if (!ModalActions().empty() && FormAlive(alive, this)) {
        auto action = std::move(ModalActions().front());
        ModalActions().pop_front();
        TCustomForm* self = this;
        // A zero timer makes the action run once the loop below is spinning. `loop` is captured by
        // reference, but just its address is compared, so a timer that fires late does not touch a
        // dead loop.
        QTimer::singleShot(0, qApp, [alive, self, action = std::move(action), &loop, serial] {
            if (!FormAlive(alive, self) || self->FModalLoop != &loop) return;
            SafeCall("modal test action", [&] { action(*self); });
            (void)serial;
            // An action that neither sets a result nor hides the form would leave the test
            // blocked, so this is logged and the form cancelled.
            if (FormAlive(alive, self) && self->FModalLoop == &loop && self->FModalResult == mrNone && self->FVisible) {
                LogException("modal test action",
                             std::make_exception_ptr(std::runtime_error("left the modal form open; cancelled")));
                self->SetModalResult(mrCancel);
            }
        });
    }
    TCloseAction action = TCloseAction::caHide;
    while (FormAlive(alive, this)) {
        if (Application().Terminated()) FModalResult = mrCancel;
        // exec is skipped if OnShow has already set a result or hidden the form. An exit call made
        // before exec starts has no effect in Qt, so the loop would otherwise never wake.
        if (FModalResult == mrNone && FVisible) loop.exec();
        if (!FormAlive(alive, this)) break;
        if (Application().Terminated()) FModalResult = mrCancel;
        // Example of a refusal: the result is mrOk, OnCloseQuery sets its flag to false, action
        // becomes caNone, the result returns to mrNone and the form stays open for another exec.
        if (FModalResult != mrNone) {
            action = TCloseAction::caHide;
            if (!CloseQuery()) action = TCloseAction::caNone;
            else DoClose(action);
            if (!FormAlive(alive, this)) break;
            if (action == TCloseAction::caNone) {
                FModalResult = mrNone;
                continue;
            }
            break;
        }
        // Hidden without a result: counts as cancelled, and neither OnCloseQuery nor OnClose is
        // asked.
        if (!FVisible) {
            FModalResult = mrCancel;
            break;
        }
    }
    if (!FormAlive(alive, this)) return mrCancel;
    // Cleared before Hide below, so that SetVisible does not try to exit the loop again.
    FModalLoop = nullptr;
    // Copied before Hide, because an OnHide handler could change the member or start something
    // that does.
    TModalResult result = FModalResult;
    // The other windows are enabled before this one hides. With all of them disabled, the system
    // would have no window of this program to activate next.
    disabled.Restore();
    Hide();
    if (QWidget* w = Widget()) w->setWindowModality(Qt::NonModal);
    if (action == TCloseAction::caFree) Release();
    else if (action == TCloseAction::caMinimize) SetWindowState(TWindowState::wsMinimized);
    return result;
}

namespace {
// Depth-first search in child order, testing a control before its children. A hidden or disabled
// container rules out everything inside it.
TControl* FindDialogKeyTarget(TWinControl* parent, uint16_t vk) {
    for (TControl* c : parent->ControlList()) {
        if (!c->Visible() || !c->Enabled()) continue;
        if (c->WantsDialogKey(vk)) return c;
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            if (TControl* r = FindDialogKeyTarget(wc, vk)) return r;
    }
    return nullptr;
}
}  // namespace

// Clicks the first control that wants the key. False means no control took it and the caller may
// go on handling it.
bool TCustomForm::DialogKey(uint16_t vk) {
    TControl* target = FindDialogKeyTarget(this, vk);
    if (!target) return false;
    target->Click();
    return true;
}

void TCustomForm::StartSystemMove() {
    ++FSystemMoves;
    // The native window handle exists only once the window has been created, and docked forms
    // cannot be moved this way. The counter rises in either case.
    if (QWidget* w = Widget())
        if (w->isWindow() && w->windowHandle()) w->windowHandle()->startSystemMove();
}

// The key is passed by reference, and a handler consumes it by setting it to 0. True then tells
// the caller to stop; PreviewKeyUp and PreviewKeyPress work alike.
bool TCustomForm::PreviewKeyDown(uint16_t& key, TShiftState shift) {
    KeyDown(key, shift);
    return key == 0;
}
bool TCustomForm::PreviewKeyUp(uint16_t& key, TShiftState shift) {
    KeyUp(key, shift);
    return key == 0;
}
bool TCustomForm::PreviewKeyPress(char32_t& key) {
    KeyPress(key);
    return key == 0;
}

void TCustomForm::DefaultHandler(TMessage& m) {
    using namespace win;
    switch (m.Msg) {
        case WM_CLOSE: Close(); return;
        case WM_ACTIVATE:
            // The low word of WParam holds the activation state, and the high word is not part of
            // it.
            if ((m.WParam & 0xFFFF) != WA_INACTIVE) Activate();
            else Deactivate();
            return;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of the command internally, so they are masked off:
            // 0xF012 becomes 0xF010, which is SC_MOVE.
            switch (m.WParam & 0xFFF0) {
                case SC_CLOSE: Close(); return;
                case SC_MINIMIZE: SetWindowState(TWindowState::wsMinimized); return;
                case SC_MAXIMIZE: SetWindowState(TWindowState::wsMaximized); return;
                case SC_RESTORE: SetWindowState(TWindowState::wsNormal); return;
                case SC_MOVE: StartSystemMove(); return;
                default: return;
            }
        default: TWinControl::DefaultHandler(m);
    }
}

bool TCustomForm::QtEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
    using namespace win;
    switch (e->type()) {
        case QEvent::Close: {
            // Keeps Qt from closing the window itself. Close decides through the handlers whether
            // to hide, minimise or free the form, and nothing here touches members afterwards, as
            // the form may be gone.
            e->ignore();
            QPointer<QWidget> alive(Widget());
            Perform(WM_CLOSE);
            (void)alive;
            return true;
        }
        case QEvent::WindowActivate: {
            // Qt's own handling runs first, so the widget is up to date when the handlers see the
            // message.
            bool r = base(e);
            Perform(WM_ACTIVATE, WA_ACTIVE);
            Perform(WM_NCACTIVATE, 1);
            return r;
        }
        case QEvent::WindowDeactivate: {
            bool r = base(e);
            Perform(WM_ACTIVATE, WA_INACTIVE);
            Perform(WM_NCACTIVATE, 0);
            return r;
        }
        case QEvent::WindowStateChange: {
            bool r = base(e);
            QWidget* w = Widget();
            if (w && w->isWindow()) {
                bool minimized = w->windowState() & Qt::WindowMinimized;
                bool was = static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized;
                // Catches minimising and restoring done through the window manager. Other state
                // changes leave FWindowState alone.
                if (minimized != was) {
                    if (minimized) FWindowState = TWindowState::wsMinimized;
                    else if (FWindowState == TWindowState::wsMinimized)
                        FWindowState = (w->windowState() & Qt::WindowMaximized) ? TWindowState::wsMaximized : TWindowState::wsNormal;
                    // Lets the application treat the main form's change as its own; it ignores
                    // other forms while a main form exists.
                    Application().FormStateChanged(this, minimized);
                }
            }
            return r;
        }
        case QEvent::WindowTitleChange: return base(e);
        default: return TWinControl::QtEvent(e, base);
    }
}

// ---------------------------------------------------------------------------
// TTaskWindowList

TTaskWindowList::TTaskWindowList(QWidget* except) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Windows that are already disabled are skipped, so Restore does not enable what someone
        // else disabled. With a second modal form over a first, just the first is recorded and
        // re-enabled, while the main window stays disabled until the first one ends.
        if (w == except || !w->isVisible() || !w->isEnabled()) continue;
        w->setEnabled(false);
        FDisabled.emplace_back(w);
    }
}
TTaskWindowList::~TTaskWindowList() { Restore(); }
void TTaskWindowList::Restore() {
    for (auto& w : FDisabled)
        if (w) w->setEnabled(true);
    // Emptying the list makes a second call harmless: ShowModal calls Restore early and the
    // destructor calls it again.
    FDisabled.clear();
}

// ---------------------------------------------------------------------------
// TApplicationEvents

namespace {

// Not owning: each component adds itself when constructed and removes itself when destroyed.
std::vector<TApplicationEvents*>& AppEventsList() {
    static std::vector<TApplicationEvents*> v;
    return v;
}

// Translates Qt key, mouse and wheel events into Windows-style messages and offers them to the
// OnMessage handlers in order of creation. The first handler that sets `handled` stops the round,
// and Qt then drops the event.
class AppMessageFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        UINT msg = 0;
        WPARAM wp = 0;
        LPARAM lp = 0;
        QPoint global;
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* ke = static_cast<QKeyEvent*>(e);
                // Windows reports keys pressed together with Alt as system keys, hence the two
                // pairs of messages.
                bool alt = ke->modifiers() & Qt::AltModifier;
                msg = e->type() == QEvent::KeyPress ? (alt ? win::WM_SYSKEYDOWN : win::WM_KEYDOWN)
                                                    : (alt ? win::WM_SYSKEYUP : win::WM_KEYUP);
                wp = VirtualKeyFromQt(ke->key());
                // Keys without a virtual key code pass through without a message.
                if (wp == 0) return false;
                global = QCursor::pos();
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: {
                auto* me = static_cast<QMouseEvent*>(e);
                bool left = me->button() == Qt::LeftButton, right = me->button() == Qt::RightButton;
                if (e->type() == QEvent::MouseButtonPress) msg = left ? win::WM_LBUTTONDOWN : right ? win::WM_RBUTTONDOWN : win::WM_MBUTTONDOWN;
                else if (e->type() == QEvent::MouseButtonRelease) msg = left ? win::WM_LBUTTONUP : right ? win::WM_RBUTTONUP : win::WM_MBUTTONUP;
                else msg = left ? win::WM_LBUTTONDBLCLK : win::WM_RBUTTONDBLCLK;
                // Button messages carry coordinates relative to the receiving widget, whereas the
                // wheel message below carries screen coordinates, as in Windows.
                QPoint p = me->position().toPoint();
                lp = MakeLParam(p.x(), p.y());
                global = me->globalPosition().toPoint();
                break;
            }
            case QEvent::Wheel: {
                auto* we = static_cast<QWheelEvent*>(e);
                msg = win::WM_MOUSEWHEEL;
                // The signed delta goes into the high word. A step of -120 becomes 0xFF88 as 16
                // bits, so wp is 0xFF880000; without the narrowing cast the sign would spill into
                // higher bits.
                wp = static_cast<WPARAM>(static_cast<uint16_t>(we->angleDelta().y())) << 16;
                global = we->globalPosition().toPoint();
                lp = MakeLParam(global.x(), global.y());
                break;
            }
            default: return false;
        }
        auto* w = qobject_cast<QWidget*>(obj);
        // Qt delivers input to the QWindow before the widget, so taking widgets alone avoids
        // announcing it twice.
        if (!w) return false;
        // An event passed on to the parent widget is the same message.
        if (e == FLast && FLastReceiver && FLastReceiver != w && w->isAncestorOf(FLastReceiver)) return false;
        // Both the event's address and its receiver are remembered, since a later event can reuse
        // the same address.
        FLast = e;
        FLastReceiver = w;
        TMsg m;
        m.message = msg;
        m.wParam = wp;
        m.lParam = lp;
        m.pt = {global.x(), global.y()};
        // A windowed control supplies its own handle. A control without a window uses its
        // parent's, which is where Windows would send the message.
        if (auto* wc = dynamic_cast<TWinControl*>(FindControl(w))) m.hwnd = wc->Handle();
        else if (TControl* c = FindControl(w); c && c->Parent()) m.hwnd = c->Parent()->Handle();
        bool handled = false;
        // Iterates over a copy, as a handler may create or destroy components. The lookup in the
        // live list skips those destroyed during the round.
        for (TApplicationEvents* ae : std::vector<TApplicationEvents*>(AppEventsList())) {
            if (std::find(AppEventsList().begin(), AppEventsList().end(), ae) == AppEventsList().end()) continue;
            Fire("TApplicationEvents.OnMessage", ae->OnMessage, m, handled);
            if (handled) break;
        }
        return handled;
    }

private:
    const QEvent* FLast = nullptr;
    QPointer<QWidget> FLastReceiver;
};

AppMessageFilter* gAppFilter = nullptr;

}  // namespace

TApplicationEvents::TApplicationEvents(TComponent* AOwner) : TComponent(AOwner) {
    Application();  // its exception hook also serves OnException here
    AppEventsList().push_back(this);
    // A single filter serves all components. It needs the QApplication object, which also becomes
    // its owner.
    if (!gAppFilter && qApp) {
        gAppFilter = new AppMessageFilter();
        gAppFilter->setParent(qApp);
        qApp->installEventFilter(gAppFilter);
    }
}

// The application's own handler runs first, then those of the components, with the application or
// the component as sender. `which` picks the member: 0 activate, 1 deactivate, 2 minimise,
// otherwise restore.
void TApplication::FireEvents(TNotifyEvent TApplication::*own, int which) {
    Fire("TApplication event", this->*own, this);
    for (TApplicationEvents* ae : std::vector<TApplicationEvents*>(AppEventsList())) {
        auto& list = AppEventsList();
        if (std::find(list.begin(), list.end(), ae) == list.end()) continue;
        const TNotifyEvent* e = which == 0   ? &ae->OnActivate
                                : which == 1 ? &ae->OnDeactivate
                                : which == 2 ? &ae->OnMinimize
                                             : &ae->OnRestore;
        Fire("TApplicationEvents event", *e, ae);
    }
}

void TApplication::ActiveChanged(bool active) {
    // Repeated reports of the same state fire nothing.
    if (active == FActive) return;
    FActive = active;
    if (active) FireEvents(&TApplication::OnActivate, 0);
    else FireEvents(&TApplication::OnDeactivate, 1);
}

void TApplication::Minimize() {
    // Setting the state can lead back here through FormStateChanged. The inner call then sets
    // FMinimized and fires OnMinimize, and the outer one stops at the test below, so the event
    // fires once.
    if (FMainForm && FMainForm->WindowState() != TWindowState::wsMinimized)
        FMainForm->SetWindowState(TWindowState::wsMinimized);
    if (FMinimized) return;
    FMinimized = true;
    FireEvents(&TApplication::OnMinimize, 2);
}

void TApplication::Restore() {
    if (FMainForm && FMainForm->WindowState() == TWindowState::wsMinimized)
        FMainForm->SetWindowState(TWindowState::wsNormal);
    // The counterpart of the test in Minimize: OnRestore fires only after a recorded minimise, and
    // once.
    if (!FMinimized) return;
    FMinimized = false;
    FireEvents(&TApplication::OnRestore, 3);
}

void TApplication::FormStateChanged(TCustomForm* f, bool minimized) {
    // Only the main form (or, without one, any window) stands for the application.
    if (FMainForm && f != FMainForm) return;
    if (minimized) Minimize();
    else Restore();
}

TApplicationEvents::~TApplicationEvents() {
    auto& v = AppEventsList();
    // A message round in progress works on a copy of the list, and its lookup skips this object
    // from now on.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// ---------------------------------------------------------------------------
// TApplication and TScreen

TApplication::TApplication() : TComponent(nullptr) {
    // Without a GUI application object the activation state is not tracked.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        FActive = gui->applicationState() == Qt::ApplicationActive;
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, gui, [this](Qt::ApplicationState st) {
            SafeCall("application state", [&] { ActiveChanged(st == Qt::ApplicationActive); });
        });
    }
    // Returning false tells the caller that no handler took the exception. The application's own
    // OnException comes first, then the first component that has one.
    detail::SetApplicationExceptionHook([this](const std::string& where, const std::exception_ptr& e) {
        TExceptionEvent handler = OnException;
        if (!handler)
            for (TApplicationEvents* ae : AppEventsList())
                if (ae->OnException) {
                    handler = ae->OnException;
                    break;
                }
        if (!handler) return false;
        // Rethrowing recovers the exception object from the pointer. Something not derived from
        // std::exception is wrapped in a runtime_error naming the place, because handlers expect a
        // std::exception.
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            handler(this, ex);
        } catch (...) {
            std::runtime_error unknown(where + ": unknown exception");
            handler(this, unknown);
        }
        return true;
    });
}

TApplication::~TApplication() {
    // The hook captures `this`, so it must be gone before the object is.
    detail::SetApplicationExceptionHook(nullptr);
    if (FHandle) win::DeallocateHWnd(FHandle);
}

HWND TApplication::Handle() {
    if (!FHandle) FHandle = win::AllocateHWnd([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The default procedure would destroy the window on WM_CLOSE and leave FHandle stale, so
        // the message is swallowed.
        if (m == win::WM_CLOSE) return 0;
        return win::DefWindowProc(h, m, w, l);
    }, "TApplication", Title);
    return FHandle;
}

void TApplication::ProcessMessages() {
    // Only the application's own thread runs its messages (and only once it exists).
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::SetMainForm(TCustomForm* f) {
    // The notification follows the main form, so that Notification can clear FMainForm when the
    // form is destroyed.
    if (FMainForm) FMainForm->RemoveFreeNotification(this);
    FMainForm = f;
    if (f) f->FreeNotification(this);
}

void TApplication::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    if (op == TOperation::opRemove && c == FMainForm) FMainForm = nullptr;
}

std::string TApplication::ExeName() const { return QCoreApplication::applicationFilePath().toStdString(); }

void TApplication::HandleException(TObject* sender, const std::exception_ptr& e) {
    LogException(sender ? sender->ClassName() : std::string("Application"), e);
}

void TApplication::Terminate() {
    FTerminated = true;
    // Cancels every modal form, so nested ShowModal calls can unwind. SetModalResult runs no
    // handlers, so the list does not change during the walk.
    for (TCustomForm* f : detail::LiveForms())
        if (f->Modal()) f->SetModalResult(mrCancel);
}

TApplication& Application() {
    // Created on first use and not deleted, so its destructor does not run during static
    // destruction, when Qt may already be gone.
    static TApplication* app = new TApplication();
    return *app;
}

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

TRect TScreen::WorkAreaRect() const {
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {0, 0, 1024, 768};
    QRect r = s->availableGeometry();
    // QRect::right() is left + width - 1, but TRect's right edge is exclusive. For left 0 and
    // width 1920 this gives 1920, not 1919.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
int TScreen::Width() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}
int TScreen::Height() const {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}
void TScreen::SetCursor(TCursor c) {
    if (c == FCursor) return;
    // Qt keeps override cursors on a stack. Popping the former one first leaves at most one entry
    // from here, so going back to crDefault restores the normal cursor.
    if (FCursor != crDefault && qApp) QApplication::restoreOverrideCursor();
    FCursor = c;
    if (c != crDefault && qApp)
        QApplication::setOverrideCursor(c == crHourGlass ? Qt::WaitCursor : c == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
int TScreen::FormCount() const { return static_cast<int>(detail::LiveForms().size()); }
// at() throws std::out_of_range for a bad index. A negative one turns into a huge size_t and
// throws as well.
TCustomForm* TScreen::Forms(int i) const { return detail::LiveForms().at(static_cast<size_t>(i)); }
TCustomForm* TScreen::ActiveForm() const {
    QWidget* w = QApplication::activeWindow();
    for (TCustomForm* f : detail::LiveForms())
        if (f->Widget() == w) return f;
    return nullptr;
}
TWinControl* TScreen::ActiveControl() const {
    QWidget* f = QApplication::focusWidget();
    return f ? dynamic_cast<TWinControl*>(FindControl(f)) : nullptr;
}

// ---------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner, new ScrollWidgetHost<QScrollArea>()) {
    auto* area = static_cast<QScrollArea*>(static_cast<QWidget*>(Widget()));
    FInner = new QWidget();
    FInner->setAutoFillBackground(false);
    // The scroll area takes ownership of the inner widget.
    area->setWidget(FInner);
    // UpdateRange sizes the inner widget itself, so the area must not stretch it to the viewport.
    area->setWidgetResizable(false);
    area->setFrameShape(QFrame::StyledPanel);
    area->viewport()->setAutoFillBackground(true);
    ApplyColor();
    SetBounds(0, 0, 185, 41);
}

// Children live in the inner widget, which is why they move when the area scrolls.
QWidget* TScrollBox::ChildHost() const { return FInner; }

namespace {
QScrollBar* AreaBar(const QWidget* w, TScrollBarKind k) {
    auto* a = dynamic_cast<const QScrollArea*>(w);
    if (!a) return nullptr;
    return k == TScrollBarKind::sbHorizontal ? a->horizontalScrollBar() : a->verticalScrollBar();
}
}  // namespace

int TControlScrollBar::Range() const {
    // Without automatic scrolling the range is the one set by hand. Otherwise it is the furthest
    // right or bottom edge of the visible controls: Top 10, Height 20 and Top 100, Height 30 give
    // 130.
    if (!FBox->FAutoScroll) return FRange;
    int extent = 0;
    for (TControl* c : FBox->ControlList()) {
        if (!c->Visible()) continue;
        extent = std::max(extent, FKind == TScrollBarKind::sbHorizontal ? c->Left() + c->Width() : c->Top() + c->Height());
    }
    return extent;
}
void TControlScrollBar::SetRange(int v) {
    FRange = std::max(0, v);
    FBox->UpdateRange();
}
int TControlScrollBar::Position() const {
    QScrollBar* b = AreaBar(FBox->Widget(), FKind);
    return b ? b->value() : 0;
}
void TControlScrollBar::SetPosition(int v) {
    // Brings the bar's limits up to date first, or the clamp below would cut the position to old
    // ones.
    FBox->UpdateRange();
    if (QScrollBar* b = AreaBar(FBox->Widget(), FKind)) b->setValue(std::clamp(v, b->minimum(), b->maximum()));
}
void TControlScrollBar::SetVisible(bool v) {
    FVisible = v;
    if (auto* a = dynamic_cast<QScrollArea*>(FBox->Widget())) {
        // True allows the bar without forcing it: it appears when the content is larger than the
        // view.
        Qt::ScrollBarPolicy p = v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        if (FKind == TScrollBarKind::sbHorizontal) a->setHorizontalScrollBarPolicy(p);
        else a->setVerticalScrollBarPolicy(p);
    }
    FBox->Realign();
}
bool TControlScrollBar::IsScrollBarVisible() const {
    QScrollBar* b = AreaBar(FBox->Widget(), FKind);
    return FVisible && b && b->maximum() > b->minimum();
}

void TScrollBox::SetBorderStyle(TBorderStyle v) {
    FBorderStyle = v;
    if (auto* a = dynamic_cast<QScrollArea*>(Widget())) a->setFrameShape(v == TBorderStyle::bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    Realign();
}
void TScrollBox::SetAutoScroll(bool v) {
    FAutoScroll = v;
    Realign();
}
void TScrollBox::ScrollInView(TControl* c) {
    auto* a = dynamic_cast<QScrollArea*>(Widget());
    if (a && c && c->Widget()) a->ensureWidgetVisible(c->Widget(), 0, 0);
}
int TScrollBox::HorzPosition() const { return FHorz.Position(); }
int TScrollBox::VertPosition() const { return FVert.Position(); }

void TScrollBox::DefaultHandler(TMessage& m) {
    if (m.Msg != win::WM_HSCROLL && m.Msg != win::WM_VSCROLL) {
        TWinControl::DefaultHandler(m);
        return;
    }
    // A bar control of the box's own tells its parent, not the box.
    if (m.LParam) return;
    TControlScrollBar& bar = m.Msg == win::WM_HSCROLL ? FHorz : FVert;
    QScrollBar* b = AreaBar(Widget(), bar.Kind());
    if (!b) return;
    // The page size and limits read below depend on the current range.
    UpdateRange();
    int page = b->pageStep();
    int pos = b->value();
    switch (m.WParam & 0xFFFF) {
        case SB_LINEUP: pos -= bar.Increment; break;
        case SB_LINEDOWN: pos += bar.Increment; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBPOSITION:
        // The thumb position comes in the high word and is therefore limited to 65535.
        case SB_THUMBTRACK: pos = static_cast<int>((m.WParam >> 16) & 0xFFFF); break;
        case SB_TOP: pos = b->minimum(); break;
        case SB_BOTTOM: pos = b->maximum(); break;
        default: return;  // SB_ENDSCROLL
    }
    // Steps may overshoot: position 5 less an increment of 8 gives -3 and ends at the minimum, 0.
    b->setValue(std::clamp(pos, b->minimum(), b->maximum()));
}

void TScrollBox::AlignControls(TRect& rect) {
    auto* a = dynamic_cast<QScrollArea*>(Widget());
    // The frame takes its width on both sides, so a frame of 1 in a box 185 wide leaves 183 for
    // the controls.
    int frame = (a && FBorderStyle != TBorderStyle::bsNone) ? a->frameWidth() * 2 : 0;
    TRect r{0, 0, std::max(0, FWidth - frame), std::max(0, FHeight - frame)};
    if (a && a->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && FVert.Range() > r.Height())
        r.Right -= a->verticalScrollBar()->sizeHint().width();  // room for the bar
    // Aligns within the rectangle worked out here, not the one passed in. The range follows
    // afterwards, because the new child positions determine it.
    TWinControl::AlignControls(r);
    UpdateRange();
}

void TScrollBox::UpdateRange() {
    if (!FInner) return;
    auto* a = dynamic_cast<QScrollArea*>(Widget());
    int w = a ? a->viewport()->width() : FWidth, h = a ? a->viewport()->height() : FHeight;
    if (a && !a->isVisible()) {
        // Before the first show the viewport has no size yet: use the box's.
        int frame = FBorderStyle != TBorderStyle::bsNone ? a->frameWidth() * 2 : 0;
        w = std::max(0, FWidth - frame);
        h = std::max(0, FHeight - frame);
    }
    // The inner widget is at least as large as the view. With a view 100 high and a range of 250
    // it becomes 250 high, and the bar runs from 0 to 150 with a page of 100.
    FInner->resize(std::max(w, FHorz.Range()), std::max(h, FVert.Range()));
    if (a) {
        // The area's own bars follow the inner size only on its next layout; set them now.
        a->horizontalScrollBar()->setRange(0, std::max(0, FInner->width() - w));
        a->horizontalScrollBar()->setPageStep(std::max(1, w));
        a->verticalScrollBar()->setRange(0, std::max(0, FInner->height() - h));
        a->verticalScrollBar()->setPageStep(std::max(1, h));
    }
}

bool TScrollBox::QtEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
    // The base handles the event first, so the viewport already has its new size when the range is
    // recalculated.
    bool r = TWinControl::QtEvent(e, base);
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show) UpdateRange();
    return r;
}

// ---------------------------------------------------------------------------

void GrabToPng(TControl& control, const std::string& path) {
    QWidget* w = control.Widget();
    if (!w) throw std::runtime_error("The control has no widget");
    bool shownHere = false;
    // A hidden window is shown off screen, so that Qt lays it out before the grab. This works on
    // the widget directly and leaves the form's own visibility and OnShow alone.
    if (w->isWindow() && !w->isVisible()) {
        w->setAttribute(Qt::WA_DontShowOnScreen, true);
        w->show();
        shownHere = true;
    }
    // Delivers pending layout and update events, so the picture shows the current state.
    QCoreApplication::sendPostedEvents();
    QPixmap pm = w->grab();
    // Undone before the result is checked, so a failed save still leaves the window hidden as it
    // was.
    if (shownHere) {
        w->hide();
        w->setAttribute(Qt::WA_DontShowOnScreen, false);
    }
    if (pm.isNull() || !pm.save(QString::fromStdString(path), "PNG"))
        throw std::runtime_error("Cannot write the picture to " + path);
}

}  // namespace vcl
