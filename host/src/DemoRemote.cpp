#include "host/DemoRemote.h"

#include <exception>
#include <memory>

#include <httplib.h>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <rtl/IniFiles.h>

namespace kshost {

bool PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields) {
    // scheme://host[:port]/path, http or https only
    const std::size_t sep = url.find("://");
    if (sep == std::string::npos) return false;
    const std::string scheme = rtl::LowerCase(url.substr(0, sep));
    if (scheme != "http" && scheme != "https") return false;
    const std::size_t pathAt = url.find('/', sep + 3);
    const std::string origin = url.substr(0, pathAt);
    const std::string path = pathAt == std::string::npos ? "/" : url.substr(pathAt);
    try {
        httplib::Client client(origin);
        if (!client.is_valid()) return false;
        client.enable_server_certificate_verification(true);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        client.set_write_timeout(5);
        httplib::Params params;
        for (const auto& [name, value] : fields) params.emplace(name, value);
        const auto answer = client.Post(path, params);
        return answer && answer->status >= 200 && answer->status < 300;
    } catch (const std::exception& e) {
        modulelib::WriteLog(std::string("[kshost] posting to ") + origin + " failed: " + e.what());
        return false;
    }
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

std::unique_ptr<ksremote::RemoteServer> StartDemoRemote(const std::string& subAppCode, std::chrono::seconds lifetime) {
    ksremote::RemoteServer::Options options;
    options.Lifetime = lifetime;
    auto server = std::make_unique<ksremote::RemoteServer>(options);
    if (!server->Start()) return nullptr;
    InstallRemoteDelivery();
    const modulelib::TSubAppInfo* subApp = modulelib::GetpSubAppInfo(subAppCode);
    server->PublishSettings([&](const ksremote::Endpoint& e, const std::string& url) {
        if (!e.SubApp) {
            modulelib::SetSysConfigParam(e.Section, e.Key, url);
        } else if (subApp && !subApp->Path.empty()) {
            rtl::TIniFile(subApp->Path + "Configs/SysConfig.ini").WriteString(e.Section, e.Key, url);
        }
    });
    return server;
}

}  // namespace kshost
