#include "host/DemoRemote.h"

#include <modulelib/ModuleLib.h>
#include <rtl/IniFiles.h>

namespace kshost {

std::unique_ptr<ksremote::RemoteServer> StartDemoRemote(const std::string& subAppCode, std::chrono::seconds lifetime) {
    ksremote::RemoteServer::Options options;
    options.Lifetime = lifetime;
    auto server = std::make_unique<ksremote::RemoteServer>(options);
    if (!server->Start()) return nullptr;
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
