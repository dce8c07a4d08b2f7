#pragma once
// An HTTP or HTTPS server on 127.0.0.1 at a port the system picks, over
// cpp-httplib. Routes are added to Http() before Start(); the server runs on
// its own thread and stops when the object goes, when Stop() is called, or
// by itself once its lifetime has passed, so that nothing is left listening
// after a test that failed half-way.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace ksremote {

// Certificate and key of an HTTPS server (PEM files).
struct TlsFiles {
    std::string CertFile;
    std::string KeyFile;
};

class LoopbackServer {
public:
    // Plain HTTP without tls; HTTPS with the given certificate and key.
    explicit LoopbackServer(const TlsFiles* tls = nullptr);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // False for an HTTPS server whose certificate or key could not be read.
    bool Valid() const;
    httplib::Server& Http() { return *server_; }

    // Binds 127.0.0.1 on a free port and starts serving; a lifetime of zero
    // serves until Stop(). False when nothing could be bound.
    bool Start(std::chrono::seconds lifetime = std::chrono::seconds(300));
    void Stop();
    bool Running() const { return port_ > 0; }

    int Port() const { return port_; }
    bool Secure() const { return secure_; }
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string Url(const std::string& path = "") const;

private:
    void WaitUntilListening();
    std::unique_ptr<httplib::Server> server_;
    bool secure_ = false;
    int port_ = 0;
    std::thread listener_;
    std::thread watchdog_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace ksremote
