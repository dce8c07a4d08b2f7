#include "frame/f_MainViewObject.h"

#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>
#include <rtl/Clock.h>

#include "frame/ServiceLib.h"

namespace frame {

namespace {

constexpr int kMessageListKind = 389;

bool Flag(servicelib::ISuperObject* params, const char* name) { return params && params->B(name); }

std::string Text(servicelib::ISuperObject* params, const char* name) { return params ? params->S(name) : ""; }

TMainViewObject* gObject = nullptr;

}  // namespace

TMainViewObject::TMainViewObject() = default;

TMainViewObject::~TMainViewObject() {
    if (listening_) RemoveLogListener(this);
}

void TMainViewObject::ShowNativeProgress(servicelib::ISuperObject* params) {
    auto view = UIService()->ProgressView();
    if (!view) return;
    if (Flag(params, "show"))
        view->Show(static_cast<int>(params->I("max")), "进度");
    else
        view->Hide();
}

void TMainViewObject::NotifyNativeProgress(servicelib::ISuperObject* params) {
    auto view = UIService()->ProgressView();
    if (!view || !params) return;
    view->SetPrompt(params->S("prompt"));
    view->SetPosition(static_cast<int>(params->I("pos")));
}

void TMainViewObject::ShowSplash(servicelib::ISuperObject* params) {
    if (Flag(params, "show"))
        UIService()->ShowSplash(Text(params, "prompt"));
    else
        UIService()->StopSplash();
}

void TMainViewObject::ResumeSplash(servicelib::ISuperObject*) { UIService()->ResumeSplash(); }

void TMainViewObject::StopSplash(servicelib::ISuperObject*) { UIService()->StopSplash(); }

void TMainViewObject::ApplicationProcessMessages(servicelib::ISuperObject*) { vcl::Application().ProcessMessages(); }

bool TMainViewObject::RegisterLogListener() {
    if (listening_) return true;
    listening_ = AddLogListener(this);
    if (!listening_) LogInfo("日志组件不接受消息监听，未注册。", "TMainViewObject");
    return listening_;
}

rtl::ComPtr<servicelib::INamedStringList> TMainViewObject::Messages() {
    if (!messages_) {
        messages_ = ListService()->NewNamedList(kMessageListKind);
        messages_->SetOptions(servicelib::NL_CASESENSITIVE | servicelib::NL_DUPLICATES);
    }
    return messages_;
}

void TMainViewObject::OnLogMessage(int level, const std::string& text, const std::string& source) {
    if (level != kLogMessage) return;
    try {
        auto list = Messages();
        while (list->Count() >= kMessageCapacity) list->Delete(0);
        list->Add(std::to_string(nextEntry_++), {text, source, rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", rtl::Now())});
    } catch (...) {
        // a listener never throws back into the logging component
    }
}

TMainViewObject& MainViewObject() {
    if (!gObject) gObject = new TMainViewObject();
    return *gObject;
}

void FreeMainViewObject() {
    delete gObject;
    gObject = nullptr;
}

}  // namespace frame
