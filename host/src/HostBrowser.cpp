// The host program's browser, loaded on first use: the views live in
// libkshostbrowser.so (HostBrowserView.cpp) beside the host library, so that
// Qt WebEngine is loaded only when the first page is shown.

#include "host/HostBrowser.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>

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
        std::string error;
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&modulelib::host::SetWebShowHandler), &info) || !info.dli_fname) {
            modulelib::WriteLog("the host browser library cannot be found: the host library's folder is unknown");
            return;
        }
        const std::string file =
            (std::filesystem::path(info.dli_fname).parent_path() / KS_HOST_BROWSER_LIB).string();
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            modulelib::WriteLog(std::string("the host browser library failed to load: ") + (why ? why : file));
            return;
        }
        browser.show = reinterpret_cast<ShowFn>(dlsym(handle, "KsHostBrowserShow"));
        browser.open = reinterpret_cast<OpenFn>(dlsym(handle, "KsHostBrowserOpen"));
        if (!browser.show || !browser.open) {
            modulelib::WriteLog("the host browser library lacks its entries: " + file);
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
