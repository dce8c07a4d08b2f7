// The web-page form: URL encoding, the parameter cipher, the edition label,
// the service-site JSON, and the service page opened in the host program's
// browser with the enciphered parameter.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <servicelib/PlatformServices.h>
#include <win/Windows.h>

#include "../FakeServiceFactory.h"
#include "WebFixture.h"
#include "frame/AgentCompanyInfo.h"
#include "frame/ServiceLib.h"
#include "host/HostBrowser.h"
#include "web/f_frmWebShow.h"

namespace {

std::string Hex(const std::string& bytes) {
    static const char* h = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += h[c >> 4];
        out += h[c & 15];
    }
    return out;
}

// A log line with the tag was written, and none of them holds the query key.
void ExpectLoggedWithoutQuery(const std::string& tag, const std::string& queryKey) {
    bool logged = false;
    for (const auto& l : modulelib::host::LogLines())
        if (l.Text.find(tag) != std::string::npos) {
            logged = true;
            EXPECT_EQ(l.Text.find(queryKey), std::string::npos) << l.Text;
        }
    EXPECT_TRUE(logged) << tag;
}

// The base-function service: its encoding is hexadecimal here.
class FakeBaseFunc final
    : public rtl::TInterfaced<rtl::Implements<servicelib::IBaseFuncManager, servicelib::IID_IBaseFuncManager>> {
public:
    bool RecordLaunchInfo(const std::string&, const std::string&, const std::string&, const std::string&) override { return false; }
    std::string ConvertText(const std::string& t) override { return t; }
    std::string EncipherText(const std::string& t, const std::string&, int) override { return t; }
    std::string DecipherText(const std::string& t, const std::string&, int) override { return t; }
    std::string EncodeText(const std::string& b) override { return Hex(b); }
    std::string DecodeText(const std::string& t) override { return t; }
    std::string EncryptString(const std::string& t, const std::string&) override { return t; }
    std::string DecryptString(const std::string& t, const std::string&) override { return t; }
    int InstallPackage(const std::string&, const std::string&) override { return 0; }
};

kstest::FakeServiceFactory* gFactory = nullptr;
servicelib::IServiceFactory* FactoryProc() { return gFactory; }
void FreeProc() {}
frame::TServiceFactoryPair gPair{&FactoryProc, &FreeProc};

class WebShow : public kstest::WebFixture {
protected:
    void SetUp() override {
        WebFixture::SetUp();
        kshost::InstallHostBrowser();  // IncMultiProcWebBrowser and ModuleWebShow of the host program
        gFactory = new kstest::FakeServiceFactory;
        gFactory->AddRef();
        gFactory->RegisterService("svrlib://servicelib/BaseFuncManager.svr", new FakeBaseFunc);
        win::WNDCLASS wc;
        wc.style = win::CS_GLOBALCLASS;
        wc.payload = &gPair;
        wc.lpszClassName = frame::kServiceLibClassName;
        ASSERT_NE(win::RegisterClass(wc), 0);
        frame::InitServiceLibFromClass();
    }
    void TearDown() override {
        frame::UnloadServiceLib();
        win::UnregisterClass(frame::kServiceLibClassName);
        gFactory->Release();
        gFactory = nullptr;
        WebFixture::TearDown();
    }
};

TEST(WebParams, UrlEncode) {
    const std::pair<const char*, const char*> cases[] = {
        {"a b+c", "a%20b%2Bc"},
        {"A-Z_0.9", "A-Z_0.9"},
        {"\xD6\xD0", "%D6%D0"},  // one GBK character: six characters
        {"", ""},
        {"x=1&y=/", "x%3D1%26y%3D%2F"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(web::UrlEncode(in), out) << in;
    EXPECT_EQ(web::UrlEncode("a b", true), "a+b");
}

TEST(WebParams, DesKnownAnswers) {
    // 16 characters give 24 bytes (a whole block of padding).
    EXPECT_EQ(Hex(web::DesEcbPkcs5("0123456789abcdef", "Kv8#q2Lp")), "a47229d5261c9bc360249e96c76e2ea12b68fa3ff66d927b");
    // A short key is filled with bytes 0.
    EXPECT_EQ(Hex(web::DesEcbPkcs5("x", "abc")), "a026d660921f81fd");
}

TEST_F(WebShow, SoftVerInfoAndServiceJson) {
    struct Case {
        const char* value;
        bool result;
        const char* image;
        const char* name;
        int32_t color;
    };
    const Case cases[] = {
        {"image\\v2.png, 专业版,255", true, "image\\v2.png", "专业版", 255},
        {"image\\v2.png,专业版", true, "image\\v2.png", "专业版", 16777215},
        {"image\\v2.png,专业版,red", true, "image\\v2.png", "专业版", 16777215},
        {" image\\v3.png ", true, "image\\v3.png", "", 16777215},
        {"", false, "", "", 16777215},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        host_.SetSubAppConfig("SoftVerInfo", "default", c.value);
        std::string image, name;
        int32_t color = 0;
        EXPECT_EQ(web::ReadSoftVerInfo(kstest::TestHost::kSubAppCode, image, name, color), c.result);
        EXPECT_EQ(image, c.image);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(color, c.color);
    }
    host_.SetSubAppConfig("SoftVerInfo", "default", "i.png,标准版");
    auto* form = vcl::Create<web::TfrmWebShow>(nullptr);
    form->Params = "taxType=1;ywlx=007";
    form->BusinessType = "007";
    for (auto [zone, area] : {std::pair{"33", "3300"}, std::pair{"330100", "3301"}}) {
        host_.SetCompanyValue("ZONECODE", zone);
        EXPECT_EQ(form->ServiceSiteJson(),
                  std::string("{\"nsrsbh\":\"91110108TEST0001XA\",\"areaCode\":\"") + area +
                      "\",\"name\":\"测试用户\",\"memberName\":\"标准版\",\"position\":\"会计\",\"phone\":\"13800000000\","
                      "\"email\":\"test@example.invalid\",\"yhlx\":\"0\",\"yhtz\":\"\",\"business\":\"\",\"taxType\":\"1\","
                      "\"ywlx\":\"007\"}");
    }
    delete form;
}

// The service page opens in the host's browser with the enciphered
// parameter; the page's document-complete script runs with its WebID, and
// activating the form after a company change re-opens the page once.
TEST_F(WebShow, ServicePageCarriesTheEncipheredParameter) {
    // Shared with the server's thread, which may outlive the test's body.
    auto state = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
    auto& mutex = state->first;
    auto& received = state->second;
    server_.Http().Get("/svc", [state](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(state->first);
        state->second.push_back(req.get_param_value("data"));
        res.set_content("<html><head><title>svc</title></head><body>service</body></html>", "text/html");
    });
    host_.SetSubAppConfig("WEBHOST", "BaseUrl", UrlOf("/svc") + "?data=");
    host_.SetSubAppConfig("WEBHOST", "WebParamKey", "Kv8#q2Lp");
    auto* form = vcl::Create<web::TfrmWebShow>(nullptr);
    form->SetParent(Panel());
    form->SetAlign(vcl::TAlign::alClient);
    form->Show();
    form->Params = "ywlx=001;taxType=2";
    form->DocumentCompleteScript = "document.title = 'hooked'";
    form->OpenServiceSitePage();
    ASSERT_TRUE(LoopUntil([&] { std::lock_guard<std::mutex> l(mutex); return !received.empty(); }, kstest::kPageWait));
    {
        std::lock_guard<std::mutex> l(mutex);
        EXPECT_EQ(received[0], Hex(web::DesEcbPkcs5(form->ServiceSiteJson(), "Kv8#q2Lp")));
    }
    EXPECT_EQ(form->OpenedTaxNo, kstest::TestHost::kCompanyTaxNo);
    // The log line carries no query.
    ExpectLoggedWithoutQuery("[Frmwebshow_SYW]", "data=");

    form->FormActivate(form);  // same company: nothing
    host_.SetCompanyValue("QYSBH", "91330100NEW00001XB");
    form->FormActivate(form);
    form->FormActivate(form);
    ASSERT_TRUE(LoopUntil([&] { std::lock_guard<std::mutex> l(mutex); return received.size() >= 2; }, kstest::kPageWait));
    LoopUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(form->OpenedTaxNo, "91330100NEW00001XB");
    delete form;
}

// The policy-query page gets the agent company text after its base address.
TEST_F(WebShow, PolicyQueryPageCarriesTheAgentCompanyText) {
    auto state = std::make_shared<std::pair<std::mutex, std::vector<std::string>>>();
    server_.Http().Get("/policy", [state](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(state->first);
        state->second.push_back(req.target);
        res.set_content("<html><body>policy</body></html>", "text/html");
    });
    auto* form = vcl::Create<web::TfrmWebShow>(nullptr);
    form->SetParent(Panel());
    form->SetAlign(vcl::TAlign::alClient);
    form->Show();
    form->PageKind = web::kPagePolicyQuery;
    form->PageBaseUrl = UrlOf("/policy") + "?info=";
    form->OpenPolicyQueryPage();
    ASSERT_TRUE(LoopUntil([&] { std::lock_guard<std::mutex> l(state->first); return !state->second.empty(); },
                          kstest::kPageWait));
    {
        std::lock_guard<std::mutex> l(state->first);
        ASSERT_FALSE(frame::GetAgentCompanyInfo().empty());
        EXPECT_EQ(state->second[0], "/policy?info=" + frame::GetAgentCompanyInfo());
    }
    EXPECT_EQ(form->OpenedTaxNo, kstest::TestHost::kCompanyTaxNo);
    ExpectLoggedWithoutQuery("[Frmwebshow_czdq]", "info=");
    delete form;
}

}  // namespace
