// Usage hot spots, the agent object's company text and the Heron switch,
// over the real service library, with the host's update-environment and
// agent objects delivering to the demo remote server.

#include <gtest/gtest.h>

#include <filesystem>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <support/FixedClock.h>
#include <support/TestHost.h>
#include <vcl/Forms.h>
#include <win/HttpExchange.h>

#include "frame/AgentCompanyInfo.h"
#include "frame/DebugLog.h"
#include "frame/FileDES.h"
#include "frame/f_MainViewEntry.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"
#include "frame/f_HeronMgr.h"
#include "frame/f_RdcjHotSpot.h"
#include "host/DemoRemoteServer.h"
#include "support/AppFolder.h"
#include "support/Loopback.h"

namespace fs = std::filesystem;
namespace host = modulelib::host;

namespace {

class FrameRemote : public testing::Test {
protected:
    void SetUp() override {
        const std::string sub = host_.SubAppPath();
        fs::create_directories(sub + "data");
        for (const char* lib : {"libServiceLib.so", "libkestrabackend.so", "libkestraarchive.so"})
            fs::copy_file(kstest::LibDir() + "/" + lib, sub + lib, fs::copy_options::overwrite_existing);
        host_.App().WriteFile(std::string(kstest::TestHost::kSubAppFolder) + "ServiceLib.app",
                              frame::EncryptString("{\"provider\": \"libkestrabackend.so\", \"database\": \"data/Backend.db\","
                                                   " \"services\": [{\"url\": \"svrlib://qnportal.kestra/TaxAgencyAppContext.svr\"},"
                                                   " {\"url\": \"svrlib://qnportal.kestra/KestraSysConfig.svr\"}]}",
                                                   frame::ConfigEnvelopeKey()));
        ASSERT_TRUE(frame::LoadServiceLib(sub + "libServiceLib.so"));
        ASSERT_EQ(frame::InitDomains(), 0);
        frame::ResetLogHelperLookup();
        host::InstallAgentObject();
        remote = kshost::StartDemoRemote(kstest::TestHost::kSubAppCode, std::chrono::seconds(120));
        ASSERT_TRUE(remote);
    }
    void TearDown() override { frame::ModuleUnload(); }

    // The names of an object's members, in order.
    static std::vector<std::string> Names(servicelib::ISuperObject* o) { return o ? o->Names() : std::vector<std::string>{}; }

    kstest::TestHost host_;
    std::unique_ptr<ksremote::RemoteServer> remote;
};

TEST_F(FrameRemote, HotSpotDocumentHasItsShapeAndReachesTheCollectionService) {
    kstest::FixedClock clock(2026, 3, 9, 14, 5, 7);
    host::SetRdcjYhxx("{\"yhid\":\"U1\",\"xzqhdm\":\"\"}");
    host::SetRdcjRjxx("B1", "{\"rjbb\":\"3.1\"}");
    host::SetRdcjNetxx("not an object");
    frame::RecordHotSpot("企业列表", "F01", "导出", "202601", "202603", "{\"n\":2}");

    const auto sent = remote->ReceivedAt("/rdcj/collect");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Param("service"), "Rdcj_DsglCj");
    EXPECT_EQ(sent[0].Param("product"), "12450700080000");
    EXPECT_EQ(sent[0].Param("sender"), kstest::TestHost::kUserId);
    const std::string body = frame::GetParamValue(sent[0].Param("params"), "gatherData");
    auto b = frame::SO(body);
    ASSERT_TRUE(b) << body;
    EXPECT_EQ(Names(b->O("body").get()), (std::vector<std::string>{"params", "files"}));
    EXPECT_EQ(b->O("body.files.customField")->AsJSon(), "[]");
    EXPECT_EQ(b->S("body.params.param[0].key"), "Rdcj_DsglCj");
    auto doc = frame::SO(b->S("body.params.param[0].value"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(Names(doc.get()), (std::vector<std::string>{"jcxx-yhxx", "jcxx-rjxx", "jcxx-netxx", "dsgl-gnxx"}));
    EXPECT_EQ(doc->S("jcxx-yhxx.yhid"), "U1");
    EXPECT_EQ(doc->S("jcxx-yhxx.xzqhdm"), "110000");  // the user's region code fills an empty one
    EXPECT_EQ(doc->S("jcxx-rjxx.rjbb"), "3.1");
    EXPECT_EQ(doc->O("jcxx-netxx")->AsJSon(), "{}");
    auto record = doc->O("dsgl-gnxx");
    EXPECT_EQ(Names(record.get()),
              (std::vector<std::string>{"vsn", "zxtdm", "cdmc", "dljg", "grdl", "gnd", "gndmc", "qssq", "jzsq", "cjsj",
                                        "kzxx1", "kzxx2", "kzxx3", "kzxx4"}));
    EXPECT_EQ(record->S("vsn"), "1.0.000");
    EXPECT_EQ(record->S("zxtdm"), "B1");
    EXPECT_EQ(record->S("cdmc"), "企业列表");
    EXPECT_EQ(record->S("dljg"), "");
    EXPECT_EQ(record->S("grdl"), std::string(kstest::TestHost::kUserId) + "|测试用户");
    EXPECT_EQ(record->S("gnd"), "F01");
    EXPECT_EQ(record->S("gndmc"), "导出");
    EXPECT_EQ(record->S("qssq"), "202601");
    EXPECT_EQ(record->S("jzsq"), "202603");
    EXPECT_EQ(record->S("cjsj"), "20260309140507");
    EXPECT_EQ(record->S("kzxx1"), "{\"n\":2}");
}

TEST_F(FrameRemote, HotSpotNamesTheAgencyOrTheActivePageAndHonoursTheSwitch) {
    frame::TaxAgencyAppContext()->SetAgency(true, "AG-7");
    frame::PlatformCompanyManager()->SetAgencyIdentity("DL001", "某某代理记账公司");
    auto record = [] {
        auto doc = frame::SO(frame::SO(frame::BuildHotSpotBody("", "", "x", "", "", ""))->S("body.params.param[0].value"));
        return doc->O("dsgl-gnxx");
    };
    EXPECT_FALSE(record()->Exists("cdmc"));  // no menu name and no active page
    EXPECT_EQ(record()->S("dljg"), "DL001|某某代理记账公司");
    EXPECT_EQ(record()->S("grdl"), "");
    auto page = vcl::MakeOwned<vcl::TForm>(nullptr);
    page->SetCaption("申报表打印");
    host::SetActiveFuncTabForm(page.get());
    EXPECT_EQ(record()->S("cdmc"), "申报表打印");
    host::SetActiveFuncTabForm(nullptr);

    frame::RecordHotSpot("m", "", "f");
    ASSERT_EQ(remote->ReceivedAt("/rdcj/collect").size(), 1u);
    EXPECT_EQ(remote->ReceivedAt("/rdcj/collect")[0].Param("sender"), "AG-7");
    frame::TaxAgencyAppContext()->SetAgency(false, "");

    modulelib::SetSysConfigParam("individuation", "sRdcj", "0");
    frame::RecordHotSpot("m", "", "f");
    EXPECT_EQ(remote->ReceivedAt("/rdcj/collect").size(), 1u);
    EXPECT_EQ(host::EnvUpdateCalls().size(), 1u);
}

TEST_F(FrameRemote, AFailedDeliveryIsOnlyLogged) {
    {
        kstest::LoopbackServer gone;
        ASSERT_TRUE(gone.Start());
        modulelib::SetSysConfigParam("WEBHOST", "EnvUpdateUrl", gone.Url("/rdcj/collect"));
    }
    EXPECT_NO_THROW(frame::RecordHotSpot("m", "", "导出"));
    EXPECT_NE(kstest::ReadWholeFile(frame::NativeTraceFile()).find("热点采集出错-->"), std::string::npos);
}

TEST(UrlEscape, KeepsLettersAndDigitsOnly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"Abc09", "Abc09"}, {"a b&c", "a%20b%26c"}, {"-_.~", "%2D%5F%2E%7E"}, {"税", "%E7%A8%8E"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(win::UrlEscape(c.in), c.out) << c.in;
}

TEST_F(FrameRemote, AgentCompanyTextIsReadBackByTheReceivingService) {
    EXPECT_EQ(frame::AgentCompanyText(),
              std::string(kstest::TestHost::kUserId) + "&91110108TEST0001XA&测试科技有限公司&1&1&&6510&110108&测试用户&B1");
    const std::string info = frame::GetAgentCompanyInfo();
    EXPECT_EQ(info.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz%"),
              std::string::npos);
    httplib::Client client("127.0.0.1", remote->Port());
    auto res = client.Get("/agent/companyinfo?data=" + info);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "[\"" + std::string(kstest::TestHost::kUserId) +
                             "\",\"91110108TEST0001XA\",\"测试科技有限公司\",\"1\",\"1\",\"\",\"6510\",\"110108\","
                             "\"测试用户\",\"B1\"]");
    // Under another key the service cannot read it.
    modulelib::SetSysConfigParam("Security", "AgentInfoKey", "a different key!");
    res = client.Get("/agent/companyinfo?data=" + frame::GetAgentCompanyInfo());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
}

class Heron : public FrameRemote {
protected:
    void Settings(const std::string& json) {
        host_.App().WriteFile(std::string(kstest::TestHost::kSubAppFolder) + "Configs/Heron/HeronSettings.json", json);
    }
};

TEST_F(Heron, SettingsDecideWhetherTheFeatureIsOn) {
    const std::string app = host_.AppPath().substr(0, host_.AppPath().size() - 1);
    struct Case {
        const char* name;
        const char* json;  // nullptr: no file
        bool enabled;
        const char* error;
        std::string regAgent;
    } cases[] = {
        {"no file", nullptr, false, "HeronSettings.json解析失败。", ""},
        {"not JSON", "{enabled: tru", false, "HeronSettings.json解析失败。", ""},
        {"switched off", "{\"enabled\":false,\"RegAgent\":\"x\"}", false, "兰申小青鹭自定义功能未启用。", "x"},
        {"macro once, any case", "{\"enabled\":true,\"RegAgent\":\"$kestraPath\\\\Tools\\\\h $KESTRAPATH\"}", true, "",
         app + "/Tools/h $KESTRAPATH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(host_.SubAppPath() + "Configs");
        if (c.json) Settings(c.json);
        frame::THeronMgr mgr;
        EXPECT_EQ(mgr.Enabled(), c.enabled);
        EXPECT_EQ(mgr.ErrorText(), c.error);
        EXPECT_EQ(mgr.RegAgent(), c.regAgent);
    }
}

TEST_F(Heron, RegistersOnlyAnExistingProgramOfTheApplicationFolder) {
    host_.App().WriteFile("Tools/heron", "#!/bin/sh\n");
    Settings("{\"enabled\":true,\"RegAgent\":\"$KESTRAPATH/Tools/heron\"}");
    frame::THeronMgr mgr;
    mgr.RegisterHeron();
    mgr.UnregisterHeron();
    const auto calls = host::AgentCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Op, "register");
    EXPECT_TRUE(calls[0].Flag);
    EXPECT_EQ(calls[0].Command, host_.AppPath() + "Tools/heron");
    EXPECT_EQ(calls[1].Op, "apply");
    EXPECT_TRUE(calls[1].Flag);
    EXPECT_EQ(calls[2].Op, "register");
    EXPECT_FALSE(calls[2].Flag);
    EXPECT_EQ(calls[2].Command, "");
    EXPECT_EQ(calls[2].Flags, 0);
    EXPECT_EQ(calls[3].Op, "apply");
    EXPECT_TRUE(calls[3].Flag);
    // the agent service heard the same
    httplib::Client client("127.0.0.1", remote->Port());
    auto res = client.Get("/agent/assistant");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "{\"registered\":false,\"applied\":true,\"command\":\"\"}");
    EXPECT_EQ(remote->ReceivedAt("/agent/assistant").size(), 5u);  // four posts and this get

    // A missing program, or one outside the application folder, is not registered.
    for (const std::string& program : {std::string("$KESTRAPATH/Tools/missing"), kstest::LibDir() + "/libServiceLib.so"}) {
        Settings("{\"enabled\":true,\"RegAgent\":\"" + program + "\"}");
        frame::THeronMgr other;
        other.RegisterHeron();
        EXPECT_EQ(host::AgentCalls().size(), 4u) << program;
    }
}

}  // namespace
