#pragma once
// The demo remote server for the host program and for tests: the server
// (ksremote/RemoteServer.h) listens on 127.0.0.1, and each of its settings is
// written into the settings of the application folder that the host library
// reports (system settings; those of the sub-application for sub-application
// endpoints), so the module finds the services there.
//
// The server lives in a library of its own (host/DemoRemoteServer.h), which
// brings the HTTP server and OpenSSL with it. The host program loads it with
// DemoRemote::Listen on a thread of its own while it builds its window, so
// that neither is loaded on the host's thread at start.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kshost {

// The settings files the server's addresses go into: found through the host
// library (on the host's thread); the server itself touches nothing of the
// host library and may start on another thread.
struct DemoRemoteFiles {
    std::string System;  // the application folder's system settings
    std::string SubApp;  // the sub-application's; "" for none
};
DemoRemoteFiles DemoRemoteSettingsFiles(const std::string& subAppCode);

// The server of the host program, loaded from its library beside the host
// library. It serves until the object goes.
class DemoRemote {
public:
    // Loads the library, starts the server and writes its addresses; null,
    // with the reason in `error`, when the library cannot be loaded or the
    // server cannot listen.
    static std::unique_ptr<DemoRemote> Listen(const DemoRemoteFiles& files, std::string& error);
    ~DemoRemote();
    DemoRemote(const DemoRemote&) = delete;
    DemoRemote& operator=(const DemoRemote&) = delete;

private:
    using StopFn = void (*)(void*);
    DemoRemote(void* server, StopFn stop) : server_(server), stop_(stop) {}
    void* server_;
    StopFn stop_;
};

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
