// The platform services of the service library: settings through the host's
// parameters, UI boxes and progress, lists, XML, base functions and the
// platform managers.

#include <fstream>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <modulelib/ModuleLib.h>
#include <rtl/CodePage.h>
#include <servicelib/ListService.h>
#include <servicelib/PlatformServices.h>
#include <servicelib/UIService.h>
#include <servicelib/XMLService.h>
#include <vcl/Dialogs.h>
#include <win/Registry.h>

#include "ServiceLibLoader.h"

using namespace servicelib;
using rtl::ComPtr;
namespace host = modulelib::host;

namespace {

class ServicesTest : public svctest::ServiceLibTest {
protected:
    void SetUp() override {
        ServiceLibTest::SetUp();
        WriteConfig(R"({"services":[
            {"url":"svrlib://qnportal.kestra/KestraSysConfig.svr"},
            {"url":"svrlib://qnportal.kestra/KestraUserConfig.svr"},
            {"url":"svrlib://qnportal.kestra/TaxAgencyAppContext.svr"},
            {"url":"svrlib://qnportal.kestra/KestraAppManager.svr"}]})");
        host::SetCurUser("u001");
    }
};

TEST_F(ServicesTest, SystemSettingsAreOneStoreWithTheHostsParameters) {
    ComPtr<IKestraSysConfig> sys = Create<IKestraSysConfig>("svrlib://qnportal.kestra/KestraSysConfig.svr", IID_IKestraSysConfig);
    ASSERT_TRUE(sys);
    sys->WriteString("individuation", "HotWirePhone", "400-000-0000");
    EXPECT_EQ(modulelib::GetSysConfigParam("individuation", "HotWirePhone", "x"), "400-000-0000");
    modulelib::SetSysConfigParam("SysCofig", "EnableCloud", "1");
    EXPECT_EQ(sys->ReadString("SysCofig", "EnableCloud", "0"), "1");
    EXPECT_EQ(sys->ReadString("SysCofig", "Missing", "dflt"), "dflt");
    EXPECT_FALSE(sys->RiskWarningEnabled());
    sys->WriteString("individuation", "RiskWarning", "1");
    EXPECT_TRUE(sys->RiskWarningEnabled());
}

TEST_F(ServicesTest, UserSettingsAreOneStoreWithTheHostsUserParameters) {
    ComPtr<IKestraUserConfig> user =
        Create<IKestraUserConfig>("svrlib://qnportal.kestra/KestraUserConfig.svr", IID_IKestraUserConfig);
    ASSERT_TRUE(user);
    user->WriteString("UserConfig", "Guided", "Y");
    EXPECT_EQ(modulelib::GetUserConfigParam("UserConfig", "Guided", "N"), "Y");
    modulelib::SetUserConfigParam("ChangeCompany", "ChangeCompanyName", "增值税申报");
    EXPECT_EQ(user->ReadString("ChangeCompany", "ChangeCompanyName", ""), "增值税申报");
    EXPECT_EQ(user->ReadString("UserConfig", "StopCloud", "0"), "0");
    user->SetBackupCompanies({"9145A", " ", "9145B "});
    EXPECT_EQ(user->BackupCompanies(), (std::vector<std::string>{"9145A", "9145B"}));
    // Another user has a store of their own.
    host::SetCurUser("u002");
    EXPECT_EQ(user->ReadString("UserConfig", "Guided", "N"), "N");
}

TEST_F(ServicesTest, BoxesGoThroughTheHostAndConfirmationsTakeItsAnswer) {
    ComPtr<IUIService> ui = Create<IUIService>("svrlib://servicelib/UIService.svr", IID_IUIService);
    ASSERT_TRUE(ui);
    int answer = modulelib::kIdNo;
    host::SetMessageBoxResponder([&](const host::MessageBoxRecord&) { return answer; });
    ui->InfoDialog("保存成功。", "");
    ui->ErrorDialog("失败", "明细");
    EXPECT_FALSE(ui->ConfirmDialogA("继续？"));
    EXPECT_EQ(ui->ConfirmDialogC("继续？"), UI_NO);
    answer = modulelib::kIdYes;
    EXPECT_TRUE(ui->ConfirmDialogA("继续？"));
    EXPECT_EQ(ui->ConfirmDialogC("继续？"), UI_YES);
    auto boxes = host::MessageBoxes();
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0].Text, "保存成功。");
    EXPECT_EQ(boxes[1].Text, "失败\r\n明细");
    EXPECT_EQ(boxes[2].Kind, host::MsgBoxKind::Confirm);

    // Without a hook the folder dialog is the component layer's own.
    std::vector<std::string> asked;
    vcl::SetDialogProvider([&](const vcl::TDialogRequest& r) {
        asked.push_back(r.Title);
        return vcl::TDialogAnswer{};
    });
    std::string folder = "/keep";
    EXPECT_FALSE(ui->FolderDialog("选择目录", folder));  // cancelled
    EXPECT_EQ(folder, "/keep");
    vcl::SetDialogProvider(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"选择目录"});
    ui->SetDialogHook([](TUIDialogRequest& r) {
        r.folder = "/chosen";
        return r.kind == "folder" ? 1 : 0;
    });
    EXPECT_TRUE(ui->FolderDialog("选择目录", folder));
    EXPECT_EQ(folder, "/chosen");
    ui->SetDialogHook(nullptr);

    ui->ShowSplash("正在加载");
    ui->StopSplash();
    auto splash = host::SplashRecords();
    ASSERT_EQ(splash.size(), 2u);
    EXPECT_EQ(splash[0].Text, "正在加载");
    EXPECT_EQ(splash[1].Op, host::SplashOp::Stop);
}

TEST_F(ServicesTest, TheProgressViewKeepsItsStateAndShowsThroughTheHook) {
    ComPtr<IUIService> ui = Create<IUIService>("svrlib://servicelib/UIService.svr", IID_IUIService);
    ComPtr<IProgressView> view = ui->ProgressView();
    EXPECT_EQ(view.get(), Create<IUIService>("svrlib://servicelib/UIService.svr", IID_IUIService)->ProgressView().get());
    std::vector<std::string> seen;
    ui->SetProgressViewHook([&](IProgressView* v) {
        seen.push_back((v->IsShown() ? "shown " : "hidden ") + std::to_string(v->Position()) + "/" +
                       std::to_string(v->Max()) + " " + v->Prompt());
    });
    view->SetPrompt("before");  // updates the hidden view only
    EXPECT_FALSE(view->IsShown());
    view->Show(30, "进度");
    view->SetPosition(45);  // clamped to the maximum
    view->SetPrompt("第1户");
    view->Hide();
    ui->SetProgressViewHook(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden 0/0 before", "shown 0/30 ", "shown 30/30 ", "shown 30/30 第1户",
                                              "hidden 30/30 第1户"}));
    EXPECT_EQ(view->Caption(), "进度");

    ComPtr<IWaitWindow> wait = ui->WaitWindow();
    wait->ShowText("正在加载数据,请稍候...");
    EXPECT_TRUE(wait->IsShown());
    wait->Close();
    EXPECT_FALSE(wait->IsShown());
}

// Without a hook the progress view and the wait window are windows of
// their own, shown and hidden with the state.
TEST_F(ServicesTest, TheProgressViewAndTheWaitWindowShowRealWindows) {
    ComPtr<IUIService> ui = Create<IUIService>("svrlib://servicelib/UIService.svr", IID_IUIService);
    auto shownWith = [](auto found) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && found(w)) return true;
        return false;
    };
    auto bar = [&](int max, int value) {
        return shownWith([&](QWidget* w) {
            auto* b = w->findChild<QProgressBar*>();
            return b && b->maximum() == max && b->value() == value;
        });
    };
    auto label = [&](const char* text) {
        return shownWith([&](QWidget* w) {
            for (auto* l : w->findChildren<QLabel*>())
                if (l->text() == QString::fromUtf8(text)) return true;
            return false;
        });
    };
    ComPtr<IProgressView> view = ui->ProgressView();
    view->Show(30, "进度");
    view->SetPosition(12);
    view->SetPrompt("第1户");
    EXPECT_TRUE(bar(30, 12));
    EXPECT_TRUE(label("进度"));
    EXPECT_TRUE(label("第1户"));
    view->Hide();
    EXPECT_FALSE(bar(30, 12));

    ComPtr<IWaitWindow> wait = ui->WaitWindow();
    wait->ShowText("正在加载数据,请稍候...");
    EXPECT_TRUE(label("正在加载数据,请稍候..."));
    wait->Close();
    EXPECT_FALSE(label("正在加载数据,请稍候..."));
}

TEST_F(ServicesTest, NamedListsFollowTheirOptions) {
    ComPtr<IListService> ls = Create<IListService>("svrlib://servicelib/ListService.svr", IID_IListService);
    ComPtr<INamedStringList> list = ls->NewNamedList(389);
    list->SetOptions(3);  // case-sensitive, duplicates allowed, order kept
    for (const char* n : {"2", "10", "1", "10"}) list->Add(n, {n, "src"});
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(list->Name(1), "10");
    EXPECT_EQ(list->Name(3), "10");

    ComPtr<INamedStringList> unique = ls->NewNamedList(1);
    unique->Add("Key", {"a"});
    EXPECT_EQ(unique->Add("KEY", {"b"}), 0);  // replaced, case ignored
    EXPECT_EQ(unique->Count(), 1);
    EXPECT_EQ(unique->ValuesOf("key"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(unique->IndexOf("none"), -1);
    EXPECT_FALSE(unique->Delete(5));
}

TEST_F(ServicesTest, XmlFilesAreReadByNameIncludingGbkOnes) {
    ComPtr<IXMLService> xml = Create<IXMLService>("svrlib://servicelib/XMLService.svr", IID_IXMLService);
    std::string gbk = rtl::Utf8ToGbk("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
                                     "<root><url>http://a/b?x=1&amp;y=2</url><OpenMode>webkit</OpenMode>"
                                     "<caption>网页插件</caption></root>");
    std::string path = app.WriteFile("Kestra/WebPlugins.cfg", gbk);
    ComPtr<IXMLDocument> doc = xml->LoadFromFile(path);
    ASSERT_TRUE(doc) << xml->LastError();
    ComPtr<IXMLNode> root = doc->Root();
    EXPECT_EQ(root->ValueOf("url"), "http://a/b?x=1&y=2");
    EXPECT_EQ(root->ValueOf("openmode"), "webkit");  // names without regard to case
    EXPECT_EQ(root->ValueOf("caption"), "网页插件");
    EXPECT_EQ(root->ValueOf("online", "0"), "0");
    EXPECT_FALSE(xml->LoadFromFile(app.Path() + "missing.cfg"));
    EXPECT_FALSE(xml->LoadFromText("<root><open></root>"));
    EXPECT_FALSE(xml->LastError().empty());
}

TEST_F(ServicesTest, BaseFunctionsRoundTripAndGiveUrlSafeText) {
    ComPtr<IBaseFuncManager> base = Create<IBaseFuncManager>("svrlib://servicelib/BaseFuncManager.svr", IID_IBaseFuncManager);
    const std::string text = "914501&南宁演示&1&&0771";
    EXPECT_EQ(base->ConvertText(base->ConvertText(text)), text);
    std::string enc = base->EncryptString(text, "0123456789abcdef");
    for (char c : enc) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << enc;
    EXPECT_EQ(base->DecryptString(enc, "0123456789abcdef"), text);
    EXPECT_THROW(base->DecryptString(enc, "another key 1234"), std::exception);
    EXPECT_THROW(base->EncryptString(text, ""), std::exception);
    win::SetRegistryFile(app.Path() + "registry.reg");
    const std::string key = "Software\\CorVane\\Kestra_MX3.0\\12450700080000";
    EXPECT_TRUE(base->RecordLaunchInfo(key, "", "450100", "/opt/app/run"));
    win::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\" + key));
    EXPECT_EQ(reg.ReadString(""), "/opt/app/run");
    EXPECT_EQ(reg.ReadString("AreaCode"), "450100");
    win::SetRegistryFile("");
}

TEST_F(ServicesTest, PassPasswordsAreNeverStoredInTheClear) {
    ComPtr<IPlatformCompanyManager> mgr =
        Create<IPlatformCompanyManager>("svrlib://servicelib/PlatCompanyManager.svr", IID_IPlatformCompanyManager);
    EXPECT_FALSE(mgr->HasCompany());
    ASSERT_TRUE(mgr->SaveCompany(R"({"nsrsbh":" 914501001 ","qymc":"演示企业","zcbm":"Z1"})"));
    EXPECT_FALSE(mgr->SaveCompany(R"({"qymc":"no tax number"})"));
    std::string info;
    EXPECT_EQ(mgr->GetCompanyInfo("914501001", info), 0);
    EXPECT_NE(info.find("演示企业"), std::string::npos);
    EXPECT_EQ(mgr->GetCompanyInfo("000", info), -1);
    ASSERT_TRUE(mgr->StorePassPassword("914501001", "Secret#123"));
    EXPECT_EQ(mgr->PassPassword("914501001"), "Secret#123");
    std::string file = app.ReadFile("data/PlatCompanies.json");
    EXPECT_EQ(file.find("Secret#123"), std::string::npos);
    EXPECT_TRUE(mgr->DeleteCompany("914501001"));
    EXPECT_EQ(mgr->PassPassword("914501001"), "");
}

TEST_F(ServicesTest, PlatformManagerReadsTheHostAndParameterStrings) {
    ComPtr<IPlatformManager> pm = Create<IPlatformManager>("svrlib://servicelib/PlatformManager.svr", IID_IPlatformManager);
    host::SetStaticParam("areaCode", "450100");
    EXPECT_EQ(pm->GetAreaCode(), "450100");
    EXPECT_EQ(pm->GetCurCompanyTaxNo(), "");
    // The host owns the current company: without a host that takes the
    // change, nothing changes.
    host::SetChangeCompanyHandler({});
    EXPECT_FALSE(pm->SetCurCompany(R"({"nsrsbh":"914501","qymc":"演示"})"));
    EXPECT_EQ(pm->GetCurCompanyTaxNo(), "");
    host::SetChangeCompanyHandler([](const std::vector<std::pair<std::string, std::string>>& values) {
        host::SetCurCompany(values);
        return true;
    });
    EXPECT_TRUE(pm->SetCurCompany(R"({"nsrsbh":"914501","qymc":"演示"})"));
    EXPECT_EQ(pm->GetCurCompanyTaxNo(), "914501");
    EXPECT_EQ(pm->GetCurCompanyName(), "演示");
    EXPECT_FALSE(pm->SetCurCompany("{}"));

    EXPECT_EQ(pm->GetParamValue("a=;a=5", "a"), "5");
    EXPECT_EQ(pm->GetParamValue("x=1;MenuCaption=a&eq%b&lim%c;", "menucaption"), "a=b;c");
    std::string params = "x=1;";
    pm->SetParamValue(params, "y", "p=q;r");
    pm->SetParamValue(params, "X", "2");
    EXPECT_EQ(params, "x=2;y=p&eq%q&lim%r;");

    host::SetExecuteFuncHandler([](const std::string& sub, const std::string& code, std::string& p) {
        p = "{\"resultCode\":\"0\",\"resultText\":\"" + sub + code + "\"}";
        return 0;
    });
    int rc = -1;
    EXPECT_EQ(pm->ExecuteFunction("B1", "B1005-02-03", "", &rc), R"({"resultCode":"0","resultText":"B1B1005-02-03"})");
    EXPECT_EQ(rc, 0);
}

TEST_F(ServicesTest, ContextAndApplicationManagerKeepOneStatePerProcess) {
    ComPtr<ITaxAgencyAppContext> ctx =
        Create<ITaxAgencyAppContext>("svrlib://qnportal.kestra/TaxAgencyAppContext.svr", IID_ITaxAgencyAppContext);
    ctx->SetCurrentView("增值税", "CHANL-GSSB");
    ComPtr<ITaxAgencyAppContext> other =
        Create<ITaxAgencyAppContext>("svrlib://qnportal.kestra/TaxAgencyAppContext.svr", IID_ITaxAgencyAppContext);
    EXPECT_EQ(other->CurrentViewValue("MenuCaption"), "增值税");
    EXPECT_EQ(other->CurrentViewValue("childViewID"), "CHANL-GSSB");

    ComPtr<IKestraAppManager> mgr = Create<IKestraAppManager>("svrlib://qnportal.kestra/KestraAppManager.svr", IID_IKestraAppManager);
    int declarations = 0;
    std::string request;
    mgr->RegisterHomePageHandlers([&](const std::string& j) { request = j; }, nullptr, [&] { ++declarations; });
    mgr->ReloadDeclarationData();
    mgr->RequestFunction("{\"code\":\"B1\"}");
    mgr->NotifyCompaniesChanged();  // no handler: nothing happens
    EXPECT_EQ(declarations, 1);
    EXPECT_EQ(request, "{\"code\":\"B1\"}");
    mgr->RegisterHomePageHandlers(nullptr, nullptr, nullptr);
}

}  // namespace

namespace {

TEST_F(ServicesTest, TheWorkbookServiceReadsSheetsAsTexts) {
    ComPtr<IExcelService> excel = Create<IExcelService>("svrlib://servicelib/ExcelService.svr", IID_IExcelService);
    ASSERT_TRUE(excel);
    const std::string sample = kstest::SourceDir() + "/tests/xls/data/sample.xls";
    EXPECT_EQ(excel->SheetNames(sample), (std::vector<std::string>{"名单", "Sheet2"}));
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(excel->ReadSheet(sample, 0, rows, error)) << error;
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "123456789012345");
    EXPECT_EQ(rows[1][3], "12345678");
    EXPECT_FALSE(excel->ReadSheet(sample, 2, rows, error));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(error.empty());
    const std::string text = app.WriteFile("list.xls", "not a workbook");
    EXPECT_FALSE(excel->ReadSheet(text, 0, rows, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(excel->SheetNames(text).empty());
}

}  // namespace
