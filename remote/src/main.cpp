// ksremote: the demo remote server as a program of its own.
//
//   ksremote [--lifetime <seconds>] [--tls <certificate file> <key file>]
//
// Serves on 127.0.0.1 at a free port, prints "listening <base address>" and
// each setting as "[section] key=value", and serves until it is ended (or
// for the given time).

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "ksremote/RemoteServer.h"

int main(int argc, char** argv) {
    ksremote::RemoteServer::Options options;
    ksremote::TlsFiles tls;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--lifetime" && i + 1 < argc) {
            options.Lifetime = std::chrono::seconds(std::atoi(argv[++i]));
        } else if (a == "--tls" && i + 2 < argc) {
            tls.CertFile = argv[++i];
            tls.KeyFile = argv[++i];
            options.Tls = &tls;
        } else {
            std::cerr << "usage: ksremote [--lifetime <seconds>] [--tls <certificate file> <key file>]\n";
            return 2;
        }
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // the server's threads inherit the mask

    ksremote::RemoteServer server(options);
    if (!server.Start()) {
        std::cerr << "ksremote: cannot listen on 127.0.0.1\n";
        return 1;
    }
    std::cout << "listening " << server.BaseUrl() << "\n";
    server.PublishSettings([](const ksremote::Endpoint& e, const std::string& url) {
        std::cout << (e.SubApp ? "[subapp " : "[") << e.Section << "] " << e.Key << "=" << url << "\n";
    });
    std::cout.flush();
    if (options.Lifetime.count() > 0) {
        timespec limit{static_cast<time_t>(options.Lifetime.count()), 0};
        siginfo_t info;
        sigtimedwait(&signals, &info, &limit);
    } else {
        int sig = 0;
        sigwait(&signals, &sig);
    }
    server.Stop();
    return 0;
}
