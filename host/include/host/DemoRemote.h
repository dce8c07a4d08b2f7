#pragma once
// Starting the demo remote server (ksremote/RemoteServer.h) for the host
// program and for tests: the server listens on 127.0.0.1, and each of its
// settings is written into the settings of the application folder that the
// host library reports (system settings; those of the sub-application for
// sub-application endpoints), so the module finds the services there.

#include <chrono>
#include <memory>
#include <string>

#include <ksremote/RemoteServer.h>

namespace kshost {

// Null when the server cannot listen. A lifetime of zero serves until the
// object goes; tests pass a bound so that nothing outlives a failed run.
std::unique_ptr<ksremote::RemoteServer> StartDemoRemote(const std::string& subAppCode = "B1",
                                                        std::chrono::seconds lifetime = std::chrono::seconds(0));

}  // namespace kshost
