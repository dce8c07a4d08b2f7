#pragma once
// Forms (ShowModal/ModalResult, Close with CloseAction, KeyPreview, border,
// position, state), the application object and the screen; TScrollBox;
// grabbing a control to PNG; the modal driver for tests.

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

#include <functional>
#include <string>
#include <vector>

class QEventLoop;

namespace vcl {

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;
inline constexpr TModalResult mrClose = 11;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1u << 0, biMinimize = 1u << 1, biMaximize = 1u << 2, biHelp = 1u << 3 };
using TBorderIcons = unsigned;
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    void SetVisible(bool v) override;
    bool Showing() const override;
    void SetBounds(int l, int t, int w, int h) override;
    void SetParent(TWinControl* parent) override;
    // Docks the form into a window that is not a vcl control (the host's tab
    // area, given by its handle or widget); nullptr makes it a window again.
    // When Qt deletes that window, the form keeps living without a widget.
    void SetParentWindow(HWND parent);
    void SetParentWidget(QWidget* parent);
    QWidget* ParentWidget() const;
    bool Docked() const { return FParent != nullptr || !FParentWidget.isNull(); }

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle v);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons v);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition v);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle v);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState v);
    bool AlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool v);
    int AlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(int v);

    bool KeyPreview = false;
    bool Scaled = false;

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult r);
    // Shows the form modally; returns when ModalResult becomes non-zero or the
    // form closes. Nested calls unwind in order.
    virtual TModalResult ShowModal();
    bool Modal() const { return FModalLoop != nullptr; }
    // OnCloseQuery, then OnClose with the action (caHide by default, caFree
    // frees after the handler returns, later from the event loop).
    void Close();
    bool CloseQuery();
    void Release();
    void BringToFront();
    void SetFocus() override;
    bool Active() const;
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* c);

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Clicks the first showing, enabled control that wants the key; true when one did.
    bool DialogKey(uint16_t vk);
    // Moves the window with the pointer (WM_SYSCOMMAND SC_MOVE); counted for tests.
    virtual void StartSystemMove();
    int SystemMoveRequests() const { return FSystemMoves; }

    // Sees keys before the focused control when KeyPreview is on.
    bool PreviewKeyDown(uint16_t& key, TShiftState shift);
    bool PreviewKeyUp(uint16_t& key, TShiftState shift);
    bool PreviewKeyPress(char32_t& key);

protected:
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoClose(TCloseAction& action);
    bool QtEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;
    void DefaultHandler(TMessage& Message) override;
    void ApplyWindowFlags();
    void PlaceOnShow();

    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
    TPosition FPosition = TPosition::poDesigned;
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    TWindowState FWindowState = TWindowState::wsNormal;
    bool FAlphaBlend = false;
    int FAlphaBlendValue = 255;
    TModalResult FModalResult = mrNone;
    QEventLoop* FModalLoop = nullptr;
    bool FClosing = false;
    bool FFreePending = false;
    bool FShownOnce = false;
    QPointer<QWidget> FParentWidget;
    int FSystemMoves = 0;
    TRect FRestoreBounds;
    std::vector<QPointer<QWidget>> FDisabledWindows;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// The form holding c (the form itself for a form).
TCustomForm* GetParentForm(const TControl* c);

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    HWND Handle();
    // Runs the pending messages; does nothing off the application's thread.
    void ProcessMessages();
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* f);
    std::string Title;
    std::string ExeName() const;
    // Exceptions out of event handlers land here when assigned (else in the log).
    TExceptionEvent OnException;
    void HandleException(TObject* sender, const std::exception_ptr& e);
    bool Terminated() const { return FTerminated; }
    void Terminate();

    // Whether one of the application's windows is active.
    bool Active() const { return FActive; }
    // The application gained or lost the activation (from Qt's application
    // state; tests call it): OnActivate / OnDeactivate here and on every
    // TApplicationEvents.
    void ActiveChanged(bool active);
    // Minimises the main form / restores it (also when the window system
    // minimised or restored it): OnMinimize / OnRestore.
    void Minimize();
    void Restore();
    bool Minimized() const { return FMinimized; }
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;

protected:
    void Notification(TComponent* c, TOperation op) override;

private:
    friend class TCustomForm;
    // A form's window was minimised or restored by the window system.
    void FormStateChanged(TCustomForm* f, bool minimized);
    void FireEvents(TNotifyEvent TApplication::*own, int which);
    HWND FHandle = nullptr;
    TCustomForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FActive = false;
    bool FMinimized = false;
};

// A message as the application's message loop sees it.
struct TMsg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    TPoint pt;  // screen position of the pointer
};

// Application-wide events: OnMessage sees key and mouse input (key down/up,
// button down/up, wheel) for every window of the application before the
// control does; Handled = true keeps it from the control.
class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* AOwner);
    ~TApplicationEvents() override;
    std::function<void(TMsg& Msg, bool& Handled)> OnMessage;
    TExceptionEvent OnException;
    // As the application's own events of these names.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
};

class TScreen {
public:
    TRect WorkAreaRect() const;
    int WorkAreaWidth() const { return WorkAreaRect().Width(); }
    int WorkAreaHeight() const { return WorkAreaRect().Height(); }
    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return 96; }
    // crDefault restores the normal cursor.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor c);
    int FormCount() const;
    TCustomForm* Forms(int i) const;
    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const;

private:
    TCursor FCursor = crDefault;
};

TApplication& Application();
TScreen& Screen();

// Disables every enabled top-level window except `except`; Enable restores
// only those it disabled.
class TTaskWindowList {
public:
    explicit TTaskWindowList(QWidget* except);
    ~TTaskWindowList();
    void Restore();

private:
    std::vector<QPointer<QWidget>> FDisabled;
};

class TScrollBox;

// One scroll bar of a scroll box. With AutoScroll the range is what the
// children need; otherwise it is Range. A hidden bar still scrolls (messages,
// Position), it is only not shown.
class TControlScrollBar {
public:
    int Range() const;
    void SetRange(int v);
    int Position() const;
    void SetPosition(int v);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    // Pixels of a line step (SB_LINEUP/SB_LINEDOWN).
    int Increment = 8;
    // Shown now: visible and the range exceeds the client extent.
    bool IsScrollBarVisible() const;
    TScrollBarKind Kind() const { return FKind; }

private:
    friend class TScrollBox;
    TControlScrollBar(TScrollBox* box, TScrollBarKind kind) : FBox(box), FKind(kind) {}
    TScrollBox* FBox;
    TScrollBarKind FKind;
    int FRange = 0;
    bool FVisible = true;
};

// A scrolling container. WM_HSCROLL / WM_VSCROLL sent to it scroll by line
// (Increment), page (the client extent), to a position (SB_THUMBPOSITION /
// SB_THUMBTRACK with the position in the high word), or to the top/bottom.
class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool v);
    TControlScrollBar& HorzScrollBar() { return FHorz; }
    TControlScrollBar& VertScrollBar() { return FVert; }
    void SetHorzScrollBarVisible(bool v) { FHorz.SetVisible(v); }
    void SetVertScrollBarVisible(bool v) { FVert.SetVisible(v); }
    void ScrollInView(TControl* c);
    int HorzPosition() const;
    int VertPosition() const;

protected:
    friend class TControlScrollBar;
    QWidget* ChildHost() const override;
    bool QtEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;
    void DefaultHandler(TMessage& Message) override;
    void AlignControls(TRect& rect) override;
    void UpdateRange();
    QWidget* FInner = nullptr;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FAutoScroll = true;
    TControlScrollBar FHorz{this, TScrollBarKind::sbHorizontal};
    TControlScrollBar FVert{this, TScrollBarKind::sbVertical};
};

// Renders the control (a form with all its children) to a PNG file; throws
// std::runtime_error when the file cannot be written.
void GrabToPng(TControl& control, const std::string& path);

namespace testing {
// Runs `action` once, as soon as the next form shown modally is up. The
// action may find components by name, type, click, press keys and set
// ModalResult or close the form. A form the action leaves open is cancelled
// (mrCancel), so that a test never waits.
void WhenModalShown(std::function<void(TCustomForm& form)> action);
// Actions still waiting for a modal form.
int PendingModalActions();
void ClearModalActions();
}  // namespace testing

}  // namespace vcl
