#pragma once
// A browser view on Qt WebEngine, as the browser library's windows, the host
// program's browser and the stand-alone browser program show it.
//
// Each view has one page with a WebID (a number above 0, unique in the
// process). The page reports its navigations, loads, close requests and title
// changes to OnEvent with a parameter string (see BrowserLib.h for the
// items); a handler that sets "Cancel=1" on a navigation stops it. Pages
// reach the native functions of the loaded modules through the object
// window.corvane (a promise window.corvaneReady resolves to it):
//   corvane.invoke(name, ...args)      -> promise of {code, result}
//   corvane.invokeAsync(name, ...args) -> promise of {code}; the call runs later
//   corvane.windowCommand(n)           -> 1 minimise, 2 maximise, 3 close
//   corvane.domEvent(slot, name)       -> a hooked event slot fired (browser/HtmlDocument.h)
// Pages live in an off-the-record profile: nothing is stored on disk.
//
// Before the application object exists, a program that shows views sets
// Qt::AA_ShareOpenGLContexts (PrepareApplication does).

#include <cstdint>
#include <functional>
#include <string>

#include <QWebEngineView>

#include "browser/HtmlDocument.h"

namespace browserlib {

// Sets what WebEngine needs before the QApplication is made.
void PrepareApplication();

class WebPage;

class WebView : public QWebEngineView {
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    int32_t WebID() const;
    // Loads the address (nothing for an empty one).
    void Open(const std::string& url);
    // Hands the script to the page when webId is this page's (below 1: this
    // page); false otherwise.
    bool RunScript(int32_t webId, const std::string& script);
    // The page's document (browser/HtmlDocument.h).
    rtl::ComPtr<IHtmlDocument> Document() const;

    // Page notifications (code, name, parameter string the handler may change).
    std::function<void(int32_t code, const std::string& name, std::string& params)> OnEvent;
    // The page asked for a window command (kCmdMinimize...).
    std::function<void(int command)> OnWindowCommand;
    // The user turned to the page (focus came into the view).
    std::function<void()> OnActivate;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    friend class WebPage;
    WebPage* page_ = nullptr;
};

// Runs script in the page webId when it exists and still shows origin
// (scheme://host:port); false otherwise. Main thread only.
bool RunScriptInPage(int32_t webId, const std::string& origin, const std::string& script);
// scheme://host:port of an address ("" for one without a host).
std::string OriginOf(const std::string& url);

// A parameter-string item "name=value;" with "=" and ";" of the value
// written "&eq%" and "&lim%".
std::string ParamItem(const std::string& name, const std::string& value);
// The decoded value of the first item of name (names without regard to case).
std::string ParamValue(const std::string& params, const std::string& name);

}  // namespace browserlib
