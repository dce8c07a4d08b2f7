#pragma once
// Interfaces shared by every browser host and the browser: the one-operation
// interface through which a script is run in a page, the event callback that
// a host browser (the host program's IncMultiProcWebBrowser) calls, and the
// plug-in interface through which pages call a module's native functions.

#include <cstddef>
#include <cstdint>
#include <string>

#include <rtl/Interface.h>
#include <win/Windows.h>

namespace browserlib {

// Offered by every browser host: runs a script in the page webId (a webId
// below 1 means the page that reported last).
class IProcBrowserIntf : public virtual rtl::IInterface {
public:
    virtual int32_t ExecuteJavaScript(int32_t webId, const std::string& script) = 0;
};
inline const rtl::TGUID IID_IProcBrowserIntf =
    {0x58222845, 0xFB1D, 0x422F, {0x99, 0x7E, 0x1F, 0x03, 0xA5, 0xB8, 0xA8, 0x9B}};

// The event callback of a host browser, as a plain function and its data (a
// method of an object): sender implements IProcBrowserIntf; params is the
// event's parameter string, which the callee may change.
using TWebBrowserEventProc = void (*)(void* data, rtl::IInterface* sender, int32_t eventId,
                                      std::string* params, const char* eventName);

// The host program's export: a browser in parent (a vcl::TWinControl*) that
// lives as long as the panel. Answers false when nothing could be shown.
//   bool IncMultiProcWebBrowser(void* parent, const char* url, bool useIE,
//                               const char* params, void* eventCode, void* eventData)
// eventCode is a TWebBrowserEventProc (or null), eventData its data.
inline constexpr const char* kIncMultiProcWebBrowserEntry = "IncMultiProcWebBrowser";

// ---- page bridge: the plug-in a module hands the browser ----

// Who calls: filled by the browser for each call from a page.
struct TPluginCaller {
    int32_t WebID = 0;
    const char* PageUrl = "";  // the address the calling page shows
    // Runs script in the calling page, and only while that page still shows
    // the origin it had when it called (arg is passed on; may be empty).
    // Callable from any thread; the script runs on the main thread.
    void (*RunScript)(void* context, const char* script, const char* arg) = nullptr;
    void* Context = nullptr;
    // Keeps the context alive beyond the call (each AddRef needs a Release).
    void (*AddRefContext)(void* context) = nullptr;
    void (*ReleaseContext)(void* context) = nullptr;
};

// Answers of InvokFunc.
enum : int32_t {
    kInvokeOk = 0,
    kInvokeFailed = 1,        // the result buffer holds the error text
    kInvokeResultTooLong = 2, // the result did not fit the buffer
    kInvokeNotAlive = 3,      // the plug-in object is gone
};

class IBrowsePlugin : public virtual rtl::IInterface {
public:
    virtual void* RefValue() = 0;
    virtual bool IsInitialized() = 0;
    // 0 = success. params is an in/out buffer of capacity bytes (terminator included).
    virtual int32_t Initialize(win::HWND appHandle, char* params, std::size_t capacity) = 0;
    // Calls the function registered under name with the arguments (a JSON
    // array text). The result (or the error text) goes into result, cut to
    // capacity - 1 bytes.
    virtual int32_t InvokFunc(const char* name, const char* argsJson, const TPluginCaller* caller,
                              char* result, std::size_t capacity) = 0;
    // Returns at once (0, or kInvokeNotAlive); the call runs later and its
    // result is dropped (the function reports through the page's callbacks).
    virtual int32_t InvokFuncAsync(const char* name, const char* argsJson, const TPluginCaller* caller,
                                   char* result, std::size_t capacity) = 0;
    // The registered function names, separated by ",".
    virtual const char* GetFunctionNames() = 0;
    virtual const char* GetModuleName() = 0;
    virtual void Finalize() = 0;
};
inline const rtl::TGUID IID_IBrowsePlugin =
    {0x257A06C0, 0xCF86, 0x481D, {0x9D, 0x95, 0x07, 0x4F, 0x86, 0x84, 0x85, 0x47}};

// A module's export: extern "C" void NewBrowsePlugin_94063DD1392A(IBrowsePlugin** out)
// (one reference for the caller).
inline constexpr const char* kNewBrowsePluginEntry = "NewBrowsePlugin_94063DD1392A";
using TNewBrowsePlugin = void (*)(IBrowsePlugin** out);

}  // namespace browserlib
