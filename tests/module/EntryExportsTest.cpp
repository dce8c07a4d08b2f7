// The module's frame entry points through its real exports: the test loads
// libksMainView.so from the sub-application folder of a test host, as the
// host program does, with the service library and the back end beside it and
// an enciphered service configuration.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <backend/BackendControl.h>
#include <modulelib/HostState.h>
#include <servicelib/ServiceFactory.h>
#include <support/AppFolder.h>
#include <support/FixedClock.h>
#include <support/TestHost.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>
#include <win/CodePage.h>
#include <win/Registry.h>
#include <win/Shell.h>

#include "frame/FileDES.h"
#include "host/DemoRemoteServer.h"

namespace {

namespace fs = std::filesystem;
namespace host = modulelib::host;

using TInitProc = bool (*)(win::HWND, intptr_t);
using TShowProc = bool (*)(win::HWND, vcl::TWinControl*, char**);
using TFreeProc = bool (*)(intptr_t, intptr_t);
using THeronProc = void (*)(const char*);

constexpr const char* kBackendLib = "libkestrabackend.so";

// A file of the build in a folder of the application: a hard link (the same
// file, so the loader's checks and the process's instances agree), else a copy.
void LinkInto(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::remove(to, ec);
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

std::string ServiceConfig() {
    return std::string("{\"provider\": \"") + kBackendLib +
           "\", \"database\": \"data/Backend.db\", \"services\": ["
           "{\"url\": \"svrlib://qnportal.kestra/KestraSysConfig.svr\"},"
           "{\"url\": \"svrlib://qnportal.kestra/KestraUserConfig.svr\"},"
           "{\"url\": \"svrlib://qnportal.kestra/TaxAgencyAppContext.svr\"},"
           "{\"url\": \"svrlib://qnportal.kestra/KestraAppManager.svr\"}]}";
}

class ModuleEntry : public ::testing::Test {
protected:
    void SetUp() override {
        backend::Reset();
        win::SetRegistryFile(host_.AppPath() + "registry.ini");
        const std::string sub = host_.SubAppPath();
        fs::create_directories(sub + "data");
        LinkInto(kstest::LibDir() + "/libksMainView.so", sub + "libksMainView.so");
        LinkInto(kstest::LibDir() + "/libServiceLib.so", sub + "libServiceLib.so");
        LinkInto(kstest::LibDir() + "/" + kBackendLib, sub + kBackendLib);
        host_.App().WriteFile(std::string(kstest::TestHost::kSubAppFolder) + "ServiceLib.app",
                              frame::EncryptString(ServiceConfig(), frame::ConfigEnvelopeKey()));
        host_.App().WriteFile(std::string(kstest::TestHost::kSubAppFolder) + "WebPlugins.cfg",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WebPlugins><openmode>webkit</openmode>"
                              "<online>0</online><ShowToolBar>1</ShowToolBar><MuliTab>0</MuliTab></WebPlugins>\n");
    }

    void TearDown() override {
        vcl::testing::ClearModalActions();
        Unload();
        backend::Reset();
        win::SetRegistryFile("");
    }

    // Loads the module from the sub-application folder; `build` names another
    // build of it in the library folder to put there first.
    void Load(const char* build = nullptr) {
        const std::string path = host_.SubAppPath() + "libksMainView.so";
        if (build) LinkInto(kstest::LibDir() + "/" + build, path);
        module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
    }

    void Unload() {
        if (module_) dlclose(module_);
        module_ = nullptr;
    }

    template <class F>
    F Export(const char* name) {
        void* p = module_ ? dlsym(module_, name) : nullptr;
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }

    bool InitSubApp() { return Export<TInitProc>("InitSubApp")(host_.MainFrame(), 0); }
    bool FreeDLLProc() { return Export<TFreeProc>("FreeDLLProc")(0, 0); }

    // Calls a show-style export with a host buffer of the host library's
    // capacity holding `params` in GBK, as the host keeps it; `params` gets
    // what the module left in it.
    bool Show(const char* name, std::string& params) {
        std::vector<char> buffer(modulelib::kParamBufferCapacity, '\0');
        const std::string gbk = win::Utf8ToAnsi(params);
        std::memcpy(buffer.data(), gbk.data(), std::min(gbk.size(), buffer.size() - 1));
        char* p = buffer.data();
        const bool ok = Export<TShowProc>(name)(host_.MainFrame(), nullptr, &p);
        params = win::AnsiToUtf8(std::string(buffer.data(), strnlen(buffer.data(), buffer.size())));
        return ok;
    }

    std::vector<backend::RecordedCall> AppCalls(const std::string& verb, const std::string& type) {
        std::vector<backend::RecordedCall> out;
        for (const auto& c : backend::CallsTo("KestraApp.svr"))
            if (c.verb == verb && c.Pair("type") == type) out.push_back(c);
        return out;
    }

    std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const auto& b : host_.MessageBoxes()) out.push_back(b.Text);
        return out;
    }

    // The module's trace lines (the debug switch, QNConfig.ini [Debug]
    // Enabled=1, sends them to the log folder).
    std::string TraceText() {
        std::string all;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(host_.AppPath() + "log", ec)) all += host_.App().ReadFile("log/" + e.path().filename().string());
        return all;
    }

    kstest::TestHost host_;
    void* module_ = nullptr;
};

// ---- start and stop ----

TEST_F(ModuleEntry, InitSubAppStartsTheBackEndOnceAndAgainAfterFreeDLLProc) {
    Load();
    EXPECT_TRUE(InitSubApp());
    EXPECT_TRUE(InitSubApp());
    EXPECT_EQ(AppCalls("GET", "0").size(), 1u);

    EXPECT_TRUE(FreeDLLProc());
    EXPECT_TRUE(FreeDLLProc());  // stopped already: no second stop
    EXPECT_EQ(AppCalls("NOTIFY", "exit").size(), 1u);
    EXPECT_EQ(AppCalls("DELETE", "").size(), 1u);

    EXPECT_TRUE(InitSubApp());
    EXPECT_EQ(AppCalls("GET", "0").size(), 2u);
}

TEST_F(ModuleEntry, StartFailuresShowTheirTextsAndReturnFalse) {
    host_.SetSysConfig("individuation", "HotWirePhone", "400-000-1234");
    Load();
    backend::SetFailure("KestraApp.svr", "0", "后台数据库无法打开");
    EXPECT_FALSE(InitSubApp());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"初始化系统失败：启动澜图兰申系统后台失败：后台数据库无法打开"});

    backend::ClearAnswers();
    ASSERT_TRUE(InitSubApp());
    backend::SetFailure("KestraApp.svr", "1", "主界面启动失败");
    std::string params;
    EXPECT_FALSE(Show("ShowFrmView", params));
    EXPECT_EQ(BoxTexts().back(), "启动澜图兰申系统失败。请重启兰申客户端或拨打400-000-1234联系服务商。");
    EXPECT_TRUE(host::FormShowCalls().empty());
}

// A damaged or cut service configuration is reported as such, not as a
// missing back-end provider.
TEST_F(ModuleEntry, ADamagedServiceConfigurationIsNamedAtTheStart) {
    const std::string rel = std::string(kstest::TestHost::kSubAppFolder) + "ServiceLib.app";
    const std::string good = host_.App().ReadFile(rel);
    std::string flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x04);
    for (const std::string& bad : {good.substr(0, good.size() - 7), flipped, good.substr(0, 20)}) {
        host_.App().WriteFile(rel, bad);
        Load();
        EXPECT_FALSE(InitSubApp());
        const auto boxes = BoxTexts();
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().find("已损坏"), std::string::npos) << boxes.back();
        EXPECT_EQ(boxes.back().find("没有为服务"), std::string::npos) << boxes.back();
        Unload();
    }
}

TEST_F(ModuleEntry, WithoutTheServiceLibraryEveryExportRefuses) {
    fs::remove(host_.SubAppPath() + "libServiceLib.so");
    Load();
    EXPECT_FALSE(InitSubApp());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"加载ServiceLib.dll失败！"});
    std::string params;
    EXPECT_FALSE(Show("ShowFrmView", params));
    EXPECT_FALSE(FreeDLLProc());
    EXPECT_TRUE(backend::Calls().empty());
}

TEST_F(ModuleEntry, InitDomainsNamesTheSubApplicationsAndSkipsTheApplicationFolder) {
    const std::string app = host_.AppPath();
    host::AddSubApp({.Code = "Z9", .Name = "atapp", .Path = app});
    host::AddSubApp({.Code = "99", .Name = "qysds", .Path = app + "AppModules/Qysds/"});
    host::AddSubApp({.Code = "56", .Name = "first", .Path = app + "AppModules/Tax56/"});
    host::AddSubApp({.Code = "C3", .Name = "other", .Path = app + "AppModules/Other/"});
    Load();
    ASSERT_TRUE(InitSubApp());

    void* lib = dlopen((host_.SubAppPath() + "libServiceLib.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto factoryProc = reinterpret_cast<servicelib::TServiceFactoryProc>(dlsym(lib, servicelib::kServiceFactoryEntry));
    ASSERT_NE(factoryProc, nullptr);
    auto platform = factoryProc()->GetDomains()->FindDomain("qnportal");
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->BasePath(), app);
    std::vector<std::string> names;
    for (int i = 0; i < platform->DomainCount(); ++i) names.push_back(platform->DomainAt(i)->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"tax56", "kestra", "qysds", "other"}));
    EXPECT_EQ(platform->FindDomain("qysds")->ConfigPathOf("0000"), "ServiceLib_qysds.xml");
    platform.reset();
    dlclose(lib);
}

// ---- the main view ----

TEST_F(ModuleEntry, ShowFrmViewWritesTheOptionsBackAndHandsTheSameHomePageEachTime) {
    Load();
    ASSERT_TRUE(InitSubApp());
    std::string params = "AppCode=B1;";
    ASSERT_TRUE(Show("ShowFrmView", params));
    EXPECT_EQ(params,
              "AppCode=B1;openMode=webkit;online=0;showmodal=0;modalSize=;syncFuncs=;activeRef=1;ctrType=0;"
              "NeedClear=0;OpenState=1;ShowPageControl=1;ShowToolBar=1;MuliTab=0");
    std::string again;
    ASSERT_TRUE(Show("ShowFrmView", again));
    const auto shown = host::FormShowCalls();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].Form, nullptr);
    EXPECT_EQ(shown[0].Form, shown[1].Form);
    EXPECT_EQ(shown[0].Params, params);
    EXPECT_EQ(AppCalls("GET", "1").size(), 1u);  // the main view starts once

    // The back end drove the splash and the message pump through the module's handlers.
    std::vector<std::string> native;
    for (const auto& call : backend::NativeCalls()) native.push_back(call.name + "=" + std::to_string(call.result));
    EXPECT_EQ(native, (std::vector<std::string>{"ShowSplash=0", "ApplicationProcessMessages=0", "StopSplash=0"}));

    // The product's launch information for other programs.
    win::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\CorVane\\Kestra_MX3.0\\12450700080000"));
    EXPECT_EQ(reg.ReadString("AreaCode"), "110000");
    EXPECT_EQ(reg.ReadString(""), host_.AppPath() + "KestraLauncher");
}

TEST_F(ModuleEntry, AHomePageTheHostDestroyedIsMadeAgain) {
    Load();
    ASSERT_TRUE(InitSubApp());
    std::string params;
    ASSERT_TRUE(Show("ShowFrmView", params));
    ASSERT_EQ(host::FormShowCalls().size(), 1u);
    host::FormShowCalls()[0].Form->Free();  // the host closes the page
    ASSERT_TRUE(Show("ShowFrmView", params));
    const auto shown = host::FormShowCalls();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].Form, nullptr);
    // The unload frees the new page and only it (a second free of the first
    // one would abort here).
}

TEST_F(ModuleEntry, AParameterTextThatWouldNotFitLeavesTheHostBufferUnchanged) {
    Load();
    ASSERT_TRUE(InitSubApp());
    std::string params = "big=" + std::string(modulelib::kParamBufferCapacity - 40, 'a') + ";";
    const std::string sent = params;
    EXPECT_TRUE(Show("ShowFrmView", params));
    EXPECT_EQ(params, sent);
}

struct RedEnvelopeCase {
    const char* lhbDate;
    const char* message;
    const char* enabledImg;
};

class RedEnvelope : public ModuleEntry, public ::testing::WithParamInterface<RedEnvelopeCase> {};

TEST_P(RedEnvelope, FlagComparesTheDateAsText) {
    kstest::FixedClock clock(2026, 5, 10, 9, 30);
    host_.SetSysConfig("individuation", "LHBDate", GetParam().lhbDate);
    Load();
    ASSERT_TRUE(InitSubApp());
    std::string params;
    ASSERT_TRUE(Show("ShowFrmView", params));
    const auto sent = host_.CopyDataMessages(1314);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Data, GetParam().message);
    EXPECT_EQ(modulelib::GetUserConfigParam("AcceptRedEnvelop", "EnabledImg", "unset"), GetParam().enabledImg);
}

INSTANTIATE_TEST_SUITE_P(ModuleEntry, RedEnvelope,
                         ::testing::Values(RedEnvelopeCase{"20260510", "B1001-28=1", "unset"},
                                           RedEnvelopeCase{"20260511", "B1001-28=1", "unset"},
                                           RedEnvelopeCase{"20260509", "B1001-28=0", "2"}));

// ---- menu functions ----

TEST_F(ModuleEntry, HomeCodeNeverCreatesAFormAndAsksForAReload) {
    Load();
    ASSERT_TRUE(InitSubApp());
    host::SetCurFuncCode("B1001-01");
    std::string params;
    EXPECT_TRUE(Show("ShowMenuView", params));
    EXPECT_TRUE(host::FormShowCalls().empty());
    EXPECT_EQ(AppCalls("NOTIFY", "reloadMainView").size(), 1u);
    EXPECT_EQ(host::CloseOtherFormCalls(), std::vector<std::string>{"B1001-01"});
}

TEST_F(ModuleEntry, UnregisteredCodeIsReportedWithTheCode) {
    Load();
    ASSERT_TRUE(InitSubApp());
    host::SetCurFuncCode("B9999-77");
    std::string params;
    EXPECT_FALSE(Show("ShowMenuView", params));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"[B9999-77]功能点对应的窗口未找到，请联系服务商！"});
    EXPECT_TRUE(host::FormShowCalls().empty());
}

TEST_F(ModuleEntry, ARegisteredCodeHandsANewFormWithTheHostsParameters) {
    Load("libksMainView_menutest.so");  // registers its test page under "B9001-01"
    ASSERT_TRUE(InitSubApp());
    struct Step {
        const char* code;
        const char* params;
        const char* changes;  // FuncParamsChanged calls, as "[old->new]"
    };
    const Step steps[] = {
        {"B9001-01", "a=1;b=2;", "[->a=1;b=2;]"},  // the first non-empty text: old is empty
        {"b9001-01", "a=1;b=2;", "[->a=1;b=2;]"},  // any case finds the class; a new form again
        {"B9001-01", "", ""},                      // equal to a new form's empty text: no call
    };
    std::vector<vcl::TForm*> forms;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.code) + " " + s.params);
        host::SetCurFuncCode(s.code);
        std::string params = s.params;
        const size_t before = host::FormShowCalls().size();
        ASSERT_TRUE(Show("ShowMenuView", params));
        const auto shown = host::FormShowCalls();
        ASSERT_EQ(shown.size(), before + 1);
        const host::FormShowCall& call = shown.back();
        ASSERT_NE(call.Form, nullptr);
        EXPECT_EQ(call.Params, s.params);
        EXPECT_EQ(std::vector<int>({call.A, call.B, call.C, call.D}), std::vector<int>({0, 0, 0, 1}));
        EXPECT_EQ(call.Form->Caption(), "测试菜单页");
        EXPECT_EQ(call.Form->Hint(), s.changes);
        EXPECT_EQ(call.Form->Owner(), &vcl::Application());
        EXPECT_EQ(std::find(forms.begin(), forms.end(), call.Form), forms.end()) << "every call makes a new form";
        forms.push_back(call.Form);
    }
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(AppCalls("NOTIFY", "reloadMainView").empty());

    // The page was opened under its code: its destroy notice names it.
    const std::string identity = std::to_string(reinterpret_cast<intptr_t>(forms[0]));
    forms[0]->Free();
    const auto notices = host_.CopyDataMessages(1302);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().Data, "B9001-01|" + identity);
}

// ---- channels ----

TEST_F(ModuleEntry, OpenChannelViewSendsTheChannelToTheMainFrameAndTakesItsReply) {
    host_.SetCopyDataAnswer([](const kstest::TestHost::FrameMessage& m) {
        kstest::TestHost::CopyDataAnswer a;
        if (m.DataCode == 1360) a.Reply = "opened=1;";
        return a;
    });
    Load();
    ASSERT_TRUE(InitSubApp());
    std::string params = "MenuCaption=企业所得税;childViewID=CHANL-QYSDS;";
    EXPECT_TRUE(Show("OpenChannelView", params));
    const auto sent = host_.CopyDataMessages(1360);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Data,
              "MenuCaption=企业所得税;childViewID=CHANL-QYSDS;AppCode=B1;isshowview=1;CanSelect=1;emView=1");
    EXPECT_EQ(params, "opened=1;");
    // The company has its region code: the channel's text goes once more,
    // marked with a new identifier, as message 3027.
    const auto regional = host_.CopyDataMessages(3027);
    ASSERT_EQ(regional.size(), 1u);
    EXPECT_NE(regional[0].Data.find("innnerMsgParamUUID="), std::string::npos);
    // the channel's own text, not the main frame's reply to it
    EXPECT_NE(regional[0].Data.find(sent[0].Data), std::string::npos) << regional[0].Data;
    EXPECT_EQ(regional[0].Data.find("opened=1"), std::string::npos);
    EXPECT_EQ(modulelib::GetUserConfigParam("ChangeCompany", "ChangeCompanyCode"), "CHANL-QYSDS");
    EXPECT_EQ(modulelib::GetUserConfigParam("ChangeCompany", "ChangeCompanyName"), "企业所得税");
}

TEST_F(ModuleEntry, OpenChannelViewWithoutCompanyAndNoChangeClearsTheRememberedChannel) {
    host::SetCurCompany({});
    Load();
    ASSERT_TRUE(InitSubApp());
    // The change-company dialog is offered and cancelled.
    std::string offered;
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        offered = f.Name();
        f.SetModalResult(vcl::mrCancel);
    });
    std::string params = "MenuCaption=企业所得税;childViewID=CHANL-QYSDS;";
    EXPECT_FALSE(Show("OpenChannelView", params));
    vcl::testing::ClearModalActions();
    EXPECT_EQ(offered, "frm_ChangeCompany");
    EXPECT_TRUE(host_.CopyDataMessages(1360).empty());
    EXPECT_EQ(modulelib::GetUserConfigParam("ChangeCompany", "ChangeCompanyCode", "unset"), "");
}

TEST_F(ModuleEntry, WithoutTheHostsMainFrameNoChannelOpens) {
    Load();
    ASSERT_TRUE(InitSubApp());
    host_.DestroyMainFrame();
    std::string params = "MenuCaption=企业所得税;childViewID=CHANL-QYSDS;";
    EXPECT_FALSE(Show("OpenChannelView", params));
}

struct ChannelVisibleCase {
    const char* params;
    bool invoiceInstalled;
    const char* result;
};

class ChannelVisible : public ModuleEntry, public ::testing::WithParamInterface<ChannelVisibleCase> {};

TEST_P(ChannelVisible, OnlyTheInvoiceChannelAsksForSubApplication23) {
    if (GetParam().invoiceInstalled)
        host::AddSubApp({.Code = "23", .Name = "invoice", .Path = host_.AppPath() + "AppModules/Invoice/"});
    Load();
    ASSERT_TRUE(InitSubApp());
    std::string params = GetParam().params;
    EXPECT_TRUE(Show("GetChannelVisable", params));
    EXPECT_EQ(params, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    ModuleEntry, ChannelVisible,
    ::testing::Values(ChannelVisibleCase{"childViewID=CHANL-DZFP;", true, "childViewID=CHANL-DZFP;ChannelCanVisible=1"},
                      ChannelVisibleCase{"childViewID=CHANL-DZFP;", false, "childViewID=CHANL-DZFP;ChannelCanVisible=0"},
                      ChannelVisibleCase{"childViewID=CHANL-GSSB;", true, "childViewID=CHANL-GSSB;"}));

struct OldEditionCase {
    const char* sfKestraZB;  // nullptr: not set
    bool checked;            // the old-edition check runs
};

class OldEditionNotice : public ModuleEntry, public ::testing::WithParamInterface<OldEditionCase> {};

TEST_P(OldEditionNotice, RunsUnlessTheSwitchIsExactlyFalse) {
    using TWarnProc = bool (*)(win::HWND, intptr_t, char**);
    host_.App().WriteFile("QNConfig.ini", "[Debug]\nEnabled=1\n");
    if (GetParam().sfKestraZB) host_.SetSysConfig("individuation", "sfKestraZB", GetParam().sfKestraZB);
    Load();
    ASSERT_TRUE(InitSubApp());
    std::vector<char> reply(10000, '\0');
    char* p = reply.data();
    EXPECT_TRUE(Export<TWarnProc>("ShowSbZbWarnAndShortCut")(host_.MainFrame(), 0, &p));
    EXPECT_EQ(TraceText().find("old-edition notice") != std::string::npos, GetParam().checked);
    EXPECT_EQ(std::count(reply.begin(), reply.end(), '\0'), 10000) << "the reply buffer is left alone";
    EXPECT_TRUE(host_.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(ModuleEntry, OldEditionNotice,
                         ::testing::Values(OldEditionCase{nullptr, false}, OldEditionCase{"false", false},
                                           OldEditionCase{"False", true}, OldEditionCase{"true", true},
                                           OldEditionCase{"", true}));

// ---- stop: the cloud backup decision ----

TEST_F(ModuleEntry, FreeDLLProcWithoutEnableCloudAsksNothing) {
    host::SetStaticParam("areaCode", "650100");
    host_.SetSysConfig("SysCofig", "EnableCloud", "0");
    Load();
    ASSERT_TRUE(InitSubApp());
    vcl::testing::WhenModalShown([](vcl::TCustomForm& f) { f.SetModalResult(1); });
    EXPECT_TRUE(FreeDLLProc());
    EXPECT_EQ(vcl::testing::PendingModalActions(), 1);
    EXPECT_TRUE(host_.MessageBoxes().empty());
    EXPECT_FALSE(win::IsWindowEnabled(host_.MainFrame()));  // the host is closing
}

struct CloudDecisionCase {
    const char* areaCode;
    const char* enableCloud;
    const char* autoBackup;  // "UserConfig"/"AutoCloudBackupAtExit"
    const char* stopCloud;   // "UserConfig"/"StopCloud"
    bool company;            // a current company
    bool backedUp;
};

class CloudDecision : public ModuleEntry, public ::testing::WithParamInterface<CloudDecisionCase> {};

TEST_P(CloudDecision, BacksUpOnlyWhereTheSettingsSaySo) {
    const CloudDecisionCase c = GetParam();
    host_.App().WriteFile("QNConfig.ini", "[Debug]\nEnabled=1\n");
    host::SetStaticParam("areaCode", c.areaCode);
    host_.SetSysConfig("SysCofig", "EnableCloud", c.enableCloud);
    host_.SetUserConfig("UserConfig", "AutoCloudBackupAtExit", c.autoBackup);
    host_.SetUserConfig("UserConfig", "StopCloud", c.stopCloud);
    if (!c.company) host::SetCurCompany({});
    Load();
    ASSERT_TRUE(InitSubApp());
    vcl::testing::WhenModalShown([](vcl::TCustomForm& f) { f.SetModalResult(2); });
    EXPECT_TRUE(FreeDLLProc());
    EXPECT_EQ(vcl::testing::PendingModalActions(), 1);  // no question asked
    EXPECT_EQ(TraceText().find("自动云备份结束。") != std::string::npos, c.backedUp);
    EXPECT_NE(TraceText().find("兰申系统释放结束。"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ModuleEntry, CloudDecision,
                         ::testing::Values(CloudDecisionCase{"110000", "1", "0", "0", true, true},
                                           CloudDecisionCase{"110000", "1", "0", "1", true, false},
                                           CloudDecisionCase{"110000", "1", "0", "0", false, false},
                                           CloudDecisionCase{"110000", "0", "0", "0", true, false},
                                           CloudDecisionCase{"650100", "1", "1", "0", true, true},
                                           CloudDecisionCase{"650100", "0", "1", "0", true, false}));

struct ExitDialogCase {
    bool yes;
    bool ticked;
    const char* stored;
};

class ExitDialog : public ModuleEntry, public ::testing::WithParamInterface<ExitDialogCase> {};

TEST_P(ExitDialog, OnlyYesWithTheBoxTickedStoresAutomaticBackup) {
    host::SetStaticParam("areaCode", "650100");
    host_.SetSysConfig("SysCofig", "EnableCloud", "1");
    Load();
    ASSERT_TRUE(InitSubApp());
    std::string question;
    const ExitDialogCase c = GetParam();
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        question = f.Caption() + "|" + static_cast<vcl::TControl*>(f.FindComponent("lblTitle"))->Caption();
        dynamic_cast<vcl::TCheckBox*>(f.FindComponent("chk"))->SetChecked(c.ticked);
        static_cast<vcl::TControl*>(f.FindComponent(c.yes ? "btnYes" : "btnNo"))->Click();
    });
    EXPECT_TRUE(FreeDLLProc());
    EXPECT_EQ(question, "确认信息|请确认是否进行云备份？");
    EXPECT_EQ(modulelib::GetUserConfigParam("UserConfig", "AutoCloudBackupAtExit", "unset"), c.stored);
}

INSTANTIATE_TEST_SUITE_P(ModuleEntry, ExitDialog,
                         ::testing::Values(ExitDialogCase{true, true, "1"}, ExitDialogCase{true, false, "unset"},
                                           ExitDialogCase{false, true, "unset"},
                                           ExitDialogCase{false, false, "unset"}));

TEST_F(ModuleEntry, AFailedStopEnablesTheMainFrameAgain) {
    Load();
    ASSERT_TRUE(InitSubApp());
    backend::SetFailure("KestraApp.svr", "", "后台仍在运行");
    EXPECT_FALSE(FreeDLLProc());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"结束化系统失败：后台仍在运行"});
    EXPECT_TRUE(win::IsWindowEnabled(host_.MainFrame()));
    backend::ClearAnswers();
    EXPECT_TRUE(FreeDLLProc());  // the stop can be tried again
}

// ---- the assistant's events ----

struct HeronCase {
    const char* params;
    const char* opened;    // the URL handed to the desktop's opener, "" for none
    const char* funcCode;  // the function asked of the host, "" for none
};

class HeronEvent : public ModuleEntry, public ::testing::WithParamInterface<HeronCase> {};

TEST_P(HeronEvent, OnlyWebAddressesAndFunctionCodesPass) {
    std::vector<std::string> opened;
    win::ShellLauncher previous = win::SetShellLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    Load();
    ASSERT_TRUE(InitSubApp());
    Export<THeronProc>("ExcuteHeronEvent")(GetParam().params);
    win::SetShellLauncher(previous);

    EXPECT_EQ(opened, std::string(GetParam().opened).empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{GetParam().opened});
    std::vector<std::string> codes;
    for (const auto& call : host::ExecuteFuncCalls()) codes.push_back(call.SubAppCode + "/" + call.FuncCode);
    EXPECT_EQ(codes, std::string(GetParam().funcCode).empty()
                         ? std::vector<std::string>{}
                         : std::vector<std::string>{std::string("B1/") + GetParam().funcCode});
}

INSTANTIATE_TEST_SUITE_P(
    ModuleEntry, HeronEvent,
    ::testing::Values(HeronCase{"execMode=openUrl;url=https://example.com/help;", "https://example.com/help", ""},
                      HeronCase{"execMode=OPENURL;url=http://example.com;", "http://example.com", ""},
                      HeronCase{"execMode=openUrl;url=file:///etc/passwd;", "", ""},
                      HeronCase{"execMode=openUrl;url=/bin/sh;", "", ""},
                      HeronCase{"execMode=openUrl;url=javascript:alert(1);", "", ""},
                      HeronCase{"execMode=ExecFuncode;ToFuncCode=B1001-02-01;", "", "B1001-02-01"},
                      HeronCase{"execMode=ExecFuncode;ToFuncCode=../B1001;", "", ""},
                      HeronCase{"execMode=ExecFuncode;ToFuncCode=;", "", ""}));

// ---- registration ----

TEST_F(ModuleEntry, ShowRegisterGuidReportsAFailedQueryWithReturnCode) {
    Load();
    ASSERT_TRUE(InitSubApp());
    backend::SetFailure("agencyInfo.svr", "", "机构信息查询失败");
    std::string params = "a=1;";
    EXPECT_TRUE(Show("ShowRegisterGuid", params));
    EXPECT_EQ(params, "returncode=1");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"机构信息查询失败"});
}

TEST_F(ModuleEntry, TheGuideWindowShowsOnceAndAClickAcceptsTheRedEnvelope) {
    Load();
    ASSERT_TRUE(InitSubApp());
    backend::SetAnswer("agencyInfo.svr", "", "{\"dljgdm\":\"A001\"}");
    // The picture's folders and file spelled in other cases than the module asks for.
    fs::create_directories(host_.SubAppPath() + "images/Guide");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(host_.SubAppPath() + "images/Guide/guidebsztc.png"), "PNG"));
    int shown = 0;
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        ++shown;
        EXPECT_EQ(f.Width(), 1010);
        EXPECT_EQ(f.Height(), 720);
        auto* image = dynamic_cast<vcl::TImage*>(f.FindComponent("Image1"));
        EXPECT_EQ(image ? image->Picture().Width() : -1, 40) << "the guide picture was loaded";
        static_cast<vcl::TControl*>(f.FindComponent("Image2"))->Click();
    });
    std::string params;
    EXPECT_TRUE(Show("ShowRegisterGuid", params));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(modulelib::GetUserConfigParam("AcceptRedEnvelop", "Enabled"), "1");
    EXPECT_EQ(modulelib::GetUserConfigParam("BSZTC", "Enabled"), "1");

    vcl::testing::WhenModalShown([&](vcl::TCustomForm&) { ++shown; });
    EXPECT_TRUE(Show("ShowRegisterGuid", params));
    EXPECT_EQ(shown, 1);  // shown once per user
}

// ---- the demo remote server behind the frame's calls ----

class RemoteEntry : public ModuleEntry {
protected:
    void SetUp() override {
        ModuleEntry::SetUp();
        remote_ = kshost::StartDemoRemote(kstest::TestHost::kSubAppCode, std::chrono::seconds(120));
        ASSERT_TRUE(remote_);
        host::InstallAgentObject();
        host_.App().WriteFile("Tools/heron", "#!/bin/sh\n");
        host_.App().WriteFile(std::string(kstest::TestHost::kSubAppFolder) + "Configs/Heron/HeronSettings.json",
                              "{\"enabled\": true, \"RegAgent\": \"$KESTRAPATH/Tools/heron\"}");
    }
    // Opens a channel the module remembers, so that a found region code is
    // sent once more as message 3027.
    bool OpenChannel(const std::string& extra = "") {
        std::string params = "MenuCaption=企业所得税;childViewID=CHANL-QYSDS;" + extra;
        return Show("OpenChannelView", params);
    }
    std::vector<backend::RecordedCall> CompanyCalls(const std::string& verb) {
        std::vector<backend::RecordedCall> out;
        for (const auto& c : backend::CallsTo("taxCompanyInfo.svr"))
            if (c.verb == verb) out.push_back(c);
        return out;
    }
    std::unique_ptr<ksremote::RemoteServer> remote_;
};

TEST_F(RemoteEntry, OpenChannelViewReachesTheRegionAgentAndCollectionServices) {
    host::SetCurCompany({{"QYSBH", kstest::TestHost::kCompanyTaxNo}, {"QYMC", kstest::TestHost::kCompanyName}});
    remote_->SetValue(std::string("region/") + kstest::TestHost::kCompanyTaxNo, "110105");
    Load();
    ASSERT_TRUE(InitSubApp());
    EXPECT_TRUE(OpenChannel());

    // region code: looked up by the back end at the authentication service, stored, sent on
    const auto lookups = remote_->ReceivedAt("/region/code");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].Param("sh"), kstest::TestHost::kCompanyTaxNo);
    const auto posts = CompanyCalls("POST");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Pair("type"), "XZQHDM");
    EXPECT_EQ(posts[0].body, std::string("{\"XZQHDM\":\"110105\",\"sh\":\"") + kstest::TestHost::kCompanyTaxNo +
                                 "\",\"qymc\":\"" + kstest::TestHost::kCompanyName + "\"}");
    EXPECT_EQ(host::StringOf(modulelib::GetCompanyInfoVO(), "ZONECODE"), "110105");
    EXPECT_EQ(host_.CopyDataMessages(3027).size(), 1u);

    // Heron: the channel takes the helper away
    const auto agent = remote_->ReceivedAt("/agent/assistant");
    ASSERT_EQ(agent.size(), 2u);
    EXPECT_EQ(agent[0].Param("op"), "register");
    EXPECT_EQ(agent[0].Param("reg"), "0");
    EXPECT_EQ(agent[1].Param("op"), "apply");

    // hot spot of the channel switch
    const auto spots = remote_->ReceivedAt("/rdcj/collect");
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].Param("service"), "Rdcj_DsglCj");
    const std::string params = spots[0].Param("params");
    EXPECT_NE(params.find("频道切换"), std::string::npos);
    EXPECT_NE(params.find("企业所得税"), std::string::npos);

    // a second channel finds the code in the host's list: no lookup
    EXPECT_TRUE(OpenChannel());
    EXPECT_EQ(remote_->ReceivedAt("/region/code").size(), 1u);
    EXPECT_EQ(remote_->ReceivedAt("/rdcj/collect").size(), 2u);
}

TEST_F(RemoteEntry, ADeclinedCompanyChoiceGivesTheHelperBackThroughTheAgentService) {
    host::SetCurCompany({});
    Load();
    ASSERT_TRUE(InitSubApp());
    vcl::testing::WhenModalShown([](vcl::TCustomForm& f) { f.SetModalResult(vcl::mrCancel); });
    EXPECT_FALSE(OpenChannel());
    const auto agent = remote_->ReceivedAt("/agent/assistant");
    ASSERT_EQ(agent.size(), 4u);
    EXPECT_EQ(agent[0].Param("reg"), "0");
    EXPECT_EQ(agent[2].Param("reg"), "1");
    EXPECT_EQ(agent[2].Param("command"), host_.AppPath() + "Tools/heron");
    httplib::Client client("127.0.0.1", remote_->Port());
    auto res = client.Get("/agent/assistant");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "{\"registered\":true,\"applied\":true,\"command\":\"" + host_.AppPath() + "Tools/heron\"}");
}

struct RegionCase {
    const char* name;
    const char* zoneCode;   // nullptr: no current company
    const char* remoteCode; // what the authentication service answers
    bool lookedUp;
    const char* stored;     // ZONECODE afterwards
    bool posted;
    bool sentAgain;         // message 3027
};

class RegionFill : public RemoteEntry, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(RegionFill, FillsOnlyWhatIsMissingAndStoresNoEmptyCode) {
    const RegionCase& c = GetParam();
    if (c.zoneCode)
        host::SetCurCompany({{"QYSBH", kstest::TestHost::kCompanyTaxNo}, {"QYMC", "某公司"}, {"ZONECODE", c.zoneCode}});
    else
        host::SetCurCompany({});
    remote_->SetValue(std::string("region/") + kstest::TestHost::kCompanyTaxNo, c.remoteCode);
    Load();
    ASSERT_TRUE(InitSubApp());
    OpenChannel("noChangeCompany=1;");
    EXPECT_EQ(remote_->ReceivedAt("/region/code").size(), c.lookedUp ? 1u : 0u);
    EXPECT_EQ(CompanyCalls("POST").size(), c.posted ? 1u : 0u);
    EXPECT_EQ(host::StringOf(modulelib::GetCompanyInfoVO(), "ZONECODE", "<none>"), c.stored);
    EXPECT_EQ(host_.CopyDataMessages(3027).size(), c.sentAgain ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ModuleEntry, RegionFill,
    ::testing::Values(RegionCase{"has a code", "110108", "120000", false, "110108", false, true},
                      RegionCase{"blank code", "  ", "120000", true, "120000", true, true},
                      RegionCase{"service has none", "", "", true, "", false, false},
                      RegionCase{"no company", nullptr, "120000", false, "<none>", false, false}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

}  // namespace
