#include "ksremote/RemoteServer.h"

#include <algorithm>
#include <strings.h>

namespace ksremote {

namespace {

struct Registration {
    std::string Name;
    RouteInstaller Install;
};

std::vector<Registration>& Registry() {
    static std::vector<Registration> files;
    return files;
}

}  // namespace

RouteFile::RouteFile(const char* name, RouteInstaller install) { Registry().push_back({name, install}); }

std::string ReceivedRequest::Param(const std::string& name) const {
    auto it = Params.find(name);
    return it == Params.end() ? std::string() : it->second;
}

std::string ReceivedRequest::Header(const std::string& name) const {
    for (const auto& [k, v] : Headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return {};
}

httplib::Server& RouteContext::Http() { return server_.server_.Http(); }

void RouteContext::Publish(const Endpoint& endpoint) {
    std::lock_guard<std::mutex> lock(server_.mutex_);
    server_.endpoints_.push_back(endpoint);
}

std::string RouteContext::Value(const std::string& key, const std::string& def) const { return server_.Value(key, def); }
void RouteContext::SetValue(const std::string& key, const std::string& value) { server_.SetValue(key, value); }

RemoteServer::RemoteServer() : RemoteServer(Options{}) {}

RemoteServer::RemoteServer(const Options& options) : server_(options.Tls), options_(options) {
    // Recorded before the answer is written, so a client that has its answer
    // finds the request recorded.
    server_.Http().set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        ReceivedRequest r;
        r.Method = req.method;
        r.Path = req.path;
        r.Params = req.params;
        for (const auto& [k, v] : req.headers) r.Headers.emplace(k, v);
        r.Body = req.body;
        r.Status = res.status;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(std::move(r));
        while (received_.size() > options_.KeptRequests) received_.pop_front();
    });
}

RemoteServer::~RemoteServer() { Stop(); }

bool RemoteServer::Start() {
    if (server_.Running()) return true;
    if (installed_.empty()) {
        // Installed in a fixed order whatever the link order: by file name.
        std::vector<Registration> files = Registry();
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
        RouteContext ctx(*this);
        for (const auto& f : files) {
            f.Install(ctx);
            installed_.push_back(f.Name);
        }
    }
    return server_.Start(options_.Lifetime);
}

void RemoteServer::Stop() { server_.Stop(); }

std::vector<std::string> RemoteServer::RouteFiles() const { return installed_; }

std::vector<std::pair<Endpoint, std::string>> RemoteServer::Settings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<Endpoint, std::string>> out;
    for (const auto& e : endpoints_) out.emplace_back(e, server_.Url(e.Path));
    return out;
}

void RemoteServer::PublishSettings(const std::function<void(const Endpoint&, const std::string&)>& write) const {
    for (const auto& [e, url] : Settings()) write(e, url);
}

std::vector<ReceivedRequest> RemoteServer::Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {received_.begin(), received_.end()};
}

std::vector<ReceivedRequest> RemoteServer::ReceivedAt(const std::string& path) const {
    std::vector<ReceivedRequest> out;
    for (auto& r : Received())
        if (r.Path == path) out.push_back(std::move(r));
    return out;
}

void RemoteServer::ClearReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

std::string RemoteServer::Value(const std::string& key, const std::string& def) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

void RemoteServer::SetValue(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
}

}  // namespace ksremote
