// The HTTP clients against loopback servers: URL splitting, status rules,
// whole bodies, text encodings, headers, connection and certificate
// failures, redirects, and the request helper's waits.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/CodePage.h>
#include <rtl/SysUtils.h>
#include <win/Windows.h>

#include "frame/DebugLog.h"
#include "support/AppFolder.h"
#include "support/Loopback.h"
#include "web/HttpTransport.h"
#include "web/WinHttpClient.h"
#include "web/WinHttpRequest.h"

namespace {

// The message of what `f` raises ("" when it raises nothing).
template <class F>
std::string Raised(F f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// A loopback server with the routes the tests share:
//   /status/<n>    answers status n with the body "body<n>"
//   /echo          answers the request body (and records the headers)
//   /big           a body of 300,000 bytes
//   /r/<n>         redirects to /r/<n-1>; /r/0 answers "end"
//   /gbk, /utf8    Chinese text in GBK (declared) and in UTF-8
//   /slow          answers only when the test releases it
class Server {
public:
    explicit Server(const ksremote::TlsFiles* tls = nullptr) : http(tls) {
        auto& s = http.Http();
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) { Status(req, res); });
        s.Post(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) { Status(req, res); });
        s.Put(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) { Status(req, res); });
        s.Delete(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) { Status(req, res); });
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            lastHeaders = req.headers;
            lastBody = req.body;
            lastMethod = req.method;
            res.set_content(req.body, "text/plain; charset=utf-8");
        };
        s.Get("/echo", echo);
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        s.Delete("/echo", echo);
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string body;
            for (int i = 0; body.size() < 300000; ++i) body += std::to_string(i % 10);
            res.set_content(body, "text/plain");
        });
        s.Put("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(250000, 'x') + "end", "text/plain");
        });
        s.Get(R"(/r/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            if (n == 0) res.set_content("end", "text/plain");
            else res.set_redirect(redirectBase + "/r/" + std::to_string(n - 1));
        });
        s.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(rtl::Utf8ToGbk("税务代理"), "text/plain; charset=GBK");
        });
        s.Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("税务代理", "application/json");
        });
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait_for(lock, std::chrono::seconds(20), [this] { return release; });
            res.set_content("late", "text/plain");
        });
        EXPECT_TRUE(http.Start(std::chrono::seconds(120)));
    }
    ~Server() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        released.notify_all();
    }
    std::string Url(const std::string& path) const { return http.Url(path); }
    std::string Header(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = lastHeaders.find(name);
        return it == lastHeaders.end() ? std::string("<none>") : it->second;
    }
    std::string Body() {
        std::lock_guard<std::mutex> lock(mutex);
        return lastBody;
    }

    kstest::LoopbackServer http;
    std::string redirectBase;  // "" keeps redirects on this server
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    httplib::Headers lastHeaders;
    std::string lastBody, lastMethod;

private:
    static void Status(const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("body" + std::string(req.matches[1]), "text/plain");
    }
};

class WebHttp : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
        modulelib::SetSysConfigParam("Security", "TrustedCAFile", kstest::Certificates().CaFile);
        frame::ResetLogHelperLookup();
    }
    void TearDown() override { modulelib::host::Reset(); }
    kstest::AppFolder app;
};

TEST(WebUrl, SplitTable) {
    struct Case {
        const char* url;
        bool secure;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"https://example.test/a?b=1", true, "example.test", 443, "/a?b=1"},
        {"HTTPS://example.test", true, "example.test", 443, "/"},
        {"https://example.test:8443/x", true, "example.test", 8443, "/x"},
        {"http://example.test:8080/p/q", false, "example.test", 8080, "/p/q"},
        {"http://example.test", false, "example.test", 80, "/"},
        {"http://example.test:abc/x", false, "example.test", 80, "/x"},
        {"example.test/x", false, "example.test", 80, "/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const web::TUrlParts p = web::SplitUrl(c.url);
        EXPECT_EQ(p.Secure, c.secure);
        EXPECT_EQ(p.Host, c.host);
        EXPECT_EQ(p.Port, c.port);
        EXPECT_EQ(p.Path, c.path);
    }
    EXPECT_THROW(web::SplitUrl("https://example.test:abc/x"), rtl::EConvertError);
}

TEST(WebUrl, ErrorTextsAndLoggedUrls) {
    EXPECT_EQ(web::WinHttpErrorText(12029), "Can not connect.");
    EXPECT_EQ(web::WinHttpErrorText(12184), "Response Drain Overflow.");
    EXPECT_EQ(web::WinHttpErrorText(12003), "Unspecified error.");
    EXPECT_EQ(web::WinHttpErrorText(12000), "Unspecified error.");
    EXPECT_EQ(web::WinHttpErrorText(5), win::SysErrorMessage(5));
    EXPECT_FALSE(web::WinHttpErrorText(5).empty());
    EXPECT_EQ(web::UrlForLog("https://h.test/p?token=abc#f"), "https://h.test/p");
    EXPECT_EQ(web::UrlForLog("http://user:pw@h.test:81/p?x"), "http://h.test:81/p");
    EXPECT_EQ(web::UrlForLog("http://h.test/a@b"), "http://h.test/a@b");
}

// Get and Post want 200; Put and Delete give the body whatever the status.
TEST_F(WebHttp, StatusTable) {
    Server server;
    auto client = web::NewWinHttpClient();
    for (int status : {200, 201, 404, 500}) {
        SCOPED_TRACE(status);
        const std::string url = server.Url("/status/" + std::to_string(status));
        const std::string body = "body" + std::to_string(status);
        const std::string raised = status == 200 ? "" : "请求失败,Http StatusCode=" + std::to_string(status);
        std::string got;
        EXPECT_EQ(Raised([&] { got = client->Get(url); }), raised);
        if (raised.empty()) {
            EXPECT_EQ(got, body);
        }
        EXPECT_EQ(Raised([&] { got = client->Post(url, "x"); }), raised);
        EXPECT_EQ(client->Put(url, "x"), body);
        EXPECT_EQ(client->Delete(url), body);
    }
}

TEST_F(WebHttp, BodiesAreReadWholeAndTextCrossesAsUtf8) {
    Server server;
    auto client = web::NewWinHttpClient();
    const std::string big = client->Get(server.Url("/big"));
    EXPECT_EQ(big.size(), 300000u);
    EXPECT_EQ(big.substr(299990), "0123456789");
    const std::string put = client->Put(server.Url("/big"), "");
    EXPECT_EQ(put.size(), 250003u);
    EXPECT_EQ(put.substr(put.size() - 3), "end");

    // Chinese text goes out as UTF-8 and comes back as the same text,
    // whether the answer is UTF-8 or declared GBK.
    EXPECT_EQ(client->Post(server.Url("/echo"), "{\"qymc\":\"测试公司\"}"), "{\"qymc\":\"测试公司\"}");
    EXPECT_EQ(server.Body(), "{\"qymc\":\"测试公司\"}");
    EXPECT_EQ(server.Header("Content-Length"), std::to_string(std::string("{\"qymc\":\"测试公司\"}").size()));
    EXPECT_EQ(client->Get(server.Url("/gbk")), "税务代理");
    EXPECT_EQ(client->Get(server.Url("/utf8")), "税务代理");
}

TEST_F(WebHttp, HeadersStayUntilCleared) {
    Server server;
    auto client = web::NewWinHttpClient();
    client->AddHeader("X-Token", "t1");
    client->Get(server.Url("/echo"));
    EXPECT_EQ(server.Header("X-Token"), "t1");
    EXPECT_EQ(server.Header("User-Agent"), "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)");
    client->Post(server.Url("/echo"), "b");
    EXPECT_EQ(server.Header("X-Token"), "t1");
    rtl::TStringList lines;
    lines.Add("X-Other:o");
    client->AssignHeaders(lines);
    client->Put(server.Url("/echo"), "b");
    EXPECT_EQ(server.Header("X-Token"), "<none>");
    EXPECT_EQ(server.Header("X-Other"), "o");
    client->ClearHeaders();
    client->Delete(server.Url("/echo"));
    EXPECT_EQ(server.Header("X-Other"), "<none>");
}

// Nothing listening: "" from every method, and the log has the cause and
// the address without its query.
TEST_F(WebHttp, ConnectFailureGivesEmptyTextAndLogsTheCause) {
    std::string url;
    {
        kstest::LoopbackServer gone;
        ASSERT_TRUE(gone.Start());
        url = gone.Url("/x?token=SECRET-42");
    }
    auto client = web::NewWinHttpClient();
    EXPECT_EQ(client->Get(url), "");
    EXPECT_EQ(client->Post(url, "b"), "");
    EXPECT_EQ(client->Put(url, "b"), "");
    EXPECT_EQ(client->Delete(url), "");
    const std::string log = kstest::ReadWholeFile(frame::NativeTraceFile());
    EXPECT_NE(log.find("Can not connect."), std::string::npos) << log;
    EXPECT_NE(log.find(url.substr(0, url.find('?'))), std::string::npos);
    EXPECT_EQ(log.find("SECRET-42"), std::string::npos);
}

TEST_F(WebHttp, CertificatesAreVerified) {
    const auto& certs = kstest::Certificates();
    struct Case {
        const char* name;
        const ksremote::TlsFiles* files;
        const char* raised;
    } cases[] = {
        {"trusted", &certs.Server, ""},
        {"unknown authority", &certs.Untrusted, "发送请求失败,Secure Invalid CA."},
        {"other host", &certs.WrongHost, "发送请求失败,Secure Cert CN Invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server server(c.files);
        auto client = web::NewWinHttpClient();
        std::string got;
        EXPECT_EQ(Raised([&] { got = client->Get(server.Url("/utf8")); }), c.raised);
        if (!*c.raised) {
            EXPECT_EQ(got, "税务代理");
            // https with a port works for every method
            EXPECT_EQ(client->Put(server.Url("/status/200"), ""), "body200");
            EXPECT_EQ(client->Delete(server.Url("/status/404")), "body404");
        }
    }
}

TEST_F(WebHttp, RedirectsFollowFiveAndRefuseDowngradesAndOtherHosts) {
    Server server;
    auto client = web::NewWinHttpClient();
    EXPECT_EQ(client->Get(server.Url("/r/5")), "end");
    EXPECT_EQ(Raised([&] { client->Get(server.Url("/r/6")); }), "发送请求失败,Redirect failed.");

    server.redirectBase = "http://localhost:" + std::to_string(server.http.Port());
    EXPECT_EQ(Raised([&] { client->Get(server.Url("/r/1")); }), "发送请求失败,Redirect failed.");

    Server secure(&kstest::Certificates().Server);
    secure.redirectBase = server.Url("");  // https -> http on the same host
    EXPECT_EQ(Raised([&] { client->Get(secure.Url("/r/1")); }), "发送请求失败,Redirect failed.");
    EXPECT_EQ(client->Get(secure.Url("/r/0")), "end");
}

TEST(WebRequest, WaitIsRoundedToWholeSeconds) {
    struct Case {
        int ms, seconds;
    } cases[] = {{1400, 1}, {1600, 2}, {300, 1}, {1, 1}, {2500, 2}, {3500, 4}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(web::WaitSeconds(c.ms), c.seconds) << c.ms;
}

TEST_F(WebHttp, RequestHelperStatusRulesHeadersAndTimeOut) {
    Server server;
    std::string response = "stale";
    web::HttpRequestWait(server.Url("/echo"), "get", 5000, response);
    EXPECT_EQ(response, "");
    EXPECT_EQ(server.Header("Accept-Language"), "zh-cn");
    EXPECT_EQ(server.Header("Content-Type"), "application/json");
    EXPECT_EQ(server.lastMethod, "GET");

    web::HttpRequestWait(server.Url("/utf8"), "GET", 5000, response);
    EXPECT_EQ(response, "税务代理");
    response = "stale";
    EXPECT_EQ(Raised([&] { web::HttpRequestWait(server.Url("/status/404"), "GET", 5000, response); }), "");
    EXPECT_EQ(response, "");

    web::HttpRequest(server.Url("/echo"), "post", "{\"a\":1}", response, false, 5000);
    EXPECT_EQ(response, "{\"a\":1}");
    EXPECT_EQ(server.lastMethod, "POST");

    EXPECT_EQ(Raised([&] { web::HttpRequestWait(server.Url("/slow"), "GET", 300, response); }), "连接超时!");
    EXPECT_EQ(Raised([&] { web::HttpRequest(server.Url("/slow"), "GET", "", response, false, 300); }), "Time out.");
}

}  // namespace
