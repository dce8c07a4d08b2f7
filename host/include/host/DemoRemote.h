#pragma once
// The demo remote server for the host program and for tests: the server
// (ksremote/RemoteServer.h) listens on 127.0.0.1, and each of its settings is
// written into the settings of the application folder that the host library
// reports (system settings; those of the sub-application for sub-application
// endpoints), so the module finds the services there.
//
// The server lives in a library of its own (host/DemoRemoteServer.h), which
// brings the HTTP server and OpenSSL with it; tests link it. The host program
// runs it in a process of its own, kshost-remote beside the program
// (DemoRemote), so that none of it loads into the host.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace win {
class Process;
}

namespace kshost {

// The settings files the server's addresses go into: found through the host
// library (on the host's thread); the server itself touches nothing of the
// host library and may start on another thread.
struct DemoRemoteFiles {
    std::string System;  // the application folder's system settings
    std::string SubApp;  // the sub-application's; "" for none
};
DemoRemoteFiles DemoRemoteSettingsFiles(const std::string& subAppCode);

// The server of the host program, in its own process (kshost-remote in the
// host program's folder). It serves until the object goes.
class DemoRemote {
public:
    // Starts the server's program; null, with the reason in `error`, when it
    // cannot be started.
    static std::unique_ptr<DemoRemote> Start(const DemoRemoteFiles& files, std::string& error);
    // Waits at most `limit` until the server listens and has written its
    // addresses; false, with the reason in `error`, when it could not, ended
    // or did not within the limit.
    bool WaitReady(std::chrono::milliseconds limit, std::string& error);
    // Closes the server's input, on which it stops; it is killed when it has
    // not ended within 2 s.
    ~DemoRemote();
    DemoRemote(const DemoRemote&) = delete;
    DemoRemote& operator=(const DemoRemote&) = delete;

private:
    DemoRemote(std::unique_ptr<win::Process> process, int input, int output);
    std::unique_ptr<win::Process> process_;
    int input_;   // the server's standard input
    int output_;  // its standard output
    bool ready_ = false;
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
