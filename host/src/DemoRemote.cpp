#include "host/DemoRemote.h"

#include <memory>
#include <stdexcept>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <rtl/IniFiles.h>
#include <win/HttpExchange.h>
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

std::unique_ptr<ksremote::RemoteServer> ListenDemoRemote(const DemoRemoteFiles& files, std::chrono::seconds lifetime) {
    ksremote::RemoteServer::Options options;
    options.Lifetime = lifetime;
    auto server = std::make_unique<ksremote::RemoteServer>(options);
    if (!server->Start()) return nullptr;
    // Each settings file is written once with all of its addresses.
    rtl::TIniFile system(files.System);
    std::unique_ptr<rtl::TIniFile> subApp;
    if (!files.SubApp.empty()) subApp = std::make_unique<rtl::TIniFile>(files.SubApp);
    system.BeginUpdate();
    if (subApp) subApp->BeginUpdate();
    server->PublishSettings([&](const ksremote::Endpoint& e, const std::string& url) {
        if (!e.SubApp)
            system.WriteString(e.Section, e.Key, url);
        else if (subApp)
            subApp->WriteString(e.Section, e.Key, url);
    });
    system.EndUpdate();
    if (subApp) subApp->EndUpdate();
    return server;
}

std::unique_ptr<ksremote::RemoteServer> StartDemoRemote(const std::string& subAppCode, std::chrono::seconds lifetime) {
    auto server = ListenDemoRemote(DemoRemoteSettingsFiles(subAppCode), lifetime);
    if (server) InstallRemoteDelivery();
    return server;
}

}  // namespace kshost
