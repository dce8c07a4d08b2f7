// The host program's browser views on Qt WebEngine: the library
// libkshostbrowser.so, which the host program loads on its first page
// (host/HostBrowser.h), so that a start without pages never loads WebEngine.

#include <string>

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <browser/BrowserIntf.h>
#include <browser/BrowserLib.h>
#include <browser/WebView.h>
#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <vcl/Controls.h>

namespace kshost {

namespace {

// The sender handed to the event callback.
class TBrowserSender : public rtl::TInterfaced<rtl::Implements<browserlib::IProcBrowserIntf, browserlib::IID_IProcBrowserIntf>> {
public:
    explicit TBrowserSender(browserlib::WebView* view) : view_(view) {}
    int32_t ExecuteJavaScript(int32_t webId, const std::string& script) override {
        return view_ && view_->RunScript(webId, script) ? 1 : 0;
    }

private:
    QPointer<browserlib::WebView> view_;
};

// Keeps the view the size of its panel.
class TFollowParent : public QObject {
public:
    TFollowParent(QWidget* parent, QWidget* view) : QObject(view), view_(view) { parent->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize && view_) view_->setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

private:
    QPointer<QWidget> view_;
};

browserlib::WebView* ShowIn(vcl::TWinControl* parent, const std::string& url) {
    QWidget* host = parent ? parent->Widget() : nullptr;
    if (!host) return nullptr;
    auto* view = new browserlib::WebView(host);
    new TFollowParent(host, view);
    view->setGeometry(host->rect());
    view->show();
    view->Open(url);
    return view;
}

}  // namespace

}  // namespace kshost

#define KS_BROWSER_EXPORT extern "C" __attribute__((visibility("default")))

// ModuleWebShow: the page in the panel.
KS_BROWSER_EXPORT bool KsHostBrowserShow(void* parent, const char* url) {
    try {
        return kshost::ShowIn(static_cast<vcl::TWinControl*>(parent), url ? url : "") != nullptr;
    } catch (const std::exception& e) {
        modulelib::WriteLog(std::string("ModuleWebShow failed: ") + e.what());
    } catch (...) {
        modulelib::WriteLog("ModuleWebShow failed");
    }
    return false;
}

// IncMultiProcWebBrowser: the page in the panel, its events to the callback.
KS_BROWSER_EXPORT bool KsHostBrowserOpen(void* parent, const char* url, bool /*useIE*/, const char* /*params*/,
                                       void* eventCode, void* eventData) {
    try {
        browserlib::WebView* view = kshost::ShowIn(static_cast<vcl::TWinControl*>(parent), url ? url : "");
        if (!view) return false;
        if (eventCode) {
            auto proc = reinterpret_cast<browserlib::TWebBrowserEventProc>(eventCode);
            rtl::ComPtr<kshost::TBrowserSender> sender(new kshost::TBrowserSender(view));
            view->OnEvent = [proc, eventData, sender](int32_t code, const std::string& name, std::string& params) {
                proc(eventData, static_cast<browserlib::IProcBrowserIntf*>(sender.get()), code, &params, name.c_str());
            };
        }
        return true;
    } catch (const std::exception& e) {
        modulelib::WriteLog(std::string("IncMultiProcWebBrowser failed: ") + e.what());
        return false;
    } catch (...) {
        modulelib::WriteLog("IncMultiProcWebBrowser failed");
        return false;
    }
}
