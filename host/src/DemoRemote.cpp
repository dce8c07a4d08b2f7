#include "host/DemoRemote.h"

#include <memory>
#include <stdexcept>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/HttpExchange.h>
#include <win/Library.h>
#include <win/Paths.h>

namespace kshost {

bool PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    win::HttpExchange ex;
    ex.Method = "POST";
    ex.Url = url;
    ex.SendBody = true;
    for (const auto& [name, value] : fields)
        ex.Body += (ex.Body.empty() ? "" : "&") + win::UrlEscape(name) + "=" + win::UrlEscape(value);
    ex.Headers = {"Content-Type:application/x-www-form-urlencoded"};
    ex.ConnectTimeoutMs = 5000;
    ex.TotalTimeoutMs = 5000;
    ex.MaxRedirects = 0;
    ex.CaFile = modulelib::GetSysConfigParam("Security", "TrustedCAFile", "");
    const win::HttpAnswer a = win::HttpPerform(ex);
    if (!a.Ok())
        modulelib::WriteLog("[kshost] posting to " + win::UrlForLog(url) + " failed: " + a.ErrorText + " " + a.Detail);
    return a.Ok() && a.Status >= 200 && a.Status < 300;
}

void InstallRemoteDelivery() {
    namespace host = modulelib::host;
    host::SetEnvUpdateHandler([](const host::EnvUpdateCall& c) {
        const std::string url = rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "EnvUpdateUrl", ""));
        return !url.empty() && PostForm(url, {{"service", c.ServiceName}, {"params", c.Params},
                                              {"sender", c.SenderId}, {"product", c.ProductCode}});
    });
    host::SetAgentHandler([](const host::AgentCall& c) {
        const std::string url = rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "AgentUrl", ""));
        if (url.empty()) return false;
        if (c.Op == "register")
            return PostForm(url, {{"op", "register"}, {"reg", c.Flag ? "1" : "0"}, {"command", c.Command},
                                  {"flags", std::to_string(c.Flags)}});
        return PostForm(url, {{"op", c.Op}, {"apply", c.Flag ? "1" : "0"}});
    });
}

DemoRemoteFiles DemoRemoteSettingsFiles(const std::string& subAppCode) {
    const std::string appFolder = modulelib::GetAppPath();
    if (appFolder.empty()) throw std::runtime_error("no application folder for the system settings");
    DemoRemoteFiles files;
    files.System = win::ResolvePath("/", appFolder + "Configs/SysConfig.ini");
    const modulelib::TSubAppInfo* subApp = modulelib::GetpSubAppInfo(subAppCode);
    if (subApp && !subApp->Path.empty()) files.SubApp = subApp->Path + "Configs/SysConfig.ini";
    return files;
}

std::unique_ptr<DemoRemote> DemoRemote::Listen(const DemoRemoteFiles& files, std::string& error) {
    // The server's library lies beside the host library.
    win::HMODULE library =
        win::LoadLibraryBeside(reinterpret_cast<const void*>(&modulelib::host::Reset), KS_HOST_REMOTE_LIB);
    if (!library) {
        error = "the demo remote server's library failed to load: " + win::GetLastErrorText();
        return nullptr;
    }
    using ListenFn = void* (*)(const char*, const char*);
    auto listen = win::GetProcAddressAs<ListenFn>(library, "KsHostRemoteListen");
    auto stop = win::GetProcAddressAs<StopFn>(library, "KsHostRemoteStop");
    if (!listen || !stop) {
        error = std::string("the demo remote server's library lacks its entries: ") + KS_HOST_REMOTE_LIB;
        return nullptr;
    }
    void* server = listen(files.System.c_str(), files.SubApp.c_str());
    if (!server) {
        error = "the demo remote server could not listen or write its addresses";
        return nullptr;
    }
    // The library stays loaded: the server's threads run its code until it stops.
    return std::unique_ptr<DemoRemote>(new DemoRemote(server, stop));
}

DemoRemote::~DemoRemote() { stop_(server_); }

}  // namespace kshost
