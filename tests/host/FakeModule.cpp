// A stand-in main-view module for the host's tests: the frame exports with
// the module's signatures, a home page, one registered menu function
// ("B1001-03", and "B1001-05" which asks modally first) and the message box of an unregistered code. Built without
// FAKE_FULL it lacks ShowMenuView, FreeDLLProc_MainView and FreeDLLProc.

#include <string>

#include <QWidget>

#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class TFakePage : public vcl::TForm {
public:
    TFakePage(vcl::TComponent* owner, const std::string& caption) : vcl::TForm(owner) {
        SetCaption(caption);
        OnClose = [](vcl::TObject*, vcl::TCloseAction& a) { a = vcl::TCloseAction::caFree; };
    }
};

int g_inits = 0;

}  // namespace

FAKE_EXPORT bool InitSubApp(win::HWND, intptr_t) {
    ++g_inits;
    return true;
}

FAKE_EXPORT bool ShowFrmView(win::HWND, vcl::TWinControl* parent, char** params) {
    auto* home = vcl::Create<TFakePage>(&vcl::Application(), "首页");
    modulelib::ModuleFormShowProc(parent, home, params && *params ? *params : "", 0, 0, 0, 1);
    return true;
}

#ifdef FAKE_FULL
FAKE_EXPORT bool ShowMenuView(win::HWND, vcl::TWinControl* parent, char** params) {
    const std::string code = modulelib::GetCurFuncCode();
    if (code == "B1001-01") {
        modulelib::CloseALLOtherForm("B1001-01");
        return true;
    }
    if (code == "B1001-05") {
        // Asks something modally before its page comes.
        auto* ask = vcl::Create<vcl::TForm>(&vcl::Application());
        ask->SetCaption("确认");
        ask->ShowModal();
        ask->Free();
    } else if (code != "B1001-03") {
        modulelib::InfoMsgBox("[" + code + "]功能点对应的窗口未找到，请联系服务商！");
        return false;
    }
    auto* page = vcl::Create<TFakePage>(&vcl::Application(), code == "B1001-03" ? "打印" : "税负设置");
    modulelib::ModuleFormShowProc(parent, page, params && *params ? *params : "", 0, 0, 0, 1);
    return true;
}

FAKE_EXPORT bool FreeDLLProc_MainView(intptr_t, intptr_t) { return true; }
FAKE_EXPORT bool FreeDLLProc(intptr_t, intptr_t) { return g_inits == 1; }
#endif
