// The online login against the demo remote server over HTTPS (a test
// authority, a key pair made when the server starts): the code request and
// the login with the values the site receives deciphered by its private key,
// the outcome table of the login's replies, the redirect budget and its
// rules, a site that changed its key, and what must never reach a file or a
// log.

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ksremote/Certificates.h>
#include <ksremote/RemoteServer.h>
#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <rtl/CodePage.h>
#include <support/Loopback.h>

#include "../ServiceLibEnv.h"
#include "web/OnlineLogin.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "demo-agent";
constexpr const char* kPassword = "Demo<&Pass1";
constexpr const char* kSmsCode = "246810";

class OnlineLogin : public kstest::ServiceLibEnv {
protected:
    void SetUp() override {
        ServiceLibEnv::SetUp();
        ksremote::RemoteServer::Options options;
        options.Tls = &kstest::Certificates().Server;
        options.Lifetime = std::chrono::seconds(120);
        server_ = std::make_unique<ksremote::RemoteServer>(options);
        ASSERT_TRUE(server_->Start());
        server_->PublishSettings([](const ksremote::Endpoint& e, const std::string& url) {
            if (!e.SubApp) modulelib::SetSysConfigParam(e.Section, e.Key, url);
        });
        host_.SetSysConfig("Security", "TrustedCAFile", kstest::Certificates().CaFile);
        login_ = rtl::ComPtr<web::TOnlineLogin_GanS>(new web::TOnlineLogin_GanS);
    }
    void TearDown() override {
        login_ = nullptr;
        server_.reset();
        ServiceLibEnv::TearDown();
    }
    std::string Deciphered(const std::string& base64) const {
        std::string plain;
        EXPECT_TRUE(ksremote::RsaDecryptPkcs1(server_->Value("gs/privateKey"), base64, plain)) << base64;
        return plain;
    }
    std::size_t KeyRequests() const { return server_->ReceivedAt("/login-web/base/getRsaPublicKey.do").size(); }
    // Code request and login with the demo account.
    int SignIn() {
        EXPECT_TRUE(login_->GetYZM(kUser, kPassword));
        login_->SetYZM(kSmsCode);
        return login_->Login(kUser, kPassword);
    }
    std::string Error() {
        std::string e;
        login_->GetErrorMsg(e);
        return e;
    }
    // Every file below the application folder but the logs.
    std::set<std::string> Files() const {
        std::set<std::string> out;
        for (const auto& f : fs::recursive_directory_iterator(host_.App().Dir()))
            if (f.is_regular_file() && f.path().string().find("/Log/") == std::string::npos)
                out.insert(f.path().string());
        return out;
    }

    std::unique_ptr<ksremote::RemoteServer> server_;
    rtl::ComPtr<web::TOnlineLogin_GanS> login_;
};

TEST_F(OnlineLogin, CodeAndLoginFillTheCompaniesWithNothingWrittenOrLogged) {
    const auto before = Files();
    ASSERT_EQ(SignIn(), 0) << Error();
    EXPECT_TRUE(login_->IsYZMSent());
    EXPECT_EQ(Files(), before);

    // What the site received deciphers to the account, "<" and "&" included.
    const auto code = server_->ReceivedAt("/login-web/auth/gs/sendVerifyCode.do");
    ASSERT_EQ(code.size(), 1u);
    EXPECT_EQ(Deciphered(code[0].Param("loginName")), kUser);
    EXPECT_EQ(Deciphered(code[0].Param("passWord")), kPassword);
    const auto sign = server_->ReceivedAt("/login-web/login");
    ASSERT_EQ(sign.size(), 1u);
    EXPECT_EQ(Deciphered(sign[0].Param("password")), kPassword);
    EXPECT_EQ(sign[0].Param("captchCode"), kSmsCode);
    EXPECT_EQ(sign[0].Param("qd"), "client");
    EXPECT_EQ(sign[0].Param("single"), "02");
    EXPECT_EQ(sign[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(KeyRequests(), 1u);  // the second use takes the cached key

    web::TCompanyAllInfoList list;
    login_->GetCompanyList(list);
    ASSERT_EQ(login_->GetCompanyCount(), 3);
    EXPECT_EQ(list[0].sQYSBH, "91620100DEMO0001GS");
    EXPECT_EQ(list[0].sQYMC, "兰州示范商贸有限公司");
    EXPECT_EQ(list[0].sBSY, "王建国");
    EXPECT_EQ(list[0].sZONECODE, "16201020000");
    EXPECT_EQ(list[1].sQYSBH, "620100DEMO0002");  // empty shxyDm: nsrsbhGs
    // "A" and 40 two-byte characters: 81 bytes cut to 79, between characters.
    std::string cut = "A";
    for (int i = 0; i < 39; ++i) cut += "甘";
    EXPECT_EQ(list[2].sQYMC, cut);
    EXPECT_EQ(rtl::Utf8ToGbk(list[2].sQYMC).size(), 79u);
    std::string json;
    login_->GetCompanyListJson(json);
    EXPECT_EQ(json.rfind(R"([{"sQYSBH":"91620100DEMO0001GS","sQYDJXH":"10016201000000000001","sQYMC":"兰州示范商贸有限公司",)"
                         R"("sFDDBRMC":"王建国","sHYDM":"5191","sJYDXZQHDM":"620102","sBSY":"王建国",)", 0), 0u) << json;
    EXPECT_NE(login_->GetNsrInfoListText().find("620100DEMO0002"), std::string::npos);

    ExpectNotLogged({kPassword, kSmsCode, server_->Value("gs/ticket"), sign[0].Param("password"),
                     code[0].Param("passWord"), "王建国", "13909310001"});
    std::string reg;
    login_->GetRegisterUrl(reg);
    EXPECT_EQ(reg, server_->BaseUrl() + "/ucenter/YhglPlat/pages/user/register.html?client=Y");
}

TEST_F(OnlineLogin, LoginOutcomes) {
    ASSERT_EQ(SignIn(), 0) << Error();
    struct Case {
        const char* name;
        const char* reply;
        int code;
        const char* error;  // nullptr: not checked
        int companies;
    } cases[] = {
        {"success without a taxpayer list keeps the list", R"({"success":true,"data":{"ssoLoginInfo":"{}"}})", 0, nullptr, 3},
        {"success as a number, login info as an object",
         R"({"success":1,"data":{"ssoLoginInfo":{"nsrInfoList":[{"shxyDm":"X1","gsNsrmc":"一家"}]}}})", 0, nullptr, 1},
        {"refused", R"({"success":false,"message":"账号已锁定"})", -99, "账号已锁定", 1},
        {"not JSON", "<html>维护中</html>", -2, web::kParseFailedText, 1},
        {"no login info", R"({"success":true,"data":{}})", -2, web::kParseFailedText, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->SetValue("gs/loginReply", c.reply);
        EXPECT_EQ(login_->Login(kUser, kPassword), c.code);
        if (c.error) {
            EXPECT_EQ(Error(), c.error);
        }
        EXPECT_EQ(login_->GetCompanyCount(), c.companies);
    }
}

TEST_F(OnlineLogin, RedirectBudgetAndRules) {
    ASSERT_TRUE(login_->GetYZM(kUser, kPassword));
    login_->SetYZM(kSmsCode);
    kstest::LoopbackServer plain;  // the same host over plain http
    ASSERT_TRUE(plain.Start(std::chrono::seconds(60)));
    struct Case {
        const char* name;
        int redirects;
        std::string base;
        int code;
    } cases[] = {
        {"five are followed", 5, "", 0},
        {"the sixth fails", 6, "", -1},
        {"to plain http refused", 1, "http://127.0.0.1:" + std::to_string(server_->Port()), -1},
        {"to another host refused", 1, "https://localhost:" + std::to_string(server_->Port()), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->SetValue("gs/redirects", std::to_string(c.redirects));
        server_->SetValue("gs/redirectBase", c.base.empty() ? server_->BaseUrl() : c.base);
        server_->ClearReceived();
        EXPECT_EQ(login_->Login(kUser, kPassword), c.code);
        if (c.code != 0) {
            EXPECT_EQ(Error(), web::kRedirectFailedText);
        }
        // The budget counts one login: the retry with a fresh key starts again.
        EXPECT_LE(server_->ReceivedAt("/login-web/login").size(), 2u);
    }
    // DoRequest itself: the status of the redirect that broke the budget.
    server_->SetValue("gs/redirects", "6");
    server_->SetValue("gs/redirectBase", server_->BaseUrl());
    std::string reply;
    int budget = web::kRedirectMax;
    login_->GetBaseUrl();
    EXPECT_EQ(login_->DoRequest(server_->BaseUrl() + "/login-web/login", reply, 1, budget), 302);
    EXPECT_EQ(budget, -1);
}

TEST_F(OnlineLogin, ChangedSiteKeyIsFetchedAgainOnce) {
    ASSERT_EQ(SignIn(), 0) << Error();
    ASSERT_EQ(KeyRequests(), 1u);
    const auto pair = ksremote::MakeRsaKeyPair();
    server_->SetValue("gs/privateKey", pair.PrivatePem);
    server_->SetValue("gs/publicKey", pair.PublicBase64);
    EXPECT_TRUE(login_->GetYZM(kUser, kPassword)) << Error();
    EXPECT_EQ(KeyRequests(), 2u);
    EXPECT_EQ(server_->ReceivedAt("/login-web/auth/gs/sendVerifyCode.do").size(), 3u);
    EXPECT_EQ(login_->Login(kUser, kPassword), 0) << Error();
    EXPECT_EQ(KeyRequests(), 2u);

    // A wrong account: one more key request, then the site's message.
    EXPECT_FALSE(login_->GetYZM(kUser, "wrong"));
    EXPECT_EQ(Error(), "用户名或密码错误");
    EXPECT_EQ(KeyRequests(), 3u);
}

TEST_F(OnlineLogin, NetworkFailuresGiveTheirTexts) {
    server_->SetValue("gs/pkAsText", "1");  // "data" as a text holding the object
    ASSERT_TRUE(login_->GetYZM(kUser, kPassword)) << Error();
    // Nothing listens any more.
    const int port = server_->Port();
    server_->Stop();
    login_->ForgetPublicKey();
    modulelib::SetSysConfigParam("WEBHOST", "Login_RealName_GSUrl", "https://127.0.0.1:" + std::to_string(port));
    EXPECT_FALSE(login_->GetYZM(kUser, kPassword));
    EXPECT_EQ(Error(), web::kNetworkErrorText);
    EXPECT_EQ(login_->Login(kUser, kPassword), -1);
}

}  // namespace
