// The demo remote server: route files installed, requests recorded, and its
// settings written where the module reads them.

#include <gtest/gtest.h>

#include <algorithm>

#include <modulelib/ModuleLib.h>

#include "host/DemoRemoteServer.h"
#include "support/TestHost.h"
#include "../win/LoopUntil.h"

namespace {

// Drives the demo remote server with real HTTP requests and compares its record of them with what
// was sent, then checks the settings it publishes. Requests go out one after another from a single
// client, so the record has a known order. Because recording lags behind the answer, the tests
// poll with LoopUntil before they read the record.
TEST(RemoteServer, InstallsEveryRouteFileAndRecordsWhatReachesIt) {
    ksremote::RemoteServer server;
    ASSERT_TRUE(server.Start());
    const auto files = server.RouteFiles();
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
    EXPECT_NE(std::find(files.begin(), files.end(), "Status"), files.end());

    httplib::Client client("127.0.0.1", server.Port());
    auto res = client.Get("/status?probe=1", {{"X-Probe", "yes"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("\"Status\""), std::string::npos);
    ASSERT_TRUE(client.Post("/nowhere", "body", "text/plain"));

    // The server records a request once its answer is written, which can be
    // just after the client has read it.
    ASSERT_TRUE(LoopUntil([&] { return server.Received().size() >= 2; }));
    const auto all = server.Received();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Method, "GET");
    EXPECT_EQ(all[0].Path, "/status");
    EXPECT_EQ(all[0].Param("probe"), "1");
    EXPECT_EQ(all[0].Header("x-probe"), "yes");
    EXPECT_EQ(all[1].Body, "body");
    EXPECT_EQ(all[1].Status, 404);
    EXPECT_EQ(server.ReceivedAt("/status").size(), 1u);
    server.ClearReceived();
    EXPECT_TRUE(server.Received().empty());
}

TEST(RemoteServer, KeepsTheLatestRequestsOnly) {
    ksremote::RemoteServer::Options options;
    options.KeptRequests = 2;
    ksremote::RemoteServer server(options);
    ASSERT_TRUE(server.Start());
    httplib::Client client("127.0.0.1", server.Port());
    for (const char* path : {"/first", "/second", "/third"}) ASSERT_TRUE(client.Get(path));
    // Waiting for a count of 2 would not do here: the record can already hold /first and /second
    // before /third is added. Once /third is in, the limit of 2 has pushed out /first.
    ASSERT_TRUE(LoopUntil([&] { return !server.ReceivedAt("/third").empty(); }));
    const auto kept = server.Received();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Path, "/second");
    EXPECT_EQ(kept[1].Path, "/third");
}

TEST(RemoteServer, HostWritesEachPublishedSettingIntoTheApplicationFolder) {
    kstest::TestHost host;
    auto server = kshost::StartDemoRemote(kstest::TestHost::kSubAppCode, std::chrono::seconds(120));
    ASSERT_TRUE(server);
    // Without this check an empty list would skip the loop below and the test would pass having
    // compared nothing.
    ASSERT_FALSE(server->Settings().empty());
    for (const auto& [e, url] : server->Settings()) {
        SCOPED_TRACE(e.Section + "/" + e.Key);
        // rfind with start position 0 can match only at the beginning, so a result of 0 means that
        // the URL starts with the server's base URL.
        EXPECT_EQ(url.rfind(server->BaseUrl(), 0), 0u);
        // SubApp decides which of the two stores holds the setting; reading the wrong one would
        // not find the URL the host wrote.
        const std::string stored = e.SubApp
            ? modulelib::GetSubAppSysConfigParam(kstest::TestHost::kSubAppCode, e.Section, e.Key)
            : modulelib::GetSysConfigParam(e.Section, e.Key);
        EXPECT_EQ(stored, url);
    }
}

}  // namespace
