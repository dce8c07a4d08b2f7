#include "frame/f_MainViewObject.h"

#include <QCoreApplication>
#include <QThread>

#include <modulelib/ModuleLib.h>

#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"

namespace frame {

namespace {

bool Flag(servicelib::ISuperObject* params, const char* name) { return params && params->B(name); }

std::string Text(servicelib::ISuperObject* params, const char* name) { return params ? params->S(name) : ""; }

}  // namespace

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

void TMainViewObject::ApplicationProcessMessages(servicelib::ISuperObject*) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) QCoreApplication::processEvents();
}

void TMainViewObject::RegisterLogListener() {
    LogInfo("日志组件的消息监听功能不可用，未注册。", "TMainViewObject");
}

TMainViewObject& MainViewObject() {
    static TMainViewObject object;
    return object;
}

}  // namespace frame
