#pragma once
// Tfrm_Custom: the root of every full-page form of the module. It makes a
// module form behave as a page of the host main frame: it takes over the host
// skin, reads the host context once at creation, keeps the host's main window
// drawn active, reports the form's destruction, forwards the help key, sets
// the input method when a skinned edit gains focus, and runs creation,
// destruction and modal showing on the main thread when a worker asks.
//
// Creating a page form: Tfrm_Custom::Create<T>(owner) from any thread (a
// worker's request goes through message 1366 to the host main frame). The
// constructor itself refuses to run off the main thread, so no widget is ever
// made on a worker. Descendants override FormCreate / FormDestroy / FormClose /
// FormKeyDown and call the base handler first; they do not reassign OnCreate,
// OnDestroy, OnClose or OnKeyDown.

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include <vcl/ComCtrls.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/ImgList.h>
#include <win/Windows.h>
#include <xphollin/XPHollin.h>

#include "frame/GlobalSettings.h"

namespace modulelib {
struct TSubAppInfo;
struct TFuncTabInfo;
struct TParamList;
}  // namespace modulelib

namespace controls {

// Messages between a module form and the host main frame.
inline constexpr win::UINT kMsgHostCloseForm = 1280;     // host -> form: close yourself
inline constexpr win::UINT kMsgHelpKey = 1296;           // form -> host: F1 pressed
inline constexpr win::ULONG_PTR kCopyDataFormDestroyed = 1302;  // WM_COPYDATA code
inline constexpr win::UINT kMsgSkinChanged = 1303;       // host -> form
inline constexpr win::ULONG_PTR kCopyDataPageState = 1329;      // WM_COPYDATA code: "max"/"reset"
inline constexpr win::UINT kMsgHostNotify = 1334;        // host -> form
inline constexpr win::UINT kMsgHostPage = 1335;          // host -> form: lParam = TFuncTabInfo*
inline constexpr win::UINT kMsgRunOnMainThread = frame::kMsgRunOnMainThread;  // form -> host: run a call on the main thread

// The common user parameter that names the preferred input method.
inline constexpr const char* kImeSection = "RunParameter";
inline constexpr const char* kImeKey = "SysIME";
inline constexpr const char* kImeUnset = "-请选择-";
inline constexpr const char* kImeEnglish = "英语";

// Raised when a worker thread asks for a step that only the main thread may
// run and there is no host main frame to carry the request.
class EMainThreadUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window that receives the forms' notices (frame::MainFrameWindow): the
// host's main-frame handle, else the window of class "Tfrm_MainFrame";
// nullptr when neither exists.
win::HWND HostMainFrame();
// Sends a message to HostMainFrame(); 0 when there is none (nothing is sent).
win::LRESULT SendToHostMainFrame(win::UINT msg, win::WPARAM wParam = 0, win::LPARAM lParam = 0);
// WM_COPYDATA to HostMainFrame(): wParam = the module application's window,
// dwData = code, the text as GBK with its terminator (cbData counts it).
// Returns false when there is no main frame.
bool SendCopyDataToHost(win::ULONG_PTR code, const std::string& text);

// Runs `step` on the main thread: directly when called there, otherwise
// through message 1366 to the host main frame, waiting for it to finish.
// An exception of the step is rethrown on the calling thread. Without a main
// frame (or when the frame did not run the call) it throws
// EMainThreadUnavailable naming `what`, and the step has not run.
void RunOnMainThread(const char* what, const std::function<void()>& step);

// A form's Free and its (virtual) ShowModal run on the main thread, for the
// form bases' Destroy and a worker's ShowModal. When a worker's request cannot
// be carried it is logged with the form's class name: FreeOnMainThread then
// returns false (the form stays intact) and ShowModalOnMainThread returns
// mrNone (nothing shown).
bool FreeOnMainThread(vcl::TForm& form);
vcl::TModalResult ShowModalOnMainThread(vcl::TForm& form);

// The host context a module form reads once at creation.
struct THostContext {
    win::HWND AppHandle = nullptr;
    win::HWND MainFrameHandle = nullptr;
    std::string AppPath;
    std::string SubAppPath;
    std::string SubAppCode;
    std::string CurFuncCode;
    const modulelib::TSubAppInfo* SubAppInfo = nullptr;  // none without a current code
    int32_t SubAppInfoValue = 0;                           // that record's SubAppInfoValue, else 0
    modulelib::TParamList* UserInfoVO = nullptr;
    modulelib::TParamList* CompanyInfoVO = nullptr;
    // Reads every field above from the host library.
    void ReadHostContext();
};

// The input-method rule for the skinned edits of a form: every skinned edit
// owned by `form` without an OnEnter of its own gets the rule as OnEnter
// (the form's input-method name is cleared for every skinned edit found).
void InstallEditImeHook(vcl::TForm& form);
// The rule itself, run when a hooked edit gains focus: adjusts the form's
// ImeMode/ImeName.
void EditEnterIme(vcl::TForm& form, vcl::TObject* Sender);

class Tfrm_Custom : public vcl::TForm, public THostContext {
public:
    explicit Tfrm_Custom(vcl::TComponent* AOwner);
    ~Tfrm_Custom() override;

    // Creates a page form with two-phase creation (OnCreate after the
    // constructor). From a worker thread the whole creation runs on the main
    // thread through message 1366; with no main frame it throws
    // EMainThreadUnavailable and nothing has been built.
    template <class T, class... A>
    static T* Create(vcl::TComponent* AOwner, A&&... args) {
        static_assert(std::is_base_of_v<Tfrm_Custom, T>);
        if (win::IsMainThread()) return vcl::Create<T>(AOwner, std::forward<A>(args)...);
        T* made = nullptr;
        RunOnMainThread("Create", [&] { made = vcl::Create<T>(AOwner, std::forward<A>(args)...); });
        return made;
    }
    // Frees the form, on the main thread (marshalled from a worker). From a
    // worker without a main frame the request is refused (logged, the form
    // stays intact) and false is returned.
    bool Destroy();
    // From a worker the modal showing runs on the main thread and its result
    // is returned; without a main frame the request is refused (logged) and
    // mrNone is returned.
    vcl::TModalResult ShowModal() override;
    void WndProc(vcl::TMessage& Message) override;

    // Host skin: font charset/size/colour, form colour, tool-bar colour, then
    // the host skins the skinned controls.
    virtual void ApplySkin();
    // Message 1334 from the host; nothing here.
    virtual void HostNotify() {}

    // The identity reported with the destroy notice: the address of the form
    // as a TForm* (the pointer the host was handed by ModuleFormShowProc),
    // as a decimal integer.
    intptr_t FormIdentity() const;

    // Input-method rule: hooks every skinned edit owned by the form that has
    // no OnEnter of its own (clearing the form's input-method name for every
    // skinned edit found).
    void InstallEditImeHook();
    // OnEnter of hooked edits: adjusts the form's ImeMode/ImeName.
    void EditEnterIme(vcl::TObject* Sender);

    // Components of the resource.
    vcl::TShape* Shape1 = nullptr;
    vcl::TToolBar* ModuleToolbar = nullptr;
    vcl::TImageList* ImageList1 = nullptr;

    // The host's record of this page, handed over by message 1335 (nil until
    // then); the host keeps it alive while the page lives, and FormDestroy
    // clears its FormAlive flag.
    modulelib::TFuncTabInfo* HostPage = nullptr;
    // Host context (THostContext), read once in FormCreate; descendants read
    // those fields instead of asking the host again. FuncCode is CurFuncCode
    // at creation.
    std::string FuncCode;
    vcl::TForm* CurParentForm = nullptr;
    vcl::TForm* MainFrameParentForm = nullptr;

protected:
    virtual void FormCreate(vcl::TObject* Sender);
    virtual void FormDestroy(vcl::TObject* Sender);
    virtual void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    virtual void FormKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    // WM_ACTIVATE: on activation tells the host main frame to keep its caption active.
    void WMActivate(vcl::TMessage& Message);
};

}  // namespace controls
