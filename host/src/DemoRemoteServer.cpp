#include "host/DemoRemoteServer.h"

#include <memory>

#include <rtl/IniFiles.h>

namespace kshost {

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

}  // namespace kshost
