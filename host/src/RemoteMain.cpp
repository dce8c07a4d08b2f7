// kshost-remote <system settings file> [<sub-application settings file>]
//
// The host program's demo remote server in a process of its own, so that the
// HTTP server and OpenSSL load there and not in the host: it listens on
// 127.0.0.1, writes its addresses into the settings files, writes "ready" on
// its standard output and serves until its standard input ends, which is when
// the host closes it or ends. Any other first line says why it did not start.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "host/DemoRemoteServer.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kshost-remote <system settings file> [<sub-application settings file>]\n");
        return 2;
    }
    std::unique_ptr<ksremote::RemoteServer> server;
    try {
        server = kshost::ListenDemoRemote({argv[1], argc > 2 ? argv[2] : ""});
    } catch (const std::exception& e) {
        std::printf("failed: the addresses could not be written: %s\n", e.what());
        return 1;
    }
    if (!server) {
        std::printf("failed: the server could not listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    server->Stop();
    return 0;
}
