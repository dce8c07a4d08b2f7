// The company forms' decisions without their windows: the list's column list
// and width file, the search request, the export sheet, the change-company
// state marks and order and the real-name merge, the real-name list file.

#include <filesystem>

#include <rtl/SysUtils.h>
#include <win/Shell.h>
#include <xls/Workbook.h>

#include "../../win/LoopUntil.h"

#include "CompanyEnv.h"
#include "company/CompanyListRules.h"
#include "company/f_frmBatchRealName.h"
#include "company/f_frmChangeCompany.h"

namespace {

using namespace company;
using companytest::CompanyEnv;
using Rules = CompanyEnv;

// Titles are trimmed and stand at index memo number minus one: memo1 at 0, memo5 at 4. A blank or
// missing title falls back to 备注 with its Chinese numeral, and a null settings object gives the
// same defaults. Visibility is taken from a JSON true as well as from the text "true"; a missing
// switch counts as hidden.
TEST_F(Rules, TheColumnListCarriesMemoTitlesSwitchesAndWidths) {
    auto memo = frame::SO(R"({"memo1":" 申报周期 ","memo2":"","memo3":"VIP客户","memoVisible1":true,"memoVisible3":"true"})");
    TMemoSettings m = MemoSettingsOf(memo.get());
    EXPECT_EQ(m.Titles[0], "申报周期");
    EXPECT_EQ(m.Titles[1], "备注二");
    EXPECT_EQ(m.Titles[2], "VIP客户");
    EXPECT_EQ(m.Titles[4], "备注五");
    EXPECT_TRUE(m.Visible[0]);
    EXPECT_FALSE(m.Visible[1]);
    EXPECT_TRUE(m.Visible[2]);
    EXPECT_EQ(MemoSettingsOf(nullptr).Titles[3], "备注四");

    struct Row {
        bool subscribe, realName;
        const char* dxdyVisible;
        const char* sfsmzVisible;
    } rows[] = {{false, false, "false", "false"}, {true, false, "true", "false"}, {false, true, "false", "true"}};
    // Each row turns on at most one switch, so column 2 is seen to follow only the subscription
    // and column 3 only the real-name switch. A swapped pair of arguments would fail the second
    // and third rows. Visibility is compared as text because the column list carries the words,
    // not JSON booleans.
    for (const auto& r : rows) {
        auto cols = frame::SO(CompanyColumnsJson(m, r.subscribe, r.realName))->A("fields");
        ASSERT_TRUE(cols);
        ASSERT_EQ(cols->Length(), 15);
        EXPECT_EQ(cols->O(2)->S("visible"), r.dxdyVisible);
        EXPECT_EQ(cols->O(3)->S("visible"), r.sfsmzVisible);
        // The memo columns start at index 8, so column 8 shows the first memo and column 9 the
        // second, which is in the list but hidden. Code that addresses columns by position depends
        // on hidden columns keeping their place.
        EXPECT_EQ(cols->O(8)->S("display"), "申报周期");
        EXPECT_EQ(cols->O(8)->S("valuetype"), "vtTextLength");
        EXPECT_EQ(cols->O(8)->S("visible"), "true");
        EXPECT_EQ(cols->O(9)->S("visible"), "false");
        EXPECT_EQ(cols->O(13)->S("name"), "nsrlx");
        EXPECT_EQ(cols->O(13)->S("visible"), "false");
        EXPECT_EQ(cols->O(0)->I("width"), 140);
        EXPECT_EQ(cols->O(1)->S("IsBlueColumn"), "true");
    }
    // Widths of the file: line k + 1 for column k; dxdy_click keeps none.
    std::vector<int> widths(16);
    for (int k = 0; k < 16; ++k) widths[k] = 1000 + k;
    auto cols = frame::SO(CompanyColumnsJson(m, false, false, widths))->A("fields");
    EXPECT_EQ(cols->O(0)->I("width"), 1001);
    EXPECT_EQ(cols->O(13)->I("width"), 1014);
    EXPECT_FALSE(cols->O(14)->Exists("width"));
    // A list of another length leaves the table's widths.
    auto other = frame::SO(CompanyColumnsJson(m, false, false, std::vector<int>(15, 9)))->A("fields");
    // Fifteen widths are one short of 16, so not even the first ones are used: column 0 keeps its
    // 140 rather than 9, and column 4, which has no width of its own, gets none.
    EXPECT_EQ(other->O(0)->I("width"), 140);
    EXPECT_FALSE(other->O(4)->Exists("width"));
}

// The file is taken as a whole or not at all. One bad line or a wrong count refuses it, since a
// shifted line would give its width to the wrong column.
TEST_F(Rules, AWidthFileIsTakenOnlyWhenEveryLineIsANumberAndTheCountFits) {
    const int n = CompanyHeaderColumnCount();
    ASSERT_EQ(n, 16);
    std::string good;
    // Every line is two digits and a line break, four bytes, so the text has 64 bytes with widths
    // 20 to 35. The short variant searches backwards from byte 61, finds the break at 58 and keeps
    // 60 bytes, which is 15 whole lines. That way only the count is wrong, not the form of the
    // last line.
    for (int k = 0; k < n; ++k) good += std::to_string(20 + k) + "\r\n";
    struct Row {
        const char* name;
        std::string text;
        bool taken;
    } rows[] = {
        {"good", good, true},
        {"without the last line break", good.substr(0, good.size() - 2), true},
        {"one line short", good.substr(0, good.rfind("\r\n", good.size() - 3) + 2), false},
        {"one line more", good + "99\r\n", false},
        {"a word", "abc\r\n" + good.substr(good.find("\r\n") + 2), false},
        {"an empty line", "\r\n" + good.substr(good.find("\r\n") + 2), false},
        {"a negative width", "-5\r\n" + good.substr(good.find("\r\n") + 2), false},
        {"empty", "", false},
    };
    for (const auto& r : rows) {
        const std::string file = host_.App().WriteFile("configs/CompanyWidth.ini", r.text);
        // The vector starts with two entries to show that a refused file empties it. A caller
        // therefore gets either 16 widths or none, never leftovers from before.
        std::vector<int> widths{1, 2};
        EXPECT_EQ(ReadCompanyWidths(file, n, widths), r.taken) << r.name;
        EXPECT_EQ(widths.size(), r.taken ? 16u : 0u) << r.name;
    }
    std::vector<int> widths;
    // A file that does not exist is refused like a damaged one, with false as the result.
    EXPECT_FALSE(ReadCompanyWidths(host_.AppPath() + "configs/none.ini", n, widths));
    // Written widths read back.
    std::vector<int> mine(16, 77);
    // One width differs from the rest so that a changed order or a lost line would show in the
    // comparison.
    mine[3] = 105;
    const std::string file = host_.AppPath() + "configs/CompanyWidth.ini";
    ASSERT_TRUE(WriteCompanyWidths(file, mine));
    ASSERT_TRUE(ReadCompanyWidths(file, n, widths));
    EXPECT_EQ(widths, mine);
    // Writing does not create missing folders; it reports the failure through its result.
    EXPECT_FALSE(WriteCompanyWidths(host_.AppPath() + "no/such/folder/w.ini", mine));
}

// The text is trimmed first. If nothing is left, all companies are asked for; otherwise the text
// becomes the value of "search" under the fixed type "search". Words such as "add" therefore
// cannot take the place of the type, and the signs in 50%_' are passed on unchanged.
TEST_F(Rules, ASearchTextIsAlwaysTheParameterOfTheSearchOperation) {
    struct Row {
        const char* text;
        servicelib::TNameValues pairs;
    } rows[] = {
        {"", {"type", "all"}},
        {"   ", {"type", "all"}},
        {" 南宁 ", {"type", "search", "search", "南宁"}},
        {"add", {"type", "search", "search", "add"}},
        {"companylist", {"type", "search", "search", "companylist"}},
        {"50%_'", {"type", "search", "search", "50%_'"}},
    };
    for (const auto& r : rows) EXPECT_EQ(SearchPairs(r.text), r.pairs) << r.text;
}

TEST_F(Rules, TheExportSheetHasTheHeaderAndOneRowPerCheckedCompany) {
    std::vector<rtl::ComPtr<servicelib::ISuperObject>> rows = {
        frame::SO(R"({"sh":" 91450103MA5K000010 ","qymc":"南宁市甲有限公司","lxr":"张伟","sj":"13800000001","nsrlx":"0","bz1":"x"})"),
        frame::SO(R"({"sh":"450103123456789","qymc":"南宁市乙商店","lxr":"","sj":"","nsrlx":"1"})"),
        frame::SO(R"({"sh":"92450103MA5K00003X","qymc":"丙","nsrlx":"2"})"),
    };
    // The sheet is written to a real workbook and read back, so the cell checks below apply to
    // what a user would open. Widths and heights are checked on the writer itself.
    xls::TSheetWriter s = CompanyExportSheet(rows);
    const std::string file = host_.AppPath() + "企业信息批量导出.xlsx";
    std::string error;
    ASSERT_TRUE(xls::WriteXlsx(file, {s}, error)) << error;
    xls::TWorkbook book;
    ASSERT_TRUE(xls::ReadWorkbook(file, book, error)) << error;
    const xls::TSheet& t = book.Sheets.at(0);
    ASSERT_EQ(t.RowCount(), 4);
    const std::vector<std::string> header = {"税号", "企业名称", "联系人", "手机号", "纳税人类型", "备注"};
    EXPECT_EQ(t.Rows[0], header);
    // The tax number loses its surrounding blanks and type 0 becomes its full title. The row ends
    // after five cells although the header has six: the remark column gets a heading, but the
    // company's bz1 is not exported.
    EXPECT_EQ(t.Rows[1], (std::vector<std::string>{"91450103MA5K000010", "南宁市甲有限公司", "张伟", "13800000001", "增值税一般纳税人"}));
    EXPECT_EQ(t.Cell(2, 4), "增值税小规模纳税人");
    EXPECT_EQ(t.Cell(2, 0), "450103123456789");
    EXPECT_EQ(t.Cell(3, 4), "2");  // another type stays as it is
    EXPECT_EQ(s.ColumnWidths.at(0), 7000);
    EXPECT_EQ(s.ColumnWidths.at(1), 10000);
    EXPECT_EQ(s.ColumnWidths.at(5), 5000);
    // Heights are set for 10001 rows whatever the number of companies, here three.
    EXPECT_EQ(s.RowHeights.size(), 10001u);
}

// The setting is split at commas, semicolons and blanks, and a state must equal one whole item.
// State 1 is not red under "10,11" although the text contains that digit.
TEST_F(Rules, RedStatesAreItemsOfTheSettingAndTheOrderIsZeroOneRest) {
    struct Red {
        const char* state;
        const char* setting;
        bool red;
    } reds[] = {
        {"1", "10,11", false},  // not a substring test
        {"10", "10,11", true},
        {"11", " 10 ; 11 ", true},
        {"", "10,11", false},  // an empty state is never red
        {"", "", false},
        {"0", "", false},
        {"3", "0 3", true},
        {"-2", "-2", true},
    };
    for (const auto& r : reds) EXPECT_EQ(IsRedState(r.state, r.setting), r.red) << r.state << " in " << r.setting;

    auto rows = frame::SA(R"([{"sh":"A","zzszt":"2","zzsztmc":"已缴款"},{"sh":"B","zzszt":"1","zzsztmc":"已申报"},
        {"sh":"C","zzszt":"-2","zzsztmc":"无需申报"},{"sh":"D","zzszt":"0","zzsztmc":"未申报"},
        {"sh":"E","zzszt":"1","zzsztmc":"已申报"},{"sh":"F","zzszt":"0","zzsztmc":"未申报"},{"sh":"G","zzszt":"","zzsztmc":""}])");
    // Rows in state 0 come first, then state 1, then the rest, each group in its incoming order: D
    // F, B E, A C G. Only 0 is both present and listed in the setting, so D and F turn red. State
    // -2 gets no colour mark at all, while the empty state of G is marked green.
    auto ordered = MarkAndOrderStates(rows.get(), " 0,3 ");
    std::string order, marks;
    for (int i = 0; i < ordered->Length(); ++i) {
        order += ordered->O(i)->S("sh");
        marks += ordered->O(i)->S("zzsztmc") + "|";
    }
    EXPECT_EQ(order, "DFBEACG");
    EXPECT_EQ(marks, "未申报:red|未申报:red|已申报:green|已申报:green|已缴款:green|无需申报|:green|");
}

TEST_F(Rules, TheRealNameMergeFirstBlanksEveryStateThenTakesTheMatches) {
    auto rows = frame::SA(R"([{"sh":"A","smzt":"x"},{"sh":"B"},{"sh":"C","bsr":"旧"}])");
    auto states = frame::SO(R"({"details":[{"sh":"C","sfsm":"已实名","bsr":"韦小兰"},{"sh":"Z","sfsm":"未实名","bsr":"无"}]})");
    // Rows are matched by tax number. A and B have no match and end with the dash text, even
    // though A held an old value; C takes sfsm into smzt and has its old name replaced. Z belongs
    // to no row and must not add one.
    MergeRealNameStates(rows.get(), states.get());
    EXPECT_EQ(rows->O(0)->S("smzt"), "— —");
    EXPECT_EQ(rows->O(1)->S("smzt"), "— —");
    EXPECT_EQ(rows->O(2)->S("smzt"), "已实名");
    EXPECT_EQ(rows->O(2)->S("bsr"), "韦小兰");
    EXPECT_EQ(rows->Length(), 3);
}

// The first four titles must be there in this order, compared after trimming; further columns are
// allowed. The order matters because entries are read by position.
TEST_F(Rules, TheRealNameListChecksItsHeaderAndNeverHoldsPasswords) {
    struct Header {
        std::vector<std::string> row;
        bool ok;
    } headers[] = {
        {{"企业税号", "企业名称", "电子税务局实名制账号", "电子税务局密码"}, true},
        {{" 企业税号 ", "企业名称", "电子税务局实名制账号", "电子税务局密码", "其他"}, true},
        {{"企业名称", "企业税号", "电子税务局实名制账号", "电子税务局密码"}, false},
        {{"企业税号", "企业名称", "电子税务局实名制账号"}, false},
        {{}, false},
    };
    // The empty header is tested too, so the failure message must not touch its first cell.
    for (const auto& h : headers) EXPECT_EQ(IsRealNameHeader(h.row), h.ok) << (h.row.empty() ? "" : h.row[0]);

    // The first row is skipped as the header, and rows without a tax number are dropped, so five
    // rows give two entries. Cells are trimmed, and a row that ends early leaves the remaining
    // fields empty.
    auto entries = RealNameEntries({{"企业税号"}, {" 9145A ", " 甲 ", " zh1 ", " pw1 "}, {"", "无税号"}, {}, {"9145B", "乙"}});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].TaxNo, "9145A");
    EXPECT_EQ(entries[0].Password, "pw1");
    EXPECT_EQ(entries[1].Account, "");

    // The first company carries a password on purpose: the empty fourth cell checked below then
    // proves that it was left out, not that there was none.
    auto companies = frame::SA(R"([{"sh":"9145A","qymc":"甲","zh":"acct","mm":"Secret-1"},{"sh":"9145B","qymc":"乙","zh":""}])");
    xls::TSheetWriter s = RealNameListSheet(companies.get());
    const std::string file = host_.AppPath() + "名单.xlsx";
    std::string error;
    ASSERT_TRUE(xls::WriteXlsx(file, {s}, error)) << error;
    xls::TWorkbook book;
    ASSERT_TRUE(xls::ReadWorkbook(file, book, error)) << error;
    const auto& t = book.Sheets.at(0);
    // The exported sheet must pass the header check of the import, so that a user can fill in the
    // list and load it again.
    EXPECT_TRUE(IsRealNameHeader(t.Rows.at(0)));
    EXPECT_EQ(t.Cell(1, 0), "9145A");
    EXPECT_EQ(t.Cell(1, 2), "acct");
    EXPECT_EQ(t.Cell(1, 3), "");
    // Widths are set up to column 30 and not beyond.
    EXPECT_EQ(s.ColumnWidths.at(30), 8500);
    EXPECT_EQ(s.ColumnWidths.count(31), 0u);
}

}  // namespace

namespace {

using companytest::CompanyEnv;
using Rules = CompanyEnv;

TEST_F(Rules, TheChangeToolStartsOnlyFromInsideTheApplicationFolder) {
    std::string message;
    // Missing: the message names the path, nothing starts.
    EXPECT_FALSE(company::StartTaxChangeTool(message));
    // With no setting made, both folder and program default to TaxNoChange below the application
    // folder.
    EXPECT_EQ(message, "未找到文件" + host_.AppPath() + "TaxNoChange/TaxNoChange,请检查。");
    // Names that would leave the folder are refused the same way.
    const std::string outside = host_.App().WriteFile("../evil.sh", "#!/bin/sh\n");
    SysSetting("TaxChangeTool", "Folder", "..");
    SysSetting("TaxChangeTool", "Program", "evil.sh");
    EXPECT_FALSE(company::StartTaxChangeTool(message));
    EXPECT_EQ(message.rfind("未找到文件", 0), 0u);
    std::filesystem::remove(outside);

    // A tool of the folder starts in its own folder with the two arguments.
    SysSetting("TaxChangeTool", "Folder", "换证 工具");
    SysSetting("TaxChangeTool", "Program", "tool.sh");
    // The script writes to args.tmp and renames it as its last step. The wait below looks for
    // args.txt and so cannot read a half-written list.
    const std::string tool = host_.App().WriteFile("换证 工具/tool.sh", "#!/bin/sh\npwd > args.tmp\nfor a in \"$@\"; do echo \"$a\" >> args.tmp; done\nmv args.tmp args.txt\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    ASSERT_TRUE(company::StartTaxChangeTool(message)) << message;
    // The tool runs as a process of its own, so a successful start does not mean that its output
    // is there yet.
    ASSERT_TRUE(LoopUntil([&] { return host_.App().Exists("换证 工具/args.txt"); }));
    const std::string args = host_.App().ReadFile("换证 工具/args.txt");
    std::string app = host_.AppPath();
    // The first line is the tool's working folder, the others one argument each. The blank in the
    // folder name would show a path split in two; blanks within the eppath value are sent as %20.
    EXPECT_EQ(args, app + "换证 工具\neppath=" + rtl::StringReplace(app, " ", "%20", rtl::rfReplaceAll) +
                        "\nLocalHZChkBoxHide=1\n");
}

TEST_F(Rules, OnlyWebAddressesAreOpened) {
    std::vector<std::vector<std::string>> opened;
    // The launcher only records what would be started. The previous one is kept and put back at
    // the end, because this one refers to a local vector that is gone after the test.
    auto before = win::SetShellLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return true;
    });
    const std::string local = host_.App().WriteFile("run.sh", "#!/bin/sh\n");
    struct Row {
        std::string url;
        bool opens;
    } rows[] = {
        {"https://help.example.com/realname.html", true},
        {" http://help.example.com/a?b=1 ", true},
        {local, false},  // an existing local program
        {"file://" + local, false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& r : rows) {
        opened.clear();
        // The check goes by the scheme, http or https, after trimming. The local script exists and
        // could be started, yet neither its plain path nor its file address reaches the launcher.
        EXPECT_EQ(company::OpenWebAddress(r.url), r.opens) << r.url;
        EXPECT_EQ(opened.size(), r.opens ? 1u : 0u) << r.url;
    }
    win::SetShellLauncher(before);
}

}  // namespace
