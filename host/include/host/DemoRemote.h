#pragma once
// Starting the demo remote server (ksremote/RemoteServer.h) for the host
// program and for tests: the server listens on 127.0.0.1, and each of its
// settings is written into the settings of the application folder that the
// host library reports (system settings; those of the sub-application for
// sub-application endpoints), so the module finds the services there.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <ksremote/RemoteServer.h>

namespace kshost {

// Also installs the host's delivery of the update-environment object's data
// and of the agent object's operations (InstallRemoteDelivery).
// Null when the server cannot listen. A lifetime of zero serves until the
// object goes; tests pass a bound so that nothing outlives a failed run.
std::unique_ptr<ksremote::RemoteServer> StartDemoRemote(const std::string& subAppCode = "B1",
                                                        std::chrono::seconds lifetime = std::chrono::seconds(0));

// StartDemoRemote in two steps, so that a start can build its window while
// the server installs its routes and writes its addresses: the settings
// files are found through the host library (on the host's thread); then
// ListenDemoRemote touches nothing of the host library and may run on
// another thread. InstallRemoteDelivery is left to the caller.
struct DemoRemoteFiles {
    std::string System;  // the application folder's system settings
    std::string SubApp;  // the sub-application's; "" for none
};
DemoRemoteFiles DemoRemoteSettingsFiles(const std::string& subAppCode);
std::unique_ptr<ksremote::RemoteServer> ListenDemoRemote(const DemoRemoteFiles& files,
                                                         std::chrono::seconds lifetime = std::chrono::seconds(0));

// The host's update-environment object posts to the system setting
// [WEBHOST] EnvUpdateUrl (form fields service, params, sender, product) and
// its agent object to [WEBHOST] AgentUrl (op "register" with reg, command
// and flags; op "apply" with apply). Each request fails when its setting is
// empty or the service does not answer 2xx.
void InstallRemoteDelivery();

// Posts the fields as an HTML form to url (http or https, certificates
// verified, no proxy, at most 5 s); true on a 2xx answer.
bool PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace kshost
