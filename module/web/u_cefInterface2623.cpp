#include "web/u_cefInterface2623.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/Library.h>
#include <win/Process.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/LibraryLoader.h"
#include "frame/ParamStrings.h"
#include "web/WebGuard.h"

namespace web {

namespace fs = std::filesystem;
using namespace browserlib;

namespace {

constexpr std::size_t kHostFuncBufferCapacity = 5000;

uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

std::vector<std::string> SplitSegments(const std::string& rest) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        std::string seg = rest.substr(start, end - start);
        if (!rtl::Trim(seg).empty()) out.push_back(seg);
        start = end + 1;
    }
    return out;
}

bool TakePrefix(std::string& rest, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (rest.size() < n || !rtl::SameText(rest.substr(0, n), prefix)) return false;
    rest.erase(0, n);
    return true;
}

std::string JoinSegments(const std::vector<std::string>& segments) {
    std::string out;
    for (std::size_t i = 0; i < segments.size(); ++i) out += (i ? "/" : "") + segments[i];
    return out;
}

// The browser library's entry points, resolved once for the module.
struct TBrowserFunctions {
    TCreateWebbrowser Create = nullptr;
    TOpenUrlEx OpenUrl = nullptr;
    TExecuteJavaScript Execute = nullptr;
    TGetPProcData ProcData = nullptr;
    TGetHtmlDocument Document = nullptr;
};

// The entry points of the library in the current application folder.
const TBrowserFunctions& BrowserFunctions() {
    static TBrowserFunctions fns;
    static std::string forApp;
    if (!fns.ProcData || forApp != modulelib::GetAppPath()) {
        TBrowserFunctions f;
        f.Create = reinterpret_cast<TCreateWebbrowser>(LoadBrowserFunction(kLibraryName, "CreateWebbrowser"));
        f.OpenUrl = reinterpret_cast<TOpenUrlEx>(LoadBrowserFunction(kLibraryName, "OpenUrlEx"));
        f.Execute = reinterpret_cast<TExecuteJavaScript>(LoadBrowserFunction(kLibraryName, "ExecuteJavaScript"));
        f.ProcData = reinterpret_cast<TGetPProcData>(LoadBrowserFunction(kLibraryName, "getPProcData"));
        f.Document = reinterpret_cast<TGetHtmlDocument>(LoadBrowserFunction(kLibraryName, kGetHtmlDocumentEntry));
        fns = f;
        forApp = modulelib::GetAppPath();
    }
    return fns;
}

}  // namespace

// ---- the private scheme ----

TPrivateCall ClassifyPrivateUrl(const std::string& url) {
    TPrivateCall call;
    std::string rest = url + "/";
    if (!TakePrefix(rest, kPrivateScheme)) return call;
    if (TakePrefix(rest, "OnlineService/")) {
        call.Kind = TPrivateCallKind::HostFunc;
        call.Name = "OnlineService";
        call.Segments = SplitSegments(rest);
        call.Segments.insert(call.Segments.begin(), kOnlineServiceCode);
    } else if (TakePrefix(rest, "CallFun/")) {
        call.Name = "CallFun";
        call.Segments = SplitSegments(rest);
        call.Kind = call.Segments.empty() ? TPrivateCallKind::CancelOnly : TPrivateCallKind::HostFunc;
    } else if (TakePrefix(rest, "windowcmd.") || TakePrefix(rest, "qnportal/")) {
        call.Kind = TPrivateCallKind::CancelOnly;
    } else {
        call.Kind = TakePrefix(rest, "syncFun/") ? TPrivateCallKind::Sync : TPrivateCallKind::Posted;
        call.Segments = SplitSegments(rest);
        if (!call.Segments.empty()) {
            call.Name = call.Segments.front();
            call.Segments.erase(call.Segments.begin());
        }
    }
    return call;
}

std::string HostFuncParams(const std::vector<std::string>& segments) {
    std::string out;
    for (std::size_t i = 1; i < segments.size(); ++i) out += segments[i] + ";";
    return out;
}

// ---- the browser library and program ----

void* LoadBrowserFunction(const std::string& library, const std::string& function) {
    static std::mutex mutex;
    static std::map<std::string, void*> handles;
    std::lock_guard<std::mutex> lock(mutex);
    const std::string path = modulelib::GetAppPath() + "CefLib/" + win::LibraryFileName(library);
    void*& handle = handles[path];
    if (!handle) {
        handle = fs::exists(path) ? frame::LoadModuleLibrary(path) : nullptr;
        if (!handle) {
            if (!fs::exists(path)) throw EBrowserLoadError(path + "未找到！");
            throw EBrowserLoadError(path + "未找到！" + frame::LastLoadError());
        }
    }
    void* fn = frame::ModuleLibrarySymbol(handle, function.c_str());
    if (!fn) throw EBrowserLoadError(library + "的函数" + function + "未找到！");
    return fn;
}

std::string StandaloneBrowserProgram() {
    return modulelib::GetAppPath() + "CefLib/" + kProgramName;
}

std::vector<std::string> StandaloneBrowserArgs(const std::string& program, bool useIe, const std::string& url,
                                               const std::string& openParams) {
    if (!rtl::StartsText("http://", url) && !rtl::StartsText("https://", url)) return {};
    return {program, useIe ? "IE" : "CEF", frame::ReplaceText(url, " ", "%20", true), openParams};
}

TCefWebBrowser2623* CreateBrowserControl(vcl::TWinControl* parent, bool useIe, const std::string& url,
                                         const std::string& openParams, TWebBrowserEvent event,
                                         bool hidePageControl, bool hideHeadBar, bool hideNativate,
                                         bool hideStatusBar, bool hideToolBar, uint8_t openMode) {
    if (parent) {
        auto* c = vcl::Create<TCefWebBrowser2623>(parent);
        c->SetParent(parent);
        c->SetAlign(vcl::TAlign::alClient);
        c->bHidePageControl = hidePageControl;
        c->bHideHeadBar = hideHeadBar;
        c->bHideNativate = hideNativate;
        c->bHideStatusBar = hideStatusBar;
        c->bHideToolBar = hideToolBar;
        c->bUseIe = useIe;
        c->OpenMode = openMode;
        c->bHideWebBoarder = rtl::StrToIntDef(frame::GetParamValue(openParams, "HideWebBoarder"), 0);
        c->WebBrowserEvent = std::move(event);
        c->framecode = frame::GetParamValue(openParams, "framecode");
        c->PopMax = frame::GetParamValue(openParams, "popURLMax") == "1";
        return c;
    }
    const std::string program = StandaloneBrowserProgram();
    const auto args = StandaloneBrowserArgs(program, useIe, url, openParams);
    if (args.empty()) {
        frame::ErrorLog("[CreateBrowserControl]只打开 http/https 地址：" + UrlForLog(url));
        return nullptr;
    }
    if (!frame::IsPathInsideAppFolder(program) || !fs::exists(program)) {
        frame::OutputDebugText(program + "未找到！");
        return nullptr;
    }
    win::ProcessOptions options;
    options.workingDirectory = fs::path(program).parent_path().string();
    auto process = win::Process::Start(args, options);
    if (!process) {
        frame::OutputDebugText(win::GetLastErrorText());
        return nullptr;
    }
    if (frame::GetParamValue(openParams, "WaitProcess") == "1") {
        if (process->Wait(win::INFINITE) != win::WAIT_OBJECT_0 || process->ExitCode() != 0)
            frame::OutputDebugText(program + " 结束码 " + std::to_string(process->ExitCode()));
    }
    return nullptr;
}

// ---- the control ----

TCefWebBrowser2623::TCefWebBrowser2623(vcl::TComponent* AOwner) : vcl::TPanel(AOwner) {
    SetColor(vcl::clWhite);
    SetBevelOuter(vcl::TBevelCut::bvNone);
    SetCaption("");
}

TCefWebBrowser2623::~TCefWebBrowser2623() = default;

void TCefWebBrowser2623::BeforeDestruction() {
    try {
        if (FBrowserWnd && win::IsWindow(FBrowserWnd)) {
            win::SendMessage(FBrowserWnd, kMsgAdopt, 2, 2);
            win::SetParent(FBrowserWnd, nullptr);
            if (FBrowserInfo.size() == kRecordSize)
                win::PostMessage(HandleFromValue(Get32(FBrowserInfo.data() + kResultControlWnd)), kMsgClose,
                                 reinterpret_cast<win::WPARAM>(FBrowserWnd),
                                 static_cast<win::LPARAM>(static_cast<int32_t>(Get32(FBrowserInfo.data() + kResultCloseValue))));
        }
        FBrowserWnd = nullptr;
        FPathParts.clear();
        FPending.clear();
        WebBrowserEvent = nullptr;
        if (OnFreeEvent) OnFreeEvent(this);
    } catch (const std::exception& e) {
        frame::LogException(e, "TCefWebBrowser2623.Destroy");
    }
    vcl::TPanel::BeforeDestruction();
}

int32_t TCefWebBrowser2623::QueryInterface(const rtl::TGUID& iid, void** obj) {
    if (iid == IID_IProcBrowserIntf) {
        *obj = static_cast<IProcBrowserIntf*>(this);
        return rtl::S_OK;
    }
    if (iid == rtl::IID_IInterface) {
        *obj = static_cast<rtl::IInterface*>(static_cast<IProcBrowserIntf*>(this));
        return rtl::S_OK;
    }
    *obj = nullptr;
    return rtl::E_NOINTERFACE;
}

int32_t TCefWebBrowser2623::ExecuteJavaScript(int32_t webId, const std::string& script) {
    if (!FBrowserWnd) return 0;
    if (webId < 1) webId = FWebID;
    return BrowserFunctions().Execute(FBrowserWnd, webId, script.c_str(), bUseIe);
}

rtl::ComPtr<browserlib::IHtmlDocument> TCefWebBrowser2623::Document() {
    if (!FBrowserWnd) return nullptr;
    browserlib::IHtmlDocument* doc = nullptr;
    BrowserFunctions().Document(FBrowserWnd, &doc);
    return rtl::ComPtr<browserlib::IHtmlDocument>::Adopt(doc);
}

std::vector<uint8_t> TCefWebBrowser2623::CreationRecord() {
    std::vector<uint8_t> r(kRecordSize, 0);
    const uint32_t self = HandleValue(Handle());
    Put32(&r[kCreateParent], self);
    Put32(&r[kCreateParentAgain], self);
    r[kCreateUseIe] = bUseIe;
    r[kCreateConst17] = 1;
    r[kCreateOpenMode] = OpenMode;
    r[kCreateConst19] = 1;
    r[kCreateHidePageControl] = bHidePageControl;
    r[kCreateHideToolBar] = bHideToolBar;
    r[kCreateHideNativate] = bHideNativate;
    r[kCreateHideHeadBar] = bHideHeadBar;
    r[kCreateHideStatusBar] = bHideStatusBar;
    Put32(&r[kCreateHideWebBoarder], static_cast<uint32_t>(bHideWebBoarder));
    Put32(&r[kCreateConst5016], 1);
    const std::string code = framecode.substr(0, 3);
    std::memcpy(&r[kCreateFrameCode], code.data(), code.size());
    r[kCreatePopMax] = PopMax;
    return r;
}

void TCefWebBrowser2623::SetUrl(const std::string& value) {
    FUrl = value;
    const win::HWND before = FBrowserWnd;
    EnsureBrowser();
    // A window made just now has opened the address already.
    if (FBrowserWnd && FBrowserWnd == before) BrowserFunctions().OpenUrl(FBrowserWnd, FUrl.c_str(), bUseIe);
}

void TCefWebBrowser2623::EnsureBrowser() {
    if (FCreating) return;
    FCreating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FCreating};
    if (FBrowserWnd && win::SendMessage(FBrowserWnd, kMsgAlive, reinterpret_cast<win::WPARAM>(Handle()), 1) == kAliveAnswer)
        return;
    const auto& fns = BrowserFunctions();
    std::vector<uint8_t> create = CreationRecord();
    std::vector<uint8_t> result(kRecordSize, 0);
    fns.Create(result.data(), Handle(), create.data());
    FBrowserInfo = result;
    FBrowserWnd = nullptr;
    if (win::HWND b = HandleFromValue(Get32(result.data() + kResultBrowserWnd)); b && win::IsWindow(b)) {
        FBrowserWnd = b;
        win::SetParent(b, Handle());
        win::SendMessage(b, kMsgAdopt, 1, 1);
        SizeBrowser();
    }
    if (FBrowserWnd && !FUrl.empty()) fns.OpenUrl(FBrowserWnd, FUrl.c_str(), bUseIe);
}

void TCefWebBrowser2623::SizeBrowser() {
    if (FBrowserWnd) win::MoveWindow(FBrowserWnd, 0, 0, ClientWidth(), ClientHeight(), true);
}

void TCefWebBrowser2623::Resize() {
    vcl::TPanel::Resize();
    if (!FBrowserWnd) return;
    try {
        EnsureBrowser();
        SizeBrowser();
    } catch (const std::exception& e) {
        frame::LogException(e, "TCefWebBrowser2623.Resize");
    }
}

void TCefWebBrowser2623::WndProc(vcl::TMessage& Message) {
    try {
        switch (Message.Msg) {
        case kMsgEvent:
            Message.Result = HandleBrowserEvent();
            return;
        case kMsgWindowCmd:
            HandleWindowCommand(Message.WParam, Message.LParam);
            return;
        case kMsgDeferredCall:
            HandleDeferredCall(static_cast<uint32_t>(Message.WParam));
            return;
        default:
            break;
        }
    } catch (const std::exception& e) {
        frame::LogException(e, "TCefWebBrowser2623.WndProc");
        return;
    }
    vcl::TPanel::WndProc(Message);
}

void TCefWebBrowser2623::UpdateWebId(const std::string& params) {
    const int id = rtl::StrToIntDef(frame::GetParamValue(params, "WebID"), 0);
    if (id > 0) FWebID = id;
}

win::LRESULT TCefWebBrowser2623::HandleBrowserEvent() {
    uint8_t* rec = BrowserFunctions().ProcData(1);
    if (!rec) return kEventAnswer;
    char* nameField = reinterpret_cast<char*>(rec + kEventNameOffset);
    char* paramsField = reinterpret_cast<char*>(rec + kEventParamsOffset);
    const int32_t code = static_cast<int32_t>(Get32(rec + kEventCodeOffset));
    const std::string name(nameField, strnlen(nameField, kEventNameCapacity - 1));
    std::string params(paramsField, strnlen(paramsField, kEventParamsCapacity - 1));
    const std::string original = params;

    auto writeBack = [&](const std::string& text) {
        if (text.size() >= kEventParamsCapacity) {
            frame::ErrorLog("[TCefWebBrowser2623]事件参数超出共享区大小，未写回：" + name);
            return false;
        }
        std::memcpy(paramsField, text.data(), text.size());
        paramsField[text.size()] = '\0';
        return true;
    };

    const bool navigation = rtl::SameText(name, kEventNameBeforeNavigate);
    if (!WebBrowserEvent) {
        // Private-scheme navigations are stopped even without a callback.
        std::string answer = kNoEventMarker;
        if (navigation && ClassifyPrivateUrl(frame::GetParamValue(params, "URL")).Kind != TPrivateCallKind::NotPrivate)
            answer += ";Cancel=1;";
        writeBack(answer);
        return kEventAnswer;
    }
    UpdateWebId(params);
    bool handled = false;
    bool unused = false;
    if (navigation) handled = HandlePrivateNavigation(params, unused);
    if (!handled) {
        auto callback = WebBrowserEvent;  // the callee may free this control
        callback(this, code, params, name);
    }
    if (params != original && !writeBack(params)) return 0;
    return kEventAnswer;
}

bool TCefWebBrowser2623::HandlePrivateNavigation(std::string& params, bool& callbackDone) {
    const std::string url = frame::GetParamValue(params, "URL");
    TPrivateCall call = ClassifyPrivateUrl(url);
    if (call.Kind == TPrivateCallKind::NotPrivate) return false;
    params = frame::SetParamValue(params, "Cancel", "1");
    const std::string pageUrl = frame::GetParamValue(params, "PageUrl");
    if (!IsAllowedPageUrl(pageUrl) || frame::GetParamValue(params, "MainFrame") == "0") {
        frame::ErrorLog("[TCefWebBrowser2623]页面无权调用本地功能，已取消：" + UrlForLog(pageUrl) + " -> " +
                        UrlForLog(url));
        return true;
    }
    FPathParts = call.Segments;
    switch (call.Kind) {
    case TPrivateCallKind::HostFunc:
        PostCall(call.Name, params, call.Segments);
        break;
    case TPrivateCallKind::Sync: {
        params = frame::SetParamValue(params, "funParams", JoinSegments(call.Segments));
        auto callback = WebBrowserEvent;
        callback(this, kEventPageCall, params, call.Name);
        callbackDone = true;
        break;
    }
    case TPrivateCallKind::Posted:
        params = frame::SetParamValue(params, "funParams", JoinSegments(call.Segments));
        PostCall(call.Name, params, call.Segments);
        break;
    default:
        break;
    }
    return true;
}

void TCefWebBrowser2623::PostCall(const std::string& name, const std::string& params,
                                  const std::vector<std::string>& segments) {
    const uint32_t id = FNextCall++;
    FPending[id] = TPendingCall{name, params, segments};
    if (!win::PostMessage(Handle(), kMsgDeferredCall, id, 0)) FPending.erase(id);
}

void TCefWebBrowser2623::HandleDeferredCall(uint32_t id) {
    auto it = FPending.find(id);
    if (it == FPending.end()) return;
    TPendingCall call = std::move(it->second);
    FPending.erase(it);
    UpdateWebId(call.Params);
    if (!call.Segments.empty() && (rtl::SameText(call.Name, "OnlineService") || rtl::SameText(call.Name, "CallFun"))) {
        const std::string& funcCode = call.Segments.front();
        if (!IsAllowedFunctionCode(funcCode)) {
            frame::ErrorLog("[TCefWebBrowser2623]功能号不在页面可调用的列表中，已取消：" + funcCode);
            return;
        }
        std::string funcParams = HostFuncParams(call.Segments);
        modulelib::ExecuteFuncEx("", funcCode, funcParams, kHostFuncBufferCapacity);
        return;
    }
    if (WebBrowserEvent) {
        auto callback = WebBrowserEvent;
        callback(this, kEventPageCall, call.Params, call.Name);
    }
}

void TCefWebBrowser2623::HandleWindowCommand(win::WPARAM command, win::LPARAM window) {
    switch (command) {
    case kCmdActivate:
    case kCmdActivateAgain: {
        FLastActivity = win::GetTickCount();
        BringToFront();
        if (QWidget* w = Widget() ? Widget()->window() : nullptr) {
            w->raise();
            w->activateWindow();
        }
        if (command == kCmdActivateAgain)
            win::PostMessage(reinterpret_cast<win::HWND>(window), kMsgActivateAck, kActivateAckValue,
                             reinterpret_cast<win::LPARAM>(Handle()));
        else
            win::PostMessage(Handle(), kMsgWindowCmd, kCmdActivateAgain, window);
        break;
    }
    case kCmdMinimize:
    case kCmdMaximize:
    case kCmdClose: {
        if (!WebBrowserEvent) break;
        static const char* const names[] = {"MinWindow", "MaxWindow", "CloseWindow"};
        const int32_t ids[] = {kEventMinWindow, kEventMaxWindow, kEventCloseWindow};
        std::string empty;
        auto callback = WebBrowserEvent;
        callback(this, ids[command - 1], empty, names[command - 1]);
        break;
    }
    default:
        break;
    }
}

}  // namespace web
