#include "ksremote/LoopbackServer.h"

namespace ksremote {

LoopbackServer::LoopbackServer(const TlsFiles* tls) {
    if (tls) {
        server_ = std::make_unique<httplib::SSLServer>(tls->CertFile.c_str(), tls->KeyFile.c_str());
        secure_ = true;
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // Short keep-alive so that Stop() never waits long for an idle client.
    server_->set_keep_alive_timeout(1);
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(10, 0);
}

LoopbackServer::~LoopbackServer() { Stop(); }

bool LoopbackServer::Valid() const { return server_->is_valid(); }

bool LoopbackServer::Start(std::chrono::seconds lifetime) {
    if (port_ > 0 || !server_->is_valid()) return port_ > 0;
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) return false;
    port_ = port;
    stopping_ = false;
    // The socket listens from here on: a client that connects before the
    // thread accepts waits in the backlog.
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    if (lifetime.count() > 0) {
        watchdog_ = std::thread([this, lifetime] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopped_.wait_for(lock, lifetime, [this] { return stopping_; })) return;
            lock.unlock();
            WaitUntilListening();
            server_->stop();
        });
    }
    return true;
}

// The server's stop only ends a loop that runs: whoever stops it waits for
// the loop first (not the start, which returns once the socket listens).
void LoopbackServer::WaitUntilListening() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->is_running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LoopbackServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    if (listener_.joinable()) {
        WaitUntilListening();
        server_->stop();
        listener_.join();
    }
    port_ = 0;
}

std::string LoopbackServer::Url(const std::string& path) const {
    return std::string(secure_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace ksremote
