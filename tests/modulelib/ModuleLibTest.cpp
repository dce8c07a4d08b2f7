// The host library as modules see it, against the test host's state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <modulelib/HostState.h>
#include <modulelib/DBService.h>
#include <modulelib/ModuleLib.h>
#include <rtl/CodePage.h>
#include <rtl/IniFiles.h>

#include "support/FixedClock.h"
#include "support/TestHost.h"

using namespace modulelib;
using kstest::TestHost;

namespace {

// ---- settings ---------------------------------------------------------------

struct SettingsKind {
    const char* Name;
    const char* File;  // relative to the application folder
    std::string (*Read)(const std::string& section, const std::string& key, const std::string& def);
};

std::string ReadSubApp(const std::string& s, const std::string& k, const std::string& d) {
    return GetSubAppSysConfigParam(TestHost::kSubAppCode, s, k, d);
}

const SettingsKind kKinds[] = {
    {"system", "Configs/SysConfig.ini", &GetSysConfigParam},
    {"sub-application", "AppModules/Kestra/Configs/SysConfig.ini", &ReadSubApp},
    {"user", "Users/test-user/UserConfig.ini", &GetUserConfigParam},
    {"common user", "Users/Common/UserConfig.ini", &GetCommonUserConfigParam},
};

TEST(HostSettings, MissingKeyYieldsTheCallersDefault) {
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.Name);
        TestHost host;
        // no file at all
        EXPECT_EQ(kind.Read("UserConfig", "Guided", "N"), "N");
        EXPECT_EQ(kind.Read("UserConfig", "Guided", ""), "");
        // the file exists, with another key in the section and another section
        host.App().WriteFile(kind.File, "[UserConfig]\r\nOther=1\r\n[individuation]\r\nGuided=Y\r\n");
        EXPECT_EQ(kind.Read("UserConfig", "Guided", "N"), "N");
        EXPECT_EQ(kind.Read("NoSuchSection", "Guided", "dflt"), "dflt");
        // present: found without regard to the case of section and key
        EXPECT_EQ(kind.Read("INDIVIDUATION", "guided", "N"), "Y");
        // an empty value is a value, not a missing key
        host.App().WriteFile(kind.File, "[UserConfig]\r\nGuided=\r\n");
        EXPECT_EQ(kind.Read("UserConfig", "Guided", "N"), "");
    }
}

TEST(HostSettings, SubAppSettingsOfACodeNotInstalledGiveTheDefault) {
    TestHost host;
    EXPECT_EQ(GetSubAppSysConfigParam("ZZ", "WEBHOST", "UseCEF", "0"), "0");
}

TEST(HostSettings, UserSettingWrittenIsReadBackFromTheFile) {
    TestHost host;
    SetUserConfigParam("MainView", "MaxWindowState", "0");
    SetUserConfigParam("ChangeCompany", "名称", "测试企业");

    // A fresh reader of the file sees it (the file is the store, not a cache).
    rtl::TIniFile ini(host.AppPath() + "Users/test-user/UserConfig.ini");
    EXPECT_EQ(ini.ReadString("MainView", "MaxWindowState", "?"), "0");
    EXPECT_EQ(ini.ReadString("ChangeCompany", "名称", "?"), "测试企业");
    EXPECT_EQ(GetUserConfigParam("mainview", "MAXWINDOWSTATE", "?"), "0");

    // Chinese text is stored as GBK on disk.
    const std::string raw = host.App().ReadFile("Users/test-user/UserConfig.ini");
    EXPECT_NE(raw.find(rtl::Utf8ToGbk("测试企业")), std::string::npos);

    // A change made to the file by another writer is seen by the next read.
    ini.WriteString("MainView", "MaxWindowState", "1");
    EXPECT_EQ(GetUserConfigParam("MainView", "MaxWindowState", "?"), "1");
}

TEST(HostSettings, SettingsFollowTheCurrentUser) {
    TestHost host;
    SetUserConfigParam("UserConfig", "StopCloud", "1");
    host::SetCurUser("other-user");
    EXPECT_EQ(GetUserConfigParam("UserConfig", "StopCloud", "0"), "0");
    host::SetCurUser(TestHost::kUserId);
    EXPECT_EQ(GetUserConfigParam("UserConfig", "StopCloud", "0"), "1");
}

TEST(HostSettings, UserIdThatIsNoPlainFolderNameIsRefused) {
    TestHost host;
    for (const char* id : {"..", "a/b", "..\\x", "."}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(host::SetCurUser(id), std::invalid_argument);
    }
    EXPECT_EQ(host::CurUserId(), TestHost::kUserId);
}

TEST(HostSettings, SystemSettingWrittenIsReadAndOtherEntriesKept) {
    TestHost host;
    host.App().WriteFile("Configs/SysConfig.ini", "; comment\r\n[SysCofig]\r\nEnableCloud=1\r\n");
    SetSysConfigParam("individuation", "sRdcj", "0");
    EXPECT_EQ(GetSysConfigParam("individuation", "sRdcj", "1"), "0");
    EXPECT_EQ(GetSysConfigParam("SysCofig", "EnableCloud", "0"), "1");
    EXPECT_NE(host.App().ReadFile("Configs/SysConfig.ini").find("; comment"), std::string::npos);
    // Each write is read back at once, however fast the next one follows.
    for (const char* v : {"1", "0", "1", "0"}) {
        SetSysConfigParam("individuation", "sRdcj", v);
        EXPECT_EQ(GetSysConfigParam("individuation", "sRdcj", "?"), v);
    }
}

TEST(HostSettings, WritingWithoutApplicationFolderFailsClearly) {
    host::Reset();
    EXPECT_EQ(GetSysConfigParam("a", "b", "d"), "d");
    EXPECT_THROW(SetSysConfigParam("a", "b", "c"), std::runtime_error);
    EXPECT_THROW(SetUserConfigParam("a", "b", "c"), std::runtime_error);
}

TEST(HostSettings, ReadIniValueStrResolvesRelativeMixedCasePaths) {
    TestHost host;
    host.App().WriteFile("AppModules/Kestra/Configs/TransmitSettings.ini", "[TKM]\r\nPATH=\\Trekmar\\Apps\r\n");
    std::string value;
    EXPECT_TRUE(ReadIniValueStr(host.SubAppPath() + "configs\\transmitsettings.ini", "tkm", "path", "d", value));
    EXPECT_EQ(value, "\\Trekmar\\Apps");
    EXPECT_EQ(ReadIniValueStr("AppModules\\Kestra\\Configs\\TransmitSettings.ini", "TKM", "PATH", "d"),
              "\\Trekmar\\Apps");
    EXPECT_FALSE(ReadIniValueStr(host.AppPath() + "missing.ini", "TKM", "PATH", "dflt", value));
    EXPECT_EQ(value, "dflt");
    EXPECT_FALSE(ReadIniValueStr("", "TKM", "PATH", "dflt", value));
    EXPECT_EQ(value, "dflt");
}

TEST(HostSettings, StaticParamsByNameWithDefault) {
    TestHost host;
    EXPECT_EQ(GetQNStaticParam("AREACODE", ""), "110000");
    EXPECT_EQ(GetQNStaticParam("appType", "x"), "x");
    host::SetStaticParam("appType", "2");
    EXPECT_EQ(GetQNStaticParam("appType", "x"), "2");
}

// ---- paths and sub-applications ----------------------------------------------

TEST(HostPaths, FoldersEndWithSlash) {
    TestHost host;
    host::SetAppPath("/tmp/some\\app");
    EXPECT_EQ(GetAppPath(), "/tmp/some/app/");
    host::SetAppPath(host.AppPath());
    EXPECT_EQ(GetAppPath(), host.AppPath());
    EXPECT_EQ(GetAppPath().back(), '/');

    host::SubAppSetup setup;
    setup.Code = "56";
    setup.Path = host.AppPath() + "AppModules\\WXNPLD";
    host::AddSubApp(setup);
    EXPECT_EQ(GetSubAppPath("56"), host.AppPath() + "AppModules/WXNPLD/");
    EXPECT_EQ(GetSubAppPath(TestHost::kSubAppCode), host.SubAppPath());
    EXPECT_EQ(GetSubAppUserPath("56"), host.AppPath() + "AppModules/WXNPLD/Users/test-user/");
    EXPECT_EQ(GetSubAppUserPath(), host.SubAppPath() + "Users/test-user/");
}

TEST(HostPaths, SubAppNotInstalledGivesNone) {
    TestHost host;
    EXPECT_EQ(GetpSubAppInfo("23"), nullptr);
    EXPECT_EQ(GetSubAppPath("23"), "");
    EXPECT_EQ(GetSubAppUserPath("23"), "");
    EXPECT_EQ(GetSubAppProductCode("23"), "");

    const TSubAppInfo* info = GetpSubAppInfo("b1");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Code, "B1");
    EXPECT_EQ(info->ProductCode, TestHost::kProductCode);
    ASSERT_NE(info->Params, nullptr);
    EXPECT_EQ(host::StringOf(info->Params, "producttype"), "default");

    host::RemoveSubApp("B1");
    EXPECT_EQ(GetpSubAppInfo("B1"), nullptr);
    EXPECT_TRUE(GetALLSubAppCodeList().empty());
}

TEST(HostPaths, SubAppCodesInInstallOrderAndReplaceKeepsTheRecord) {
    TestHost host;
    const TSubAppInfo* before = GetpSubAppInfo("B1");
    for (const char* code : {"99", "56"}) {
        host::SubAppSetup setup;
        setup.Code = code;
        setup.Path = host.AppPath() + "AppModules/M" + code;
        host::AddSubApp(setup);
    }
    host::SubAppSetup again;
    again.Code = "b1";
    again.Path = host.SubAppPath();
    again.ProductCode = "X";
    host::AddSubApp(again);
    EXPECT_EQ(GetALLSubAppCodeList(), (std::vector<std::string>{"b1", "99", "56"}));
    EXPECT_EQ(GetpSubAppInfo("B1"), before);
    EXPECT_EQ(before->ProductCode, "X");
}

TEST(HostPaths, SubAppOfAModuleFile) {
    TestHost host;
    const TSubAppInfo* info = GetSubAppMoudleByPath(host.SubAppPath() + "libksMainView.so");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Code, "B1");
    EXPECT_EQ(GetSubAppMoudleByPath(host.SubAppPath() + "LIBKSMAINVIEW.SO"), info);
    EXPECT_EQ(GetSubAppMoudleByPath(host.SubAppPath() + "libOther.so"), nullptr);
    EXPECT_EQ(GetSubAppMoudleByPath(""), nullptr);
}

// ---- user and company lists --------------------------------------------------

TEST(HostLists, CurrentUserAndCompany) {
    TestHost host;
    EXPECT_EQ(GetCurUserInfo(), GetUserInfoVO());
    EXPECT_EQ(GetCurCompanyInfo(), GetCompanyInfoVO());
    EXPECT_EQ(host::StringOf(GetCompanyInfoVO(), "qysbh"), TestHost::kCompanyTaxNo);
    EXPECT_EQ(GetCurCompanyAreaCode(), TestHost::kCompanyZoneCode);

    // the registration data: a nested list referenced by kind 7
    const TParamItem* reg = host::ItemOf(GetCompanyInfoVO(), "QYGSXX");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->Kind, kParamKindOwnedRef7);
    EXPECT_EQ(host::StringOf(static_cast<TParamList*>(reg->Value->Slot.Ref), "NSRLX"), "1");

    TParamList* company = GetCompanyInfoVO();
    host::SetCurCompany({{"QYSBH", "X1"}});
    EXPECT_EQ(GetCompanyInfoVO(), company);  // the same host-owned list, refilled
    ASSERT_EQ(company->Items->size(), 1u);
    EXPECT_EQ(GetCurCompanyAreaCode(), "");
}

TEST(HostLists, PutReplacesInPlaceAndCutsLongNames) {
    TestHost host;
    TParamList* list = GetMainFrameDataVO();
    host::PutInteger(list, "CORVANEAGENTOBJ", 42);
    host::PutString(list, "corvaneagentobj", "x");
    ASSERT_EQ(list->Items->size(), 1u);
    EXPECT_EQ((*list->Items)[0]->Name, "CORVANEAGENTOBJ");  // stored name kept
    EXPECT_EQ((*list->Items)[0]->Kind, kParamKindString);

    const std::string longName(300, 'n');
    host::PutString(list, longName, "v");
    ASSERT_EQ(list->Items->size(), 2u);
    EXPECT_EQ((*list->Items)[1]->Name.size(), kParamNameMaxLength);
    EXPECT_EQ(host::StringOf(list, longName.substr(0, 255)), "v");
    EXPECT_EQ(host::ItemOf(list, longName), nullptr);

    host::PutInteger(list, "n", -7);
    const TParamItem* n = host::ItemOf(list, "N");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Value->Slot.Integer, -7);
}

TEST(HostLists, ResetEmptiesButKeepsTheLists) {
    TParamList* user;
    {
        TestHost host;
        user = GetUserInfoVO();
        EXPECT_FALSE(user->Items->empty());
    }
    EXPECT_EQ(GetUserInfoVO(), user);
    EXPECT_TRUE(user->Items->empty());
    EXPECT_EQ(GetAppPath(), "");
    EXPECT_EQ(GetMainFrameHandle(), nullptr);
}

// ---- message boxes -----------------------------------------------------------

TEST(HostMessageBoxes, ScriptAnswersInOrderAndRecordsWhatWasShown) {
    TestHost host;
    host.ScriptMessageBoxes({kIdNo, kIdCancel});
    EXPECT_EQ(ConfirmMsgBoxA("请确认是否进行云备份？", "确认"), kIdNo);
    InfoMsgBox("保存成功", "提示");  // takes the next answer too
    EXPECT_EQ(ConfirmMsgBoxA("继续？", "", kMbOkCancel), kIdOk);  // script used up: default
    EXPECT_EQ(ConfirmMsgBoxA("再问？"), kIdYes);
    EXPECT_EQ(host.UnusedAnswers(), 0u);

    auto boxes = host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].Kind, host::MsgBoxKind::Confirm);
    EXPECT_EQ(boxes[0].Text, "请确认是否进行云备份？");
    EXPECT_EQ(boxes[0].Caption, "确认");
    EXPECT_EQ(boxes[0].Buttons, kMbYesNo);
    EXPECT_EQ(boxes[0].Answer, kIdNo);
    EXPECT_EQ(boxes[1].Kind, host::MsgBoxKind::Info);
    EXPECT_EQ(boxes[1].Text, "保存成功");
    EXPECT_EQ(boxes[1].Caption, "提示");
    EXPECT_EQ(boxes[1].Answer, kIdCancel);
    EXPECT_EQ(boxes[2].Buttons, kMbOkCancel);
    EXPECT_EQ(boxes[3].Answer, kIdYes);
}

TEST(HostMessageBoxes, ResponderMayCallBackIntoTheLibrary) {
    TestHost host;
    host::SetMessageBoxResponder([](const host::MessageBoxRecord& box) {
        WriteLog("box: " + box.Text);
        return GetUserConfigParam("x", "y", "7") == "7" ? kIdNo : kIdYes;
    });
    EXPECT_EQ(ConfirmMsgBoxA("q"), kIdNo);
    ASSERT_EQ(host::LogLines().size(), 1u);
    EXPECT_EQ(host::LogLines()[0].Text, "box: q");
}

// ---- logging -----------------------------------------------------------------

TEST(HostLogging, LinesGoToTheDatedFileUnderTheApplicationFolder) {
    TestHost host;
    kstest::FixedClock clock(2026, 3, 5, 14, 7, 9);
    WriteLog("启动澜图兰申系统");
    WriteDebugLog("debug line");

    EXPECT_EQ(host::LogFilePath(), host.AppPath() + "Log/ModuleLib_20260305.log");
    ASSERT_TRUE(host.App().Exists("Log/ModuleLib_20260305.log"));
    const std::string text = host.App().ReadFile("Log/ModuleLib_20260305.log");
    EXPECT_NE(text.find("2026-03-05 14:07:09.000 启动澜图兰申系统\n"), std::string::npos);
    EXPECT_NE(text.find("[DEBUG] debug line\n"), std::string::npos);

    auto lines = host::LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(lines[0].Debug);
    EXPECT_TRUE(lines[1].Debug);
    EXPECT_EQ(lines[1].Text, "debug line");
}

TEST(HostLogging, WithoutApplicationFolderOnlyRecorded) {
    host::Reset();
    WriteLog("early");
    EXPECT_EQ(host::LogFilePath(), "");
    ASSERT_EQ(host::LogLines().size(), 1u);
    host::Reset();
}

// ---- functions ---------------------------------------------------------------

TEST(HostFunctions, ExecuteFuncExNeverWritesPastTheCapacity) {
    struct Case {
        const char* Name;
        std::size_t Capacity;
        std::string Input;
        std::size_t ReplyLength;  // the host function's reply
        int Expected;
        bool Replaced;
        bool HandlerRuns;
    };
    const Case cases[] = {
        {"reply fits", 100, "a=1", 50, 5, true, true},
        {"reply fills the buffer", 100, "a=1", 99, 5, true, true},
        {"reply one byte too long", 100, "a=1", 100, kReplyTooLong, false, true},
        {"reply far too long", 512, "msginfo=x", 200000, kReplyTooLong, false, true},
        {"input over the capacity", 4, "a=12345", 1, kReplyTooLong, false, false},
        {"100 KB buffer", kExecuteFuncReplyCapacity, "", kExecuteFuncReplyCapacity - 1, 5, true, true},
        {"100 KB buffer overrun", kExecuteFuncReplyCapacity, "", kExecuteFuncReplyCapacity, kReplyTooLong, false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TestHost host;
        bool ran = false;
        host::SetExecuteFuncHandler([&](const std::string& app, const std::string& func, std::string& params) {
            ran = true;
            EXPECT_EQ(app, "B1");
            EXPECT_EQ(func, "B1001-10");
            EXPECT_EQ(params, c.Input);
            params.assign(c.ReplyLength, 'r');
            return 5;
        });
        std::string params = c.Input;
        EXPECT_EQ(ExecuteFuncEx("B1", "B1001-10", params, c.Capacity), c.Expected);
        EXPECT_EQ(ran, c.HandlerRuns);
        EXPECT_EQ(params, c.Replaced ? std::string(c.ReplyLength, 'r') : c.Input);
        EXPECT_LT(params.size(), c.Capacity + (c.Replaced ? 0 : c.Input.size() + 1));
        auto calls = host::ExecuteFuncCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Params, c.Input);
        EXPECT_EQ(calls[0].Result, c.Expected);
    }
}

TEST(HostFunctions, ExecuteFuncExWithoutHandlerFailsAndKeepsTheParameters) {
    TestHost host;
    std::string params = "a=1;";
    EXPECT_EQ(ExecuteFuncEx("", "01011-01-02", params), kNoHostHandler);
    EXPECT_EQ(params, "a=1;");
}

// A host program that installed no handler carries out no request: each
// one fails (and is logged) instead of being answered as done.
TEST(HostFunctions, RequestsWithoutAHandlerFail) {
    host::Reset();
    std::string params = "x=1";
    EXPECT_EQ(ExecuteFuncEx("B1", "B1001-03", params), kNoHostHandler);
    EXPECT_FALSE(CloseALLOtherForm("B1001-01"));
    auto other = GetOtherProcessObject();
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->OpenMenu("menu=1"));
    auto env = GetQNEnvUpdateObject();
    ASSERT_TRUE(env);
    EXPECT_FALSE(env->SendData("Rdcj_DsglCj", "gatherData=x", "u1", "1"));
    EXPECT_FALSE(ChangeCurCompany({{"QYSBH", "9145"}}));
    EXPECT_EQ(GetParamListString(GetCurCompanyInfo(), "QYSBH"), "");
    // The handlers are what the host installs, and what they answer counts.
    host::SetCloseOtherFormsHandler([](const std::string& keep) { return keep == "B1001-01"; });
    EXPECT_TRUE(CloseALLOtherForm("B1001-01"));
    EXPECT_FALSE(CloseALLOtherForm("B1001-02"));
    host::Reset();
}

TEST(HostRecords, KeptOnlyWhileRecordingAndBounded) {
    host::Reset();
    host::SetRecording(false);
    WriteLog("not kept");
    InfoMsgBox("not kept");
    EXPECT_TRUE(host::LogLines().empty());
    EXPECT_TRUE(host::MessageBoxes().empty());
    host::SetRecording(true, 3);
    for (int i = 0; i < 5; ++i) WriteLog("line " + std::to_string(i));
    const auto lines = host::LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front().Text, "line 2");
    EXPECT_EQ(lines.back().Text, "line 4");
    // Reset empties the records and keeps the switch.
    host::Reset();
    EXPECT_TRUE(host::LogLines().empty());
    EXPECT_TRUE(host::Recording());
    host::SetRecording(true);
}

TEST(HostFunctions, FuncTabsAndCurrentCodes) {
    TestHost host;
    EXPECT_EQ(GetFuncTabInfo("B1001-02"), nullptr);
    TFuncTabInfo* tab = host::OpenFuncTab("B1001-02", "企业列表", nullptr);
    EXPECT_EQ(GetFuncTabInfo("b1001-02"), tab);
    EXPECT_EQ(tab->Caption, "企业列表");
    host::CloseFuncTab("B1001-02");
    EXPECT_EQ(GetFuncTabInfo("B1001-02"), nullptr);

    host::SetCurFuncCode("B1001-06-02");
    EXPECT_EQ(GetCurFuncCode(), "B1001-06-02");
    EXPECT_EQ(GetCurSubAppCode(), "B1");

    EXPECT_TRUE(CheckFunctionCanUse("x"));
    host::SetFunctionCanUse([](const std::string& code) { return code != "x"; });
    EXPECT_FALSE(CheckFunctionCanUse("x"));

    CloseALLOtherForm("B1001-01");
    EXPECT_EQ(host::CloseOtherFormCalls(), std::vector<std::string>{"B1001-01"});
}

TEST(HostFunctions, FormAndWebShowAreRecordedAndHandled) {
    TestHost host;
    int handled = 0;
    host::SetFormShowHandler([&](const host::FormShowCall& call) {
        ++handled;
        EXPECT_EQ(call.Params, "首页");
    });
    ModuleFormShowProc(nullptr, nullptr, "首页", 0, 0, 0, 1);
    EXPECT_EQ(handled, 1);
    auto calls = host::FormShowCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].D, 1);

    ModuleWebShow(nullptr, "https://example.invalid/", false, 0, 0, 0, 0, 800, 600, 1, 0, 0, "p=1");
    auto web = host::WebShowCalls();
    ASSERT_EQ(web.size(), 1u);
    EXPECT_EQ(web[0].Url, "https://example.invalid/");
    EXPECT_EQ(web[0].Numbers, (std::vector<int>{0, 0, 0, 0, 800, 600, 1, 0, 0}));
    EXPECT_EQ(web[0].Params, "p=1");
}

// ---- small routines and host objects -----------------------------------------

TEST(HostMisc, GetColTakesFieldsSeparatedByBar) {
    const struct {
        const char* Text;
        int Index;
        const char* Expected;
    } cases[] = {
        {"0|pw|name|acct|secret", 0, "0"}, {"0|pw|name|acct|secret", 4, "secret"},
        {"0|pw|name|acct|secret", 5, ""},  {"a||c", 1, ""},
        {"a||c", 2, "c"},                  {"", 0, ""},
        {"abc", -1, ""},                   {"a|", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " #" + std::to_string(c.Index));
        EXPECT_EQ(GetCol(c.Text, c.Index), c.Expected);
    }
}

TEST(HostMisc, SplashBalloonsSkinAndHostObjects) {
    TestHost host;
    SplashStatus("正在加载...");
    StopSplashStatus();
    ResumeSplashStatus();
    CloseSplash();
    auto splash = host::SplashRecords();
    ASSERT_EQ(splash.size(), 4u);
    EXPECT_EQ(splash[0].Text, "正在加载...");
    EXPECT_EQ(splash[3].Op, host::SplashOp::Close);

    char scratch[100] = {};
    DoPopupBalloon("提示", "内容", 10, 20, nullptr, 0, 5000, scratch, 1, 0);
    DoCloseBalloon();
    auto balloons = host::BalloonRecords();
    ASSERT_EQ(balloons.size(), 2u);
    EXPECT_EQ(balloons[0].Text, "内容");
    EXPECT_EQ(balloons[0].Timeout, 5000);
    EXPECT_TRUE(balloons[1].Close);

    EXPECT_EQ(gclTopBarColor(), 0);
    host::SkinValues skin;
    skin.TopBarColor = 0x00FF8800;
    skin.FormTitleBarBackImgStretch = true;
    host::SetSkin(skin);
    EXPECT_EQ(gclTopBarColor(), 0x00FF8800);
    EXPECT_TRUE(gclFormTitleBarBackImgStretch());

    auto other = GetOtherProcessObject();
    ASSERT_TRUE(other);
    other->OpenMenu("menu=1");
    EXPECT_EQ(host::OpenMenuCalls(), std::vector<std::string>{"menu=1"});
    auto env = GetQNEnvUpdateObject();
    ASSERT_TRUE(env);
    EXPECT_TRUE(env->SendData("Rdcj_DsglCj", "gatherData=x", "u1", "12450700080000"));
    ASSERT_EQ(host::EnvUpdateCalls().size(), 1u);
    EXPECT_EQ(host::EnvUpdateCalls()[0].SenderId, "u1");
    auto asOther = rtl::Supports<IOtherProcessObject>(other.get(), IID_IOtherProcessObject);
    EXPECT_TRUE(asOther);

    EXPECT_EQ(GetRdcjRjxx("B1"), "{}");
    host::SetRdcjRjxx("b1", "{\"rjbb\":\"1\"}");
    EXPECT_EQ(GetRdcjRjxx("B1"), "{\"rjbb\":\"1\"}");
    EXPECT_TRUE(rtl::Supports<IDBService>(NewDBService(), IID_IDBService));  // the built-in service
    EXPECT_FALSE(ISRunAtVusk5());
}

}  // namespace
