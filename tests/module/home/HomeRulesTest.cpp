// The home page's decisions as tables: the period list, ring positions, the
// automatic tab switch, the company filter, entering a declaration, the
// risk-warning address, the operation words, the function switches, guides
// and the forced update on a fixed clock, and the batch loop's outcomes.

#include <gtest/gtest.h>

#include <rtl/Clock.h>

#include "home/HomePageRules.h"

namespace {

using namespace home;

// Gives the tests a fixed clock: a date without a time part, so no expectation depends on the day
// the test runs.
rtl::TDateTime Day(int y, int m, int d) { return rtl::EncodeDate(y, m, d); }

// The list always ends at January two years before its newest month, so its length depends only on
// that month: 202403 gives 3 + 12 + 12 = 27 entries, 202412 gives 36. Text that holds no usable
// month falls back to the clock, here June 2024, which gives 6 + 24 = 30.
TEST(HomeRules, ThePeriodListRunsFromTheLatestMonthBackToJanuaryTwoYearsBefore) {
    struct Row {
        const char* maxSsq;
        size_t count;
        const char* first;
        const char* last;
    } rows[] = {
        {"202403", 27, "202403", "202201"},
        {"202412", 36, "202412", "202201"},
        {"202401", 25, "202401", "202201"},
        {"", 30, "202406", "202201"},       // today's month (June 2024)
        {"2024", 30, "202406", "202201"},   // no month: today's
        {"abcdef", 30, "202406", "202201"},
    };
    for (const auto& r : rows) {
        const auto list = SsqEntries(r.maxSsq, Day(2024, 6, 20));
        // Fatal on a mismatch, because front() and back() below must not be called on an empty
        // list.
        ASSERT_EQ(list.size(), r.count) << r.maxSsq;
        EXPECT_EQ(list.front().Value, r.first) << r.maxSsq;
        EXPECT_EQ(list.back().Value, r.last) << r.maxSsq;
        // Year and month have a fixed width, so comparing the values as text also compares them in
        // time. The strict less-than rules out duplicates as well as a wrong order.
        for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i].Value, list[i - 1].Value);
    }
    const auto list = SsqEntries("202403", Day(2024, 6, 20));
    EXPECT_EQ(list[0].Caption, "2024年03月");
    // Index 3 is the step across the year: 202403, 202402, 202401, then 202312 rather than a month
    // zero.
    EXPECT_EQ(list[3].Value, "202312");
    EXPECT_EQ(list[3].Caption, "2023年12月");
}

// The share is a whole percentage, cut rather than rounded: 2 of 3 is 66.67 and gives 66. A share
// that would be cut to 0 is lifted to 1 if anything was declared, so 1 of 300 gives 1. A total of
// zero or below gives 0 before any division, and an empty count is read as 0.
TEST(HomeRules, ARingShowsTheDeclaredShareAndAtLeastOneWhenAnyDeclared) {
    struct Row {
        int zj;
        const char* ysb;
        int position;
    } rows[] = {{0, "0", 0}, {0, "5", 0}, {300, "1", 1}, {300, "150", 50}, {300, "0", 0},
                {300, "300", 100}, {3, "2", 66}, {300, "", 0}, {-1, "1", 0}};
    for (const auto& r : rows) EXPECT_EQ(ChartPosition(r.zj, r.ysb), r.position) << r.zj << " " << r.ysb;
}

// Count tells a first miss from a return. An empty YB moves to the all tab with Count 1; if that
// is empty too, the move goes back and Count stays 1; the second empty YB then finds the 1, stays
// and resets it to 0. Without this memory two empty tabs would send each other back and forth
// forever.
TEST(HomeRules, AnEmptyTypeTabTriesTheAllTabOnceThenComesBackAndNeverLoops) {
    // Step by step: the tab loaded, whether it had rows, the move, the count after.
    struct Step {
        const char* tab;
        bool noRows;
        TTabMove move;
        int count;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {"nothing anywhere", {{"YB", true, TTabMove::ToAll, 1}, {"all", true, TTabMove::BackToType, 1}, {"YB", true, TTabMove::Stay, 0}}},
        {"found on the all tab", {{"XGM", true, TTabMove::ToAll, 1}, {"all", false, TTabMove::Stay, 0}}},
        {"found at once", {{"YB", false, TTabMove::Stay, 0}}},
        {"all tab empty by itself", {{"all", true, TTabMove::Stay, 0}}},
    };
    for (const auto& r : rows) {
        // The switch carries Count from one load to the next, so each row needs a new one while
        // the steps inside a row must share it.
        TTabSwitch s;
        for (const Step& st : r.steps) {
            EXPECT_EQ(s.AfterLoad(st.tab, st.noRows, false), st.move) << r.name << " " << st.tab;
            EXPECT_EQ(s.Count, st.count) << r.name << " " << st.tab;
        }
    }
    // Without a filter an empty tab simply stays.
    TTabSwitch s;
    // The third argument set to true stands for the case without a filter; the steps above pass
    // false.
    EXPECT_EQ(s.AfterLoad("YB", true, true), TTabMove::Stay);
    EXPECT_EQ(s.Count, 0);
    TTabSwitch back;
    back.AfterLoad("XGM", true, false);
    // From keeps the type tab that was left, since the later load of the all tab no longer says
    // where to return to.
    EXPECT_EQ(back.From, "XGM");
}

// The tax number is used only if the typed text, with outer blanks removed, equals the caption of
// the picked company and that company has a number. A part of the name such as 华盛 goes out as
// typed, and caption x without a number falls back to the text.
TEST(HomeRules, ThePickedCompanySendsItsTaxNumberAndTypedTextGoesAsItIs) {
    struct Row {
        const char* caption;
        const char* taxNo;
        const char* text;
        const char* filter;
    } rows[] = {
        {"南宁市华盛商贸有限公司", "91450100MA5K000001", "南宁市华盛商贸有限公司", "91450100MA5K000001"},
        {"南宁市华盛商贸有限公司", "91450100MA5K000001", "  南宁市华盛商贸有限公司 ", "91450100MA5K000001"},
        {"南宁市华盛商贸有限公司", "91450100MA5K000001", "华盛", "华盛"},
        {"", "", "华盛", "华盛"},
        {"", "", "  ", ""},
        {"x", "", "x", "x"},
    };
    for (const auto& r : rows) EXPECT_EQ(CompanyFilter(r.caption, r.taxNo, r.text), r.filter) << r.text;
}

// Sub-application codes are matched whole: 560 begins with 56 and still gets no channel. An
// unknown code leaves the childViewID value empty but keeps the pair.
TEST(HomeRules, EnteringADeclarationChoosesTheChannelBySubApplication) {
    struct Row {
        const char* code;
        const char* channel;
    } rows[] = {{"56", "CHANL-GSSB"}, {"67", "CHANL-GSSBGD"}, {"84", ""}, {"", ""}, {"560", ""}};
    for (const auto& r : rows) {
        TEnterSettings s;
        s.SubAppCode = r.code;
        s.MenuCaption = "网上申报";
        const auto p = EnterPairs(s, "91450100MA5K000001", "202403");
        // Names and values alternate in one flat list, so an empty value must keep its place or
        // the later pairs would shift. The comparison also fixes the order of the pairs.
        const std::vector<std::string> expected = {"sh", "91450100MA5K000001", "SBSSQ", "202403", "funcCode", "B1001-10",
                                                   "childViewID", r.channel, "ViewAppCode", r.code, "MenuCaption", "网上申报",
                                                   "checkcloud", "true"};
        EXPECT_EQ(p, expected) << r.code;
    }
}

// The joining sign depends on the address: a question mark if there is no query, an ampersand
// after an existing one, and nothing more after a bare trailing question mark. The pair goes in
// front of a fragment, because whatever follows # is not part of the query.
TEST(HomeRules, AValueAddedToAnAddressIsEscapedAndJoinedByItsQuery) {
    struct Row {
        const char* url;
        const char* value;
        const char* out;
    } rows[] = {
        {"https://fx.example/w", "g1:ab", "https://fx.example/w?djxh=g1%3Aab"},
        {"https://fx.example/w?t=1", "a&b=c", "https://fx.example/w?t=1&djxh=a%26b%3Dc"},
        {"https://fx.example/w?", "1", "https://fx.example/w?djxh=1"},
        {"https://fx.example/w#top", "1 2", "https://fx.example/w?djxh=1%202#top"},
    };
    for (const auto& r : rows) EXPECT_EQ(AddQueryValue(r.url, "djxh", r.value), r.out) << r.url;
}

TEST(HomeRules, TheOperationWordUnderTheMouseHasStrictBoundsAndEndsAtTheCell) {
    // With these numbers Enter answers strictly between 108 and 132, which is left + 8 and that
    // plus w, and Refresh strictly between 137 and 161. The limits themselves and the gap from 132
    // to 137 belong to neither word.
    const int left = 100, w = 24, right = 180;
    struct Row {
        int x;
        TOperationWord word;
    } rows[] = {
        {108, TOperationWord::None},    {109, TOperationWord::Enter},   {131, TOperationWord::Enter},
        {132, TOperationWord::None},    {137, TOperationWord::None},    {138, TOperationWord::Refresh},
        {160, TOperationWord::Refresh}, {161, TOperationWord::None},    {50, TOperationWord::None},
    };
    for (const auto& r : rows) EXPECT_EQ(HitOperationWord(r.x, left, right, w), r.word) << r.x;
    // A narrow cell cuts the second word off.
    EXPECT_EQ(HitOperationWord(150, left, 150, w), TOperationWord::None);
    // The right edge is strict too: with the cell ending at 150, x 149 still hits the word and x
    // 150 does not, although both lie inside its normal bounds.
    EXPECT_EQ(HitOperationWord(149, left, 150, w), TOperationWord::Refresh);
}

// A switch that does not apply is left out of the list, which differs from being listed as false.
// B1001-02-04 appears only in the rows whose first input is 1, and is true there if the two
// application codes are equal. B1001-28 needs both withLhb and an end date, and that date itself
// still counts: true on 2024-01-31, false on 2024-02-01.
TEST(HomeRules, FunctionSwitchesFollowTheSettingsAndTheDay) {
    using Switches = std::vector<std::pair<std::string, bool>>;
    struct Row {
        const char* name;
        // Filled by position, so a change in the order of the struct's fields silently changes the
        // meaning of the rows: the fourth value goes with B1001-12 and the fifth is the end date.
        TSwitchInputs in;
        bool withLhb;
        Switches out;
    } rows[] = {
        {"nothing set", {"", "", "KSSWS0000001", "0", "", Day(2024, 1, 31)}, true, {{"B1001-12", false}}},
        {"tax firm", {"1", "KSSWS0000001", "KSSWS0000001", "1", "", Day(2024, 1, 31)}, true,
         {{"B1001-02-04", true}, {"B1001-12", true}}},
        {"other application", {"1", "KSDLJZ000002", "KSSWS0000001", "0", "", Day(2024, 1, 31)}, true,
         {{"B1001-02-04", false}, {"B1001-12", false}}},
        {"last day of the campaign", {"", "", "KSSWS0000001", "0", "20240131", Day(2024, 1, 31)}, true,
         {{"B1001-12", false}, {"B1001-28", true}}},
        {"day after", {"", "", "KSSWS0000001", "0", "20240131", Day(2024, 2, 1)}, true,
         {{"B1001-12", false}, {"B1001-28", false}}},
        {"repeated after the start", {"1", "KSSWS0000001", "KSSWS0000001", "1", "20240131", Day(2024, 1, 1)}, false,
         {{"B1001-02-04", true}, {"B1001-12", true}}},
    };
    // Vector equality checks the order of the switches as well as their values.
    for (const auto& r : rows) EXPECT_EQ(FunctionSwitches(r.in, r.withLhb), r.out) << r.name;
}

// The regional guide is tried first and needs its area, its file and a stored date outside the
// current month. If it is not due, the assistant guide gets its turn, which needs its own file and
// an empty stored date. A first input other than 01 rules out both.
TEST(HomeRules, GuidesRunByAreaStoredDatesAndFiles) {
    const rtl::TDateTime today = Day(2024, 6, 20);
    struct Row {
        const char* name;
        // By position: the guide setting, the area code, the stored regional date, the stored
        // assistant date, whether the regional file exists, whether the assistant file exists, and
        // today.
        TGuideInputs in;
        TGuide guide;
        // The corrected regional date to store, or empty if nothing needs writing. A stored
        // year-month gets a first day, so 2024-05 becomes 2024-05-01; this happens even if the
        // regional guide is not shown, as in the row with 2024-06.
        const char* write;
    } rows[] = {
        {"not guided", {"", "650100", "", "", true, true, today}, TGuide::None, ""},
        {"guided 02", {"02", "650100", "", "", true, true, today}, TGuide::None, ""},
        {"regional, never shown", {"01", "650100", "", "", true, true, today}, TGuide::Regional, ""},
        {"regional, shown in May as year-month", {"01", "650100", "2024-05", "", true, true, today}, TGuide::Regional,
         "2024-05-01"},
        {"regional, shown this month", {"01", "650100", "2024-06-02", "", true, false, today}, TGuide::None, ""},
        {"regional this month, assistant next", {"01", "650100", "2024-06", "", true, true, today}, TGuide::Assistant,
         "2024-06-01"},
        {"regional file missing", {"01", "650100", "", "", false, true, today}, TGuide::Assistant, ""},
        {"other area", {"01", "450100", "", "", true, true, today}, TGuide::Assistant, ""},
        {"assistant done", {"01", "450100", "", "2024-01-05", true, true, today}, TGuide::None, ""},
        {"no files", {"01", "450100", "", "", false, false, today}, TGuide::None, ""},
    };
    for (const auto& r : rows) {
        const TGuideDecision d = DecideGuide(r.in);
        EXPECT_EQ(d.Guide, r.guide) << r.name;
        EXPECT_EQ(d.XjDateWrite, r.write) << r.name;
    }
    // Closing stores a date in the current month, and the row with 2024-06-02 above shows that
    // this keeps the regional guide away for the rest of June. The assistant guide stores the day
    // itself, and any stored date ends it.
    EXPECT_EQ(RegionalGuideClosedDate(today), "2024-06-02");
    EXPECT_EQ(AssistantGuideClosedDate(today), "2024-06-20");
}

// The import is held back only if the update file exists, its forced day has come and the updater
// runs. The forced day itself counts as come.
TEST(HomeRules, TheAutomaticImportWaitsOnlyForARunningForcedUpdate) {
    struct Row {
        const char* name;
        bool ini;
        const char* date;
        bool running;
        bool idle;
        bool asked;  // whether the process list was looked at
    } rows[] = {
        {"no update file", false, "2024-01-01", true, true, false},
        {"forced day ahead", true, "2024-07-01", true, true, false},
        {"forced today, updater runs", true, "2024-06-20", true, false, true},
        {"forced before, updater runs", true, "2024-01-01", true, false, true},
        {"forced before, no updater", true, "2024-01-01", false, true, true},
    };
    for (const auto& r : rows) {
        bool asked = false;
        // The process check is passed as a function so that it runs only once the two cheaper
        // conditions hold. The flag it sets proves that it was skipped for a missing file or a
        // later day.
        EXPECT_EQ(ForcedUpdateIdle(r.ini, Day(2024, 6, 20), r.date, [&] { asked = true; return r.running; }), r.idle) << r.name;
        EXPECT_EQ(asked, r.asked) << r.name;
    }
}

// A company fails either by returning a text or by throwing, and neither ends the batch. Done
// counts the failed companies too, so all five give Done 5 and Failed 2.
TEST(HomeRules, ABatchGoesOnAfterFailuresReportsEveryStepAndStopsAfterTheCurrentCompanyOnCancel) {
    const std::vector<std::string> names = {"甲", "乙", "丙", "丁", "戊"};
    // The texts for the start, for each company and for the end; the name of the company replaces
    // %s in the second one.
    const TBatchSteps steps{"开始", "正在处理 [%s]", "完成"};
    struct Row {
        const char* name;
        int cancelAt;  // the company during whose work cancel is pressed (-1 never)
        int done, failed;
        bool cancelled;
    } rows[] = {{"all five", -1, 5, 2, false}, {"cancel during the second", 1, 2, 1, true}, {"cancel during the last", 4, 5, 2, false}};
    for (const auto& r : rows) {
        std::vector<std::pair<int, std::string>> reports;
        std::vector<int> worked;
        bool pressCancel = false;
        const TBatchOutcome o = RunCompanyBatch(
            5, [&](int i) { return names[static_cast<size_t>(i)]; }, steps,
            [&](int i) -> std::string {
                worked.push_back(i);
                // The press happens during the work but reaches the batch only through the cancel
                // reference of a later report. So the company in progress is finished: a press at
                // index 1 gives Done 2, and a press at index 4 leaves nothing to skip, which is
                // why that run does not count as cancelled.
                if (i == r.cancelAt) pressCancel = true;
                if (i == 1) return "乙失败\n";
                // The exception text lands in Failures behind the company's name, whereas the text
                // returned for 乙 is looked for as it was returned.
                if (i == 3) throw std::runtime_error("网络中断");
                return "";
            },
            [&](int position, int max, const std::string& text, bool& cancel) {
                EXPECT_EQ(max, 5);
                reports.emplace_back(position, text);
                if (pressCancel) cancel = true;
            });
        EXPECT_EQ(o.Total, 5) << r.name;
        EXPECT_EQ(o.Done, r.done) << r.name;
        EXPECT_EQ(o.Failed, r.failed) << r.name;
        EXPECT_EQ(o.Done - o.Failed, r.done - r.failed) << r.name;
        EXPECT_EQ(o.Cancelled, r.cancelled) << r.name;
        // Companies after a cancel are not worked on at all, so the number of calls must equal
        // Done.
        EXPECT_EQ(static_cast<int>(worked.size()), r.done) << r.name;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(), std::make_pair(0, std::string("开始"))) << r.name;
        // Position 0 is the start, companies take 1 to 5, and the end is 5 + 1 = 6. The end is
        // reported after a cancel as well, so that a progress display can finish.
        EXPECT_EQ(reports.back(), std::make_pair(6, std::string("完成"))) << r.name;
        EXPECT_EQ(reports[1], std::make_pair(1, std::string("正在处理 [甲]"))) << r.name;
        // The run cancelled during the second company never gets to 丁 and has one failure, so both
        // texts can be expected only in the other runs.
        if (r.failed == 2) {
            EXPECT_NE(o.Failures.find("乙失败"), std::string::npos);
            EXPECT_NE(o.Failures.find("丁：网络中断"), std::string::npos);
        }
    }
}

}  // namespace

namespace {

TEST(HomeRules, ProgressStepsAreDrawnFirstLastAndThenAtMostOncePerInterval) {
    home::TProgressThrottle t(60000);  // an interval no test run reaches
    struct Row {
        int position;
        bool due;
    } rows[] = {{0, true}, {1, false}, {2, false}, {500, false}, {999, false}, {1000, true}, {1001, true}, {3, false}};
    // One throttle sees the whole row list in order, since its answer depends on the earlier
    // calls. After the step at 0, those from 1 to 999 fall inside the interval; 1000 reaches the
    // maximum and 1001 passes it, so both are due regardless of time, and the later 3 has to wait
    // again.
    for (const auto& r : rows) EXPECT_EQ(t.Due(r.position, 1000), r.due) << r.position;
    // An interval of zero has always run out, so every step is due even when the calls follow each
    // other at once.
    home::TProgressThrottle every(0);
    for (int p : {1, 2, 3}) EXPECT_TRUE(every.Due(p, 1000)) << p;
}

}  // namespace
