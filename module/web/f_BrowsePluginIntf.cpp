/*
 * Adapts a TWebBrowserEvent to the plain function-and-data pair through which the host browser
 * calls back: Code yields the static Dispatch, and Data the link object that Dispatch casts back
 * to reach the handler.
 */
#include "web/f_BrowsePluginIntf.h"

#include "frame/DebugLog.h"
#include "frame/ParamStrings.h"
#include <rtl/SysUtils.h>

namespace web {

int32_t EventWebId(const std::string& params) {
    return rtl::StrToIntDef(frame::GetParamValue(params, "WebID"), 0);
}

void* THostBrowserEventLink::Code() const {
    return reinterpret_cast<void*>(static_cast<browserlib::TWebBrowserEventProc>(&THostBrowserEventLink::Dispatch));
}

void THostBrowserEventLink::Dispatch(void* data, rtl::IInterface* sender, int32_t eventId, std::string* params,
                                     const char* eventName) {
    // Exceptions from the handler are logged here instead of passing into the host code that made
    // the call.
    try {
        auto* self = static_cast<THostBrowserEventLink*>(data);
        if (!self || !self->handler_ || !params) return;
        self->handler_(sender, eventId, *params, eventName ? eventName : "");
    } catch (const std::exception& e) {
        frame::LogException(e, "THostBrowserEventLink.Dispatch");
    } catch (...) {
        frame::LogException(std::string("unknown exception"), "THostBrowserEventLink.Dispatch");
    }
}

}  // namespace web
