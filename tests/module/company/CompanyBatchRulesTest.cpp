// The batch company addition's decisions: template headers and rows, row
// outcomes and counts, summary texts, the failure workbook, progress texts,
// local-data results, the result log, the import state and the migration
// page's decisions.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include <rtl/CodePage.h>
#include <rtl/IniFiles.h>
#include <support/TestHost.h>

#include "company/CompanyBatchRules.h"
#include "frame/f_AutoImport.h"

namespace {

using company::TBatchOptions;
using company::TTemplateRow;

xls::TSheet Sheet(std::vector<std::vector<std::string>> rows) {
    xls::TSheet s;
    s.Rows = std::move(rows);
    return s;
}

const std::vector<std::string> kHead4 = {"企业税号", "企业名称", "企业类型", "通行密码"};

TEST(BatchTemplate, HeaderRulesAcrossTheVariants) {
    TBatchOptions plain, withDefault, realName, realNameDefault;
    withDefault.DefaultPassPassword = "88888888";
    realName.RealName = true;
    realNameDefault.RealName = true;
    realNameDefault.DefaultPassPassword = "88888888";
    const std::vector<std::string> real6 = {"企业税号", "企业名称", "企业类型", "通行密码", "电子税务局实名制账号",
                                            "电子税务局密码"};
    const struct {
        const char* name;
        std::vector<std::string> header;
        TBatchOptions options;
        bool ok;
    } cases[] = {
        {"four columns", kHead4, plain, true},
        {"letter case and blanks ignored", {" 企业税号 ", "企业名称", "企业类型", "通行密码"}, plain, true},
        {"other column order", {"企业名称", "企业税号", "企业类型", "通行密码"}, plain, false},
        {"pass-password missing", {"企业税号", "企业名称", "企业类型"}, plain, false},
        {"three columns with a default pass-password", {"企业税号", "企业名称", "企业类型"}, withDefault, true},
        {"real-name columns", real6, realName, true},
        {"real-name columns missing", kHead4, realName, false},
        {"real-name with default keeps E and F", {"企业税号", "企业名称", "企业类型", "", "电子税务局实名制账号", "电子税务局密码"},
         realNameDefault, true},
    };
    for (const auto& c : cases) {
        const auto sheet = Sheet({{"说明"}, c.header, {"91440300MA5EXAMPLE", "甲"}});
        EXPECT_EQ(company::IsTemplateHeader(sheet, c.options), c.ok) << c.name;
        std::vector<TTemplateRow> rows;
        std::string error;
        EXPECT_EQ(company::ReadTemplateSheet(sheet, c.options, rows, error), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(error, "不是正确的导入模板。") << c.name;
        }
    }
}

TEST(BatchTemplate, RowsAreRecordsBlankTaxNumbersSkippedDefaultPasswordUsed) {
    TBatchOptions o;
    std::vector<TTemplateRow> rows;
    std::string error;
    ASSERT_TRUE(company::ReadTemplateSheet(Sheet({{}, kHead4,
                                                  {" 91440300000000001A ", "甲|乙公司", "一般纳税人", " pa|ss "},
                                                  {"", "无税号"},
                                                  {"91440300000000002B", "丙", "", ""}}),
                                           o, rows, error));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].TaxNo, "91440300000000001A");
    EXPECT_EQ(rows[0].Name, "甲|乙公司");  // a "|" stays in its field
    EXPECT_EQ(rows[0].PassPassword, "pa|ss");
    EXPECT_EQ(rows[1].Line, 5);

    o.DefaultPassPassword = "12345678";
    ASSERT_TRUE(company::ReadTemplateSheet(Sheet({{}, {"企业税号", "企业名称", "企业类型"}, {"91440300000000001A", "甲"}}), o,
                                           rows, error));
    EXPECT_EQ(rows[0].PassPassword, "12345678");

    EXPECT_FALSE(company::ReadTemplateSheet(Sheet({{}, kHead4, {"", "甲"}, {" ", "乙"}}), TBatchOptions{}, rows, error));
    EXPECT_EQ(error, "当前上传的文件中无任何企业信息，请添加后重新上传。");
}

TEST(BatchTemplate, TheWrittenTemplateReadsBackAndAnUnreadableFileIsNamed) {
    kstest::TestHost host;
    for (bool withDefault : {false, true}) {
        TBatchOptions o;
        if (withDefault) o.DefaultPassPassword = "11112222";
        auto sheet = company::TemplateSheet(o);
        sheet.SetText(2, 0, "91440300000000001A");
        const std::string file = host.AppPath() + "t.xlsx";
        std::string error;
        ASSERT_TRUE(xls::WriteXlsx(file, {sheet}, error)) << error;
        std::vector<TTemplateRow> rows;
        EXPECT_TRUE(company::ReadTemplate(file, o, rows, error)) << error;
        EXPECT_EQ(rows.size(), 1u);
    }
    std::ofstream(host.AppPath() + "bad.xlsx") << "not a workbook";
    std::vector<TTemplateRow> rows;
    std::string error;
    EXPECT_FALSE(company::ReadTemplate(host.AppPath() + "bad.xlsx", TBatchOptions{}, rows, error));
    EXPECT_EQ(error, "无法读取文件，可能不是正确的EXCEL文件");
}

// Company operations over an in-memory agency: refuses a company it has, and
// fails or raises where told.
struct FakeOps : company::IBatchOps {
    std::set<std::string> companies;
    std::map<std::string, std::string> failAdd, failCheck;
    std::set<std::string> raiseAdd, failRestore, failUpdate;
    std::vector<std::string> calls;
    std::vector<company::TBatchAdd> adds;
    bool AddCompany(const company::TBatchAdd& a, std::string& error) override {
        calls.push_back("add " + a.TaxNo);
        adds.push_back(a);
        if (raiseAdd.count(a.TaxNo)) throw std::runtime_error("连接中断");
        if (failAdd.count(a.TaxNo)) return error = failAdd[a.TaxNo], false;
        if (!companies.insert(a.TaxNo).second) return error = "企业[" + a.TaxNo + "]已在代理企业列表中。", false;
        return true;
    }
    bool CheckRealName(const std::string& t, const std::string&, const std::string&, const std::string& kind,
                       std::string& error) override {
        calls.push_back("check " + t + " " + kind);
        if (failCheck.count(t)) return error = failCheck[t], false;
        return true;
    }
    bool UpdateCompanyInfo(const std::string&, const std::string&, std::string& error) override {
        calls.push_back("update");
        if (!failUpdate.empty()) return error = "更新失败", false;
        return true;
    }
    bool KeepModuleData(const std::string& t) override { return calls.push_back("keep " + t), true; }
    void RollBackModuleData(const std::string& t) override { calls.push_back("rollback " + t); }
    bool RestoreData(const std::string& t, const std::string&, const std::string&, bool silent, bool batch) override {
        calls.push_back("restore " + t + (silent ? " silent" : "") + (batch ? " batch" : ""));
        return !failRestore.count(t);
    }
};

TEST(BatchTemplate, EachRowHasOneOutcomeAndTheCountsAddUp) {
    TBatchOptions o;
    o.RealName = true;
    std::vector<TTemplateRow> rows = {
        {3, "A00000000000001", "甲", "一般纳税人", "pw", "", ""},
        {4, "B00000000000002", "乙", "", "", "", ""},  // no pass-password: not sent
        {5, "C00000000000003", "丙", "", "pw", "", ""},
        {6, "D00000000000004", "丁", "", "pw", "acc", "secret"},
        {7, "E00000000000005", "戊", "", "pw", "acc", "secret"},
    };
    FakeOps ops;
    ops.failAdd["C00000000000003"] = "服务拒绝";
    ops.failCheck["E00000000000005"] = "密码错误";
    company::TTemplateRun run;
    std::vector<std::pair<int, std::string>> progress;
    company::RunTemplateRows(rows, o, ops, run, [&](int p, const std::string& t) { progress.emplace_back(p, t); });
    EXPECT_EQ(run.Messages, (std::vector<std::string>{
                                "第1行数据【A00000000000001】导入成功",
                                "第2行数据导入失败：【B00000000000002】，税号或通行密码为空",
                                "第3行数据导入失败：【C00000000000003】，服务拒绝",
                                "第4行数据【D00000000000004】导入成功",
                                "第5行数据导入成功，【E00000000000005】，密码错误 请您在企业信息中修改。",
                            }));
    EXPECT_EQ(run.Succeeded, 3);
    EXPECT_EQ(run.CheckFailures, 1);
    ASSERT_EQ(run.Failed.size(), 2u);
    EXPECT_EQ(run.Failed[0].Reason, "税号或通行密码为空");
    EXPECT_EQ(ops.adds.size(), 4u);  // B was never sent
    EXPECT_EQ(ops.adds[0].Source, "ImportFromExcel");
    EXPECT_FALSE(ops.adds[0].Last);
    EXPECT_TRUE(ops.adds[3].Last);
    EXPECT_EQ(ops.calls.back(), "check E00000000000005 RealName_GD");
    EXPECT_EQ(progress.front(), std::make_pair(1, std::string("正在添加企业[1 / 5]：A00000000000001")));
    EXPECT_EQ(progress.back(), std::make_pair(60, std::string("批量操作完成")));
}

// The agency's back end fails at each row in turn of a 20-row batch, and
// once raises there: every row is reported once, each success is in the
// agency once, and running the same template again adds nothing twice.
TEST(BatchTemplate, AFailureAtAnyRowLosesNothingAndAddsNothingTwice) {
    std::vector<TTemplateRow> rows;
    for (int i = 0; i < 20; ++i) {
        char tax[32];
        std::snprintf(tax, sizeof tax, "91440300%010dX", i);
        rows.push_back({i + 3, tax, "企业" + std::to_string(i), "", "pw", "", ""});
    }
    for (int failAt = 0; failAt < 20; ++failAt)
        for (bool raise : {false, true}) {
            FakeOps ops;
            if (raise) ops.raiseAdd.insert(rows[failAt].TaxNo);
            else ops.failAdd[rows[failAt].TaxNo] = "服务暂不可用";
            company::TTemplateRun run;
            int lastPosition = 0;
            company::RunTemplateRows(rows, TBatchOptions{}, ops, run, [&](int p, const std::string&) { lastPosition = p; });
            ASSERT_EQ(run.Messages.size(), 20u) << failAt;
            for (int i = 0; i < 20; ++i)
                EXPECT_NE(run.Messages[i].find(rows[i].TaxNo), std::string::npos) << failAt << " " << i;
            ASSERT_EQ(run.Failed.size(), 1u);
            EXPECT_EQ(run.Failed[0].Row.TaxNo, rows[failAt].TaxNo);
            EXPECT_EQ(run.Failed[0].Reason, raise ? "连接中断" : "服务暂不可用");
            EXPECT_EQ(run.Succeeded, 19);
            EXPECT_EQ(ops.companies.size(), 19u);
            EXPECT_EQ(lastPosition, 210);  // the progress window's end

            // The same template again, the back end healthy: only the failed row comes in.
            ops.failAdd.clear();
            ops.raiseAdd.clear();
            company::TTemplateRun again;
            company::RunTemplateRows(rows, TBatchOptions{}, ops, again, nullptr);
            EXPECT_EQ(again.Succeeded, 1);
            EXPECT_EQ(again.Failed.size(), 19u);
            EXPECT_EQ(ops.companies.size(), 20u);
        }
}

TEST(BatchTemplate, SummaryTextForEachCombination) {
    const struct {
        int ok, failed, check;
        const char* text;
        bool question;
    } cases[] = {
        {3, 0, 0, "批量新增3户企业成功，请点击查看详细信息。", false},
        {3, 0, 1, "批量新增3户企业成功，1户账号校验失败，请点击查看详细信息。", false},
        {2, 1, 0, "批量新增2户企业成功，1户企业失败，请点击查看详细信息，是否将失败详细信息导出excel?", true},
        {2, 1, 1, "批量新增2户企业成功，1户企业失败，1户账号校验失败，请点击查看详细信息，是否将失败详细信息导出excel?", true},
        {0, 4, 0, "批量新增4户企业失败，请点击查看详细信息，是否将失败详细信息导出excel?", true},
    };
    for (const auto& c : cases) {
        const auto s = company::TemplateSummary(c.ok, c.failed, c.check);
        EXPECT_EQ(s.Text, c.text);
        EXPECT_EQ(s.Question, c.question) << c.text;
    }
}

TEST(BatchTemplate, FailureWorkbookColumnsAndNoSecrets) {
    const std::vector<company::TFailedRow> failed = {{{3, "A00000000000001", "甲", "一般纳税人", "topsecret", "acc", "etaxpw"}, "服务拒绝"}};
    const struct {
        bool withDefault, realName;
        std::vector<std::string> headers;
    } cases[] = {
        {false, false, {"企业税号", "企业名称", "企业类型", "通行密码", "失败原因"}},
        {true, false, {"企业税号", "企业名称", "企业类型", "失败原因"}},
        {false, true, {"企业税号", "企业名称", "企业类型", "通行密码", "电子税务局实名制账号", "电子税务局密码", "失败原因"}},
    };
    for (const auto& c : cases) {
        TBatchOptions o;
        o.RealName = c.realName;
        if (c.withDefault) o.DefaultPassPassword = "defaultpw";
        const auto sheet = company::FailureSheet(failed, o);
        ASSERT_GE(sheet.Rows().size(), 3u);
        EXPECT_TRUE(sheet.Rows()[0].empty());
        std::vector<std::string> head(sheet.Rows()[1].begin(), sheet.Rows()[1].end());
        EXPECT_EQ(head, c.headers);
        const auto& row = sheet.Rows()[2];
        EXPECT_EQ(row.at(0), "A00000000000001");
        EXPECT_EQ(row.back(), "服务拒绝");
        for (const auto& cell : row)
            for (const char* secret : {"topsecret", "etaxpw", "defaultpw"}) EXPECT_EQ(cell.find(secret), std::string::npos);
        EXPECT_EQ(sheet.ColumnWidths.at(5), 13000);
        EXPECT_EQ(sheet.ColumnWidths.at(0), 7000);
    }
}

TEST(BatchLocal, FormatDurationAndProgressTexts) {
    const struct {
        int64_t s;
        const char* text;
    } cases[] = {{0, "0秒"}, {59, "59秒"}, {60, "1分钟0秒"}, {3600, "1小时0秒"}, {3661, "1小时1分钟1秒"}, {7322, "2小时2分钟2秒"}};
    for (const auto& c : cases) EXPECT_EQ(company::FormatDuration(c.s), c.text);
    EXPECT_EQ(company::BatchProgressText(1, 0, "甲", 0), "共1家企业，正在添加[1]：甲。");
    EXPECT_EQ(company::BatchProgressText(3, 0, "甲", 0), "共3家企业，正在添加[1]：甲， 正在估算剩余时间...");
    // (3 - 1) × 61 s (61.9 s truncated)
    EXPECT_EQ(company::BatchProgressText(3, 1, "乙", 61900), "共3家企业，正在添加[2]：乙， 估计剩余时间 2分钟2秒。");
}

TEST(BatchLocal, PerRowResultsInAddAndRestoreMode) {
    using company::TLocalRow;
    const struct {
        const char* name;
        bool restoreMode, existing, failRestore, failUpdate;
        std::string pass, defaultPass;
        const char* result;
        int cameIn;
        std::vector<std::string> calls;
    } cases[] = {
        {"new company", false, false, false, false, "pw", "", "添加企业成功。", 1,
         {"add A00000000000001", "keep A00000000000001", "restore A00000000000001 silent batch"}},
        {"added, restore failed and rolled back", false, false, true, false, "pw", "", "添加企业成功。恢复数据失败", 1,
         {"add A00000000000001", "keep A00000000000001", "restore A00000000000001 silent batch", "rollback A00000000000001"}},
        {"no pass-password", false, false, false, false, "", "", "迁移数据失败，税号或通行密码为空:red", 0, {}},
        {"default pass-password used", false, false, false, false, "", "dp", "添加企业成功。", 1,
         {"add A00000000000001", "keep A00000000000001", "restore A00000000000001 silent batch"}},
        {"existing outside restore mode is sent again", false, true, false, false, "pw", "", "企业[A00000000000001]已在代理企业列表中。:red", 0,
         {"add A00000000000001"}},
        {"restore mode restores an existing one", true, true, false, false, "pw", "", "恢复数据成功。", 1,
         {"keep A00000000000001", "restore A00000000000001"}},
        {"restore mode, restore failed, updated", true, true, true, false, "pw", "", "更新企业信息成功，恢复数据失败。", 1,
         {"keep A00000000000001", "restore A00000000000001", "rollback A00000000000001", "update"}},
        {"restore mode, both failed", true, true, true, true, "pw", "", "恢复数据失败，更新失败:red", 0,
         {"keep A00000000000001", "restore A00000000000001", "rollback A00000000000001", "update"}},
    };
    for (const auto& c : cases) {
        FakeOps ops;
        if (c.existing) ops.companies.insert("A00000000000001");
        if (c.failRestore) ops.failRestore.insert("A00000000000001");
        if (c.failUpdate) ops.failUpdate.insert("x");
        TBatchOptions o;
        o.DefaultPassPassword = c.defaultPass;
        std::vector<TLocalRow> rows = {{"A00000000000001", "甲", c.pass, "{}", "{}", "/old/", "Q1", ""}};
        const int n = company::RunLocalRows(rows, o, c.restoreMode,
                                            [&](const std::string& t) { return ops.companies.count(t) > 0; }, ops,
                                            nullptr, [] { return int64_t(0); });
        EXPECT_EQ(rows[0].Result, c.result) << c.name;
        EXPECT_EQ(n, c.cameIn) << c.name;
        EXPECT_EQ(ops.calls, c.calls) << c.name;
    }
}

TEST(BatchLocal, TheResultLogIsTabbedCrLfGbk) {
    const std::string bytes = company::ResultLogText({{"A00000000000001", "甲公司", "添加企业成功。"}, {"B", "乙", ""}});
    EXPECT_EQ(rtl::GbkToUtf8(bytes), "A00000000000001\t甲公司\t添加企业成功。\t\r\nB\t乙\t\t\r\n");
    EXPECT_NE(bytes, rtl::GbkToUtf8(bytes));  // stored in GBK, not UTF-8
}

TEST(ImportState, SetIsTransferReadsClampsAndAddsTheDelimiter) {
    kstest::TestHost host;
    const std::string file = frame::TransferSettingsFile();
    const std::string old = host.AppPath() + "old";
    std::filesystem::create_directories(old);
    const struct {
        const char* name;
        const char* status;  // nullptr: no file
        std::string path;
        uint8_t flag;
        std::string folder;
    } cases[] = {
        {"no file", nullptr, "", 0, ""},
        {"7 reads as failed", "7", old, 2, old + "/"},
        {"-1 reads as not finished", "-1", old, 0, old + "/"},
        {"1 imported", "1", "/no/such/folder", 1, "/no/such/folder"},
        {"not a number", "x", "", 0, ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file);
        if (c.status) {
            rtl::TIniFile ini(file);
            ini.WriteString("transfer", "DataImportStatus", c.status);
            ini.WriteString("transfer", "OldPath", c.path);
        }
        frame::ImportState() = {9, "stale", ""};
        frame::SetIsTransfer();
        EXPECT_EQ(frame::ImportState().Flag, c.flag) << c.name;
        EXPECT_EQ(frame::ImportState().TransferFolder, c.folder) << c.name;
    }
    frame::SetImportFinishedFlag(1);
    EXPECT_EQ(rtl::TIniFile(file).ReadInteger("transfer", "DataImportStatus", 0), 1);
}

TEST(ImportState, AutoImportGatesInOrderAndTheDialogOnlyForAnEmptyAgency) {
    using G = frame::TAutoImportGate;
    const struct {
        bool file;
        uint8_t flag;
        bool folder;
        int companies;
        G gate;
    } cases[] = {
        {false, 1, false, 5, G::NoSettingsFile}, {true, 1, false, 5, G::AlreadyImported},
        {true, 2, true, 0, G::ImportFailed},     {true, 0, false, 0, G::NoOldFolder},
        {true, 0, true, 1, G::HasCompanies},     {true, 0, true, -1, G::HasCompanies},
        {true, 0, true, 0, G::Run},
    };
    for (const auto& c : cases) EXPECT_EQ(frame::AutoImportGate(c.file, c.flag, c.folder, c.companies), c.gate);
    EXPECT_EQ(frame::AutoImportGateText(G::NoSettingsFile, "/a/KestraTransfer.ini", ""), "迁移配置文件[/a/KestraTransfer.ini]不存在.");

    kstest::TestHost host;
    const std::string old = host.AppPath() + "old/";
    std::filesystem::create_directories(old);
    rtl::TIniFile(frame::TransferSettingsFile()).WriteString("transfer", "OldPath", old);
    int companies = 1, dialogs = 0;
    frame::SetAutoImportHooks({[&] { return companies; }, [&] { ++dialogs; }});
    frame::SetIsTransfer();
    frame::AutoImportData();
    EXPECT_EQ(dialogs, 0);
    companies = 0;
    frame::AutoImportData();
    EXPECT_EQ(dialogs, 1);
    frame::SetImportFinishedFlag(2);
    frame::AutoImportData();
    EXPECT_EQ(dialogs, 1);
    frame::SetAutoImportHooks({});
}

TEST(Migration, RefusalsWarningTextAndSwitchingWithoutNesting) {
    EXPECT_EQ(frame::MigrationRefusal(true, "   "), "请选择本机存在的申报软件安装目录。");
    EXPECT_EQ(frame::MigrationRefusal(true, "/opt/old"), "");
    EXPECT_EQ(frame::MigrationRefusal(false, ""), "");  // the portable source ignores the folder
    EXPECT_EQ(frame::TransferWarningText({"A", "B"}), "A，B2户企业");
    EXPECT_EQ(frame::TransferWarningText({"A", "B", "C", "D"}), "A，B，C等4户企业");

    // batch(1, /opt) -> 99 -> add -> 99 -> batch("", "") -> 99 -> add -> 2
    std::vector<std::string> opened;
    int depth = 0, maxDepth = 0;
    std::vector<int> batchResults = {99, 99}, addResults = {99, 2};
    frame::RunMigrationDialogs(
        "1", "/opt",
        [&](const std::string& k, const std::string& f) {
            maxDepth = std::max(maxDepth, ++depth);
            opened.push_back("batch " + k + "|" + f);
            const int r = batchResults.front();
            batchResults.erase(batchResults.begin());
            --depth;
            return r;
        },
        [&] {
            opened.push_back("add");
            const int r = addResults.front();
            addResults.erase(addResults.begin());
            return r;
        });
    EXPECT_EQ(opened, (std::vector<std::string>{"batch 1|/opt", "add", "batch |", "add"}));
    EXPECT_EQ(maxDepth, 1);
}

}  // namespace
