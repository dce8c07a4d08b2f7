#pragma once
// The demo remote server's library (libkshostremote): the server itself, for
// tests that look at what reached it and for the host's server program
// (kshost-remote, which the host starts through DemoRemote, host/DemoRemote.h).

#include <chrono>
#include <memory>
#include <string>

#include <ksremote/RemoteServer.h>

#include "host/DemoRemote.h"

namespace kshost {

// Starts the server and writes each settings file once with all of its
// addresses; null when the server cannot listen, EIniFileException when a
// settings file cannot be written. A lifetime of zero serves until the object
// goes; tests pass a bound so that nothing outlives a failed run.
std::unique_ptr<ksremote::RemoteServer> ListenDemoRemote(const DemoRemoteFiles& files,
                                                         std::chrono::seconds lifetime = std::chrono::seconds(0));

// ListenDemoRemote on the files of the sub-application, and the host's
// delivery of the update-environment object's data and of the agent
// object's operations (InstallRemoteDelivery).
inline std::unique_ptr<ksremote::RemoteServer> StartDemoRemote(const std::string& subAppCode = "B1",
                                                               std::chrono::seconds lifetime = std::chrono::seconds(0)) {
    auto server = ListenDemoRemote(DemoRemoteSettingsFiles(subAppCode), lifetime);
    if (server) InstallRemoteDelivery();
    return server;
}

}  // namespace kshost
