// The host program's browser, loaded on first use: the views live in
// libkshostbrowser.so (HostBrowserView.cpp) beside the host library, so that
// Qt WebEngine is loaded only when the first page is shown.

#include "host/HostBrowser.h"

#include <mutex>
#include <string>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <win/Library.h>

namespace kshost {

namespace {

using ShowFn = bool (*)(void* parent, const char* url);
using OpenFn = bool (*)(void* parent, const char* url, bool useIE, const char* params, void* eventCode,
                        void* eventData);

struct Browser {
    ShowFn show = nullptr;
    OpenFn open = nullptr;
};

// The library beside the host library (the folder of the program's own
// libraries); loaded once, kept for the life of the process. A failure is
// logged once and every later page is refused.
const Browser& LoadBrowser() {
    static Browser browser;
    static std::once_flag once;
    std::call_once(once, [] {
        win::HMODULE handle =
            win::LoadLibraryBeside(reinterpret_cast<const void*>(&modulelib::host::SetWebShowHandler), KS_HOST_BROWSER_LIB);
        if (!handle) {
            modulelib::WriteLog("the host browser library failed to load: " + win::GetLastErrorText());
            return;
        }
        browser.show = win::GetProcAddressAs<ShowFn>(handle, "KsHostBrowserShow");
        browser.open = win::GetProcAddressAs<OpenFn>(handle, "KsHostBrowserOpen");
        if (!browser.show || !browser.open) {
            modulelib::WriteLog(std::string("the host browser library lacks its entries: ") + KS_HOST_BROWSER_LIB);
            browser = {};
        }
    });
    return browser;
}

}  // namespace

void InstallHostBrowser() {
    modulelib::host::SetWebShowHandler([](const modulelib::host::WebShowCall& call) {
        if (const ShowFn show = LoadBrowser().show) show(call.Parent, call.Url.c_str());
    });
}

}  // namespace kshost

extern "C" bool IncMultiProcWebBrowser(void* parent, const char* url, bool useIE, const char* params,
                                       void* eventCode, void* eventData) {
    try {
        const kshost::OpenFn open = kshost::LoadBrowser().open;
        return open && open(parent, url, useIE, params, eventCode, eventData);
    } catch (const std::exception& e) {
        modulelib::WriteLog(std::string("IncMultiProcWebBrowser failed: ") + e.what());
    } catch (...) {
        modulelib::WriteLog("IncMultiProcWebBrowser failed");
    }
    return false;
}
