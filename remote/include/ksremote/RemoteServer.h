#pragma once
// The demo remote server: the web services that the module reaches over the
// network (usage collection, agent data, region codes, and what later route
// files add), served on 127.0.0.1 for the demo and for tests.
//
// Each route file (src/routes/*.cpp) registers an installer with
// KSREMOTE_ROUTES; Start() runs every installer on the new server. An
// installer adds its handlers and publishes the settings through which the
// client finds them: an Endpoint names a setting ([section] key) whose value
// is this server's base address followed by a path. The host program writes
// those settings into the application folder's system settings after it
// started the server; tests do the same through kstest::StartDemoRemote().
//
// Every request is recorded (method, path, query parameters, headers, body
// and the status answered), so tests see what reached the server; the record
// keeps the latest Options::KeptRequests, so that a server that runs for a
// whole session does not grow without end. Demo data that route files read
// (a region code per taxpayer number, ...) are plain values that tests may
// set before or while the server runs.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ksremote/LoopbackServer.h"

namespace ksremote {

// [Section] Key = base address + Path, in the system settings; SubApp:
// in the settings of the sub-application (GetSubAppSysConfigParam).
struct Endpoint {
    std::string Section;
    std::string Key;
    std::string Path;
    bool SubApp = false;
};

struct ReceivedRequest {
    std::string Method;
    std::string Path;
    std::multimap<std::string, std::string> Params;   // query and form parameters
    std::multimap<std::string, std::string> Headers;  // names as sent
    std::string Body;
    int Status = 0;
    // The first parameter or header of the name ("" when absent; header
    // names compared without regard to case).
    std::string Param(const std::string& name) const;
    std::string Header(const std::string& name) const;
};

class RemoteServer;

// What an installer works with.
class RouteContext {
public:
    explicit RouteContext(RemoteServer& server) : server_(server) {}
    httplib::Server& Http();
    void Publish(const Endpoint& endpoint);
    // Demo data shared with tests (thread-safe).
    std::string Value(const std::string& key, const std::string& def = "") const;
    void SetValue(const std::string& key, const std::string& value);
    RemoteServer& Server() { return server_; }

private:
    RemoteServer& server_;
};

using RouteInstaller = void (*)(RouteContext&);

// Registers a route file's installer (at load time, through KSREMOTE_ROUTES).
struct RouteFile {
    RouteFile(const char* name, RouteInstaller install);
};

#define KSREMOTE_ROUTES(name)                                              \
    static void KsRemoteInstall_##name(::ksremote::RouteContext&);         \
    static const ::ksremote::RouteFile KsRemoteRouteFile_##name(#name,     \
                                                                &KsRemoteInstall_##name); \
    static void KsRemoteInstall_##name(::ksremote::RouteContext& routes)

class RemoteServer {
public:
    struct Options {
        const TlsFiles* Tls = nullptr;            // HTTPS with these files; null: HTTP
        std::chrono::seconds Lifetime{0};         // stops by itself after this time; 0: never
        std::size_t KeptRequests = 10000;         // the latest requests recorded; older ones go
    };
    RemoteServer();
    explicit RemoteServer(const Options& options);
    ~RemoteServer();
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    // Installs every route file and starts serving. False when it could not.
    bool Start();
    void Stop();
    int Port() const { return server_.Port(); }
    std::string BaseUrl() const { return server_.Url(); }
    // The names of the installed route files, in installation order.
    std::vector<std::string> RouteFiles() const;

    // Every published setting with its full value.
    std::vector<std::pair<Endpoint, std::string>> Settings() const;
    // Writes each setting through `write` (section, key, value, sub-application flag).
    void PublishSettings(const std::function<void(const Endpoint&, const std::string& url)>& write) const;

    std::vector<ReceivedRequest> Received() const;
    std::vector<ReceivedRequest> ReceivedAt(const std::string& path) const;
    void ClearReceived();

    std::string Value(const std::string& key, const std::string& def = "") const;
    void SetValue(const std::string& key, const std::string& value);

private:
    friend class RouteContext;
    LoopbackServer server_;
    Options options_;
    mutable std::mutex mutex_;
    std::vector<Endpoint> endpoints_;
    std::vector<std::string> installed_;
    std::deque<ReceivedRequest> received_;
    std::map<std::string, std::string> values_;
};

}  // namespace ksremote
