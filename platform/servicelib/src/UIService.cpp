// The UI service: boxes through the host library; the progress view and the
// wait window keep their state and show in their own windows, or through the
// hook that replaces them; dialogs in their own windows or through a hook.

#include <algorithm>
#include <mutex>

#include <modulelib/ModuleLib.h>
#include <servicelib/UIService.h>

#include "Internal.h"
#include "UIWindows.h"

namespace servicelib {
namespace {

std::mutex& HookLock() {
    static std::mutex m;
    return m;
}
TProgressViewHook& ProgressHook() {
    static TProgressViewHook h;
    return h;
}
TWaitWindowHook& WaitHook() {
    static TWaitWindowHook h;
    return h;
}
TUIDialogHook& DialogHook() {
    static TUIDialogHook h;
    return h;
}

// Tells the hook, or without one the service's own window, of a change.
template <class Hook, class Arg>
void Tell(Hook& hook, Arg* arg, void (*window)(Arg*)) {
    Hook copy;
    {
        std::lock_guard g(HookLock());
        copy = hook;
    }
    try {
        if (copy) copy(arg);
        else window(arg);
    } catch (const std::exception& e) {
        detail::Log(std::string("[UIService] 显示出错：") + e.what());
    }
}

class ProgressViewImpl final : public rtl::TInterfaced<rtl::Implements<IProgressView, IID_IProgressView>> {
public:
    void Show(int max, const std::string& caption) override {
        shown_ = true;
        max_ = std::max(0, max);
        caption_ = caption;
        position_ = 0;
        prompt_.clear();
        Changed();
    }
    void ShowText(const std::string& text) override {
        shown_ = true;
        max_ = 0;
        position_ = 0;
        caption_.clear();
        prompt_ = text;
        Changed();
    }
    void Hide() override {
        if (!shown_) return;
        shown_ = false;
        Changed();
    }
    bool IsShown() override { return shown_; }
    void SetPrompt(const std::string& prompt) override {
        prompt_ = prompt;
        Changed();
    }
    std::string Prompt() override { return prompt_; }
    void SetPosition(int position) override {
        position_ = max_ > 0 ? std::clamp(position, 0, max_) : std::max(0, position);
        Changed();
    }
    int Position() override { return position_; }
    void SetMax(int max) override {
        max_ = std::max(0, max);
        if (max_ > 0) position_ = std::min(position_, max_);
        Changed();
    }
    int Max() override { return max_; }
    std::string Caption() override { return caption_; }

private:
    void Changed() { Tell(ProgressHook(), static_cast<IProgressView*>(this), &detail::ShowProgressWindow); }
    bool shown_ = false;
    int max_ = 0;
    int position_ = 0;
    std::string caption_;
    std::string prompt_;
};

class WaitWindowImpl final : public rtl::TInterfaced<rtl::Implements<IWaitWindow, IID_IWaitWindow>> {
public:
    void ShowText(const std::string& text) override {
        shown_ = true;
        text_ = text;
        Tell(WaitHook(), static_cast<IWaitWindow*>(this), &detail::ShowWaitWindow);
    }
    void Close() override {
        if (!shown_) return;
        shown_ = false;
        Tell(WaitHook(), static_cast<IWaitWindow*>(this), &detail::ShowWaitWindow);
    }
    bool IsShown() override { return shown_; }
    std::string Text() override { return text_; }

private:
    bool shown_ = false;
    std::string text_;
};

// The one progress view and wait window of the process.
rtl::ComPtr<IProgressView> TheProgressView() {
    static rtl::ComPtr<IProgressView> v(new ProgressViewImpl);
    return v;
}
rtl::ComPtr<IWaitWindow> TheWaitWindow() {
    static rtl::ComPtr<IWaitWindow> w(new WaitWindowImpl);
    return w;
}

std::string WithDetail(const std::string& message, const std::string& detail) {
    return detail.empty() ? message : message + "\r\n" + detail;
}

class UIServiceImpl final : public rtl::TInterfaced<rtl::Implements<IUIService, IID_IUIService>> {
public:
    void MessageBox(const std::string& text, const std::string& caption) override {
        modulelib::InfoMsgBox(text, caption.empty() ? "提示" : caption);
    }
    void InfoBox(const std::string& text, const std::string& caption) override {
        modulelib::InfoMsgBox(text, caption.empty() ? "提示" : caption);
    }
    void WarnBox(const std::string& text, const std::string& caption) override {
        modulelib::InfoMsgBox(text, caption.empty() ? "警告" : caption);
    }
    void ErrorBox(const std::string& text, const std::string& caption) override {
        modulelib::InfoMsgBox(text, caption.empty() ? "错误" : caption);
    }
    bool ConfirmBox(const std::string& text, const std::string& caption) override {
        return modulelib::ConfirmMsgBoxA(text, caption.empty() ? "确认" : caption, modulelib::kMbYesNo) ==
               modulelib::kIdYes;
    }
    void InfoDialog(const std::string& m, const std::string& d) override { modulelib::InfoMsgBox(WithDetail(m, d), "提示"); }
    void WarnDialog(const std::string& m, const std::string& d) override { modulelib::InfoMsgBox(WithDetail(m, d), "警告"); }
    void ErrorDialog(const std::string& m, const std::string& d) override { modulelib::InfoMsgBox(WithDetail(m, d), "错误"); }
    bool ConfirmDialogA(const std::string& m, const std::string& d) override {
        return modulelib::ConfirmMsgBoxA(WithDetail(m, d), "确认", modulelib::kMbYesNo) == modulelib::kIdYes;
    }
    int ConfirmDialogB(const std::string& m, const std::string& d) override {
        return modulelib::ConfirmMsgBoxA(WithDetail(m, d), "确认", modulelib::kMbYesNoCancel);
    }
    int ConfirmDialogC(const std::string& m, const std::string& d) override {
        return modulelib::ConfirmMsgBoxA(WithDetail(m, d), "确认", modulelib::kMbYesNo) == modulelib::kIdYes ? UI_YES
                                                                                                          : UI_NO;
    }
    bool FolderDialog(const std::string& caption, std::string& folder) override {
        TUIDialogRequest r;
        r.kind = "folder";
        r.title = caption;
        r.folder = folder;
        if (Ask(r) != 1 || r.folder.empty()) return false;
        folder = r.folder;
        return true;
    }
    int SelectDialog(const std::string& title, const std::string& information, const std::vector<std::string>& items,
                     int& item) override {
        TUIDialogRequest r;
        r.kind = "select";
        r.title = title;
        r.text = information;
        r.items = items;
        r.item = item;
        int answer = Ask(r);
        if (answer != 0) item = r.item;
        return answer;
    }
    int ShowResultList(const std::string& text, const std::vector<std::string>& buttons, const std::string& caption) override {
        TUIDialogRequest r;
        r.kind = "resultlist";
        r.title = caption;
        r.text = text;
        r.items = buttons;
        return Ask(r);
    }
    int ShowResultListFile(const std::string& file, const std::vector<std::string>& buttons, const std::string& caption) override {
        TUIDialogRequest r;
        r.kind = "resultlistfile";
        r.title = caption;
        r.text = file;
        r.items = buttons;
        return Ask(r);
    }
    rtl::ComPtr<IProgressView> ProgressView() override { return TheProgressView(); }
    rtl::ComPtr<IWaitWindow> WaitWindow() override { return TheWaitWindow(); }
    void ShowSplash(const std::string& text) override { modulelib::SplashStatus(text); }
    void ResumeSplash() override { modulelib::ResumeSplashStatus(); }
    void StopSplash() override { modulelib::StopSplashStatus(); }
    void SetProgressViewHook(TProgressViewHook hook) override {
        std::lock_guard g(HookLock());
        ProgressHook() = std::move(hook);
    }
    void SetWaitWindowHook(TWaitWindowHook hook) override {
        std::lock_guard g(HookLock());
        WaitHook() = std::move(hook);
    }
    void SetDialogHook(TUIDialogHook hook) override {
        std::lock_guard g(HookLock());
        DialogHook() = std::move(hook);
    }

private:
    static int Ask(TUIDialogRequest& r) {
        TUIDialogHook copy;
        {
            std::lock_guard g(HookLock());
            copy = DialogHook();
        }
        return copy ? copy(r) : detail::RunDialogWindow(r);
    }
};

}  // namespace

namespace detail {
rtl::ComPtr<rtl::IInterface> NewUIService() {
    return rtl::ComPtr<rtl::IInterface>(static_cast<IUIService*>(new UIServiceImpl));
}
}  // namespace detail
}  // namespace servicelib
