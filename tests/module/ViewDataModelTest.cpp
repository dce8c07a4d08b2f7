// View records and their serialiser; the main-view object's message list.

#include <gtest/gtest.h>

#include <string>

#include "LocalDataFixture.h"
#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"
#include "frame/ViewDataModel.h"
#include "frame/f_MainViewObject.h"

namespace {

using frame::TObjectSerialize2Json;
using frame::TViewCompanyRptInfo;
using frame::TViewCompanySbInfo;
using frame::TViewDataModels;
using frame::TViewErrorInfo;

class ViewRecords : public kstest::LocalData {};

// The members of a JSON object text, in order.
std::vector<std::string> Members(const std::string& json) {
    auto o = frame::SO(json);
    return o ? o->Names() : std::vector<std::string>{};
}

TEST_F(ViewRecords, ErrorInfoWritesEveryMemberWithTheCodeAsANumber) {
    TViewErrorInfo e;
    e.errcode = 5;
    const std::string json = e.ToJson();
    EXPECT_EQ(Members(json), (std::vector<std::string>{"nsrsbh", "qymc", "sbzldm", "sbzlmc", "errcode", "errinfo", "ssq",
                                                       "rptname"}));
    auto o = frame::SO(json);
    EXPECT_TRUE(o->O("errcode")->IsType(servicelib::TSuperType::stInt));
    EXPECT_EQ(o->I("errcode"), 5);
    EXPECT_TRUE(o->O("qymc")->IsType(servicelib::TSuperType::stString));
}

TEST_F(ViewRecords, KeyMappingRenamesBothWaysAndLeavesTheRest) {
    const struct {
        const char* mapping;
        const char* member;
    } cases[] = {
        {"nsrsbh=taxno", "taxno"},
        {"NSRSBH=taxno", "taxno"},          // names compared without case
        {"qymc=name;nsrsbh=taxno", "taxno"},
        {"nsrsbh=", "nsrsbh"},              // an empty key keeps the name
        {"", "nsrsbh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapping);
        TViewCompanySbInfo a;
        a.nsrsbh = "91450100MA5K000001";
        a.ssq = "202512";
        const std::string json = a.ToJson(c.mapping);
        auto o = frame::SO(json);
        EXPECT_EQ(o->S(c.member), a.nsrsbh);
        EXPECT_EQ(o->S("ssq"), "202512");
        TViewCompanySbInfo b;
        b.FromJson(json, c.mapping);
        EXPECT_EQ(b.nsrsbh, a.nsrsbh);
        EXPECT_EQ(b.ssq, "202512");
    }
}

TEST_F(ViewRecords, TextWithQuotesBackslashesAndControlsStaysValidJson) {
    TViewErrorInfo e;
    e.qymc = "南宁\"青秀\"商贸\\分公司";
    e.errinfo = "第一行\r\n第二行\t完";
    const std::string json = e.ToJson();
    EXPECT_NE(json.find("南宁"), std::string::npos);  // other characters stay UTF-8
    TViewErrorInfo back;
    back.FromJson(json);
    EXPECT_EQ(back.qymc, e.qymc);
    EXPECT_EQ(back.errinfo, e.errinfo);
}

TEST_F(ViewRecords, CollectionsJoinWithCommaAndBlankAndAppendOnlyFromArrays) {
    auto list = TViewDataModels::Of<frame::TViewRptInfo>();
    EXPECT_EQ(list.ToJson(), "[]");
    static_cast<frame::TViewRptInfo*>(list.Add())->rptcode = "A";
    static_cast<frame::TViewRptInfo*>(list.Add())->rptcode = "B";
    EXPECT_EQ(list.ToJson(), "[{\"rptcode\":\"A\",\"rptname\":\"\"}, {\"rptcode\":\"B\",\"rptname\":\"\"}]");

    list.FromJson("{\"rptcode\":\"C\"}");  // not an array
    EXPECT_EQ(list.Count(), 2);
    list.FromJson("[{\"rptcode\":\"C\"},{\"rptcode\":\"D\"},{\"rptname\":\"E\"}]");
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(static_cast<frame::TViewRptInfo*>(list.Items(0))->rptcode, "A");
    EXPECT_EQ(static_cast<frame::TViewRptInfo*>(list.Items(3))->rptcode, "D");
    EXPECT_EQ(static_cast<frame::TViewRptInfo*>(list.Items(4))->rptname, "E");
}

TEST_F(ViewRecords, AMissingMemberClearsTheTextAndBadNumbersBecomeZero) {
    TViewErrorInfo e;
    e.qymc = "旧名称";
    e.errcode = 7;
    e.FromJson("{\"nsrsbh\":\"X\",\"errcode\":\"not a number\"}");
    EXPECT_EQ(e.qymc, "");
    EXPECT_EQ(e.nsrsbh, "X");
    EXPECT_EQ(e.errcode, 0);
    EXPECT_THROW(e.FromJson("{not json"), rtl::Exception);
}

// An object with two collections that both keep the name "Default".
class TTwoLists : public rtl::TPersistent {
    RTL_DECLARE_CLASSINFO(TTwoLists)
public:
    TViewDataModels first = TViewDataModels::Of<frame::TViewSsqInfo>();
    TViewDataModels second = TViewDataModels::Of<frame::TViewSsqInfo>();
    TViewDataModels* firstPtr = &first;
    TViewDataModels* secondPtr = &second;
    std::string title;
};
RTL_IMPLEMENT_CLASSINFO(TTwoLists, rtl::TPersistent) {
    b.Property("title", &TTwoLists::title);
    b.ObjectProperty("first", &TTwoLists::firstPtr);
    b.ObjectProperty("second", &TTwoLists::secondPtr);
}

TEST_F(ViewRecords, CollectionMembersAreNamedAfterTheCollectionNotTheProperty) {
    TTwoLists t;
    static_cast<frame::TViewSsqInfo*>(t.first.Add())->sbssq = "202401";
    static_cast<frame::TViewSsqInfo*>(t.second.Add())->sbssq = "202402";
    const std::string json = TObjectSerialize2Json::ObjectToJson(t, "");
    EXPECT_EQ(Members(json), (std::vector<std::string>{"title", "data_default"}));
    EXPECT_EQ(frame::SO(json)->S("data_default[0].sbssq"), "202402");  // the later one wins

    t.second.Name = "Periods";
    const std::string two = TObjectSerialize2Json::ObjectToJson(t, "");
    EXPECT_EQ(Members(two), (std::vector<std::string>{"title", "data_default", "data_periods"}));
    TTwoLists back;
    TObjectSerialize2Json::JsonToObject(back, two, "");
    ASSERT_EQ(back.first.Count(), 1);
    EXPECT_EQ(static_cast<frame::TViewSsqInfo*>(back.first.Items(0))->sbssq, "202401");
    ASSERT_EQ(back.second.Count(), 1);  // still named "Default": it reads data_default too
    EXPECT_EQ(static_cast<frame::TViewSsqInfo*>(back.second.Items(0))->sbssq, "202401");
}

TEST_F(ViewRecords, AClassWithoutPublishedPropertiesGivesEmptyText) {
    rtl::TPersistent plain;
    EXPECT_EQ(TObjectSerialize2Json::ObjectToJson(plain, ""), "");
}

TEST_F(ViewRecords, AssignCopiesOnlyTheListedFields) {
    TViewCompanyRptInfo src;
    src.nsrsbh = "S";
    src.sbzt_kestra = "K";
    src.rptcode = "R";
    src.rptname = "N";
    src.SFKB = "Y";
    src.sbse = "99";
    src.NeedBdjy = "1";
    src.RptList().Add();
    TViewCompanyRptInfo dst;
    dst.Assign(&src);
    EXPECT_EQ(dst.nsrsbh, "S");
    EXPECT_EQ(dst.rptcode, "R");
    EXPECT_EQ(dst.rptname, "N");
    EXPECT_EQ(dst.SFKB, "Y");
    EXPECT_EQ(dst.sbzt_kestra, "");
    EXPECT_EQ(dst.sbse, "");
    EXPECT_EQ(dst.NeedBdjy, "");
    EXPECT_EQ(dst.RptList().Count(), 0);
    dst.Assign(nullptr);
    EXPECT_EQ(dst.nsrsbh, "S");
    // the report's JSON holds the entry's members too, but not the report list
    EXPECT_EQ(Members(src.ToJson()).size(), 26u);
}

TEST_F(ViewRecords, SplitToListAndTaxPeriod) {
    rtl::TStringList l;
    TObjectSerialize2Json::SplitToList("a=1;B=2;;c", l, ";");
    EXPECT_EQ(l.Count(), 4);
    EXPECT_EQ(l.Values("b"), "2");
    TObjectSerialize2Json::SplitToList("xANDyandz", l, "and");
    EXPECT_EQ(l.Count(), 3);
    TObjectSerialize2Json::SplitToList("a;b", l, "");
    EXPECT_EQ(l.Count(), 1);
    frame::TViewSsqInfo s;
    s.sbssq = "202403";
    EXPECT_EQ(s.Year(), "2024");
    EXPECT_EQ(s.Month(), "03");
}

// ---- the main-view object ----

class MainViewObject : public kstest::LocalData {
protected:
    void TearDown() override {
        frame::FreeMainViewObject();
        kstest::LocalData::TearDown();
    }
};

TEST_F(MainViewObject, KeepsOnlyLevelNineMessagesInARing) {
    auto& o = frame::MainViewObject();
    o.OnLogMessage(frame::kLogInfo, "info", "src");
    o.OnLogMessage(frame::kLogMessage, "第一条", "Home");
    auto list = o.Messages();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Name(0), "0");
    const auto values = list->Values(0);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], "第一条");
    EXPECT_EQ(values[1], "Home");
    EXPECT_EQ(values[2].size(), 19u);  // yyyy-mm-dd hh:nn:ss

    for (int i = 1; i < frame::TMainViewObject::kMessageCapacity + 5; ++i)
        o.OnLogMessage(frame::kLogMessage, "m" + std::to_string(i), "");
    EXPECT_EQ(list->Count(), frame::TMainViewObject::kMessageCapacity);
    EXPECT_EQ(list->Values(0)[0], "m5");  // the oldest went first
    EXPECT_EQ(list->Name(list->Count() - 1), std::to_string(frame::TMainViewObject::kMessageCapacity + 4));
}

TEST_F(MainViewObject, NotifyBeforeShowOnlyUpdatesTheHiddenView) {
    auto view = frame::UIService()->ProgressView();
    view->Hide();
    auto& o = frame::MainViewObject();
    o.NotifyNativeProgress(frame::SO("{\"prompt\":\"读取中\",\"pos\":3}").get());
    EXPECT_FALSE(view->IsShown());
    EXPECT_EQ(view->Prompt(), "读取中");
    o.ShowNativeProgress(frame::SO("{\"show\":true,\"max\":10}").get());
    EXPECT_TRUE(view->IsShown());
    EXPECT_EQ(view->Max(), 10);
    EXPECT_EQ(view->Caption(), "进度");
    o.ShowNativeProgress(frame::SO("{\"show\":false}").get());
    EXPECT_FALSE(view->IsShown());
}

// A logging component that takes listeners.
std::vector<frame::ILogListener*> gListeners;

class QuietDebugger : public rtl::TInterfacedObject, public frame::IDebugger {
public:
    int32_t AddRef() override { return rtl::TInterfacedObject::AddRef(); }
    int32_t Release() override { return rtl::TInterfacedObject::Release(); }
    void Trace(const std::string&, const std::string&, int) override {}
    void FuncEnter(const std::string&, const std::string&) override {}
    void FuncExit(const std::string&, const std::string&) override {}
};

TEST_F(MainViewObject, RegistersWithAComponentThatTakesListenersAndLeavesAtFree) {
    rtl::ComPtr<QuietDebugger> debugger(new QuietDebugger);
    frame::TLogHelperRecord rec;
    rec.Debugger = debugger.get();
    rec.AddListener = [](frame::ILogListener* l) { gListeners.push_back(l); };
    rec.RemoveListener = [](frame::ILogListener* l) { std::erase(gListeners, l); };
    win::WNDCLASS wc;
    wc.payload = &rec;
    wc.lpszClassName = frame::kLogHelperClassName;
    ASSERT_NE(win::RegisterClass(wc), 0);
    frame::ResetLogHelperLookup();

    EXPECT_TRUE(frame::MainViewObject().RegisterLogListener());
    ASSERT_EQ(gListeners.size(), 1u);
    gListeners[0]->OnLogMessage(frame::kLogMessage, "经组件", "");
    EXPECT_EQ(frame::MainViewObject().Messages()->Count(), 1);
    frame::FreeMainViewObject();
    EXPECT_TRUE(gListeners.empty());

    win::UnregisterClass(frame::kLogHelperClassName);
    frame::ResetLogHelperLookup();
    EXPECT_FALSE(frame::MainViewObject().RegisterLogListener());  // no component: nothing registered
}

TEST(LocalVarObject, FreesItsObjectWithTheLastReference) {
    struct Probe {
        bool* freed;
        ~Probe() { *freed = true; }
    };
    bool freed = false;
    {
        rtl::ComPtr<rtl::IInterface> guard;
        Probe* p = frame::LocalVar(new Probe{&freed}, guard);
        EXPECT_EQ(p->freed, &freed);
        auto copy = guard;
        guard.reset();
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed);
}

}  // namespace
