// The home page over the demo back end: its start fills the rings, the grid
// and the period list and sends the function switches; the tabs and the
// filter switch tabs without looping; a period change, also a refused one;
// entering a declaration; a risk warning without registration number; the
// batch actions with their summaries and the warning dialog.

#include <set>

#include <QCoreApplication>
#include <QTreeView>

#include <modulelib/HostState.h>
#include <rtl/Clock.h>
#include <rtl/SysUtils.h>
#include <vcl/Testing.h>
#include <win/Shell.h>

#include "CompanyEnv.h"
#include "company/f_frmCompanyList.h"
#include "controls/f_ProgressBar.h"
#include "home/f_HomePage.h"
#include "home/f_LoadHDWarn.h"

namespace {

using namespace home;

// Each test gets a fixed date, a back end of 40 companies and one page that the fixture owns
// through a plain pointer.
class HomePageTest : public companytest::CompanyEnv {
protected:
    void SetUp() override {
        // The clock is set before the base set-up so that everything created there already sees 15
        // April 2024. The month before it, 202403, is the period the tests expect.
        rtl::SetClock([] { return rtl::EncodeDateTime(2024, 4, 15, 9, 0, 0); });
        CompanyEnv::SetUp();
    }
    // The page goes first, while the environment it talks to is still there, and the clock is
    // reset last. Clearing the pointer lets a test delete its page itself and lets tests that
    // never opened one pass through here.
    void TearDown() override {
        delete page;
        page = nullptr;
        CompanyEnv::TearDown();
        rtl::ResetClock();
    }
    // Several expected numbers rest on this count, such as the caption of the all tab and the
    // number of bureau calls.
    int Companies() const override { return 40; }

    // The page, shown, with its start-up timer run.
    void Open() {
        page = controls::Tfrm_Custom::Create<Tfrm_HomePage>(nullptr);
        page->SetBounds(0, 0, 1200, 760);
        page->Show();
        // The import timer is stopped so that it adds no calls of its own. Calls made while
        // showing are then forgotten, so a test that reads the record right after opening sees
        // only the work of the start-up timer.
        page->tmrAutoImport->SetEnabled(false);
        backend::ClearCalls();
        page->tmInit->Timer();
        // The after-show step is held back, too; the test that needs it runs its handler by hand,
        // after setting the back end's answer.
        page->tmLumaz->SetEnabled(false);
    }
    // Each overview query becomes "type:filter", for example "YB:" for the general tab without a
    // filter, in the order sent. Comparing whole lists checks the number and the order of the
    // queries together.
    std::vector<std::string> Queries() const {
        std::vector<std::string> out;
        for (const auto& c : CallsOf("declareOverview.svr", "sbzl.query")) out.push_back(c.Pair("qylx") + ":" + c.Pair("qylist"));
        return out;
    }
    std::string LastBox() const {
        const auto t = BoxTexts();
        return t.empty() ? std::string() : t.back();
    }
    // The reply's data of the back end for a query (called directly).
    rtl::ComPtr<servicelib::ISuperObject> Overview(const std::string& qylx, const std::string& qylist = "") {
        return frame::Restful()
            ->Get(frame::KestraServiceUrl("declareOverview.svr"),
                  {"type", "sbzl.query", "sbssq", "202403", "qylx", qylx, "qylist", qylist})
            ->Data();
    }
    // Runs the work of the next modal progress window at once.
    void RunNextProgressWindow() {
        vcl::testing::WhenModalShown([](vcl::TCustomForm& f) {
            auto* bar = dynamic_cast<controls::TfrmProgressBar*>(&f);
            ASSERT_NE(bar, nullptr);
            // The batch hangs on the window's timer, so firing the timer here does the whole work
            // without waiting for the event loop.
            bar->tmr->Timer();
        });
    }
    Tfrm_HomePage* page = nullptr;
};

TEST_F(HomePageTest, TheStartFillsRingsGridPeriodsAndCountsAndSendsTheSwitches) {
    // The last day is set to 14 April, one day before the fixed clock, which is the first day on
    // which the switch has to go out as 0.
    SysSetting("individuation", "LHBDate", "20240414");
    Open();
    // Periods: March 2024 back to January 2022, the back end's period chosen.
    EXPECT_EQ(page->cbbSsq->Items().Count(), 27);
    EXPECT_EQ(page->cbbSsq->Items()[0], "2024年03月");
    EXPECT_EQ(page->SsqValue(), "202403");
    EXPECT_EQ(page->FCurSsq, "202403");
    // The grid of the all tab and the rings as the back end counts them.
    auto data = Overview("all");
    EXPECT_EQ(page->FCurGrid, page->FGridAll);
    EXPECT_EQ(page->FGridAll->Rows().size(), 40u);
    EXPECT_EQ(page->btnQb->Caption(), "全部(40)");
    auto stats = frame::SA(data->S("statistics"));
    ASSERT_EQ(stats->Length(), 3);
    // The charts stand in the order of the back end's statistics, because the loop pairs them by
    // index.
    TChartPanel* charts[] = {&page->zzs, &page->cwbb, &page->qysds};
    for (int i = 0; i < 3; ++i) {
        auto s = stats->O(i);
        EXPECT_EQ(charts[i]->Chart->Total(), s->I("zj")) << s->S("sz");
        EXPECT_EQ(charts[i]->YsbCount->Caption(), s->S("ysb")) << s->S("sz");
        EXPECT_EQ(charts[i]->Chart->Position(), ChartPosition(static_cast<int>(s->I("zj")), s->S("ysb")));
    }
    // Without this, a back end that counted nothing would let the comparisons above pass with
    // zeros.
    EXPECT_GT(page->zzs.Chart->Total(), 0);
    EXPECT_EQ(page->btnGetResponse->Caption(), "获取反馈：" + std::to_string(data->I("others.wfk")));
    EXPECT_EQ(page->FCompanyPicker->Names().size(), 40u);
    // The switches went to the host: at show B1001-12 and B1001-28 (the day after its last day), then B1001-12 again.
    std::vector<std::string> switches;
    for (const auto& m : host_.CopyDataMessages(1314)) switches.push_back(m.Data);
    // The whole sequence is compared, so a switch sent once too often or in another order fails as
    // well.
    EXPECT_EQ(switches, (std::vector<std::string>{"B1001-12=0", "B1001-28=0", "B1001-12=0"}));
    // The declarations-changed notice loads the overview again.
    backend::ClearCalls();
    frame::KestraAppManager()->NotifyDeclarationsChanged();
    // One notice must lead to one query, not to one for each tab.
    EXPECT_EQ(Queries().size(), 1u);
}

TEST_F(HomePageTest, TabsShowOneTypeAndAFilterFindingNothingTriesTheAllTabOnceAndComesBack) {
    Open();
    page->btnYBClick();
    EXPECT_EQ(page->FCurGrid, page->FGridYB);
    EXPECT_TRUE(page->pnlList->Visible());
    EXPECT_FALSE(page->pnlQb->Visible());
    auto general = Overview("YB")->A("details");
    // Both the count and the membership of the rows are checked. The smaller number of tax numbers
    // than rows on the all tab shows that the type really filtered something.
    EXPECT_EQ(static_cast<int>(page->FGridYB->Rows().size()), general->Length());
    std::set<std::string> generalTaxNos;
    for (int i = 0; i < general->Length(); ++i) generalTaxNos.insert(general->O(i)->S("sh"));
    for (const auto& r : page->FGridYB->Rows()) EXPECT_TRUE(generalTaxNos.count(r.Json->S("sh"))) << r.Json->S("sh");
    EXPECT_LT(generalTaxNos.size(), page->FGridAll->Rows().size());
    // A small-scale company searched on the general tab: found on the all tab.
    std::string smallName;
    auto xgm = Overview("XGM")->A("details");
    ASSERT_GT(xgm->Length(), 0);
    smallName = xgm->O(0)->S("qymc");
    struct Row {
        std::string text;
        std::vector<std::string> queries;
        bool notice;
        Tfrm_HomePage* dummy;
    };
    const std::string taxNo = xgm->O(0)->S("sh");
    // A full company name is sent as its tax number, an unknown text as it was typed. The
    // small-scale company takes two queries, general tab then all tab, and the page stays there.
    // The unknown text takes a third one, back on the general tab, and only then does the notice
    // appear.
    Row rows[] = {
        {smallName, {"YB:" + taxNo, "all:" + taxNo}, false, nullptr},
        {"没有这家企业", {"YB:没有这家企业", "all:没有这家企业", "YB:没有这家企业"}, true, nullptr},
    };
    for (const auto& r : rows) {
        // The first search leaves the page on the all tab, so each round has to go back to the
        // general tab first.
        page->btnYBClick();
        backend::ClearCalls();
        page->FCompanyPicker->SetText(r.text);
        page->BtnSearchClick();
        EXPECT_EQ(Queries(), r.queries) << r.text;
        EXPECT_EQ(page->pnlNoQy->Visible(), r.notice) << r.text;
        // The count of automatic switches has to be back at 0 however the search ended; otherwise
        // a rest of it would carry over into the next search.
        EXPECT_EQ(page->FSwitch.Count, 0) << r.text;
    }
    EXPECT_EQ(page->FCurGrid, page->FGridYB);
    // A typed part of a name goes as text; a type tab without a filter empties the picker.
    page->FCompanyPicker->SetText(smallName.substr(0, 6));
    backend::ClearCalls();
    page->BtnSearchClick();
    ASSERT_FALSE(Queries().empty());
    // Only the first query is compared, because a part of a name may also lead to the all tab,
    // depending on what it matches.
    EXPECT_EQ(Queries()[0], "YB:" + smallName.substr(0, 6));
    page->btnXGMClick();
    EXPECT_EQ(page->FCompanyPicker->GetText(), "");
}

TEST_F(HomePageTest, APeriodChangeLoadsThatPeriodAndARefusedOneKeepsTheComboOnTheShownPeriod) {
    Open();
    backend::ClearCalls();
    // Index 2 is January 2024, counting back from March at 0. The change handler is called by hand
    // after setting the index.
    page->cbbSsq->SetItemIndex(2);
    page->cbbSsqChange();
    auto set = CallsOf("taxSbssq.svr");
    // The new period is first stored through its own service and then used for exactly one
    // overview query.
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].Pair("sbssq"), "202401");
    auto q = CallsOf("declareOverview.svr", "sbzl.query");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].Pair("sbssq"), "202401");
    EXPECT_EQ(page->FCurSsq, "202401");

    // From here the service refuses. Index 5 would be October 2023, but the combo and the
    // remembered period must both stay at January 2024 and no overview may be loaded. A combo left
    // on October would name a period other than the one the grid shows.
    backend::SetFailure("taxSbssq.svr", "", "所属期已锁定");
    backend::ClearCalls();
    page->cbbSsq->SetItemIndex(5);
    page->cbbSsqChange();
    EXPECT_EQ(page->SsqValue(), "202401");
    EXPECT_EQ(page->FCurSsq, "202401");
    EXPECT_TRUE(CallsOf("declareOverview.svr", "sbzl.query").empty());
    EXPECT_EQ(LastBox(), " 切换所属期失败：所属期已锁定");
}

TEST_F(HomePageTest, EnteringADeclarationSendsTheChannelOfTheSubApplicationAndSaysWhyItFailed) {
    Open();
    auto row = page->FGridAll->Rows()[0].Json;
    struct Row {
        // The sub-application code of the setting decides the channel and is itself passed along
        // as ViewAppCode.
        const char* code;
        const char* channel;
    } rows[] = {{"56", "CHANL-GSSB"}, {"67", "CHANL-GSSBGD"}};
    for (const auto& r : rows) {
        SysSetting("individuation", "SBSubappCode", r.code);
        backend::ClearCalls();
        page->EnterSubSys(row.get());
        auto calls = CallsOf("execFuncCode.svr");
        // The call carries the tax number of the row and the shown period, so the sub-application
        // opens on the same company and month.
        ASSERT_EQ(calls.size(), 1u) << r.code;
        EXPECT_EQ(calls[0].Pair("childViewID"), r.channel);
        EXPECT_EQ(calls[0].Pair("ViewAppCode"), r.code);
        EXPECT_EQ(calls[0].Pair("sh"), row->S("sh"));
        EXPECT_EQ(calls[0].Pair("SBSSQ"), "202403");
    }
    // The number of boxes is taken first, so that the check below means one new box and not an
    // older one.
    const size_t boxes = BoxTexts().size();
    // This tax number is not among the back end's companies, so entering fails, and the message
    // has to say which company it was about.
    auto stranger = frame::SO(R"({"sh":"NOSUCHCOMPANY"})");
    page->EnterSubSys(stranger.get());
    ASSERT_EQ(BoxTexts().size(), boxes + 1);
    EXPECT_NE(LastBox().find("NOSUCHCOMPANY"), std::string::npos);
}

TEST_F(HomePageTest, ARiskWarningWithoutRegistrationNumberAsksForTheBaseDataAndOpensNothing) {
    Open();
    // The answer holds a proper web address and a warning level; only the registration number is
    // empty. The request for the base data can therefore have no other cause.
    backend::SetAnswer("declareOverview.svr", "fxyj.refresh",
                       R"({"fxyjCommonUrl":"https://fx.example/warn","qydjxh":"","fxyj":"2"})");
    auto row = page->FGridAll->Rows()[0].Json;
    page->ShowRiskWarning(row.get());
    EXPECT_EQ(LastBox(), "请先下载企业基本信息，然后重试。");
    EXPECT_EQ(CallsOf("declareOverview.svr", "fxyj.refresh").size(), 1u);
    EXPECT_EQ(vcl::testing::PendingModalActions(), 0);
}

// The second half replaces the back end's answers with empty objects, which count as success, to
// reach the case without failures.
TEST_F(HomePageTest, TheStateUpdateGoesThroughEveryRowAndReportsOnlyFailures) {
    Open();
    const size_t n = page->FGridAll->Rows().size();
    RunNextProgressWindow();
    backend::ClearCalls();
    page->btnSyncSbStateClick();
    EXPECT_EQ(CallsOf("declareOverview.svr", "sbzl.refresh").size(), n);
    // Done counts the rows worked through, failed ones included, so the successes are Done minus
    // Failed.
    EXPECT_EQ(page->LastBatch.Done, static_cast<int>(n));
    // The button has to be usable again after the batch; otherwise a second update would not be
    // possible.
    EXPECT_TRUE(page->btnSyncSbState->Enabled());
    // Whether the demo back end refuses any company is left open here, so the text is checked only
    // if it did. Only its beginning is compared, as details of the failures may follow.
    if (page->LastBatch.Failed > 0) {
        EXPECT_TRUE(rtl::StartsText(rtl::Format("更新申报状态成功%d户，失败%d户。",
                                                {page->LastBatch.Done - page->LastBatch.Failed, page->LastBatch.Failed}),
                                    LastBox()));
    }
    // Nothing failing: nothing shown.
    backend::SetAnswer("declareOverview.svr", "sbzl.refresh", "{}");
    const size_t boxes = BoxTexts().size();
    RunNextProgressWindow();
    page->btnSyncSbStateClick();
    EXPECT_EQ(page->LastBatch.Failed, 0);
    // With no failure the number of boxes stays the same: a complete success is silent in this
    // batch, unlike the one for approved information.
    EXPECT_EQ(BoxTexts().size(), boxes);
}

TEST_F(HomePageTest, FeedbackOfFivePendingCompaniesOfWhichTwoFailReportsFiveThreeAndTwo) {
    Open();
    // Three companies the bureau answers, one it has no answer for yet, one unknown.
    auto all = page->FGridAll->Rows();
    std::vector<std::string> ok;
    std::string busy;
    // Each company is asked directly first. A successful reply with a text in Result means that
    // the bureau has no answer yet, and such a company serves as the first of the two failures;
    // three of the others become the expected successes.
    for (const auto& r : all) {
        const std::string sh = r.Json->S("sh");
        auto probe = frame::Restful()->Get(frame::KestraServiceUrl("taxFeedback.svr"),
                                           {"ssq", "202403", "qylist", R"({"nsrsbh":")" + sh + "\"}"});
        if (probe->Succeeded() && !probe->Data()->S("Result").empty()) busy = sh;
        else if (ok.size() < 3) ok.push_back(sh);
    }
    // These checks stop the test early if the demo data no longer offers the mix it needs, instead
    // of failing later with wrong totals.
    ASSERT_EQ(ok.size(), 3u);
    ASSERT_FALSE(busy.empty()) << "the demo bureau answers every one of 40 companies";
    std::string pending = "[";
    // The two failing companies stand between the good ones, so the batch has to go on after a
    // failure to reach all five.
    for (const std::string& sh : {ok[0], busy, ok[1], std::string("NOSUCHCOMPANY"), ok[2]})
        pending += std::string(pending.size() > 1 ? "," : "") + R"({"nsrsbh":")" + sh + R"(","qymc":"企业)" + sh + "\"}";
    backend::SetAnswer("taxFeedback.svr", "getqylb", pending + "]");
    // The click looks at this count before it asks the back end for anything, as the case with 0
    // at the end shows, so it has to be set along with the list.
    page->SetFeedbackCount(5);
    backend::ClearCalls();
    page->btnGetResponseClick();
    // One call fetches the list of pending companies, and five more ask for one company each.
    EXPECT_EQ(CallsOf("taxFeedback.svr").size(), 6u);
    EXPECT_EQ(page->LastBatch.Done, 5);
    // The busy company and the unknown one fail, which leaves 5 - 2 = 3 for the summary.
    EXPECT_EQ(page->LastBatch.Failed, 2);
    EXPECT_TRUE(rtl::StartsText("本次应获取反馈信息5户。 \r\n 其中：成功获取反馈信息3户, \r\n 获取反馈信息失败2户。", LastBox()))
        << LastBox();
    // Nothing pending: a message and no call.
    page->SetFeedbackCount(0);
    backend::ClearCalls();
    page->btnGetResponseClick();
    EXPECT_TRUE(CallsOf("taxFeedback.svr").empty());
    EXPECT_EQ(LastBox(), "无待获取反馈数据。");
}

TEST_F(HomePageTest, ApprovedInformationEndsInOneSuccessBoxOrTheWarningDialogWithTheFailures) {
    Open();
    // The bureau refuses some companies, the same each time: find them first.
    std::vector<std::string> refused;
    // Names are collected rather than tax numbers, because the warning texts speak of companies by
    // name.
    for (const auto& r : page->FGridAll->Rows())
        if (!frame::Restful()->Get(frame::KestraServiceUrl("approvedInfo.svr"), {"nsrsbh", r.Json->S("sh")})->Succeeded())
            refused.push_back(r.Json->S("qymc"));
    ASSERT_FALSE(refused.empty()) << "the demo bureau accepts every one of 40 companies";

    struct Row {
        const char* name;
        const char* hintShow;  // "individuation"/"LoadHDFailHintShow"
        bool dialog;
    } rows[] = {{"warning dialog", "1", true}, {"warning box", "0", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SysSetting("individuation", "LoadHDFailHintShow", r.hintShow);
        // The progress window comes up before the warning dialog, so its action has to be
        // registered first. The dialog's action is added only when a dialog is expected, since an
        // unused one would remain and fail the check for pending actions.
        RunNextProgressWindow();
        std::string hint1, details;
        int closedHeight = 0, openHeight = 0;
        if (r.dialog)
            vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
                auto* warn = dynamic_cast<Tfrm_LoadHDWarn*>(&f);
                ASSERT_NE(warn, nullptr);
                // The texts are copied out while the dialog is open and compared after the click
                // has returned.
                hint1 = warn->lblHint1->Caption();
                details = warn->mmoDetailHints->Text();
                EXPECT_FALSE(warn->mmoDetailHints->Visible());
                // The height is taken closed, open and closed again: the details button must add
                // exactly the height of the memo and take it away again, so that repeated clicks
                // do not let the dialog grow.
                closedHeight = warn->Height();
                warn->btnDetailHintsClick();
                openHeight = warn->Height();
                EXPECT_TRUE(warn->mmoDetailHints->Visible());
                EXPECT_EQ(warn->btnDetailHints->Caption(), "隐藏详细信息");
                warn->btnDetailHintsClick();
                EXPECT_EQ(warn->Height(), closedHeight);
                // Closing comes last, as it ends the modal dialog and lets the button's click go
                // on.
                warn->sBtnCloseClick();
            });
        const size_t boxes = BoxTexts().size();
        backend::ClearCalls();
        page->btnUpdateHdxxClick();
        // The 40 companies take one call each, and the batch makes one further call to the same
        // service.
        EXPECT_EQ(CallsOf("approvedInfo.svr").size(), 41u);
        EXPECT_EQ(page->LastBatch.Done, 40);
        EXPECT_EQ(page->LastBatch.Failed, static_cast<int>(refused.size()));
        EXPECT_TRUE(page->btnUpdateHdxx->Enabled());
        if (r.dialog) {
            EXPECT_EQ(hint1, "部分企业更新核定信息失败。");
            EXPECT_EQ(openHeight, closedHeight + Tfrm_LoadHDWarn::kMemoHeight);
            // Every refused company needs its own line in the details, not only the first one.
            for (const auto& name : refused) EXPECT_NE(details.find("企业 [" + name + "] 更新核定信息失败。"), std::string::npos);
            // The dialog replaces the message box; the two must not both appear for one batch.
            EXPECT_EQ(BoxTexts().size(), boxes);
        } else {
            EXPECT_TRUE(rtl::StartsText("部分企业更新核定信息失败。\r\n企业 [", LastBox())) << LastBox();
        }
        EXPECT_EQ(vcl::testing::PendingModalActions(), 0);
    }
    // Every company accepted: one information box.
    const auto& first = page->FGridAll->Rows()[0].Json;
    // The same answer now serves every call of the service and names just the first company, so
    // nothing can be refused. Complete success gets a box of its own here.
    backend::SetAnswer("approvedInfo.svr", "",
                       R"([{"nsrsbh":")" + first->S("sh") + R"(","qymc":")" + first->S("qymc") + "\"}]");
    RunNextProgressWindow();
    page->btnUpdateHdxxClick();
    EXPECT_EQ(page->LastBatch.Failed, 0);
    EXPECT_EQ(LastBox(), "更新核定信息成功。");
}

TEST_F(HomePageTest, TheColumnsFollowTheSettingsAndTheArea) {
    // Each row changes at most one thing against the defaults. An empty section with a key means a
    // host parameter, a section means a system setting, and both empty leaves the defaults.
    struct Row {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        const char* column;
        std::string visible;  // "True", "false" or "" (not given: shown)
        std::string display;
    } rows[] = {
        {"defaults", "", "", "", "cszt", "True", "抄税状态"},
        {"defaults, risk warnings off", "", "", "", "fxyj", "false", "风险预警"},
        {"risk warnings on", "individuation", "RiskWarning", "1", "fxyj", "True", "风险预警"},
        {"copy state hidden", "SysConfig", "CSZTVisible", "false", "cszt", "false", "抄税状态"},
        {"statements hidden", "individuation", "CWBBCloumn", "1", "szb1003", "false", "财务报表"},
        {"culture fee hidden", "individuation", "WHSYJSCloumn", "1", "szb1005", "false", "文化事业建设费"},
        {"income tax, other area", "", "", "", "szb1004", "", "企税月季报"},
        {"income tax in 4403", "", "areaCode", "4403", "szb1004", "", "企税季报"},
        {"tax number never shown", "", "", "", "sh", "false", "税号"},
    };
    Open();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // All four settings and the area are emptied before each row, so that a column hidden by
        // one row is not still hidden in the next. Mind the directions: "1" shows the risk
        // warnings, but "1" hides the statements and the culture fee.
        for (auto [section, key] : {std::pair{"individuation", "RiskWarning"}, {"SysConfig", "CSZTVisible"},
                                    {"individuation", "CWBBCloumn"}, {"individuation", "WHSYJSCloumn"}})
            SysSetting(section, key, "");
        modulelib::host::SetStaticParam("areaCode", "");
        if (std::string(r.section).empty() && !std::string(r.key).empty()) modulelib::host::SetStaticParam(r.key, r.value);
        else if (!std::string(r.section).empty()) SysSetting(r.section, r.key, r.value);
        auto fields = frame::SO(page->ColumnsJson())->A("fields");
        ASSERT_TRUE(fields);
        // A hidden column stays in the list with visible set to "false", so the number of columns
        // is ten under every setting.
        ASSERT_EQ(fields->Length(), 10);
        bool found = false;
        for (int i = 0; i < fields->Length(); ++i) {
            auto f = fields->O(i);
            if (f->S("name") != r.column) continue;
            found = true;
            EXPECT_EQ(f->S("visible"), r.visible);
            EXPECT_EQ(f->S("display"), r.display);
        }
        // Without this check a misspelt or missing column would pass, because the loop would then
        // compare nothing.
        EXPECT_TRUE(found);
    }
    modulelib::host::SetStaticParam("areaCode", "");
}

TEST_F(HomePageTest, TheAfterShowCallRunsOnceAndSendsAMissingCompanyToCompanyManagement) {
    struct Row {
        const char* name;
        const char* data;
        size_t execCalls;
        const char* box;  // "" none
    } rows[] = {
        {"missing company", R"({"nsrsbh":"91450100MA5KXXXX01","errcode":"-2","errmsg":""})", 1,
         "该企业在澜图兰申中不存在，请在澜图兰申中添加。"},
        {"refused", R"({"nsrsbh":"","errcode":"-1","errmsg":"当前企业数据异常"})", 0, "当前企业数据异常"},
        {"nothing to do", R"({"nsrsbh":"","errcode":"0","errmsg":""})", 0, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Open();
        // Setting the answer after opening is early enough, since the after-show timer was stopped
        // and the handler first runs below.
        backend::SetAnswer("mainViewAfterShow.svr", "aftershow", r.data);
        const size_t boxes = BoxTexts().size();
        backend::ClearCalls();
        page->tmLumazTimer();
        page->tmLumazTimer();  // once per page
        EXPECT_EQ(CallsOf("mainViewAfterShow.svr").size(), 1u);
        const auto exec = CallsOf("execFuncCode.svr");
        EXPECT_EQ(exec.size(), r.execCalls);
        // B1001-06-04 is the function code under which the page asks for company management.
        if (!exec.empty()) EXPECT_EQ(exec[0].Pair("funcCode"), "B1001-06-04");
        EXPECT_EQ(BoxTexts().size(), boxes + (std::string(r.box).empty() ? 0 : 1));
        if (*r.box) EXPECT_EQ(LastBox(), r.box);
        // The call is made once per page, so every row needs a new one. The old page is deleted
        // here because opening would simply overwrite the pointer.
        delete page;
        page = nullptr;
    }
}

TEST_F(HomePageTest, AnAgencyWithoutCompaniesIsSentToCompanyManagementAndAnAddRequestToo) {
    // The empty company list has to be set before opening, because the start-up step reads it and
    // decides there.
    backend::SetAnswer("taxCompanyInfo.svr", "sh_qymc", "{}");
    Open();
    auto exec = CallsOf("execFuncCode.svr");
    // The record was cleared just before the start-up timer ran, so this single call comes from
    // that step.
    ASSERT_EQ(exec.size(), 1u);
    EXPECT_EQ(exec[0].Pair("funcCode"), "B1001-06-04");
    // The application manager's request to add a company.
    backend::ClearCalls();
    // The request leads to the same function call and the same text as error code -2 of the
    // after-show answer. The type decides; another type is ignored without a message.
    frame::KestraAppManager()->RequestFunction(R"({"type":"ADD-COMPANY","nsrsbh":"91450100MA5KXXXX01"})");
    exec = CallsOf("execFuncCode.svr");
    ASSERT_EQ(exec.size(), 1u);
    EXPECT_EQ(LastBox(), "该企业在澜图兰申中不存在，请在澜图兰申中添加。");
    // Another kind of request does nothing.
    backend::ClearCalls();
    frame::KestraAppManager()->RequestFunction(R"({"type":"OTHER"})");
    EXPECT_TRUE(CallsOf("execFuncCode.svr").empty());
}

TEST_F(HomePageTest, ThePeriodListTakesNoTypingAndTheBatchButtonsEndAtTheDataPanel) {
    Open();
    // The handlers get the key by reference, and setting it to 0 swallows it. Both the key and the
    // character have to be cleared, for either could otherwise change the choice in the list.
    uint16_t key = 'A';
    page->cbbSsq->OnKeyDown(page->cbbSsq, key, 0);
    EXPECT_EQ(key, 0);
    char32_t ch = U'2';
    page->cbbSsq->OnKeyPress(page->cbbSsq, ch);
    EXPECT_EQ(ch, 0u);
    // The layout is checked with and without the statements panel, as the income-tax panel moves
    // into its place when it is hidden.
    for (bool statements : {true, false}) {
        page->pnlcwbb->SetVisible(statements);
        page->LayoutPanels();
        // The three buttons are laid out from the right: the state button ends with the data
        // panel, and each further one ends 8 pixels before its neighbour.
        const int right = page->pnlData->Left() + page->pnlData->Width();
        EXPECT_EQ(page->btnSyncSbState->Left() + page->btnSyncSbState->Width(), right);
        EXPECT_EQ(page->btnGetResponse->Left() + page->btnGetResponse->Width() + 8, page->btnSyncSbState->Left());
        EXPECT_EQ(page->btnUpdateHdxx->Left() + page->btnUpdateHdxx->Width() + 8, page->btnGetResponse->Left());
        // Three panels with two gaps of 16 share the width. With 932 pixels each would get 300,
        // and the income-tax panel would start at 632, or at 316 without the statements. The width
        // stays a third in both cases.
        const int w = (page->pnlData->Width() - 32) / 3;
        EXPECT_EQ(page->pnlzzs->Left(), page->pnlData->Left());
        EXPECT_EQ(page->pnlzzs->Width(), w);
        EXPECT_EQ(page->pnlqysds->Left(), page->pnlData->Left() + (statements ? 2 : 1) * (w + 16));
    }
}

TEST_F(HomePageTest, TheWordUnderTheMouseChoosesWhatAClickDoes) {
    Open();
    controls::TVSTGridViewer* grid = page->FGridAll;
    vt::TVirtualStringTree* tree = grid->Tree();
    QTreeView* view = tree->View();
    ASSERT_TRUE(view && view->model() && view->model()->rowCount() > 0);
    // The cell of the first row is looked up by column name, so the positions stay right when
    // columns move or change their width.
    auto cell = [&](const char* name) { return view->visualRect(view->model()->index(0, grid->Columns().IndexOf(name))); };
    vcl::TCanvas canvas;
    // The words are measured in the tree's own font, so that the width fits the text as it is
    // drawn.
    canvas.Font = tree->Font();
    const int w = canvas.TextWidth("进入");
    const QRect cz = cell("cz");
    const int y = cz.center().y();
    // The order of the rows matters. If a word is 30 pixels wide, the first covers 8 to 38 from
    // the cell's left edge and the second begins at 43. Position 40 hits neither and keeps the
    // kind of the row before, 3.
    struct Row {
        const char* name;
        int x;
        int kind;
    } rows[] = {
        {"进入", cz.left() + 8 + w / 2, 2},
        {"刷新", cz.left() + 13 + w + w / 2, 3},
        {"between the words: unchanged", cz.left() + 10 + w, 3},
        {"进入 again", cz.left() + 9, 2},
        {"company name", cell("qymc").left() + 8, 1},
        {"elsewhere", cell("szb1000").right() - 2, 0},
    };
    for (const auto& r : rows) {
        page->DoVSTMouseMove(r.x, y);
        EXPECT_EQ(page->FHoverKind, r.kind) << r.name;
    }
    // A click on "进入" enters the row's declaration.
    page->DoVSTMouseMove(cz.left() + 8 + w / 2, y);
    backend::ClearCalls();
    page->DoVSTClick();
    const auto exec = CallsOf("execFuncCode.svr");
    ASSERT_EQ(exec.size(), 1u);
    EXPECT_EQ(exec[0].Pair("sh"), grid->Rows()[0].Json->S("sh"));
    // The tree has to accept input again once the declaration has been entered.
    EXPECT_TRUE(tree->Enabled());
    // A click on "刷新" refreshes that company and loads the overview again.
    page->DoVSTMouseMove(cz.left() + 13 + w + w / 2, y);
    backend::ClearCalls();
    page->DoVSTClick();
    EXPECT_EQ(CallsOf("declareOverview.svr", "sbzl.refresh").size(), 1u);
}

TEST_F(HomePageTest, OnlyWebAddressesOfTheSettingsGoToTheShellOrTheWebDialog) {
    Open();
    std::vector<std::vector<std::string>> opened;
    win::ShellLauncher before = win::SetShellLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return true;
    });
    struct Row {
        // The addresses cover a public name and a local one over plain http, which both open, and
        // a file address, a program path, a script and an empty setting, which do not.
        const char* help;
        bool opens;
    } rows[] = {{"https://help.kestra-tax.example/home", true}, {"http://127.0.0.1:8080/help", true},
                {"file:///etc/passwd", false}, {"/usr/bin/xterm", false}, {"javascript:alert(1)", false}, {"", false}};
    for (const auto& r : rows) {
        opened.clear();
        SysSetting("help", "HomePage", r.help);
        page->pnlHelpClick();
        EXPECT_EQ(opened.size(), r.opens ? 1u : 0u) << r.help;
        // The address is the last argument of the launch; a launcher program may stand before it.
        // It must arrive exactly as it was set.
        if (r.opens && !opened.empty()) EXPECT_EQ(opened[0].back(), r.help);
    }
    // The recording launcher refers to the local vector, so the previous one has to be back before
    // the test ends.
    win::SetShellLauncher(before);
    // A risk-warning address that is no web address opens nothing.
    backend::SetAnswer("declareOverview.svr", "fxyj.refresh", R"({"fxyjCommonUrl":"file:///tmp/x","qydjxh":"g1:00","fxyj":"1"})");
    auto row = page->FGridAll->Rows()[0].Json;
    // The remembered address is emptied so that the one from the answer above is used and not one
    // from earlier.
    page->FFxyjUrl.clear();
    page->ShowRiskWarning(row.get());
    EXPECT_EQ(LastBox(), "风险预警地址不正确：file:///tmp/x");
    EXPECT_EQ(vcl::testing::PendingModalActions(), 0);
}

}  // namespace
