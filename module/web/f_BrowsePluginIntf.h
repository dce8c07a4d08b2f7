#pragma once
// The interface every browser host offers for running a script in its page,
// and the browser-event callback of the module's browser hosts.

#include <cstdint>
#include <functional>
#include <string>

#include <browser/BrowserIntf.h>

namespace web {

using browserlib::IID_IProcBrowserIntf;
using browserlib::IProcBrowserIntf;

// Event ids passed to a TWebBrowserEvent besides the browser's own codes.
inline constexpr int32_t kEventPageCall = 90000001;  // a page called a named function
inline constexpr int32_t kEventMinWindow = 1001;
inline constexpr int32_t kEventMaxWindow = 1002;
inline constexpr int32_t kEventCloseWindow = 1003;
inline constexpr int32_t kEventCloseHostForm = 8;    // the browser asks its host form to close

// The browser-event callback: sender implements IProcBrowserIntf; the callee
// may change params.
using TWebBrowserEvent =
    std::function<void(rtl::IInterface* Sender, int32_t EventId, std::string& Params, const std::string& EventName)>;

// The item "WebID" of event parameters as a number (0 when absent or not a number).
int32_t EventWebId(const std::string& params);

// A TWebBrowserEvent as the host program's IncMultiProcWebBrowser takes it
// (function and data); the holder must outlive the browser it is given to.
class THostBrowserEventLink {
public:
    explicit THostBrowserEventLink(TWebBrowserEvent handler) : handler_(std::move(handler)) {}
    void* Code() const;
    void* Data() const { return const_cast<THostBrowserEventLink*>(this); }

private:
    static void Dispatch(void* data, rtl::IInterface* sender, int32_t eventId, std::string* params,
                         const char* eventName);
    TWebBrowserEvent handler_;
};

}  // namespace web
