// Loopback HTTP(S) servers and the throw-away certificates: what tests of
// the HTTP clients rely on.

#include <gtest/gtest.h>

#include <chrono>

#include "../win/LoopUntil.h"
#include "support/Loopback.h"

namespace {

// Runs real servers on the loopback address and probes them from outside with httplib clients,
// over plain HTTP and over HTTPS with three certificates. Each server gets its one route from
// AddHello before Start, and the client is built after Start because it needs the port the server
// then reports. A server lives as long as its enclosing block, which the shutdown test and the
// certificate loop both rely on.
void AddHello(kstest::LoopbackServer& server) {
    server.Http().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
}

TEST(LoopbackServer, ServesHttpOnLoopbackAndStopsWithTheObject) {
    int port = 0;
    {
        kstest::LoopbackServer server;
        AddHello(server);
        ASSERT_TRUE(server.Start());
        port = server.Port();
        EXPECT_GT(port, 0);
        EXPECT_EQ(server.Url("/hello"), "http://127.0.0.1:" + std::to_string(port) + "/hello");
        httplib::Client client("127.0.0.1", port);
        auto res = client.Get("/hello");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, "hello");
    }
    // The server went out of scope with the block above, so a request to its remembered port has
    // to fail; port is declared outside the block for this.
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2, 0);
    EXPECT_FALSE(client.Get("/hello"));
}

TEST(LoopbackServer, StopsByItselfWhenItsLifetimeHasPassed) {
    kstest::LoopbackServer server;
    AddHello(server);
    ASSERT_TRUE(server.Start(std::chrono::seconds(1)));
    httplib::Client client("127.0.0.1", server.Port());
    client.set_connection_timeout(1, 0);
    // A failed request converts to false, so the loop ends at the first request nobody answers.
    // The 15 seconds are only an upper bound for a server given a lifetime of 1 second.
    EXPECT_TRUE(LoopUntil([&] { return !client.Get("/hello"); }, std::chrono::seconds(15)));
}

// Which certificate the server shows decides whether a client that trusts
// only the test authority accepts it.
TEST(LoopbackServer, HttpsCertificatesAreTrustedOnlyWhenTheAuthoritySignedThemForLoopback) {
    const auto& certs = kstest::Certificates();
    struct Case {
        const char* name;
        const ksremote::TlsFiles* files;
        bool accepted;
    } cases[] = {
        {"signed for 127.0.0.1", &certs.Server, true},
        {"self-signed", &certs.Untrusted, false},
        {"signed for another host", &certs.WrongHost, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kstest::LoopbackServer server(c.files);
        ASSERT_TRUE(server.Valid());
        AddHello(server);
        ASSERT_TRUE(server.Start());
        EXPECT_TRUE(server.Secure());
        httplib::SSLClient client("127.0.0.1", server.Port());
        client.set_ca_cert_path(certs.CaFile.c_str());
        client.enable_server_certificate_verification(true);
        auto res = client.Get("/hello");
        // A refused certificate leaves res without a response, so its truth value tells whether
        // the handshake was accepted; the body may only be read when there is one.
        EXPECT_EQ(static_cast<bool>(res), c.accepted);
        if (res) {
            EXPECT_EQ(res->body, "hello");
        }
    }
}

}  // namespace
