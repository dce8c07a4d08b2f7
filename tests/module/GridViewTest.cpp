// The grid view on a panel: the column-list rules, loading rows, sorting by
// header clicks, check and selection bookkeeping, the footer over JSON rows
// and in-place editing into the row's JSON.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Testing.h>

#include "controls/VSTGridViewer.h"
#include "frame/ServiceLib.h"
#include "support/TestHost.h"

namespace {

using namespace controls;
using vt::TVirtualNode;
namespace fs = std::filesystem;

// The first message is for a column list that cannot be parsed, the second for a column without a
// name or display, the third for row data that cannot be used. The tests compare the whole text.
const char* const kBadListMessage = "格式不正确,请检查JSON字符串！";
const char* const kIncompleteColumnMessage = "必须的Column配置不正确,请检查JSON字符串！";
const char* const kBadDataMessage = "加载表格数据不正确，请检查json格式！";

// The tests address these columns by position: 0 sh and 1 qymc compare as text, 2 ybtse as
// numbers, 3 sbzt has sorting switched off, and 4 bz leaves the comparison to the screen's event.
// Changing the order means changing those numbers too.
const char* const kColumns =
    "{fields:[{name:\"sh\",display:\"税号\",width:150},{name:\"qymc\",display:\"企业名称\",width:200},"
    "{name:\"ybtse\",display:\"应补退税额\",comparestyle:\"vssNumber\",width:100},"
    "{name:\"sbzt\",display:\"申报状态\",width:100,SortEnabled:\"false\"},"
    "{name:\"bz\",display:\"备注\",width:100,comparestyle:\"vssDefine\"}]}";
// The values are picked for the edge cases: ybtse mixes numbers, numbers in text, a text that is
// no number and a tie between S0 and S4; qymc has pairs that differ only in case; and S4 alone has
// a child row.
const char* const kRows =
    "{\"details\":[{\"sh\":\"S0\",\"qymc\":\"b\",\"ybtse\":\"10\",\"sbzt\":\"已申报:green\",\"bz\":\"x2\"},"
    "{\"sh\":\"S1\",\"qymc\":\"A\",\"ybtse\":-5,\"sbzt\":\"申报失败\",\"bz\":\"x10\"},"
    "{\"sh\":\"S2\",\"qymc\":\"c\",\"ybtse\":\"abc\",\"sbzt\":\"\",\"bz\":\"x1\"},"
    "{\"sh\":\"S3\",\"qymc\":\"a\",\"ybtse\":2.5,\"sbzt\":\"未申报\",\"bz\":\"x3\"},"
    "{\"sh\":\"S4\",\"qymc\":\"B\",\"ybtse\":\"10\",\"sbzt\":\"\",\"bz\":\"x0\",\"childs\":[{\"sh\":\"S4-1\"}]}]}";

class GridView : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is copied into the test host's application folder and loaded from there
        // before the grid is created. If the load fails, the assertion ends SetUp, the test body
        // is skipped, and TearDown still runs with an empty form_.
        const std::string lib = host_.AppPath() + "libServiceLib.so";
        fs::copy_file(kstest::LibDir() + "/libServiceLib.so", lib);
        ASSERT_TRUE(frame::LoadServiceLib(lib));
        form_.reset(vcl::Create<vcl::TForm>(nullptr));
        form_->SetBounds(0, 0, 700, 300);
        panel_ = new vcl::TPanel(form_.get());
        panel_->SetParent(form_.get());
        panel_->SetAlign(vcl::TAlign::alClient);
        // The form is the owner and the panel the visual parent. panel_ and grid_ are therefore
        // plain pointers that become invalid when form_ is reset.
        grid_ = vcl::Create<TVSTGridViewer>(form_.get(), panel_);
        form_->Show();
    }
    void TearDown() override {
        // The form takes the grid and its rows with it, and has to go before the library that
        // serves their JSON is unloaded.
        form_.reset();
        frame::UnloadServiceLib();
    }
    vt::TVirtualStringTree* Tree() { return grid_->Tree(); }
    // Returns a copy of the child list. It does not follow later sorting or loading, so fetch it
    // again after either.
    std::vector<TVirtualNode*> Roots() { return Tree()->RootNode()->Children; }
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        // The host keeps every box shown since the test began, so expected lists grow in the
        // course of a test.
        for (const auto& m : host_.MessageBoxes()) out.push_back(m.Text);
        return out;
    }
    // Column `col`'s texts, top to bottom.
    std::vector<std::string> ColumnTexts(int col) {
        std::vector<std::string> out;
        // Walks the root rows alone; child rows such as S4-1 do not appear in the result.
        for (TVirtualNode* n : Roots()) out.push_back(Tree()->GetText(n, col));
        return out;
    }
    void Load() {
        // Columns come before rows, since a load without a column list fails. An ASSERT in a
        // helper leaves just the helper, so the calling test would run on after a failure here.
        ASSERT_EQ(grid_->InitColumnsByJson(kColumns), 0);
        ASSERT_EQ(grid_->LoadDataByJson(kRows), 0);
    }
    // Calls the tree's header handler directly, without mouse input. The check before the call
    // matters because switching sorting off removes the handler.
    void HeaderClick(int column, vcl::TMouseButton button = vcl::TMouseButton::mbLeft) {
        vt::TVTHeaderHitInfo hit;
        hit.Column = column;
        hit.Button = button;
        ASSERT_TRUE(Tree()->OnHeaderClick);
        Tree()->OnHeaderClick(&Tree()->Header(), hit);
    }

    // Declared before form_ and so destroyed after it: the host outlives the controls.
    kstest::TestHost host_;
    vcl::Owned<vcl::TForm> form_;
    vcl::TPanel* panel_ = nullptr;
    TVSTGridViewer* grid_ = nullptr;
};

TEST_F(GridView, NilParentIsRefused) {
    try {
        // The exception has to come out of the creation itself; reaching the next line fails the
        // test.
        vcl::Owned<TVSTGridViewer> g(vcl::Create<TVSTGridViewer>(nullptr, nullptr));
        FAIL() << "created without a parent";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "AParent can not nil!");
    }
}

TEST_F(GridView, ColumnKeyTable) {
    // element is the JSON of one column, placed behind a filler column "a", so check receives the
    // column at index 1.
    struct Case {
        const char* element;
        std::function<void(const TVSTColumn&)> check;
    };
    // The flags do not share one rule. "fixed" works by being present, so even "false" fixes the
    // column. "visible" hides the column for "no", while SortEnabled ignores "no" and reacts to
    // "false" in any case. An unknown compare style becomes vssNone, which differs from leaving
    // the key out, and the hex colour falls back to clWindow where the name clRed is taken.
    const std::vector<Case> cases = {
        {"{name:\"b\",display:\"B\",fixed:\"false\"}", [](const TVSTColumn& c) { EXPECT_TRUE(c.Fixed); }},
        {"{name:\"b\",display:\"B\"}", [](const TVSTColumn& c) {
             EXPECT_FALSE(c.Fixed);
             EXPECT_TRUE(c.Visible);
             EXPECT_EQ(c.CompareStyle, TVCompareStyle::vssText) << "compares as text without the key";
             EXPECT_EQ(c.Width, 100);
         }},
        {"{name:\"b\",display:\"B\",visible:\"TRUE\"}", [](const TVSTColumn& c) { EXPECT_TRUE(c.Visible); }},
        {"{name:\"b\",display:\"B\",visible:\"no\"}", [](const TVSTColumn& c) { EXPECT_FALSE(c.Visible); }},
        {"{name:\"b\",display:\"B\",SortEnabled:\"no\"}", [](const TVSTColumn& c) { EXPECT_TRUE(c.SortEnabled); }},
        {"{name:\"b\",display:\"B\",SortEnabled:\"FALSE\"}", [](const TVSTColumn& c) { EXPECT_FALSE(c.SortEnabled); }},
        {"{name:\"b\",display:\"B\",COMPARESTYLE:\"vssNumber\"}",
         [](const TVSTColumn& c) { EXPECT_EQ(c.CompareStyle, TVCompareStyle::vssNumber); }},
        {"{name:\"b\",display:\"B\",CompareStyle:\"vssBogus\"}",
         [](const TVSTColumn& c) { EXPECT_EQ(c.CompareStyle, TVCompareStyle::vssNone); }},
        {"{name:\"b\",display:\"B\",color:\"$00b37944\"}", [](const TVSTColumn& c) { EXPECT_EQ(c.Color, vcl::clWindow); }},
        {"{name:\"b\",display:\"B\",color:\"clRed\"}", [](const TVSTColumn& c) { EXPECT_EQ(c.Color, vcl::clRed); }},
        {"{name:\"Qymc2\",display:\"Company Name\"}", [](const TVSTColumn& c) {
             // Later lookups have to use the lower-cased name.
             EXPECT_EQ(c.Name, "qymc2");
             EXPECT_EQ(c.Display, "company name") << "the whole list is lower-cased, captions too";
         }},
        {"{name:\"b\",display:\"B\",width:\"150\"}", [](const TVSTColumn& c) { EXPECT_EQ(c.Width, 150); }},
        {"{name:\"b\",display:\"B\",alignment:\"taCenter\"}",
         [](const TVSTColumn& c) { EXPECT_EQ(c.Alignment, vcl::TAlignment::taCenter); }},
        {"{name:\"b\",display:\"B\",alignment:\"middle\"}",
         [](const TVSTColumn& c) { EXPECT_EQ(c.Alignment, vcl::TAlignment::taLeftJustify); }},
        {"{name:\"b\",display:\"B\",ValueType:\"vtPercent\",MinValue:5,MaxValue:95.5,FormatFloat:\"0.00\"}",
         [](const TVSTColumn& c) {
             EXPECT_EQ(c.ValueType, TValueType::vtPercent);
             EXPECT_EQ(static_cast<double>(c.MinValue), 5.0);
             EXPECT_TRUE(c.MinValueSet);
             EXPECT_EQ(static_cast<double>(c.MaxValue), 95.5);
             EXPECT_EQ(c.FormatFloat, "0.00");
         }},
        {"{name:\"b\",display:\"B\",IsBlueColumn:\"True\",emptyDisplay:\"无\",unknownKey:1}", [](const TVSTColumn& c) {
             EXPECT_TRUE(c.IsBlueColumn);
             EXPECT_EQ(c.EmptyDisplay, "无");
         }},
    };
    for (const Case& c : cases) {
        // Puts the column's JSON into failure messages, because the checks inside the lambdas do
        // not say which case they belong to.
        SCOPED_TRACE(c.element);
        ASSERT_EQ(grid_->InitColumnsByJson(std::string("{fields:[{name:\"a\",display:\"A\"},") + c.element + "]}"), 0);
        // Still two after several passes: a new list replaces the old columns and does not add to
        // them.
        ASSERT_EQ(grid_->Columns().Count(), 2);
        c.check(*grid_->Columns().Items(1));
    }
    // Unknown keys and odd values are taken without a message box.
    EXPECT_TRUE(Messages().empty());
    // A style outside the three makes header clicks do nothing.
    ASSERT_EQ(grid_->InitColumnsByJson("{fields:[{name:\"a\",display:\"A\",comparestyle:\"bogus\"}]}"), 0);
    ASSERT_EQ(grid_->LoadDataByJson("{details:[{a:\"2\"},{a:\"1\"}]}"), 0);
    HeaderClick(0);
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"2", "1"}));
    // The refused click must not leave a sort mark on the header either.
    EXPECT_EQ(Tree()->Header().SortColumn(), vt::NoColumn);
}

TEST_F(GridView, TaxNumberAndCompanyNameFixThemselvesAndOnlyALeadingRunStaysFixed) {
    // modelFixed is the flag on each column of the grid's own list; treeFixed is how many leading
    // columns the tree really holds in place.
    struct Case {
        const char* list;
        int checkColumn;
        std::vector<bool> modelFixed;
        int treeFixed;
    };
    // In the first list y carries the flag but stands behind the loose x, so the tree fixes two
    // columns and not three. The names count only in certain places: qymc is fixed as the second
    // element after sh, but not as the third, and with qymc first neither it nor sh is fixed.
    const std::vector<Case> cases = {
        {"{fields:[{name:\"sh\",display:\"税号\"},{name:\"qymc\",display:\"名称\"},{name:\"x\",display:\"X\"},"
         "{name:\"y\",display:\"Y\",fixed:\"\"}]}",
         0, {true, true, false, true}, 2},
        {"{fields:[{name:\"qysh\",display:\"税号\"},{name:\"x\",display:\"X\"},{name:\"qymc\",display:\"名称\"}]}", 0,
         {true, false, false}, 1},
        {"{fields:[{name:\"qymc\",display:\"名称\"},{name:\"sh\",display:\"税号\"}]}", 0, {false, false}, 0},
        {"{fields:[{name:\"x\",display:\"X\"},{name:\"y\",display:\"Y\",fixed:\"\"}]}", 0, {false, true}, 0},
        // The check column leads and is fixed; counting for sh/qymc is over the list's elements.
        {"{fields:[{name:\"sh\",display:\"税号\"},{name:\"x\",display:\"X\"}]}", 1, {true, true, false}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // Set before the list is read, because the check column is added while the columns are
        // built. That is why the last case has three flags for two elements.
        grid_->Options().CheckColumn = c.checkColumn;
        ASSERT_EQ(grid_->InitColumnsByJson(c.list), 0);
        std::vector<bool> fixed;
        for (int i = 0; i < grid_->Columns().Count(); ++i) fixed.push_back(grid_->Columns().Items(i)->Fixed);
        EXPECT_EQ(fixed, c.modelFixed);
        EXPECT_EQ(Tree()->Header().Columns().FixedCount(), c.treeFixed);
        // The footer is a tree of its own and must fix the same number of columns, or its cells
        // would no longer line up when the grid scrolls sideways.
        EXPECT_EQ(grid_->Frame()->FooterTree()->Header().Columns().FixedCount(), c.treeFixed);
    }
    // Reads what the last case left behind, the one with a check column, so that case has to stay
    // last.
    const TVSTColumn* check = grid_->Columns().Items(0);
    EXPECT_TRUE(check->Name.empty());
    EXPECT_TRUE(check->Display.empty());
    EXPECT_EQ(check->Width, 25);
}

TEST_F(GridView, ColumnListResults) {
    EXPECT_EQ(grid_->InitColumnsByJson("{fields:[{name:"), -1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kBadListMessage}));
    // The fixture starts without columns, and a list that cannot be parsed adds none.
    EXPECT_EQ(grid_->Columns().Count(), 0);
    EXPECT_EQ(grid_->InitColumnsByJson("{columns:[{name:\"a\",display:\"A\"}]}"), -1);
    EXPECT_EQ(Messages().size(), 1u) << "no message for a list without fields";
    // The first element has no display and the second no name. Each brings up its own message, yet
    // the call succeeds, so a result of 0 does not mean that every column was complete.
    EXPECT_EQ(grid_->InitColumnsByJson("{fields:[{name:\"a\"},{display:\"B\"},{name:\"c\",display:\"C\"}]}"), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kBadListMessage, kIncompleteColumnMessage, kIncompleteColumnMessage}));
    EXPECT_EQ(grid_->Columns().Count(), 3) << "incomplete columns stay";
    EXPECT_EQ(Tree()->Header().Columns().Count(), 3);

    // Every column hidden: no header and no rows.
    ASSERT_EQ(grid_->InitColumnsByJson("{fields:[{name:\"a\",display:\"A\",visible:\"false\"}]}"), 0);
    ASSERT_EQ(grid_->LoadDataByJson("{details:[{a:1},{a:2}]}"), 0);
    // Both loads above succeeded, so the return codes give no hint that nothing is on view.
    EXPECT_FALSE(Tree()->Header().Options() & vt::hoVisible);
    EXPECT_EQ(Tree()->RootNodeCount(), 0u);
    // Shown again in code: the visibility refresh brings header and rows back.
    grid_->Columns().Items(0)->Visible = true;
    // The rows were kept while all columns were hidden: both come back without a second load.
    grid_->RefreshColumns();
    EXPECT_TRUE(Tree()->Header().Options() & vt::hoVisible);
    EXPECT_EQ(Tree()->RootNodeCount(), 2u);
}

TEST_F(GridView, StylesSetTheirPresets) {
    Load();
    struct Case {
        int style;
        int header, row, footerRow;
        vcl::TColor headerColor, gridLine, footerColor;
    };
    // Style 2 uses 36 for header, rows and footer; style 4 keeps the header at 36 and lowers the
    // rows and the footer to 34.
    for (const Case& c : {Case{2, 36, 36, 36, 0xF2F2F2, 0xE0E0E0, 0xF4FEFF}, Case{4, 36, 34, 34, 0xE0E0E0, 0xD9D9D9, 0xF7F7F7}}) {
        grid_->SetStyle(c.style);
        EXPECT_EQ(grid_->Style(), c.style);
        EXPECT_EQ(Tree()->Header().Height(), c.header);
        EXPECT_EQ(Tree()->DefaultNodeHeight(), c.row);
        EXPECT_EQ(grid_->Frame()->FooterTree()->DefaultNodeHeight(), c.footerRow);
        // The footer control is two pixels higher than its single row: 38 for style 2 and 36 for
        // style 4.
        EXPECT_EQ(grid_->Frame()->FooterTree()->Height(), c.footerRow + 2);
        EXPECT_EQ(grid_->Colors().HeaderColor, c.headerColor);
        EXPECT_EQ(Tree()->Colors().GridLineColor, c.gridLine);
        EXPECT_EQ(grid_->Frame()->FooterTree()->Color(), c.footerColor);
    }
    // Style 4 is the last one the loop has set, so that is the value that has to survive.
    grid_->SetStyle(3);
    EXPECT_EQ(grid_->Style(), 4) << "other styles are ignored";
}

TEST_F(GridView, LoadingRows) {
    // The data is good, so the -1 comes from the lack of columns, and no message is shown for it.
    EXPECT_EQ(grid_->LoadDataByJson(kRows), -1) << "no column list yet";
    EXPECT_TRUE(Messages().empty());
    Load();
    EXPECT_EQ(grid_->Rows().size(), 5u);
    // Rows keep the load order although header sorting is on.
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"S0", "S1", "S2", "S3", "S4"}));
    // The ":green" mark is removed from the text of the first row.
    EXPECT_EQ(ColumnTexts(3), (std::vector<std::string>{"已申报", "申报失败", "", "未申报", ""}));
    // "childs" marks a row as having children.
    auto roots = Roots();
    EXPECT_FALSE(Tree()->HasChildren(roots[0]));
    EXPECT_TRUE(Tree()->HasChildren(roots[4]));
    ASSERT_EQ(Tree()->ChildCount(roots[4]), 1u);
    EXPECT_EQ(Tree()->GetText(roots[4]->Children[0], 0), "S4-1");

    grid_->SetShowCheckBox(true);
    // Ticked by hand first, so that the load has something to undo.
    grid_->Frame()->SetCheckAllChecked(true);
    // An empty list is a valid load and returns 0, unlike data without "details".
    EXPECT_EQ(grid_->LoadDataByJson("{details:[]}"), 0);
    EXPECT_EQ(Tree()->RootNodeCount(), 0u);
    EXPECT_FALSE(grid_->Frame()->CheckAllBox()->Checked()) << "loading unchecks the box";

    // Puts five rows back, so that the failed loads have something to clear.
    EXPECT_EQ(grid_->LoadDataByJson(kRows), 0);
    EXPECT_EQ(grid_->LoadDataByJson("{rows:[]}"), -1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kBadDataMessage}));
    EXPECT_EQ(grid_->LoadDataByJson("not json"), -1);
    EXPECT_EQ(grid_->LoadDataByJson(static_cast<servicelib::ISuperArray*>(nullptr)), -1);
    // One message for each failed load: no "details", text that is not JSON, and a null array.
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_TRUE(grid_->Rows().empty());
    EXPECT_EQ(Tree()->RootNodeCount(), 0u) << "a failed load leaves no stale rows";
    // The array form: rows already parsed.
    auto arr = frame::SA("[{\"sh\":\"T0\"},{\"sh\":\"T1\"}]");
    // Only the raw pointer is passed; arr keeps its hold on the array during the call.
    EXPECT_EQ(grid_->LoadDataByJson(arr.get()), 0);
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"T0", "T1"}));
}

TEST_F(GridView, HeaderClicksSort) {
    Load();
    std::vector<std::pair<std::string, bool>> changes;
    // Records name and direction, so that clicks which must not sort can be seen to leave no
    // entry.
    grid_->Events().OnSortChanged = [&](vcl::TObject*, TVSTColumn* c, bool asc) { changes.push_back({c->Name, asc}); };
    std::vector<std::string> customNames;
    grid_->Events().OnCustomCompare = [&](vcl::TObject*, const std::string& a, const std::string& b, const std::string& name,
                                          int& r) {
        customNames.push_back(name);
        // Compares the number behind the first letter, so x10 comes after x3; as plain text it
        // would stand before x2. std::stoi throws on a text without digits, so each bz value needs
        // some.
        const int ia = std::stoi(a.substr(1)), ib = std::stoi(b.substr(1));
        r = ia < ib ? -1 : ia > ib ? 1 : 0;
    };
    struct Step {
        int column;
        vcl::TMouseButton button;
        int shownColumn;
        std::vector<std::string> want;
    };
    const auto L = vcl::TMouseButton::mbLeft;
    // Column 2 holds 10, -5, "abc", 2.5, 10. Ascending gives S2, S1, S3, S0, S4; the second click
    // turns the order round but leaves S0 before S4, so it is not a plain reversal. The sort by
    // name then starts from that order, which is why "a" of S3 precedes "A" of S1.
    const std::vector<Step> steps = {
        // Numbers; a text that is no number comes first; equal keys keep their order.
        {2, L, 0, {"S2", "S1", "S3", "S0", "S4"}},
        {2, L, 0, {"S0", "S4", "S3", "S1", "S2"}},
        // Text ignoring case, ascending on a new column (equal texts keep the last order).
        {1, L, 1, {"a", "A", "b", "B", "c"}},
        // Sorting switched off for the column, and a right click: nothing.
        {3, L, 1, {"a", "A", "b", "B", "c"}},
        {2, vcl::TMouseButton::mbRight, 1, {"a", "A", "b", "B", "c"}},
        // The screen's compare decides.
        {4, L, 4, {"x0", "x1", "x2", "x3", "x10"}},
    };
    for (const Step& s : steps) {
        HeaderClick(s.column, s.button);
        EXPECT_EQ(ColumnTexts(s.shownColumn), s.want) << "column " << s.column;
    }
    // Six clicks give four entries: the column with sorting off and the right click report
    // nothing.
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, bool>>{{"ybtse", true}, {"ybtse", false}, {"qymc", true}, {"bz", true}}));
    changes.clear();
    ASSERT_FALSE(customNames.empty());
    // The compare event gets the name in upper case, while OnSortChanged above saw the column's
    // own "bz". A handler that tests the name has to allow for that.
    EXPECT_EQ(customNames.front(), "BZ");
    EXPECT_EQ(Tree()->Header().SortColumn(), 4);
    // Keys are read again once the rows changed (a screen's change, then Refresh).
    HeaderClick(2);
    // S4 now precedes S0: the sort by bz put S4 first, and the tie on 10 keeps that order.
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"S2", "S1", "S3", "S4", "S0"}));
    // Rows() stays in load order whatever the tree shows, so index 2 is still S2.
    grid_->Rows()[2].Json->SetD("ybtse", 99);
    grid_->Refresh();
    HeaderClick(2);
    // The first click after the refresh turns to descending, the second back to ascending, where
    // S2 with its new 99 comes last.
    HeaderClick(2);
    EXPECT_EQ(ColumnTexts(0), (std::vector<std::string>{"S1", "S3", "S4", "S0", "S2"}));
    // The check column never sorts.
    grid_->SetShowCheckBox(true);
    // changes was cleared earlier but has entries again from the later clicks, so the count is
    // compared instead of testing for an empty list.
    const size_t before = changes.size();
    HeaderClick(0);
    EXPECT_EQ(changes.size(), before);
    // Sorting off: no header handler at all.
    grid_->SetSortEnabled(false);
    EXPECT_FALSE(Tree()->OnHeaderClick);
    EXPECT_FALSE(Tree()->OnCompareNodes);
}

TEST_F(GridView, NumberSortOrdersEveryKindOfNumber) {
    // Negative and positive, -0 beside 0, magnitudes far apart, integers past
    // a double's precision, numbers in text, texts that are none, a missing
    // member. Equal numbers keep the order they had; rows without a number
    // go first ascending and last descending, in their order.
    ASSERT_EQ(grid_->InitColumnsByJson(kColumns), 0);
    // The second part is raw JSON placed after "ybtse":, so quotes inside it make a text value,
    // and nullptr leaves the member out.
    const std::pair<const char*, const char*> rows[] = {
        {"N0", "-0.0"}, {"N1", "0"},     {"N2", "-1e300"}, {"N3", "1e300"},
        {"N4", "-2.5"}, {"N5", "\"x\""}, {"N6", nullptr},  {"N7", "-3"},
        {"N8", "0.1"},  {"N9", "\" -2.5 \""}, {"N10", "9007199254740993"}, {"N11", "9007199254740992"},
        {"N12", "\"\""},  {"N13", "-1e-300"},
    };
    std::string text = "{\"details\":[";
    for (const auto& [sh, v] : rows) {
        // Adds a comma before every row but the first, which still ends in the opening bracket.
        if (text.back() != '[') text += ",";
        text += std::string("{\"sh\":\"") + sh + "\"" + (v ? std::string(",\"ybtse\":") + v : "") + "}";
    }
    ASSERT_EQ(grid_->LoadDataByJson(text + "]}"), 0);
    // 9007199254740993 is 2^53 + 1, which a double rounds to 2^53. N10 and N11 are therefore equal
    // and keep their order both ways, as do -0 with 0 and -2.5 with " -2.5 ". The third click must
    // repeat the first list exactly, since ties are not turned round on the way.
    const std::vector<std::vector<std::string>> clicks = {
        {"N5", "N6", "N12", "N2", "N7", "N4", "N9", "N13", "N0", "N1", "N8", "N10", "N11", "N3"},
        {"N3", "N10", "N11", "N8", "N0", "N1", "N13", "N4", "N9", "N7", "N2", "N5", "N6", "N12"},
        {"N5", "N6", "N12", "N2", "N7", "N4", "N9", "N13", "N0", "N1", "N8", "N10", "N11", "N3"},
    };
    for (size_t i = 0; i < clicks.size(); ++i) {
        HeaderClick(2);
        EXPECT_EQ(ColumnTexts(0), clicks[i]) << "click " << i + 1;
    }
}

TEST_F(GridView, ChecksFollowTheSelectionAndTheSelectAllBox) {
    // Set before Load, which builds the columns and with them the check column.
    grid_->Options().CheckColumn = 1;
    grid_->SetShowCheckBox(true);
    Load();
    auto* tree = Tree();
    auto roots = Roots();
    ASSERT_EQ(roots.size(), 5u);
    std::vector<std::string> rowChanges;
    // The event may come without a row or with one that has no JSON, and "-" stands for both.
    grid_->Events().OnRowChange = [&](vcl::TObject*, const TVSTRow* r) { rowChanges.push_back(r && r->Json ? r->Json->S("sh") : "-"); };
    EXPECT_TRUE(grid_->Frame()->CheckAllBox()->Visible());

    tree->SetSelected(roots[1], true);
    tree->SetSelected(roots[3], true);
    auto shs = [](const TVSTRowList& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.Json->S("sh"));
        return out;
    };
    // Selecting a row also ticks it, so both lists agree.
    EXPECT_EQ(shs(grid_->CheckedRows()), (std::vector<std::string>{"S1", "S3"}));
    EXPECT_EQ(shs(grid_->SelectedRows()), (std::vector<std::string>{"S1", "S3"}));
    EXPECT_FALSE(rowChanges.empty());
    // A mark set by the user selects its row.
    tree->SetCheckState(roots[4], vt::TCheckState::csCheckedNormal);
    EXPECT_TRUE(tree->Selected(roots[4]));
    // The link works in both directions: removing the tick takes the row out of the selection.
    tree->SetCheckState(roots[1], vt::TCheckState::csUncheckedNormal);
    EXPECT_FALSE(tree->Selected(roots[1]));
    EXPECT_EQ(shs(grid_->CheckedRows()), (std::vector<std::string>{"S3", "S4"}));
    EXPECT_FALSE(grid_->Frame()->CheckAllBox()->Checked());
    // Every row selected ticks the box; one less unticks it.
    for (auto* n : roots) tree->SetSelected(n, true);
    EXPECT_TRUE(grid_->Frame()->CheckAllBox()->Checked());
    // Leaves four rows ticked, which is the starting count for the select-all events below.
    tree->SetSelected(roots[0], false);
    EXPECT_FALSE(grid_->Frame()->CheckAllBox()->Checked());

    // The select-all box: events around, every row checked, then unchecked.
    std::vector<std::string> events;
    // The counts show when the events fire: "before" still sees the old ticks and "after" the new
    // ones, so the first click gives 4 and 5, the second 5 and 0.
    grid_->Frame()->OnBeforeSelectAll = [&](vcl::TObject*) { events.push_back("before " + std::to_string(grid_->CheckedRows().size())); };
    grid_->Frame()->OnAfterSelectAll = [&](vcl::TObject*) { events.push_back("after " + std::to_string(grid_->CheckedRows().size())); };
    vcl::testing::Click(*grid_->Frame()->CheckAllBox());
    EXPECT_TRUE(grid_->Frame()->CheckAllBox()->Checked());
    EXPECT_EQ(grid_->CheckedRows().size(), 5u);
    EXPECT_EQ(tree->SelectedCount(), 5u);
    vcl::testing::Click(*grid_->Frame()->CheckAllBox());
    EXPECT_EQ(grid_->CheckedRows().size(), 0u);
    EXPECT_EQ(tree->SelectedCount(), 0u);
    EXPECT_EQ(events, (std::vector<std::string>{"before 4", "after 5", "before 5", "after 0"}));

    // A screen's rule refuses some rows: they stay unticked, the others tick.
    tree->OnChecking = [](vcl::TObject*, TVirtualNode* n, vt::TCheckState& s, bool& allowed) {
        // Refuses the tick for row 2 but lets it be removed, so clearing all rows would still
        // work.
        allowed = !(n->Index == 2 && s == vt::TCheckState::csCheckedNormal);
    };
    vcl::testing::Click(*grid_->Frame()->CheckAllBox());
    EXPECT_EQ(shs(grid_->CheckedRows()), (std::vector<std::string>{"S0", "S1", "S3", "S4"}));
    // A refused tick must not leave the row selected, or ticks and selection would drift apart.
    EXPECT_FALSE(tree->Selected(roots[2]));
    // Looks the row up by its JSON object and goes through the same rule: false means the tick was
    // refused.
    EXPECT_FALSE(grid_->SetCheckState(grid_->Rows()[2].Json.get(), true));
    EXPECT_TRUE(grid_->SetCheckState(grid_->Rows()[0].Json.get(), false));
    EXPECT_EQ(shs(grid_->CheckedRows()), (std::vector<std::string>{"S1", "S3", "S4"}));
    // Lifts the rule, since Ctrl+A below is expected to tick all five rows.
    tree->OnChecking = nullptr;

    // Ctrl+A marks every row.
    tree->ClearSelection();
    vcl::testing::PressKey(*tree, 'A', vcl::ssCtrl);
    EXPECT_EQ(grid_->CheckedRows().size(), 5u);

    // Without check boxes nothing is reported as checked.
    grid_->SetShowCheckBox(false);
    // All five rows were ticked a moment ago; hiding the boxes is enough for the list to come back
    // empty.
    EXPECT_TRUE(grid_->CheckedRows().empty());
    EXPECT_FALSE(grid_->Frame()->CheckAllBox()->Visible());
}

TEST_F(GridView, RadioButtonsCheckOneRow) {
    grid_->SetShowCheckBox(true);
    grid_->SetCheckType(vt::TCheckType::ctRadioButton);
    grid_->Options().CheckColumn = 1;
    Load();
    EXPECT_FALSE(grid_->Frame()->CheckAllBox()->Visible()) << "no select-all box for radio buttons";
    auto roots = Roots();
    // The picks go down, then up to the first row, and each must clear the one before, so the
    // count stays at 1.
    for (int pick : {1, 3, 0}) {
        Tree()->SetCheckState(roots[static_cast<size_t>(pick)], vt::TCheckState::csCheckedNormal);
        ASSERT_EQ(grid_->CheckedRows().size(), 1u);
        EXPECT_EQ(grid_->CheckedRows()[0].Json->S("sh"), "S" + std::to_string(pick));
    }
    // Selection drives radio buttons as it does check boxes and moves the single mark from S0 to
    // S4.
    Tree()->SetSelected(roots[4], true);
    ASSERT_EQ(grid_->CheckedRows().size(), 1u);
    EXPECT_EQ(grid_->CheckedRows()[0].Json->S("sh"), "S4") << "selecting a row checks it";
}

TEST_F(GridView, FooterOverJsonRows) {
    ASSERT_EQ(grid_->InitColumnsByJson(kColumns), 0);
    // Changes only the column's footer settings. The text follows with the next load or Refresh.
    auto kind = [&](int col, uint8_t k, const std::string& fmt = "") {
        grid_->Columns().Items(col)->FooterColumn()->Kind = k;
        grid_->Columns().Items(col)->FooterColumn()->DisplayFormat = fmt;
    };
    struct Case {
        uint8_t kind;
        std::string format;
        std::string want;
    };
    // ybtse: "10", -5, "abc", 2.5, "10"
    const std::vector<Case> cases = {
        {TVSTFooterColumn::fkSum, "", "17.50"},
        {TVSTFooterColumn::fkMin, "", "MIN=-5.00"},
        {TVSTFooterColumn::fkMax, "", "MAX=10.00"},
        {TVSTFooterColumn::fkCount, "", "5"},
        {TVSTFooterColumn::fkAverage, "", "AVG=3.50"},
        {TVSTFooterColumn::fkSum, "合计#,##0.0", "合计17.5"},
    };
    for (const Case& c : cases) {
        kind(2, c.kind, c.format);
        ASSERT_EQ(grid_->LoadDataByJson(kRows), 0);
        ASSERT_EQ(grid_->FooterValues().size(), 5u);
        EXPECT_EQ(grid_->FooterValues()[2], c.want);
        EXPECT_EQ(grid_->FooterValues()[0], "") << "columns without a kind stay empty";
        // The footer tree's first row must show the same text as the value list.
        EXPECT_EQ(grid_->Frame()->FooterTree()->GetText(grid_->Frame()->FooterTree()->GetFirst(), 2), c.want);
    }
    // A screen's value wins when it says it handled the column.
    grid_->Events().OnGetFooterValue = [](vcl::TObject*, TVSTFooterColumn* f, rtl::TPropValue& v, bool& handled) {
        // Returning without touching handled leaves the other columns to the grid's own summary.
        if (f->Column->Name != "ybtse") return;
        v = rtl::TPropValue(-1234.5);
        handled = true;
    };
    kind(2, TVSTFooterColumn::fkSum);
    grid_->Refresh();
    // The event supplies the raw value and the grid still formats it: two decimals and no
    // thousands separator by default.
    EXPECT_EQ(grid_->FooterValues()[2], "-1234.50");
    // The event is still attached here, but with no rows its value does not show either.
    ASSERT_EQ(grid_->LoadDataByJson("{details:[]}"), 0);
    EXPECT_EQ(grid_->FooterValues()[2], "") << "no rows, no summaries";
}

TEST_F(GridView, EditingWritesIntoTheRow) {
    ASSERT_EQ(grid_->InitColumnsByJson("{fields:[{name:\"sh\",display:\"税号\"},{name:\"sl\",display:\"税率\",valuetype:\"vtPercent\","
                                       "formatfloat:\"0.00\",maxvalue:100},{name:\"mc\",display:\"名称\",valuetype:\"vtTextLength\"},"
                                       "{name:\"bz\",display:\"备注\"}]}"),
              0);
    ASSERT_EQ(grid_->LoadDataByJson("{details:[{sh:\"S0\",sl:\"5\",mc:\"甲\",bz:\"\"},{sh:\"S1\",sl:\"\",mc:\"\",bz:\"\"}]}"), 0);
    auto* tree = Tree();
    // The tree does not open an editor unless this option is set.
    tree->SetMiscOptions(tree->MiscOptions() | vt::toEditable);
    // Finds the edit box among the tree's child controls and skips hidden ones. It is looked up
    // again after each EditNode, since a pointer from an earlier edit may no longer be the current
    // one.
    auto editor = [&]() -> xphollin::TXPHolinEdit* {
        for (int i = 0; i < tree->ControlCount(); ++i)
            if (auto* e = dynamic_cast<xphollin::TXPHolinEdit*>(tree->Controls(i)); e && e->Visible()) return e;
        return nullptr;
    };
    // Refers to the same JSON object as the grid's row, so the values written by the editor can be
    // read through it.
    auto row0 = grid_->Rows()[0].Json;
    auto node0 = Roots()[0];

    // Percent: digits and one point, bounded decimals, clamped to the maximum, written formatted.
    ASSERT_TRUE(tree->EditNode(node0, 1));
    auto* e = editor();
    ASSERT_NE(e, nullptr);
    // The editor opens with the formatted cell text, although the row holds just "5".
    EXPECT_EQ(e->Text(), "5.00%");
    e->SetText("");
    // The second point moves the caret behind the first; then the decimals are used up.
    vcl::testing::TypeText(*e, "1a2.5.67%");
    EXPECT_EQ(e->Text(), "12.65");
    vcl::testing::PressKey(*e, vcl::VK_RETURN);
    EXPECT_FALSE(tree->IsEditing());
    // The row gets the bare number; the percent sign in the next line is added for display.
    EXPECT_EQ(row0->S("sl"), "12.65");
    EXPECT_EQ(tree->GetText(node0, 1), "12.65%");
    ASSERT_TRUE(tree->EditNode(node0, 1));
    editor()->SetText("");
    vcl::testing::TypeText(*editor(), "150");
    // The clamp to maxvalue acts during typing, before the edit is committed.
    EXPECT_EQ(editor()->Text(), "100");
    // Escape keeps the row as it was.
    vcl::testing::PressKey(*editor(), vcl::VK_ESCAPE);
    EXPECT_EQ(row0->S("sl"), "12.65");

    // Text length: 40 characters, some punctuation refused.
    ASSERT_TRUE(tree->EditNode(node0, 2));
    EXPECT_EQ(editor()->MaxLength(), kTextLengthMax);
    editor()->SetText("");
    vcl::testing::TypeText(*editor(), "a(b)_c/d");
    // The brackets, the underscore and the slash are dropped one by one, and the letters around
    // them still go in.
    EXPECT_EQ(editor()->Text(), "abcd");
    vcl::testing::PressKey(*editor(), vcl::VK_RETURN);
    EXPECT_EQ(row0->S("mc"), "abcd");

    // Any other text: the editor stops at 1,024 characters while typing.
    ASSERT_TRUE(tree->EditNode(node0, 3));
    EXPECT_EQ(editor()->MaxLength(), kEditMaxLength);
    // Longer than the limit, so the text is cut to 1024 characters.
    editor()->SetText(std::string(1100, 'x'));
    EXPECT_EQ(editor()->Text().size(), 1024u);
    // Down ends the edit and moves on.
    tree->SetFocusedNode(node0);
    vcl::testing::PressKey(*editor(), vcl::VK_DOWN);
    EXPECT_FALSE(tree->IsEditing());
    // Leaving with Down writes the text as Return does, unlike Escape.
    EXPECT_EQ(row0->S("bz").size(), 1024u);
    EXPECT_EQ(tree->FocusedNode(), Roots()[1]);
}

}  // namespace
