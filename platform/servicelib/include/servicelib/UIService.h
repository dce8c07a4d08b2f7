#pragma once
// The UI service svrlib://servicelib/UIService.svr: message boxes, dialogs,
// the progress view, the wait window and the host's splash.
//
// Message and confirm boxes go through the host library (InfoMsgBox,
// ConfirmMsgBoxA), the one place tests answer them. The progress view and the
// wait window keep their state (shown, caption, maximum, position, prompt or
// text) and show it in the service's own windows, or through a hook that
// replaces them (tests set one). Folder, select and result-list dialogs are
// modal windows of the service (the folder dialog is the component layer's,
// behind its dialog seam), or go through a dialog hook that replaces them.
// Without a widget application nothing is shown and the dialogs are
// cancelled (folder: false; others: 0); so is a dialog asked for from a
// thread other than the application's.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <rtl/Interface.h>

namespace servicelib {

inline const rtl::TGUID IID_IUIService = {0x48E1C55B, 0x0026, 0x4FB0, {0x9D, 0xCB, 0x17, 0x41, 0x56, 0xFD, 0x2D, 0xF5}};
inline const rtl::TGUID IID_IProgressView = {0x48E1C55B, 0x0026, 0x4FB0, {0x9D, 0xCB, 0x17, 0x41, 0x56, 0xFD, 0x2D, 0xF6}};
inline const rtl::TGUID IID_IWaitWindow = {0x48E1C55B, 0x0026, 0x4FB0, {0x9D, 0xCB, 0x17, 0x41, 0x56, 0xFD, 0x2D, 0xF7}};

// Answers of the dialogs.
enum : int32_t { UI_YES = 1, UI_NO = 3, UI_CANCEL = 2 };

class IProgressView : public virtual rtl::IInterface {
public:
    // Shows with position 0 (and an empty prompt).
    virtual void Show(int max, const std::string& caption) = 0;
    // Shows a wait text with no bar (max 0).
    virtual void ShowText(const std::string& text) = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() = 0;
    virtual void SetPrompt(const std::string& prompt) = 0;
    virtual std::string Prompt() = 0;
    // Clamped to 0..Max when Max is above 0.
    virtual void SetPosition(int position) = 0;
    virtual int Position() = 0;
    virtual void SetMax(int max) = 0;
    virtual int Max() = 0;
    virtual std::string Caption() = 0;
};

class IWaitWindow : public virtual rtl::IInterface {
public:
    virtual void ShowText(const std::string& text) = 0;
    virtual void Close() = 0;
    virtual bool IsShown() = 0;
    virtual std::string Text() = 0;
};

// What a hook is told: the object whose state changed.
using TProgressViewHook = std::function<void(IProgressView* view)>;
using TWaitWindowHook = std::function<void(IWaitWindow* window)>;

// One dialog request for the dialog hook.
struct TUIDialogRequest {
    std::string kind;                 // "folder", "select", "resultlist", "resultlistfile"
    std::string title;                // caption or title
    std::string text;                 // information, result text or result file name
    std::vector<std::string> items;   // select: the items; resultlist: the buttons
    int item = -1;                    // select: the chosen item (in and out)
    std::string folder;               // folder: the chosen folder (out)
};
// Returns the answer: folder and select 1 chosen / 0 cancelled; result lists
// the number of the button pressed, from 1 (0 when closed).
using TUIDialogHook = std::function<int(TUIDialogRequest& request)>;

class IUIService : public virtual rtl::IInterface {
public:
    // Boxes with a caption.
    virtual void MessageBox(const std::string& text, const std::string& caption = "") = 0;
    virtual void InfoBox(const std::string& text, const std::string& caption = "") = 0;
    virtual void WarnBox(const std::string& text, const std::string& caption = "") = 0;
    virtual void ErrorBox(const std::string& text, const std::string& caption = "") = 0;
    // Yes/no question: true for yes.
    virtual bool ConfirmBox(const std::string& text, const std::string& caption = "") = 0;

    // Dialogs with a detail text (may be empty), rising severity.
    virtual void InfoDialog(const std::string& message, const std::string& detail = "") = 0;
    virtual void WarnDialog(const std::string& message, const std::string& detail = "") = 0;
    virtual void ErrorDialog(const std::string& message, const std::string& detail = "") = 0;
    virtual bool ConfirmDialogA(const std::string& message, const std::string& detail = "") = 0;  // true for yes
    virtual int ConfirmDialogB(const std::string& message, const std::string& detail = "") = 0;   // the host's answer
    virtual int ConfirmDialogC(const std::string& message, const std::string& detail = "") = 0;   // UI_YES or UI_NO

    virtual bool FolderDialog(const std::string& caption, std::string& folder) = 0;
    virtual int SelectDialog(const std::string& title, const std::string& information,
                             const std::vector<std::string>& items, int& item) = 0;
    virtual int ShowResultList(const std::string& resultText, const std::vector<std::string>& buttons,
                               const std::string& caption) = 0;
    virtual int ShowResultListFile(const std::string& fileName, const std::vector<std::string>& buttons,
                                   const std::string& caption) = 0;

    // The one progress view and wait window of the process.
    virtual rtl::ComPtr<IProgressView> ProgressView() = 0;
    virtual rtl::ComPtr<IWaitWindow> WaitWindow() = 0;

    // The host's splash (SplashStatus, ResumeSplashStatus, StopSplashStatus).
    virtual void ShowSplash(const std::string& text) = 0;
    virtual void ResumeSplash() = 0;
    virtual void StopSplash() = 0;

    // Hooks of the UI layer; an empty function removes one.
    virtual void SetProgressViewHook(TProgressViewHook hook) = 0;
    virtual void SetWaitWindowHook(TWaitWindowHook hook) = 0;
    virtual void SetDialogHook(TUIDialogHook hook) = 0;
};

}  // namespace servicelib
