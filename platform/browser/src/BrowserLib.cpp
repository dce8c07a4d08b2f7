// The browser library's entry points: each browser is a WebView with a
// window of the window layer (class "TQNBrowserWindow") that a control adopts
// as its child; notifications go to the control's window as messages 2033
// and 2034 with the shared event record.

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "browser/BrowserLib.h"
#include "browser/WebView.h"

namespace browserlib {
namespace {

// Keeps a registry from browser window handles to WebEngine views and drives each view from the
// messages its window receives. CreateWebbrowser makes the view and its window, registers them and
// hooks up the view's callbacks. Those callbacks look the handle up again on each call, so a
// notification from a browser already destroyed finds no entry and is dropped. Page events go out
// through one shared record, filled before the message is sent and read back after it. The view
// stays without a Qt parent until the control sends the adopt message, and it must be released
// before the control's widget goes away.
constexpr const char* kBrowserClass = "TQNBrowserWindow";
constexpr const char* kControlClass = "TQNBrowserControlWindow";

struct BrowserRec {
    // Turns null by itself when Qt deletes the view, for example together with a parent widget, so
    // it is tested before each use.
    QPointer<WebView> View;
    win::HWND Parent = nullptr;  // the control that gets the notifications
    int32_t CloseValue = 0;
};

std::map<win::HWND, BrowserRec>& Browsers() {
    // Allocated once and not freed, so no static destructor can take the map away while windows
    // are still being closed at exit.
    static auto* m = new std::map<win::HWND, BrowserRec>;
    return *m;
}
win::HWND g_controlWnd = nullptr;
int32_t g_nextCloseValue = 1;
int g_eventDepth = 0;

uint8_t* EventRecord() {
    static uint8_t* record = new uint8_t[kEventRecordSize]();
    return record;
}

void Log(const std::string& text) { std::fprintf(stderr, "browser: %s\n", text.c_str()); }

void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Writes the event into the shared record, sends it to the control and reads
// the parameters back. A record already in use (a handler that runs a nested
// event loop) is kept and put back afterwards. False when the event cannot be
// delivered (parameters too long, no control, not answered).
bool SendEvent(win::HWND parent, int32_t code, const std::string& name, std::string& params) {
    // The terminator needs one byte too: with a capacity of 5242881, text of 5242880 bytes still
    // fits and one byte more is refused.
    if (params.size() >= kEventParamsCapacity) {
        Log("event " + name + " not sent: its parameters exceed the record");
        return false;
    }
    if (!win::IsWindow(parent)) return false;
    uint8_t* rec = EventRecord();
    char* nameField = reinterpret_cast<char*>(rec + kEventNameOffset);
    char* paramsField = reinterpret_cast<char*>(rec + kEventParamsOffset);
    std::string savedName, savedParams;
    uint32_t savedCode = 0;
    // Depth above 0 means an outer SendEvent is still waiting for its answer and its handler may
    // yet read or change the record.
    const bool nested = g_eventDepth > 0;
    if (nested) {
        savedCode = Get32(rec);
        savedName.assign(nameField, strnlen(nameField, kEventNameCapacity - 1));
        savedParams.assign(paramsField, strnlen(paramsField, kEventParamsCapacity - 1));
    }
    auto fill = [&](uint32_t c, const std::string& n, const std::string& p) {
        Put32(rec, c);
        // A long name is cut to 200 bytes, while parameters are never cut because their length was
        // checked above.
        const std::size_t nl = std::min(n.size(), kEventNameCapacity - 1);
        std::memcpy(nameField, n.data(), nl);
        nameField[nl] = '\0';
        std::memcpy(paramsField, p.data(), p.size());
        paramsField[p.size()] = '\0';
    };
    fill(static_cast<uint32_t>(code), name, params);
    ++g_eventDepth;
    const win::LRESULT answer = win::SendMessage(parent, kMsgEvent, 0, 0);
    --g_eventDepth;
    // Must come before the outer event is put back, otherwise this event would return the outer
    // one's parameters and lose a "Cancel=1" set by its handler.
    params.assign(paramsField, strnlen(paramsField, kEventParamsCapacity - 1));
    if (nested) fill(savedCode, savedName, savedParams);
    return answer == kEventAnswer;
}

BrowserRec* Find(win::HWND browser) {
    auto it = Browsers().find(browser);
    return it == Browsers().end() ? nullptr : &it->second;
}

win::LRESULT BrowserProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    // Null for messages that arrive before the window is registered or after its entry is erased;
    // the cases below then do nothing.
    BrowserRec* rec = Find(hwnd);
    WebView* view = rec ? rec->View.data() : nullptr;
    switch (msg) {
    case kMsgAlive:
        return view ? kAliveAnswer : 0;
    case kMsgAdopt:
        if (!view) return 0;
        if (wParam == 1 && lParam == 1) {
            // The window's parent must already be set when the adopt message arrives, since the Qt
            // parent is taken from it.
            auto* parentWidget = static_cast<QWidget*>(win::Native(win::GetParent(hwnd)));
            view->setParent(parentWidget);
            // Qt hides a widget when its parent changes, so it has to be shown again.
            view->show();
        } else if (wParam == 2 && lParam == 2) {
            view->hide();
            // Without a Qt parent the view is no longer deleted along with the control's widget.
            view->setParent(nullptr);
        }
        return 1;
    case win::WM_MOVE:
        // Coordinates are signed 16-bit halves: lParam 0x0005FFFB moves the view to x = -5, y = 5.
        // Sizes below are read unsigned.
        if (view) view->move(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
        return 0;
    case win::WM_SIZE:
        if (view) view->resize(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
        return 0;
    case kMsgActivateAck:
        return 0;
    case win::WM_DESTROY:
        if (view) {
            view->OnEvent = nullptr;
            view->hide();
            view->setParent(nullptr);
            // Deletion waits for the event loop, because the window may be destroyed from inside
            // one of the view's own callbacks.
            view->deleteLater();
        }
        Browsers().erase(hwnd);
        return 0;
    default:
        return win::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

win::LRESULT ControlProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    if (msg == kMsgClose) {
        auto browser = reinterpret_cast<win::HWND>(wParam);
        BrowserRec* rec = Find(browser);
        // The close value must match the one given out at creation, so a late request cannot close
        // a newer browser that got the same handle value.
        if (rec && rec->CloseValue == static_cast<int32_t>(lParam)) win::DestroyWindow(browser);
        return 0;
    }
    return win::DefWindowProc(hwnd, msg, wParam, lParam);
}

void CreateBrowser(uint8_t* result, win::HWND parent, const uint8_t* create) {
    // Cleared first, so a creation that fails leaves a browser window of 0 for the caller to test.
    std::memset(result, 0, kRecordSize);
    // One control window serves all browsers; it is made on first use and again if it has gone.
    if (!g_controlWnd || !win::IsWindow(g_controlWnd)) g_controlWnd = win::AllocateHWnd(&ControlProc, kControlClass);
    win::HWND notify = create ? HandleFromValue(Get32(create + kCreateParent)) : parent;
    if (!notify) notify = parent;
    auto* view = new WebView;
    view->resize(800, 600);
    win::HWND hwnd = win::AllocateHWnd(&BrowserProc, kBrowserClass);
    if (!hwnd) {
        delete view;
        return;
    }
    win::SetNative(hwnd, view);
    // References into a std::map survive later insertions, so rec stays valid while the callbacks
    // are set.
    BrowserRec& rec = Browsers()[hwnd];
    rec.View = view;
    rec.Parent = notify;
    rec.CloseValue = g_nextCloseValue++;
    view->OnEvent = [hwnd](int32_t code, const std::string& name, std::string& params) {
        // Undelivered events change nothing (a private-scheme address is
        // never loaded either way).
        if (BrowserRec* r = Find(hwnd)) SendEvent(r->Parent, code, name, params);
    };
    view->OnActivate = [hwnd]() {
        if (BrowserRec* r = Find(hwnd)) win::SendMessage(r->Parent, kMsgWindowCmd, kCmdActivate, reinterpret_cast<win::LPARAM>(hwnd));
    };
    view->OnWindowCommand = [hwnd](int command) {
        if (BrowserRec* r = Find(hwnd))
            win::SendMessage(r->Parent, kMsgWindowCmd, static_cast<win::WPARAM>(command), reinterpret_cast<win::LPARAM>(hwnd));
    };
    Put32(result + kResultCloseValue, static_cast<uint32_t>(rec.CloseValue));
    Put32(result + kResultBrowserWnd, HandleValue(hwnd));
    Put32(result + kResultControlWnd, HandleValue(g_controlWnd));
}

}  // namespace
}  // namespace browserlib

using namespace browserlib;

#define KS_BROWSER_EXPORT extern "C" __attribute__((visibility("default")))

KS_BROWSER_EXPORT void CreateWebbrowser(uint8_t* result, win::HWND parent, const uint8_t* create) {
    if (!result) return;
    try {
        CreateBrowser(result, parent, create);
    } catch (const std::exception& e) {
        Log(std::string("CreateWebbrowser: ") + e.what());
    } catch (...) {
        Log("CreateWebbrowser failed");
    }
}

KS_BROWSER_EXPORT void OpenUrlEx(win::HWND browser, const char* url, uint8_t /*useIe*/) {
    try {
        if (BrowserRec* rec = Find(browser); rec && rec->View && url) rec->View->Open(url);
    } catch (...) {
        Log("OpenUrlEx failed");
    }
}

KS_BROWSER_EXPORT int32_t ExecuteJavaScript(win::HWND browser, int32_t webId, const char* script, uint8_t /*useIe*/) {
    try {
        BrowserRec* rec = Find(browser);
        if (!rec || !rec->View || !script) return 0;
        return rec->View->RunScript(webId, script) ? 1 : 0;
    } catch (...) {
        Log("ExecuteJavaScript failed");
        return 0;
    }
}

KS_BROWSER_EXPORT void GetHtmlDocument(win::HWND browser, IHtmlDocument** out) {
    if (!out) return;
    *out = nullptr;
    try {
        // detach passes the reference on to the caller, who has to release it.
        if (BrowserRec* rec = Find(browser); rec && rec->View) *out = rec->View->Document().detach();
    } catch (...) {
        Log("GetHtmlDocument failed");
    }
}

KS_BROWSER_EXPORT uint8_t* getPProcData(int32_t which) {
    return which == 1 ? EventRecord() : nullptr;
}
