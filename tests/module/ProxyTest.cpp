// Proxy settings: the INI file with its defaults and enciphered password,
// and requests through real proxies started on loopback (tinyproxy for HTTP
// with CONNECT, microsocks for SOCKS 5), each with user authentication.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <win/Process.h>

#include "../win/LoopUntil.h"
#include "frame/ProxyInfo.h"
#include "support/AppFolder.h"
#include "support/Loopback.h"
#include "web/HttpTransport.h"

namespace {

class ProxySettings : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
    }
    void TearDown() override { modulelib::host::Reset(); }
    std::string Ini(const std::string& body) { return app.WriteFile("common/proxy.ini", body); }
    kstest::AppFolder app;
};

TEST_F(ProxySettings, DefaultsAndValuesRead) {
    frame::TProxyInfor info;
    info.server = "left over";
    frame::LoadProxyInfo(frame::kPortalProxySection, app.Path() + "missing.ini", info);
    EXPECT_FALSE(info.enable);
    EXPECT_EQ(info.port, 8080);
    EXPECT_EQ(info.server, "");

    const std::string hex = frame::EncipherProxyPassword("p@ss 密码");
    EXPECT_EQ(hex.size(), 32u);
    const std::string file = Ini(
        "[PortalNetWork]\nProxyEnable=1\nProxyMode=2\nProxyServer=127.0.0.1\nProxyPort=1080\n"
        "ProxyAuthor=1\nProxyUser=agent\nProxyPassword=" + hex + "\n"
        "[Other]\nProxyEnable=2\nProxyMode=259\nProxyPassword=\n"
        "[BadPassword]\nProxyEnable=1\nProxyServer=h\nProxyUser=u\nProxyPassword=00ZZ\n");
    frame::LoadProxyInfo("PortalNetWork", file, info);
    EXPECT_TRUE(info.enable);
    EXPECT_EQ(info.mode, 2);
    EXPECT_EQ(info.server, "127.0.0.1");
    EXPECT_EQ(info.port, 1080);
    EXPECT_TRUE(info.authenticate);
    EXPECT_EQ(info.user, "agent");
    EXPECT_EQ(info.password, "p@ss 密码");

    frame::LoadProxyInfo("Other", file, info);
    EXPECT_FALSE(info.enable);  // 2 is not 1
    EXPECT_EQ(info.mode, 3);    // the low byte of 259
    EXPECT_EQ(info.port, 80);   // the file exists, the key does not
    EXPECT_EQ(info.password, "");

    frame::LoadProxyInfo("BadPassword", file, info);
    EXPECT_EQ(info.password, "");
    EXPECT_EQ(info.user, "u");
    EXPECT_EQ(info.server, "h");

    // Another key in the settings: the same file no longer deciphers.
    modulelib::SetSysConfigParam("Security", "ProxyPasswordKey", "another key 1234");
    frame::LoadProxyInfo("PortalNetWork", file, info);
    EXPECT_EQ(info.password, "");
    EXPECT_EQ(frame::DecipherProxyPassword(frame::EncipherProxyPassword("x")), "x");
}

TEST(ProxyModes, WhichProxyARequestTakes) {
    struct Case {
        const char* name;
        bool enable;
        int mode;
        bool authenticate;
        const char* user;
        web::ProxyKind kind;
        const char* sentUser;
    } cases[] = {
        {"disabled", false, 0, true, "u", web::ProxyKind::None, ""},
        {"http", true, 0, false, "u", web::ProxyKind::Http, ""},
        {"http with login", true, 0, true, "u", web::ProxyKind::Http, "u"},
        {"socks4", true, 1, false, "u", web::ProxyKind::Socks4, "u"},
        {"socks5 without user", true, 2, true, "", web::ProxyKind::Socks5, ""},
        {"socks5 with user", true, 2, false, "u", web::ProxyKind::Socks5, "u"},
        {"mode 3", true, 3, true, "u", web::ProxyKind::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame::TProxyInfor info;
        info.enable = c.enable;
        info.mode = static_cast<uint8_t>(c.mode);
        info.server = "127.0.0.1";
        info.port = 3128;
        info.authenticate = c.authenticate;
        info.user = c.user;
        info.password = "pw";
        const web::HttpProxy p = frame::ProxyForRequests(info);
        EXPECT_EQ(p.Kind, c.kind);
        EXPECT_EQ(p.User, c.sentUser);
        if (c.kind != web::ProxyKind::None) {
            EXPECT_EQ(p.Port, 3128);
        }
    }
}

int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool Listening(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A proxy program on 127.0.0.1, ended with the object (and by `timeout`
// after two minutes whatever happens to the test).
class ProxyProcess {
public:
    ProxyProcess(std::vector<std::string> argv, int port) : port_(port) {
        argv.insert(argv.begin(), {"timeout", "120"});
        process_ = win::Process::Start(argv);
    }
    ~ProxyProcess() {
        if (!process_) return;
        ::kill(static_cast<pid_t>(process_->ProcessId()), SIGTERM);  // timeout passes it on
        process_->Wait(10000);
    }
    bool Ready() { return process_ && LoopUntil([&] { return Listening(port_); }, std::chrono::seconds(15)); }

private:
    int port_;
    std::unique_ptr<win::Process> process_;
};

class RealProxies : public ProxySettings {
protected:
    void SetUp() override {
        ProxySettings::SetUp();
        modulelib::SetSysConfigParam("Security", "TrustedCAFile", kstest::Certificates().CaFile);
        for (auto* s : {&plain, &secure}) {
            s->Http().Get("/where", [](const httplib::Request& req, httplib::Response& res) {
                res.set_content("via:" + req.get_header_value("Via"), "text/plain");
            });
            ASSERT_TRUE(s->Start(std::chrono::seconds(120)));
        }
    }
    web::HttpAnswer Through(const frame::TProxyInfor& info, const std::string& url) {
        web::HttpExchange ex;
        ex.Url = url;
        ex.ConnectTimeoutMs = 10000;
        ex.TotalTimeoutMs = 20000;
        ex.Proxy = frame::ProxyForRequests(info);
        return web::Perform(ex);
    }
    frame::TProxyInfor Settings(int mode, int port, const std::string& password) {
        frame::TProxyInfor info;
        info.enable = true;
        info.mode = static_cast<uint8_t>(mode);
        info.server = "127.0.0.1";
        info.port = port;
        info.authenticate = true;
        info.user = "agent";
        info.password = password;
        return info;
    }
    kstest::LoopbackServer plain;
    kstest::LoopbackServer secure{&kstest::Certificates().Server};
};

TEST_F(RealProxies, HttpProxyWithLoginForwardsAndTunnels) {
    const int port = FreePort();
    const std::string conf = app.WriteFile("tinyproxy.conf",
        "Port " + std::to_string(port) + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
        "BasicAuth agent s3cret\nLogLevel Critical\nLogFile \"" + app.Path() + "tinyproxy.log\"\n");
    ProxyProcess proxy({"tinyproxy", "-d", "-c", conf}, port);
    ASSERT_TRUE(proxy.Ready());

    web::HttpAnswer a = Through(Settings(0, port, "s3cret"), plain.Url("/where"));
    ASSERT_TRUE(a.Ok()) << a.Detail;
    EXPECT_EQ(a.Status, 200);
    EXPECT_NE(a.Body.find("tinyproxy"), std::string::npos) << a.Body;

    a = Through(Settings(0, port, "s3cret"), secure.Url("/where"));  // CONNECT
    ASSERT_TRUE(a.Ok()) << a.Detail;
    EXPECT_EQ(a.Body, "via:");  // the tunnel carries the request untouched

    a = Through(Settings(0, port, "wrong"), plain.Url("/where"));
    EXPECT_TRUE(a.Ok());
    EXPECT_TRUE(a.Status == 407 || a.Status == 401) << a.Status;  // tinyproxy answers 401
    a = Through(Settings(0, port, "wrong"), secure.Url("/where"));
    EXPECT_FALSE(a.Ok());
}

TEST_F(RealProxies, Socks5ProxyWithLogin) {
    const int port = FreePort();
    ProxyProcess proxy({"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port), "-u", "agent", "-P", "s3cret"},
                       port);
    ASSERT_TRUE(proxy.Ready());
    for (const auto* url : {&plain, &secure}) {
        web::HttpAnswer a = Through(Settings(2, port, "s3cret"), url->Url("/where"));
        ASSERT_TRUE(a.Ok()) << a.Detail;
        EXPECT_EQ(a.Body, "via:");
        a = Through(Settings(2, port, "wrong"), url->Url("/where"));
        EXPECT_FALSE(a.Ok());
    }
    // Mode 3 sets up no proxy: the request goes straight to the server.
    EXPECT_TRUE(Through(Settings(3, port, "wrong"), plain.Url("/where")).Ok());
}

}  // namespace
