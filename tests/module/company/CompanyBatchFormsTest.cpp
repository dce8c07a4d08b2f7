// The batch company dialog over the demo back end: a back end that fails at
// any row, the template path through the dialog with its failure workbook,
// the module databases kept before a restore and put back after a failed
// one, and the automatic import that finds nothing.

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

#include <sqlite3.h>

#include <rtl/Clock.h>
#include <rtl/CodePage.h>
#include <rtl/IniFiles.h>
#include <vcl/Dialogs.h>
#include <vcl/Testing.h>
#include <win/Library.h>
#include <win/Paths.h>
#include <win/Process.h>
#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <xphollin/XPHollin.h>

#include "CompanyEnv.h"
#include "company/f_frmCompany.h"
#include "company/f_frmCompanyBatch.h"
#include "company/f_frmDataTransfer.h"
#include "controls/f_CustomForm.h"
#include "frame/FileDES.h"
#include "frame/GlobalSettings.h"
#include "frame/f_AutoImport.h"

namespace {

namespace fs = std::filesystem;
using namespace company;

class BatchForms : public companytest::CompanyEnv {
protected:
    // Tax numbers the back end holds.
    std::multiset<std::string> BackEndTaxNos() {
        std::multiset<std::string> out;
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "companylist"});
        auto details = r->Data() ? r->Data()->A("details") : nullptr;
        for (int i = 0; details && i < details->Length(); ++i) {
            out.insert(details->S(i));
        }
        return out;
    }
};

// The service operations with the back end made to fail at one add call, or
// the call raising there.
struct FailAtOps : IBatchOps {
    std::unique_ptr<IBatchOps> real = NewServiceBatchOps();
    int calls = 0, failAt = -1;
    bool raise = false;
    bool AddCompany(const TBatchAdd& a, std::string& error) override {
        const bool here = calls++ == failAt;
        if (here && raise) throw std::runtime_error("连接中断");
        if (here) backend::SetFailure("taxCompanyInfo.svr", "add", "服务暂不可用");
        const bool ok = real->AddCompany(a, error);
        if (here) backend::ClearAnswer("taxCompanyInfo.svr", "add");
        return ok;
    }
    bool CheckRealName(const std::string& t, const std::string& a, const std::string& p, const std::string& k,
                       std::string& e) override {
        return real->CheckRealName(t, a, p, k, e);
    }
    bool UpdateCompanyInfo(const std::string& b, const std::string& g, std::string& e) override {
        return real->UpdateCompanyInfo(b, g, e);
    }
    bool KeepModuleData(const std::string& t) override { return real->KeepModuleData(t); }
    void RollBackModuleData(const std::string& t) override { real->RollBackModuleData(t); }
    bool RestoreData(const std::string& t, const std::string& q, const std::string& f, bool s, bool b) override {
        return real->RestoreData(t, q, f, s, b);
    }
};

TEST_F(BatchForms, TheBackEndFailingAtAnyRowLosesNothingAndASecondRunAddsNothingTwice) {
    const int start = backend::CompanyCount();
    int scenario = 0;
    for (int failAt = 0; failAt <= 20; ++failAt, ++scenario) {
        const bool raise = failAt == 20;  // the last scenario raises at row 8
        std::vector<TTemplateRow> rows;
        for (int i = 0; i < 20; ++i) {
            char tax[32];
            std::snprintf(tax, sizeof tax, "9145%02d00000000%04dX", scenario, i);
            rows.push_back({i + 3, tax, "企业" + std::to_string(i), "一般纳税人", "pw", "", ""});
        }
        const int failing = raise ? 7 : failAt;
        FailAtOps ops;
        ops.failAt = failing;
        ops.raise = raise;
        TTemplateRun run;
        RunTemplateRows(rows, TBatchOptions{}, ops, run, nullptr);
        ASSERT_EQ(run.Messages.size(), 20u);
        ASSERT_EQ(run.Failed.size(), 1u) << failAt;
        EXPECT_EQ(run.Failed[0].Row.TaxNo, rows[failing].TaxNo);
        auto held = BackEndTaxNos();
        for (int i = 0; i < 20; ++i) EXPECT_EQ(held.count(rows[i].TaxNo), i == failing ? 0u : 1u) << failAt << " " << i;

        FailAtOps healthy;
        TTemplateRun again;
        RunTemplateRows(rows, TBatchOptions{}, healthy, again, nullptr);
        EXPECT_EQ(again.Succeeded, 1);
        held = BackEndTaxNos();
        for (const auto& r : rows) EXPECT_EQ(held.count(r.TaxNo), 1u);
    }
    EXPECT_EQ(backend::CompanyCount(), start + 21 * 20);
}

TEST_F(BatchForms, ATemplateRunsThroughTheDialogAndItsFailuresExportWithoutSecrets) {
    const std::string existing = *BackEndTaxNos().begin();
    xls::TSheetWriter sheet = TemplateSheet(TBatchOptions{});
    const std::vector<std::vector<std::string>> rows = {
        {"91450100000000011A", "甲公司", "一般纳税人", "pw1"},
        {"91450100000000022B", "乙公司", "", ""},
        {existing, "已有公司", "小规模纳税人", "pw3"},
    };
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) sheet.SetText(int(r) + 2, int(c), rows[r][c]);
    const std::string file = host_.AppPath() + "filled.xlsx", failures = host_.AppPath() + "failures.xlsx";
    std::string error;
    ASSERT_TRUE(xls::WriteXlsx(file, {sheet}, error));
    vcl::SetDialogProvider([&](const vcl::TDialogRequest& req) {
        vcl::TDialogAnswer a;
        a.Accepted = req.kind == vcl::TDialogRequest::Kind::Save && req.FileName == "新增企业失败信息";
        a.Files = {failures};
        return a;
    });
    host_.ScriptMessageBoxes({modulelib::kIdYes});
    vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        vcl::testing::Find<xphollin::TXPHolinEditEx>(f, "edtImportFile")->SetText(file);
        vcl::testing::Click(*vcl::testing::Find<vcl::TControl>(f, "btnNext"));
    });
    EXPECT_EQ(dlg->ShowModal(), vcl::mrOk);
    vcl::SetDialogProvider(nullptr);
    const auto texts = BoxTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("批量新增1户企业成功，2户企业失败"), std::string::npos) << texts.back();
    EXPECT_EQ(CallsOf("taxCompanyInfo.svr", "add").size(), 2u);  // the row without pass-password is not sent
    xls::TWorkbook book;
    ASSERT_TRUE(xls::ReadWorkbook(failures, book, error)) << error;
    const xls::TSheet& s = book.Sheets[0];
    EXPECT_EQ(s.Cell(1, 3), "通行密码");
    EXPECT_EQ(s.Cell(2, 0), "91450100000000022B");
    EXPECT_EQ(s.Cell(2, 4), "税号或通行密码为空");
    EXPECT_EQ(s.Cell(3, 0), existing);
    EXPECT_EQ(s.Cell(3, 3), "");  // pw3 is not written
    EXPECT_NE(s.Cell(3, 4).find("已在代理企业列表中"), std::string::npos);
}

// A plain SQLite database with one value.
void WriteValue(const std::string& file, const std::string& value, bool create) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    if (create) sqlite3_exec(db, "CREATE TABLE t(v TEXT)", nullptr, nullptr, nullptr);
    const std::string sql = "DELETE FROM t; INSERT INTO t VALUES('" + value + "')";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}
std::string ReadValue(const std::string& file) {
    sqlite3* db = nullptr;
    std::string out;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(
        db, "SELECT v FROM t",
        [](void* p, int, char** v, char**) {
            *static_cast<std::string*>(p) = v[0] ? v[0] : "";
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

TEST_F(BatchForms, ModuleDatabasesAreKeptThroughTheBackupAndPutBackAfterAFailedRestore) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(host_.AppPath() + "AppModules/WXNPLD/Data", ec);
    fs::create_hard_link(KS_SQLITE_ENGINE, host_.AppPath() + win::LibraryFileName("wxsqlite3.dll"), ec);
    if (ec) fs::copy_file(KS_SQLITE_ENGINE, host_.AppPath() + win::LibraryFileName("wxsqlite3.dll"));
    const std::string tax = "91450100000000011A";
    const std::string db = host_.AppPath() + "AppModules/WXNPLD/Data/Data_" + tax + ".db";
    WriteValue(db, "before", true);

    auto ops = NewServiceBatchOps();
    ASSERT_TRUE(ops->KeepModuleData(tax));
    WriteValue(db, "half-restored", false);
    ops->RollBackModuleData(tax);
    EXPECT_EQ(ReadValue(db), "before");
    // The kept copy stays in its own folder.
    int copies = 0;
    for (const auto& e : fs::recursive_directory_iterator(host_.AppPath() + "Backup/TransBackup"))
        if (e.is_regular_file() && ReadValue(e.path().string()) == "before") ++copies;
    EXPECT_EQ(copies, 1);
    // A tax number that is no file name keeps nothing and so restores nothing.
    EXPECT_FALSE(ops->KeepModuleData("../../etc"));
}

TEST_F(BatchForms, AnAutomaticImportThatFindsNoCompanyIsMarkedFailedAndCloses) {
    const std::string old = host_.AppPath() + "old/";
    fs::create_directories(old);
    frame::ImportState() = {0, old, ""};
    host_.ScriptMessageBoxes({modulelib::kIdOk});
    vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
    dlg->SetAutoImport(true);
    EXPECT_EQ(dlg->ShowModal(), vcl::mrCancel);
    EXPECT_EQ(frame::ImportState().Flag, 2);
    EXPECT_EQ(rtl::TIniFile(frame::TransferSettingsFile()).ReadInteger("transfer", "DataImportStatus", 0), 2);
    EXPECT_EQ(backend::CompanyCount(), 12);
    frame::ImportState() = {};
}

}  // namespace

namespace {

TEST_F(BatchForms, ARunningProgramIsFoundOnlyUnderItsExactNameInItsFolder) {
    const std::string dir = host_.AppPath() + "Tools/";
    fs::create_directories(dir);
    const std::string helper = dir + "QNDataMgrTools.exe";
    fs::copy_file(KS_TEST_HELPER, helper);
    auto child = win::Process::Start({helper, "sleep", "5000"});
    ASSERT_TRUE(child);
    const struct {
        const char* name;
        std::string exe, folder;
        bool running;
    } cases[] = {
        {"exact name, its folder", "QNDataMgrTools.exe", dir, true},
        {"folder in other letter case, no delimiter", "QNDataMgrTools.exe", rtl::UpperCase(host_.AppPath()) + "TOOLS", true},
        {"name in other letter case", "qndatamgrtools.exe", dir, false},
        {"other folder", "QNDataMgrTools.exe", host_.AppPath(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(frame::IsProcessRunningInFolder(c.exe, c.folder), c.running) << c.name;
    child->Terminate(1);
    child->Wait(5000);
}

TEST_F(BatchForms, TheRestoreOfferMarksItselfBeforeTheMonthWindowAndWaitsOnTheBackupTool) {
    const std::string tool = host_.AppPath() + "transfer/KestraTransfer.exe", ini = host_.AppPath() + "transfer/t.ini";
    fs::create_directories(host_.AppPath() + "transfer");
    std::ofstream(tool) << "x";
    rtl::TIniFile(ini).WriteString("popup", "MonthTo", "201710");
    SysSetting("individuation", "AutoImportNoshAndNoData", "1");
    SysSetting("individuation", "TransferToolExe", tool);
    SysSetting("individuation", "TransferToolIni", ini);
    rtl::SetClock([] { return rtl::EncodeDate(2018, 1, 15); });  // after the window
    EXPECT_EQ(frame::AutoImportNoshAndNoData(), frame::TRestoreOfferStep::Done);
    rtl::ResetClock();
    EXPECT_EQ(frame::ReadUserConfig("AutoImportNoshAndNoData", "isEnable", "0"), "1");
    EXPECT_EQ(rtl::TIniFile(ini).ReadString("Enable", "enable", ""), "false");
    EXPECT_TRUE(frame::InOfferWindow("201709", "201709", "201710"));
    EXPECT_TRUE(frame::InOfferWindow("201710", "201709", "201710"));
    EXPECT_FALSE(frame::InOfferWindow("201711", "201709", "201710"));
    EXPECT_FALSE(frame::InOfferWindow("201708", "201709", "201710"));

    // The backup tool running from the application folder: wait for the next tick.
    const std::string backup = modulelib::GetAppPath() + "QNDataMgrTools.exe";
    fs::copy_file(KS_TEST_HELPER, backup);
    auto child = win::Process::Start({backup, "sleep", "5000"});
    ASSERT_TRUE(child);
    EXPECT_EQ(frame::AutoImportNoshAndNoData(), frame::TRestoreOfferStep::WaitForBackupTool);
    child->Terminate(1);
    child->Wait(5000);
}

TEST_F(BatchForms, AfterARestoreOnlyAnOpenCompanyListIsAskedToReload) {
    std::vector<std::string> opened;
    modulelib::host::SetExecuteFuncHandler([&](const std::string& sub, const std::string& code, std::string&) {
        opened.push_back(sub + "/" + code);
        return 0;
    });
    const std::string saved = CompanyFormState;
    const struct {
        const char* state;
        bool asked;
    } cases[] = {{"IsFrmCompany", true}, {"IsNoFrmCompany", false}, {"", false}};
    for (const auto& c : cases) {
        opened.clear();
        CompanyFormState = c.state;
        EXPECT_EQ(ReloadOpenCompanyList(), c.asked) << c.state;
        EXPECT_EQ(opened, c.asked ? std::vector<std::string>{"B1/B1001-06-04"} : std::vector<std::string>{}) << c.state;
    }
    CompanyFormState = saved;
    modulelib::host::SetExecuteFuncHandler({});
}

TEST_F(BatchForms, TheMigrationPageRefusesABlankFolderAndHidesThePortableSourceWhenSwitchedOff) {
    SysSetting("individuation", "ImportDataFromVUSK", "0");
    vcl::Owned<TfrmDataTransfer> page(controls::Tfrm_Custom::Create<TfrmDataTransfer>(nullptr));
    page->Show();
    EXPECT_FALSE(page->rbFromVusk->Visible());
    EXPECT_FALSE(page->pnlVusk->Visible());
    EXPECT_EQ(page->QlixPanel3->Top(), 198);
    EXPECT_TRUE(page->rbFromLocal->Checked());
    page->edtSoft->SetText("   ");
    const size_t boxes = host_.MessageBoxes().size();
    page->btnNextClick();
    ASSERT_EQ(host_.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(BoxTexts().back(), "请选择本机存在的申报软件安装目录。");
    EXPECT_EQ(vcl::testing::PendingModalActions(), 0);
}

}  // namespace

namespace {

TEST_F(BatchForms, TheTemplateDownloadCopiesTheShippedFileOrSaysItIsMissing) {
    vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
    const std::string saved = host_.AppPath() + "saved.xlsx";
    std::string asked;
    vcl::SetDialogProvider([&](const vcl::TDialogRequest& req) {
        asked = req.FileName;
        vcl::TDialogAnswer a;
        a.Accepted = true;
        a.Files = {saved};
        return a;
    });
    dlg->DownloadTemplateClick();
    EXPECT_EQ(BoxTexts().back(), "模板文件丢失。");
    EXPECT_TRUE(asked.empty());
    std::string error;
    fs::create_directories(host_.AppPath() + "Configs");
    ASSERT_TRUE(xls::WriteXlsx(host_.AppPath() + "Configs/批量添加企业模板.xlsx", {TemplateSheet(TBatchOptions{})}, error));
    dlg->DownloadTemplateClick();
    vcl::SetDialogProvider(nullptr);
    EXPECT_EQ(asked, "批量导入企业模板");
    EXPECT_EQ(BoxTexts().back(), "导出模板文件成功。");
    std::vector<TTemplateRow> rows;
    EXPECT_FALSE(ReadTemplate(saved, TBatchOptions{}, rows, error));
    EXPECT_EQ(error, "当前上传的文件中无任何企业信息，请添加后重新上传。");  // the right header, no company yet
}

}  // namespace

namespace {

TEST_F(BatchForms, APortableFolderIsReadOnlyFromCheckedCopiesOfItsExpectedFiles) {
    std::error_code ec;
    fs::create_hard_link(KS_SQLITE_ENGINE, host_.AppPath() + win::LibraryFileName("wxsqlite3.dll"), ec);
    const std::string usb = host_.AppPath() + "usb/Trekmar/Apps/15670800090000/";
    fs::create_directories(usb + "data");
    const std::string outside = host_.AppPath() + "elsewhere.db";
    WriteValue(outside, "x", true);
    std::string damaged(4096, 'x');
    damaged.replace(0, 16, std::string("SQLite format 3\0", 16));
    const struct {
        const char* name;
        std::function<void()> make;
        const char* box;
    } cases[] = {
        {"a link to a file elsewhere", [&] { fs::create_symlink(outside, usb + "data/QNAccount.db"); }, "数据文件不可用："},
        {"a damaged database", [&] { std::ofstream(usb + "data/QNAccount.db", std::ios::binary) << damaged; }, "数据文件已损坏："},
        {"a missing database", [&] { WriteValue(usb + "data/QNAccount.db", "x", true); }, "数据文件不可用："},
    };
    for (const auto& c : cases) {
        fs::remove(usb + "data/QNAccount.db", ec);
        fs::remove(usb + "data/AppData.db", ec);
        c.make();
        vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
        EXPECT_FALSE(dlg->LoadFolderCompanies(usb)) << c.name;
        EXPECT_EQ(BoxTexts().back().rfind(c.box, 0), 0u) << c.name << ": " << BoxTexts().back();
    }
    // Nothing of a staged copy stays behind.
    EXPECT_TRUE(fs::is_empty(host_.AppPath() + "Temp", ec) || !fs::exists(host_.AppPath() + "Temp"));
}

TEST_F(BatchForms, AnotherInstallationIsReadOnlyFromCheckedCopiesAndNoPathOfItsOwn) {
    std::error_code ec;
    fs::create_hard_link(KS_SQLITE_ENGINE, host_.AppPath() + win::LibraryFileName("wxsqlite3.dll"), ec);
    const std::string other = host_.AppPath() + "OtherInstall/";
    fs::create_directories(other + "data");
    fs::create_directories(other + "AppComs/DB");
    const std::string outside = host_.AppPath() + "elsewhere.db";
    WriteValue(outside, "x", true);
    // Its configuration names a database and a library elsewhere; neither may be used.
    std::ofstream(other + "AppComs/DB/MainDB.dbc", std::ios::binary)
        << frame::EncryptString("QnAccountMainCon=Data Source=" + outside + ";Provider=" + outside +
                                    "\r\nMainAppCon=Data Source=" + outside + ";Provider=" + outside + "\r\n",
                                frame::ConfigEnvelopeKey());
    const auto plainDb = [](const std::string& file, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << file;
        sqlite3_close(db);
    };
    const auto goodDbs = [&] {
        plainDb(other + "data/QNAccount.db",
                "CREATE TABLE UC_GROUP(G_ID,GROUP_TYPE,STATUS);INSERT INTO UC_GROUP VALUES('g1',10,1);"
                "CREATE TABLE UC_COMPANY(G_ID,QYSBH,DJXH,ZCBM,ZCXLH,QYMC,SWDJZH,FDDBRMC,CWFZR,CWFZRLXHM,CWFZRBGDH,BSY,"
                "BSYLXHM,BSYBGDH,EMAIL,POSTCODE,SSDXZQH_DM,JYDXZQH_DM,ZCDZ,YYDZ,QYTYPE_DM,GSSWJG_DM,GSSWJG_MC,DSSWJG_DM,"
                "DSSWJG_MC,JTLX_DM,HYMC,HYDL_DM,ZGY_ID,ZGY_DM_DS,KHBZ,CREATE_TIME,MODIFY_TIME,MS,LXDH,CZHM);"
                "INSERT INTO UC_COMPANY(G_ID,QYSBH,QYMC) VALUES('g1','91450100LOCAL0001X','另一安装的公司');");
        plainDb(other + "data/AppData.db",
                "CREATE TABLE QN_QYKZXX(QYSBH,ZCXLH);"
                "CREATE TABLE QN_QYGSXX(QYID,NSRSBH,NSRBM,NSRMC,FDDBRMC,DHHM,YZBM,ZCDZ,YYDZ,SSHY,SSHYMC,DJZCLX_DM,NSRZT,"
                "KKYH,YHZH,NSRLX,XYDJ,SSSWJG_DM,SSSWJG_MC,SSDLJG,JKBZ,ZDH,SQR,SMR,KSSCJYRQ,KSHLND,KJZG,ZJFMC,ZJGSWDJH,"
                "FZR,JBZH,FLZSH,ICCARD,QYLXDM,QYLXMC,GXSJ,GXBZ);");
    };
    std::string damaged(4096, 'x');
    damaged.replace(0, 16, std::string("SQLite format 3\0", 16));
    const struct {
        const char* name;
        std::function<void()> make;
        const char* box;  // nullptr: the folder's company is listed
    } cases[] = {
        {"a good folder", goodDbs, nullptr},
        {"a link posing as a database",
         [&] {
             goodDbs();
             fs::rename(other + "data/AppData.db", host_.AppPath() + "moved.db");
             fs::create_symlink(host_.AppPath() + "moved.db", other + "data/AppData.db");
         },
         "数据文件不可用："},
        {"a damaged database",
         [&] {
             goodDbs();
             std::ofstream(other + "data/AppData.db", std::ios::binary | std::ios::trunc) << damaged;
         },
         "数据文件已损坏："},
        {"a missing database",
         [&] {
             goodDbs();
             fs::remove(other + "data/QNAccount.db");
         },
         "数据文件不可用："},
    };
    for (const auto& c : cases) {
        fs::remove(other + "data/QNAccount.db", ec);
        fs::remove(other + "data/AppData.db", ec);
        fs::remove(host_.AppPath() + "moved.db", ec);
        c.make();
        const size_t boxes = host_.MessageBoxes().size();
        vcl::Owned<TfrmCompanyBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyBatch>(nullptr));
        EXPECT_EQ(dlg->LoadFolderCompanies(other), c.box == nullptr) << c.name;
        if (c.box) {
            ASSERT_EQ(host_.MessageBoxes().size(), boxes + 1) << c.name;
            EXPECT_EQ(BoxTexts().back().rfind(c.box, 0), 0u) << c.name << ": " << BoxTexts().back();
        } else {
            EXPECT_EQ(host_.MessageBoxes().size(), boxes) << (boxes ? BoxTexts().back() : "");
        }
    }
    EXPECT_EQ(ReadValue(outside), "x");  // the database the configuration names was left alone
    EXPECT_TRUE(fs::is_empty(host_.AppPath() + "Temp", ec) || !fs::exists(host_.AppPath() + "Temp"));
}

}  // namespace

namespace {

// The dialog with its list filled directly, as a loaded folder fills it.
class TListedBatch : public TfrmCompanyBatch {
public:
    using TfrmCompanyBatch::TfrmCompanyBatch;
    using TfrmCompanyBatch::LoadRows;
};

TEST_F(BatchForms, TheLocalListMarksNewCompaniesSearchesAddsAndSavesItsResultLog) {
    const std::string existing = *BackEndTaxNos().begin();
    vcl::Owned<TListedBatch> dlg(controls::Tfrm_CustomDlgNew::Create<TListedBatch>(nullptr));
    // Sources: the template page, and a folder that is not there.
    EXPECT_TRUE(dlg->SetSource("2", ""));
    EXPECT_TRUE(dlg->pnlExcel->Visible());
    EXPECT_EQ(dlg->btnNext->Caption(), "下一步 >");
    EXPECT_FALSE(dlg->SetSource("1", host_.AppPath() + "nowhere/"));
    EXPECT_EQ(BoxTexts().back(), "文件夹不存在。");
    EXPECT_EQ(dlg->btnNext->Caption(), "确定");

    ASSERT_TRUE(dlg->LoadRows({{"91450100000000011A", "南宁甲公司", "pw", "", "", "/old/", "", ""},
                               {existing, "已有公司", "pw", "", "", "/old/", "", ""},
                               {"91450100000000033C", "柳州丙公司", "", "", "", "/old/", "", ""}}));
    EXPECT_EQ(dlg->BatchMode(), 1);
    auto checked = [&] {
        std::vector<std::string> out;
        for (const auto& r : dlg->grid->CheckedRows()) out.push_back(dlg->grid->RowValue(r, "sh"));
        return out;
    };
    EXPECT_EQ(checked(), (std::vector<std::string>{"91450100000000011A", "91450100000000033C"}));

    const struct {
        const char* sh;
        const char* name;
        size_t rows;
    } searches[] = {{"", "南宁", 1}, {"0033", "", 1}, {"9145", "柳州", 1}, {"0033", "南宁", 0}, {"", "", 3}};
    for (const auto& s : searches) {
        dlg->edtSH->SetText(s.sh);
        dlg->edtQYMC->SetText(s.name);
        dlg->BtnSearchClick();
        EXPECT_EQ(dlg->grid->Rows().size(), s.rows) << s.sh << "|" << s.name;
    }
    EXPECT_EQ(checked().size(), 2u);  // marks recomputed on the full list

    backend::ClearCalls();
    dlg->btnNextClick();  // adds the two checked ones
    EXPECT_EQ(dlg->BatchMode(), 2);
    EXPECT_TRUE(dlg->btnSave->Visible());
    EXPECT_EQ(CallsOf("taxCompanyInfo.svr", "add").size(), 1u);  // the one without pass-password is not sent
    EXPECT_EQ(frame::ImportState().Flag, 0);  // a manual batch leaves the automatic import alone

    const std::string log = host_.AppPath() + "result.txt";
    vcl::SetDialogProvider([&](const vcl::TDialogRequest& req) {
        EXPECT_EQ(req.FileName, "添加企业及数据的结果");
        EXPECT_EQ(req.Filter, "文本文件(*.txt)|*.txt");
        vcl::TDialogAnswer a;
        a.Accepted = true;
        a.Files = {log};
        return a;
    });
    dlg->btnSaveClick();
    vcl::SetDialogProvider(nullptr);
    std::ifstream in(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rtl::GbkToUtf8(bytes),
              "91450100000000011A\t南宁甲公司\t添加企业成功。恢复数据失败\t\r\n"
              "91450100000000033C\t柳州丙公司\t迁移数据失败，税号或通行密码为空:red\t\r\n");
    EXPECT_EQ(dlg->SaveDialog1->Filter, "Excel|*.xls;*.xlsx");  // put back
}

}  // namespace
