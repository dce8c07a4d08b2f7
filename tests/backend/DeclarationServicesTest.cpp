// The back end's declaration services through IRestful over the demo
// companies: the period, the overview by type and filter with its counts, the
// refresh of one company, the risk-warning data, approved information and
// feedback; failures come back as replies.

#include <map>
#include <set>

#include <backend/BackendControl.h>
#include <rtl/Clock.h>
#include <rtl/SysUtils.h>
#include <servicelib/Restful.h>
#include <servicelib/SuperObject.h>

#include "ServiceLibLoader.h"

using namespace servicelib;
using rtl::ComPtr;

namespace {

// Calls the declaration services by address through IRestful and checks their replies against each
// other: overview rows against the statistics, and the list of waiting declarations against what a
// refresh or a feedback settles. The fixture fixes the clock and resets the back end before the
// first request, because the chosen period and the demo data depend on both. Query fetches an
// overview, Stats turns its statistics text into numbers and SA parses a JSON array.
const std::string kOverview = "svrlib://qnportal.kestra/declareOverview.svr";
const std::string kPeriod = "svrlib://qnportal.kestra/taxSbssq.svr";
const std::string kApproved = "svrlib://qnportal.kestra/approvedInfo.svr";
const std::string kFeedback = "svrlib://qnportal.kestra/taxFeedback.svr";
const std::string kExec = "svrlib://qnportal.kestra/execFuncCode.svr";

class DeclarationServicesTest : public svctest::ServiceLibTest {
protected:
    void SetUp() override {
        ServiceLibTest::SetUp();
        // The clock must be set before the first request, since the default period is the month
        // before it: 15 April 2024 gives 202403.
        rtl::SetClock([] { return rtl::EncodeDateTime(2024, 4, 15, 9, 30, 0); });
        backend::Reset();
        backend::Close();
        Link("libkestrabackend.so");
        // The provider named here is the library linked just above, so the two names have to
        // change together.
        WriteConfig(R"({"provider":"libkestrabackend.so","services":[]})");
        rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a back
        // end that did not open.
        ASSERT_TRUE(rest->Get(kPeriod)->Succeeded());  // opens and seeds
    }
    void TearDown() override {
        // The service is let go before the base class tears down and the back end closes, so the
        // fixture holds no reference into either.
        rest.reset();
        ServiceLibTest::TearDown();
        backend::Reset();
        backend::Close();
        rtl::ResetClock();
    }
    // A failed reply is recorded but does not stop the test, and the caller still gets whatever
    // Data() holds.
    ComPtr<ISuperObject> Query(const std::string& period, const std::string& qylx, const std::string& qylist) {
        auto r = rest->Get(kOverview, {"type", "sbzl.query", "sbssq", period, "qylx", qylx, "qylist", qylist});
        EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
        return r->Data();
    }
    // sz -> {zj, ysb, wsb} of a reply's statistics (a JSON text).
    std::map<std::string, std::array<int, 3>> Stats(const ComPtr<ISuperObject>& d) {
        std::map<std::string, std::array<int, 3>> out;
        ComPtr<ISuperArray> a = SA(d->S("statistics"));
        // If the text gives no array the map stays empty, and a lookup with [] then reads {0, 0,
        // 0} instead of throwing.
        for (int i = 0; a && i < a->Length(); ++i) {
            auto o = a->O(i);
            // The counts arrive as text. std::stoi throws on an empty or non-numeric one, which
            // fails the test.
            out[o->S("sz")] = {std::stoi(o->S("zj")), std::stoi(o->S("ysb")), std::stoi(o->S("wsb"))};
        }
        return out;
    }
    ComPtr<ISuperArray> SA(const std::string& text) {
        auto so = Create<ISOService>("svrlib://servicelib/SOService.svr", IID_ISOService);
        return so->SA(text);
    }
    ComPtr<IRestful> rest;
};

TEST_F(DeclarationServicesTest, ThePeriodIsLastMonthUntilAnotherInRangeIsChosen) {
    auto d = rest->Get(kPeriod)->Data();
    EXPECT_EQ(d->S("sbssq"), "202403");
    EXPECT_EQ(d->S("sbssqmc"), "2024年03月");
    EXPECT_EQ(d->S("maxssq"), "202403");
    // With the clock in April 2024 the accepted range runs from 202204 to 202403, so 202203 and
    // 202404 lie just outside it. 202413 has no such month, and the last two are not six digits.
    struct Row {
        const char* value;
        bool ok;
    } rows[] = {{"202401", true}, {"202204", true}, {"202203", false}, {"202404", false},
                {"202413", false}, {"2024-1", false}, {"'; DROP TABLE company; --", false}};
    for (const auto& r : rows) EXPECT_EQ(rest->Get(kPeriod, {"sbssq", r.value})->Succeeded(), r.ok) << r.value;
    // The order of the rows matters: 202204 is the last accepted choice, and the refused ones
    // after it must not replace it.
    EXPECT_EQ(rest->Get(kPeriod)->Data()->S("sbssq"), "202204");
    // The table still holds its companies after the SQL text in the last row.
    EXPECT_EQ(backend::CompanyCount(), 360);
}

TEST_F(DeclarationServicesTest, TheOverviewSplitsByTypeCountsEveryStateAndFiltersAsData) {
    auto all = Query("202403", "all", "");
    auto yb = Query("202403", "YB", "");
    auto xgm = Query("202403", "XGM", "");
    const int n = all->A("details")->Length();
    EXPECT_EQ(n, 360);
    EXPECT_EQ(all->I("total"), 360);
    // The two types have to add up to the unfiltered list.
    EXPECT_EQ(yb->A("details")->Length() + xgm->A("details")->Length(), n);
    EXPECT_GT(yb->A("details")->Length(), 0);
    // Every state the page colours appears, and the rings count what the rows say.
    std::set<std::string> states;
    int declaredVat = 0, dueVat = 0;
    for (int i = 0; i < n; ++i) {
        auto row = all->A("details")->O(i);
        for (const char* k : {"sh", "qymc", "cz", "fxyj", "cszt", "szb1000", "szb1003", "szb1004", "szb1005", "szb1006"})
            EXPECT_TRUE(row->Exists(k)) << k;
        const std::string vat = row->S("szb1000");
        states.insert(vat);
        if (vat != "无需申报") ++dueVat;
        // A declaration counts as declared once it was sent, whether or not feedback or payment
        // followed. Undeclared and failed ones are due but not declared, so they fall into the
        // third count.
        if (vat == "已申报待反馈" || vat == "申报成功未缴款" || vat == "已缴款:green") ++declaredVat;
    }
    for (const char* s : {"未申报:red", "已申报待反馈", "申报成功未缴款", "已缴款:green", "申报失败:red"})
        EXPECT_TRUE(states.count(s)) << s;
    auto st = Stats(all);
    // The indexes follow Stats: 0 is zj, 1 is ysb, 2 is wsb. With 300 due and 200 declared the
    // reply must say 300, 200 and 100.
    EXPECT_EQ(st["ZZS"][0], dueVat);
    EXPECT_EQ(st["ZZS"][1], declaredVat);
    EXPECT_EQ(st["ZZS"][2], dueVat - declaredVat);
    EXPECT_GT(st["CWBB"][0], 0);
    EXPECT_GT(st["QYSDS"][0], 0);
    EXPECT_GT(all->O("others")->I("wfk"), 0);
    // Older periods are mostly done.
    auto old = Stats(Query("202312", "all", ""));
    // This is ysb / zj > 0.8 without a division. With no declarations at all it fails, as 0 > 0 is
    // false.
    EXPECT_GT(old["ZZS"][1] * 10, old["ZZS"][0] * 8);

    const std::string sh = all->A("details")->O(5)->S("sh");
    const std::string name = all->A("details")->O(5)->S("qymc");
    // The number matches in either letter case, while a name may fit several companies. "%", "_"
    // and the quoted condition must be taken as plain characters; read as SQL they would match
    // many rows instead of none.
    struct Row {
        std::string filter;
        int rows;  // -1: at least one
    } filters[] = {{sh, 1}, {rtl::LowerCase(sh), 1}, {name, -1}, {"%", 0}, {"' OR '1'='1", 0}, {"_", 0}};
    for (const auto& f : filters) {
        const int got = Query("202403", "all", f.filter)->A("details")->Length();
        if (f.rows < 0) EXPECT_GE(got, 1) << f.filter;
        else EXPECT_EQ(got, f.rows) << f.filter;
    }
    EXPECT_FALSE(rest->Get(kOverview, {"type", "sbzl.query", "sbssq", "209901", "qylx", "all"})->Succeeded());
    // An unknown type is refused, not treated as "all".
    EXPECT_FALSE(rest->Get(kOverview, {"type", "sbzl.query", "sbssq", "202403", "qylx", "other"})->Succeeded());
}

TEST_F(DeclarationServicesTest, ARefreshAndAFeedbackSettleSentDeclarationsAndBusyBureausSayWhy) {
    auto waiting = SA(rest->Get(kFeedback, {"type", "getqylb", "ssq", "202403", "sbztdm", "2"})->DataText());
    ASSERT_TRUE(waiting);
    const int before = waiting->Length();
    ASSERT_GT(before, 10);
    EXPECT_EQ(Query("202403", "all", "")->O("others")->I("wfk"), before);
    int failed = 0, settled = 0;
    for (int i = 0; i < before; ++i) {
        auto rec = waiting->O(i);
        EXPECT_EQ(rec->S("sbztdm"), "2");
        // Even positions are settled by a refresh with the tax number, odd ones by a feedback with
        // the whole record, so one list exercises both ways.
        auto r = i % 2 ? rest->Get(kFeedback, {"ssq", "202403", "qylist", rec->AsJSon()})
                       : rest->Get(kOverview, {"qylist", rec->S("nsrsbh"), "type", "sbzl.refresh", "sbssq", "202403"});
        // The two report a refusal differently: the refresh fails its reply, the feedback succeeds
        // with a non-empty Result. Data() is read only after Succeeded().
        const bool ok = r->Succeeded() && (i % 2 == 0 || r->Data()->S("Result").empty());
        if (!ok) {
            ++failed;
            EXPECT_FALSE(i % 2 ? r->Data()->S("Result").empty() : r->ErrorText().empty());
        } else {
            ++settled;
            EXPECT_EQ(Query("202403", "all", rec->S("nsrsbh"))->A("details")->O(0)->S("szb1000").find("待反馈"), std::string::npos);
        }
    }
    EXPECT_GT(settled, 0);
    auto after = SA(rest->Get(kFeedback, {"type", "getqylb", "ssq", "202403", "sbztdm", "2"})->DataText());
    // Only the refused ones still wait: 40 waiting with 3 refusals must leave 3.
    EXPECT_EQ(after->Length(), failed);
    EXPECT_FALSE(rest->Get(kOverview, {"qylist", "NOSUCHCOMPANY", "type", "sbzl.refresh", "sbssq", "202403"})->Succeeded());
    EXPECT_FALSE(rest->Get(kFeedback, {"ssq", "202403", "qylist", "not json"})->Succeeded());
}

TEST_F(DeclarationServicesTest, ApprovedInformationListsEveryCompanyAndUpdatesOneAtATime) {
    auto list = SA(rest->Get(kApproved)->DataText());
    ASSERT_EQ(list->Length(), 360);
    int failures = 0;
    for (int i = 0; i < list->Length(); ++i)
        if (!rest->Get(kApproved, {"nsrsbh", list->O(i)->S("nsrsbh")})->Succeeded()) ++failures;
    EXPECT_GT(failures, 0);
    // Some updates are refused by design of the demo data, but fewer than 60 of the 360.
    EXPECT_LT(failures, 60);
    EXPECT_FALSE(rest->Get(kApproved, {"nsrsbh", "X"})->Succeeded());
    // Entering a declaration needs a company of the agency and a period.
    const std::string sh = list->O(0)->S("nsrsbh");
    // This call and the next differ only in the company, so the refusal comes from the unknown
    // number.
    EXPECT_TRUE(rest->Get(kExec, {"sh", sh, "SBSSQ", "202403", "funcCode", "B1001-10"})->Succeeded());
    EXPECT_FALSE(rest->Get(kExec, {"sh", "X", "SBSSQ", "202403", "funcCode", "B1001-10"})->Succeeded());
    // The risk-warning data: the registration number comes enciphered.
    auto risk = rest->Get(kOverview, {"type", "fxyj.refresh", "sh", sh});
    ASSERT_TRUE(risk->Succeeded());
    EXPECT_TRUE(risk->Data()->Exists("fxyjCommonUrl"));
    const std::string djxh = risk->Data()->S("qydjxh");
    // An empty number is accepted; any other must carry the "g1:" prefix, so a plain one fails
    // here.
    EXPECT_TRUE(djxh.empty() || rtl::StartsText("g1:", djxh)) << djxh;
}

}  // namespace
