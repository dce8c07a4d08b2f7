#pragma once
// TCefWebBrowser2623: a panel that shows a browser of the browser library
// (QNIBrowser2623), adopts the library's browser window as its child, keeps
// it sized to the panel and turns the browser's notifications into calls of
// its event callback. Pages call native code by navigating to the private
// scheme "corvane://"; such navigations are always cancelled, and handled
// only for pages of the allowed hosts (web/WebGuard.h).
//
// The library and the stand-alone browser program are taken only from
// <application folder>/CefLib/.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <browser/BrowserLib.h>
#include <browser/HtmlDocument.h>
#include <vcl/ExtCtrls.h>

#include "web/f_BrowsePluginIntf.h"

namespace web {

// ---- the private scheme ----
inline constexpr const char* kPrivateScheme = "corvane://";
inline constexpr const char* kOnlineServiceCode = "01004-02-02";
inline constexpr const char* kNoEventMarker = "NONEWebBrowserEvent";

enum class TPrivateCallKind {
    NotPrivate,  // an ordinary address
    CancelOnly,  // cancelled, nothing else ("windowcmd.", "qnportal/", CallFun without segments)
    HostFunc,    // OnlineService / CallFun: the host function runs later
    Sync,        // syncFun: the callback at once
    Posted,      // any other name: the callback later
};

struct TPrivateCall {
    TPrivateCallKind Kind = TPrivateCallKind::NotPrivate;
    std::string Name;                   // the call's name
    std::vector<std::string> Segments;  // the remaining path segments
};

// Classifies a navigation address (the "URL" item of OnBeforeNavigate2).
TPrivateCall ClassifyPrivateUrl(const std::string& url);
// The host function's parameter text: every segment after the first followed by ";".
std::string HostFuncParams(const std::vector<std::string>& segments);

// ---- the browser library ----
class EBrowserLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The address of a function of the browser library (by its Windows name,
// e.g. "QNIBrowser2623.dll"), loaded from <application folder>/CefLib/.
// Raises EBrowserLoadError with "<path>未找到！" or
// "<library>的函数<function>未找到！". Libraries stay loaded.
void* LoadBrowserFunction(const std::string& library, const std::string& function);

// ---- the stand-alone browser program ----
// The program's argument vector for a URL (blanks as "%20"); empty when the
// URL is not http or https.
std::vector<std::string> StandaloneBrowserArgs(const std::string& program, bool useIe, const std::string& url,
                                               const std::string& openParams);
// <application folder>/CefLib/QNBrowser2623.
std::string StandaloneBrowserProgram();

class TCefWebBrowser2623 : public vcl::TPanel, public IProcBrowserIntf {
public:
    explicit TCefWebBrowser2623(vcl::TComponent* AOwner);
    ~TCefWebBrowser2623() override;
    void BeforeDestruction() override;

    // IInterface: the component's life is its owner's; counting only counts.
    int32_t QueryInterface(const rtl::TGUID& iid, void** obj) override;
    int32_t AddRef() override { return -1; }
    int32_t Release() override { return -1; }
    // IProcBrowserIntf: 0 without a browser window; a webId below 1 means the
    // page that reported last.
    int32_t ExecuteJavaScript(int32_t webId, const std::string& script) override;

    // The document of the page shown (browser/HtmlDocument.h); none without
    // a browser window.
    rtl::ComPtr<browserlib::IHtmlDocument> Document();

    const std::string& Url() const { return FUrl; }
    void SetUrl(const std::string& value);

    bool bHideToolBar = false;
    uint8_t OpenMode = 1;
    uint8_t preOpenMode = 0;
    bool bHidePageControl = false;
    bool bUseIe = false;
    TWebBrowserEvent WebBrowserEvent;
    int32_t bHideWebBoarder = 0;
    std::function<void(vcl::TObject* Sender)> OnFreeEvent;
    std::string framecode = "A01";
    bool PopMax = false;
    bool bHideStatusBar = true;
    bool bHideHeadBar = true;
    bool bHideNativate = false;

    win::HWND BrowserWnd() const { return FBrowserWnd; }
    int32_t WebID() const { return FWebID; }
    win::DWORD LastActivity() const { return FLastActivity; }
    // The creation record as the properties fill it.
    std::vector<uint8_t> CreationRecord();

protected:
    void WndProc(vcl::TMessage& Message) override;
    void Resize() override;

private:
    struct TPendingCall {
        std::string Name;
        std::string Params;
        std::vector<std::string> Segments;
    };
    void EnsureBrowser();
    void SizeBrowser();
    win::LRESULT HandleBrowserEvent();
    void HandleWindowCommand(win::WPARAM command, win::LPARAM window);
    void HandleDeferredCall(uint32_t id);
    // The private-scheme part of an OnBeforeNavigate2; true when the event is
    // answered (it was a private-scheme address).
    bool HandlePrivateNavigation(std::string& params, bool& callbackDone);
    void PostCall(const std::string& name, const std::string& params, const std::vector<std::string>& segments);
    void UpdateWebId(const std::string& params);

    std::string FUrl;
    win::HWND FBrowserWnd = nullptr;
    std::vector<uint8_t> FBrowserInfo;
    bool FCreating = false;
    std::vector<std::string> FPathParts;
    int32_t FWebID = 0;
    win::DWORD FLastActivity = 0;
    std::map<uint32_t, TPendingCall> FPending;
    uint32_t FNextCall = 1;
};

// The factory: with a parent, a control aligned to the parent's client area
// (the caller sets Url); without one the stand-alone program is started and
// no control is returned.
TCefWebBrowser2623* CreateBrowserControl(vcl::TWinControl* parent, bool useIe, const std::string& url,
                                         const std::string& openParams, TWebBrowserEvent event,
                                         bool hidePageControl, bool hideHeadBar, bool hideNativate,
                                         bool hideStatusBar, bool hideToolBar, uint8_t openMode);

}  // namespace web
