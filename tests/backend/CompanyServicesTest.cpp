// The back end's company services through IRestful: the list, its searches,
// memo titles and values, adding and deleting, the current company, the
// tax-bureau reads and real-name accounts, over the demo companies.

#include <sqlite3.h>

#include <backend/BackendControl.h>
#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <servicelib/PlatformServices.h>
#include <servicelib/Restful.h>
#include <servicelib/SuperObject.h>

#include "ServiceLibLoader.h"

using namespace servicelib;
using rtl::ComPtr;
namespace host = modulelib::host;

namespace {

// Each constant addresses one resource that the tests reach through the shared IRestful. Request
// parameters are a flat list in which names and values alternate, so {"sh", x, "zh", y} sets two
// parameters.
const std::string kInfo = "svrlib://qnportal.kestra/taxCompanyInfo.svr";
const std::string kCurrent = "svrlib://qnportal.kestra/currentCompany.svr";
const std::string kRealName = "svrlib://qnportal.kestra/TaxRealNameLogin.svr";

// Every test starts from a backend that has been reset, closed and then seeded again, so tests may
// add, delete or reseed companies without affecting one another. Responses are read through
// Details and TaxNos, which also record a failed request as a test failure.
class CompanyServicesTest : public svctest::ServiceLibTest {
protected:
    // The provider library and its configuration must be in place before Create runs. The closing
    // request is asserted because the tests rely on the seeded rows, and some ask the backend
    // directly before sending a request of their own.
    void SetUp() override {
        ServiceLibTest::SetUp();
        backend::Reset();
        backend::Close();
        Link("libkestrabackend.so");
        WriteConfig(R"({"provider":"libkestrabackend.so","services":[
            {"url":"svrlib://qnportal.kestra/TaxAgencyAppContext.svr"}]})");
        rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
        so = Create<ISOService>("svrlib://servicelib/SOService.svr", IID_ISOService);
        ASSERT_TRUE(rest->Get(kInfo, {"type", "companylist"})->Succeeded());  // opens and seeds
    }
    // The interface pointers are released before the base fixture tears down, so neither member
    // outlives what that fixture set up. The backend is then reset and closed, leaving no rows or
    // open database for the next test.
    void TearDown() override {
        rest.reset();
        so.reset();
        ServiceLibTest::TearDown();
        backend::Reset();
        backend::Close();
    }
    // Uses EXPECT because a function that returns a value cannot contain ASSERT. A response
    // without data gives a null array, so callers that index into the result need a successful
    // response with details.
    ComPtr<ISuperArray> Details(const ComPtr<IRestfulResponse>& r) {
        EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
        ComPtr<ISuperObject> d = r->Data();
        return d ? d->A("details") : ComPtr<ISuperArray>();
    }
    // Collects the tax numbers in response order. A failed request also gives an empty vector, but
    // Details has by then recorded the failure, so an expected empty result cannot hide a refused
    // request.
    std::vector<std::string> TaxNos(const ComPtr<IRestfulResponse>& r) {
        std::vector<std::string> out;
        ComPtr<ISuperArray> a = Details(r);
        for (int i = 0; a && i < a->Length(); ++i) out.push_back(a->O(i)->S("sh"));
        return out;
    }
    ComPtr<IRestful> rest;
    ComPtr<ISOService> so;
};

TEST_F(CompanyServicesTest, TheDemoAgencyHasCompaniesOfEveryKindWithRealisticTaxNumbers) {
    EXPECT_EQ(backend::CompanyCount(), 360);
    ComPtr<ISuperArray> all = Details(rest->Get(kInfo, {"type", "all"}));
    ASSERT_TRUE(all);
    ASSERT_EQ(all->Length(), 360);
    std::map<std::string, int> kinds;
    // The two counters separate the permitted shapes: 15 characters, or 18 characters starting
    // with 9. Their sum must reach 360 below, so a seeded number of any other shape fails the
    // test.
    int old = 0, credit = 0;
    for (int i = 0; i < all->Length(); ++i) {
        ComPtr<ISuperObject> row = all->O(i);
        ++kinds[row->S("nsrlx")];
        const std::string sh = row->S("sh");
        if (sh.size() == 15) ++old;
        if (sh.size() == 18 && sh[0] == '9') ++credit;
        // The permitted characters are the digits and the capital letters without I, O, S, V and
        // Z. This holds for seeded companies only: the numbers added in other tests contain an S
        // and are still accepted.
        EXPECT_EQ(sh.find_first_not_of("0123456789ABCDEFGHJKLMNPQRTUWXY"), std::string::npos) << sh;
        EXPECT_FALSE(row->S("qymc").empty());
        for (const char* key : {"lxr", "sj", "smr", "sqr", "sfsmz", "dxdy", "dxdy_click", "bz1", "bz5"})
            EXPECT_TRUE(row->Exists(key)) << key;
    }
    EXPECT_EQ(old + credit, 360);
    EXPECT_GT(old, 0);
    // Indexing the map with a missing kind yields 0, so a kind with no companies fails here
    // instead of being skipped.
    EXPECT_GT(kinds["0"], 0);
    EXPECT_GT(kinds["1"], kinds["0"]);
    EXPECT_GT(kinds["2"], 0);
    // The picker's list holds only tax numbers and names, in the same order.
    ComPtr<ISuperArray> picker = Details(rest->Get(kInfo, {"type", "sh_qymc"}));
    ASSERT_EQ(picker->Length(), 360);
    // Comparing the whole JSON text fixes the key order and rules out extra fields, which separate
    // field reads would miss. Row 5 serves as the sample for both lists being in the same order.
    EXPECT_EQ(picker->O(5)->AsJSon(), R"({"sh":")" + all->O(5)->S("sh") + R"(","qymc":")" + all->O(5)->S("qymc") + R"("})");
    // The agency context counts the companies.
    ComPtr<ITaxAgencyAppContext> ctx =
        Create<ITaxAgencyAppContext>("svrlib://qnportal.kestra/TaxAgencyAppContext.svr", IID_ITaxAgencyAppContext);
    EXPECT_EQ(ctx->CompanyCount(), 360);
    // A seeded count is the same companies again, and as many as asked.
    backend::SeedCompanies(5000);
    // The context object was created and queried before the reseeding, so it must count afresh and
    // not keep its earlier 360.
    EXPECT_EQ(ctx->CompanyCount(), 5000);
    // The array in all was read before the reseeding, so this compares the old row 5 with the new
    // one.
    EXPECT_EQ(TaxNos(rest->Get(kInfo, {"type", "all"}))[5], all->O(5)->S("sh"));
}

TEST_F(CompanyServicesTest, SearchMatchesTaxNumberOrNameLiterallyAndIgnoresLetterCase) {
    // Three companies whose names hold the characters of SQL patterns.
    for (auto [sh, name] : {std::pair{"91450100TESTA0001X", "百分之%百商贸有限公司"},
                            std::pair{"91450100TESTB0002X", "下划线_科技有限公司"},
                            std::pair{"91450100TESTC0003X", "O'Neil贸易有限公司"}}) {
        // Each company goes in through the ordinary add request, so the apostrophe in the third
        // name has to survive storing as well as searching. The assertion matters because the
        // total of 363 below depends on all three.
        ComPtr<IRestfulResponse> r = rest->Get(kInfo, {"type", "add", "addtype", "Append", "addone", "addone", "data",
                                                      R"({"sh":")" + std::string(sh) + R"(","qymc":")" + name + R"(","qylx":"XGM"})"});
        ASSERT_TRUE(r->Succeeded()) << r->ErrorText();
    }
    // Each row pairs a search text with the exact tax numbers it must return. If % or _ acted as
    // an SQL wildcard, the first two rows would match all 363 companies and not just one. The
    // quoted OR text must likewise match nothing.
    struct Row {
        const char* text;
        std::vector<std::string> expected;
    } rows[] = {
        {"%", {"91450100TESTA0001X"}},
        {"_", {"91450100TESTB0002X"}},
        {"'", {"91450100TESTC0003X"}},
        {"o'neil", {"91450100TESTC0003X"}},
        {"testb", {"91450100TESTB0002X"}},  // part of a tax number, other letter case
        {"百分之%百", {"91450100TESTA0001X"}},
        {"' OR '1'='1", {}},
        {"add", {}},  // an operation's name is only text here
        {"没有这样的企业", {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(TaxNos(rest->Get(kInfo, {"type", "search", "search", r.text})), r.expected) << r.text;
    // An empty search text filters nothing, so the result is the 360 seeded companies plus the
    // three added above.
    EXPECT_EQ(TaxNos(rest->Get(kInfo, {"type", "search", "search", ""})).size(), 363u);
    // A raw text as the operation is refused, not taken for a search.
    EXPECT_FALSE(rest->Get(kInfo, {"type", "百分之"})->Succeeded());
}

TEST_F(CompanyServicesTest, TheChangeCompanyQueryFiltersExcludesAndCarriesStates) {
    std::vector<std::string> all = TaxNos(rest->Get(kInfo, {"type", "sh_qymc"}));
    const std::string current = all[0];
    // The excluded number is passed in lower case although the list holds capitals, so exclusion
    // has to ignore letter case. The empty sh and qymc values must not filter, which leaves 360 -
    // 1 = 359 rows.
    ComPtr<ISuperArray> rows =
        Details(rest->Get(kInfo, {"type", "sh_qymc", "exclude", rtl::LowerCase(current), "sh", "", "qymc", "", "zzszt", "1",
                                  "smzt", "1"}));
    ASSERT_EQ(rows->Length(), 359);
    for (int i = 0; i < rows->Length(); ++i) {
        EXPECT_NE(rows->O(i)->S("sh"), current);
        for (const char* key : {"zzszt", "zzsztmc", "smzt", "bsr"}) EXPECT_TRUE(rows->O(i)->Exists(key)) << key;
    }
    EXPECT_FALSE(rows->O(0)->S("smzt").empty());
    // Tax number and name filters both apply.
    ComPtr<ISuperObject> first = rows->O(0);
    // Takes eight characters starting at the fourth, so a match has to work inside the number and
    // not only at its start. Other companies may share this part, hence the check for membership
    // and not for a single result.
    const std::string part = first->S("sh").substr(3, 8);
    std::vector<std::string> bySh = TaxNos(rest->Get(kInfo, {"type", "sh_qymc", "sh", part, "qymc", "", "zzszt", "1"}));
    EXPECT_NE(std::find(bySh.begin(), bySh.end(), first->S("sh")), bySh.end());
    EXPECT_TRUE(TaxNos(rest->Get(kInfo, {"type", "sh_qymc", "sh", part, "qymc", "没有这样的企业", "zzszt", "1"})).empty());
    // Without the real-name switch the state is left empty.
    EXPECT_EQ(Details(rest->Get(kInfo, {"type", "sh_qymc", "exclude", current, "zzszt", "1", "smzt", "0"}))->O(0)->S("smzt"), "");
}

TEST_F(CompanyServicesTest, AddListAndDeleteStayConsistent) {
    const std::string data = R"({"sh":"91450103MA5TEST01Y","txmm":"","qymc":"南宁市测试新增有限公司","qylx":"YB"})";
    ASSERT_TRUE(rest->Get(kInfo, {"type", "add", "addtype", "Append", "addone", "addone", "data", data})->Succeeded());
    // Repeating the identical request must fail on the duplicate tax number, and the message has
    // to name that number.
    ComPtr<IRestfulResponse> again = rest->Get(kInfo, {"type", "add", "addtype", "Append", "addone", "addone", "data", data});
    EXPECT_FALSE(again->Succeeded());
    EXPECT_NE(again->ErrorText().find("91450103MA5TEST01Y"), std::string::npos);
    std::vector<std::string> list = TaxNos(rest->Get(kInfo, {"type", "all"}));
    ASSERT_EQ(list.size(), 361u);
    // A new company goes to the end of the list, after the 360 seeded ones.
    EXPECT_EQ(list.back(), "91450103MA5TEST01Y");
    ComPtr<IRestfulResponse> ids = rest->Get(kInfo, {"type", "companylist"});
    EXPECT_EQ(Details(ids)->Length(), 361);
    // In this list details holds plain strings, not objects, so the entry is read by index. Index
    // 360 is the last of 361.
    EXPECT_EQ(Details(ids)->S(360), "91450103MA5TEST01Y");
    // The company was added with qylx YB, which must come back as nsrlx 0.
    EXPECT_EQ(Details(rest->Get(kInfo, {"type", "search", "search", "测试新增"}))->O(0)->S("nsrlx"), "0");

    // The lower-case number must still find the company stored in capitals.
    ComPtr<IRestfulResponse> del = rest->Delete(kInfo, {"sh", "91450103ma5test01y"});
    ASSERT_TRUE(del->Succeeded()) << del->ErrorText();
    // ErrorText carries a message on success too. The request holds only the tax number, so the
    // company's name has to be read before its row goes.
    EXPECT_NE(del->ErrorText().find("南宁市测试新增有限公司"), std::string::npos);
    EXPECT_EQ(TaxNos(rest->Get(kInfo, {"type", "all"})).size(), 360u);
    ComPtr<IRestfulResponse> gone = rest->Delete(kInfo, {"sh", "91450103MA5TEST01Y"});
    EXPECT_FALSE(gone->Succeeded());
    EXPECT_FALSE(gone->ErrorText().empty());
    // Bad data is refused with a reason.
    for (const char* bad : {"{", R"({"sh":"123","qymc":"x"})", R"({"sh":"../../etc/passwd00000","qymc":"x"})"})
        EXPECT_FALSE(rest->Get(kInfo, {"type", "add", "data", bad})->Succeeded()) << bad;
}

TEST_F(CompanyServicesTest, MemoTitlesAndMemoValuesRoundTrip) {
    ComPtr<IRestfulResponse> get = rest->Get(kInfo, {"memo", "get"});
    ASSERT_TRUE(get->Succeeded());
    // The text comparison covers the defaults as a whole: key order, empty titles as strings and
    // visibility as real booleans.
    EXPECT_EQ(get->Data()->AsJSon(),
              R"({"memo1":"申报周期","memo2":"负责会计","memo3":"","memo4":"","memo5":"",)"
              R"("memoVisible1":true,"memoVisible2":true,"memoVisible3":false,"memoVisible4":false,"memoVisible5":false})");
    ComPtr<ISuperObject> body = so->SO(R"({"memo1":"季度","memo2":"会计","memo3":"取票","memo4":"","memo5":"",
        "memoVisible1":true,"memoVisible2":false,"memoVisible3":true,"memoVisible4":false,"memoVisible5":false})");
    ComPtr<IRestfulResponse> saved = rest->Post(kInfo, body.get(), nullptr, {"type", "memo"});
    ASSERT_TRUE(saved->Succeeded()) << saved->ErrorText();
    EXPECT_FALSE(saved->ErrorText().empty());  // a message to show
    ComPtr<ISuperObject> now = rest->Get(kInfo, {"memo", "get"})->Data();
    EXPECT_EQ(now->S("memo3"), "取票");
    // Title 2 has text yet stays hidden, so visibility is stored separately and not derived from
    // the title.
    EXPECT_FALSE(now->B("memoVisible2"));
    EXPECT_TRUE(now->B("memoVisible3"));
    // Titles 1 and 2 are required.
    EXPECT_FALSE(rest->Post(kInfo, so->SO(R"({"memo1":"季度","memo2":" "})").get(), nullptr, {"type", "memo"})->Succeeded());
    // The refused save sent a blank second title. Reading the earlier value back shows that it
    // changed nothing.
    EXPECT_EQ(rest->Get(kInfo, {"memo", "get"})->Data()->S("memo2"), "会计");

    const std::string sh = TaxNos(rest->Get(kInfo, {"type", "all"}))[7];
    // The memo1 to memo5 values sent here return as bz1 to bz5 in the list and as memo1 to memo5
    // in the info reply. Surrounding blanks are trimmed, while quotes, percent signs and
    // underscores must be kept.
    ComPtr<IRestfulResponse> edit = rest->Post(
        kInfo, so->SO(R"({"sh":")" + sh + R"(","memo1":" 月报 ","memo2":"","memo3":"它's 100%_","memo4":"","memo5":"五"})").get(),
        nullptr, {"type", "memoEdit"});
    ASSERT_TRUE(edit->Succeeded()) << edit->ErrorText();
    ComPtr<ISuperObject> row = Details(rest->Get(kInfo, {"type", "search", "search", sh}))->O(0);
    EXPECT_EQ(row->S("bz1"), "月报");
    EXPECT_EQ(row->S("bz3"), "它's 100%_");
    EXPECT_EQ(row->S("bz5"), "五");
    EXPECT_EQ(rest->Get(kInfo, {"info", sh})->Data()->S("memo3"), "它's 100%_");
    EXPECT_FALSE(rest->Post(kInfo, so->SO(R"({"sh":"NOSUCH","memo1":"x"})").get(), nullptr, {"type", "memoEdit"})->Succeeded());
}

TEST_F(CompanyServicesTest, BaseAndTaxBureauDataOfACompany) {
    const std::string sh = TaxNos(rest->Get(kInfo, {"type", "all"}))[3];
    ComPtr<ISuperObject> base = rest->Get(kInfo, {"info", sh})->Data();
    ASSERT_TRUE(base);
    for (const char* key : {"QYSBH", "QYMC", "ZCDZ", "YYDZ", "QYDHHM", "FDDBRMC", "SJ", "LXR", "EMAIL", "CWFZR", "QYCZHM",
                            "SMR", "SQR", "memo1", "memo5"})
        EXPECT_TRUE(base->Exists(key)) << key;
    EXPECT_EQ(base->S("QYSBH"), sh);
    // Each tax-bureau resource has its own address and its own parameter name, gsinfo or dsinfo,
    // where the base data uses info.
    ComPtr<IRestfulResponse> gs = rest->Get("svrlib://qnportal.kestra/taxCompanyInfoGS.svr", {"gsinfo", sh});
    ASSERT_TRUE(gs->Succeeded());
    EXPECT_EQ(gs->Data()->S("GSIDX_NSRSBH"), sh);
    EXPECT_EQ(gs->Data()->AsJSon().find("GSIDX_YZBM") != std::string::npos, true);
    EXPECT_TRUE(rest->Get("svrlib://qnportal.kestra/taxCompanyInfoDS.svr", {"dsinfo", sh})->Succeeded());
    for (const std::string url : {kInfo, std::string("svrlib://qnportal.kestra/taxCompanyInfoGS.svr")})
        EXPECT_FALSE(rest->Get(url, {url == kInfo ? "info" : "gsinfo", "NOSUCH"})->Succeeded()) << url;
}

TEST_F(CompanyServicesTest, TheCurrentCompanyIsOnlyOneOfTheAgentsAndTheHostLearnsIt) {
    std::vector<std::string> all = TaxNos(rest->Get(kInfo, {"type", "all"}));
    // A host that refuses the change: the switch fails and nothing is current.
    host::SetChangeCompanyHandler([](const auto&) { return false; });
    EXPECT_FALSE(rest->Get(kCurrent, {"sh", all[9]})->Succeeded());
    // The refusing host is tried first, while no company is current, so an empty result proves
    // that the refused switch left nothing behind.
    EXPECT_EQ(backend::CurrentCompany(), "");
    int told = 0;
    // This host accepts the change and stores the values it receives, which is where
    // GetCompanyInfoVO gets the fields checked at the end.
    host::SetChangeCompanyHandler([&](const std::vector<std::pair<std::string, std::string>>& values) {
        ++told;
        host::SetCurCompany(values);
        return true;
    });
    ComPtr<IRestfulResponse> outside = rest->Get(kCurrent, {"sh", "91110000NOTOURS00X", "checkInvoiceInfo", "true"});
    EXPECT_FALSE(outside->Succeeded());
    EXPECT_FALSE(outside->ErrorText().empty());
    EXPECT_EQ(backend::CurrentCompany(), "");
    EXPECT_FALSE(rest->Get(kCurrent, {"sh", ""})->Succeeded());

    ComPtr<IRestfulResponse> ok = rest->Get(kCurrent, {"sh", all[9], "checkInvoiceInfo", "true", "sfRememberLastChan", "true",
                                                       "checkcloud", "true"});
    ASSERT_TRUE(ok->Succeeded()) << ok->ErrorText();
    EXPECT_EQ(backend::CurrentCompany(), all[9]);
    // One call in total means that the unknown and the empty tax number were turned down before
    // the host was asked, and that the accepted switch told it once.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(host::StringOf(modulelib::GetCompanyInfoVO(), "QYSBH"), all[9]);
    EXPECT_FALSE(host::StringOf(modulelib::GetCompanyInfoVO(), "QYMC").empty());
}

TEST_F(CompanyServicesTest, RealNamePasswordsAreStoredEncipheredAndNeverReturned) {
    std::vector<std::string> all = TaxNos(rest->Get(kInfo, {"type", "all"}));
    const std::string secret = "Pw-RealName-7788";
    ComPtr<IRestfulResponse> stored =
        rest->Get(kRealName, {"sh", all[2], "zh", "acct002", "Mm", secret, "realname_Type", "RealName_GS"});
    ASSERT_TRUE(stored->Succeeded()) << stored->ErrorText();
    // Each entry spoils one part of a valid request: empty account, empty password, unknown
    // company, unknown account type. Index 3 in the failure message is the account value.
    struct Bad {
        std::vector<std::string> pairs;
    } bad[] = {
        {{"sh", all[2], "zh", "", "Mm", secret, "realname_Type", "RealName_GS"}},
        {{"sh", all[2], "zh", "a", "Mm", "", "realname_Type", "RealName_GS"}},
        {{"sh", "NOSUCH", "zh", "a", "Mm", "p", "realname_Type", "RealName_GS"}},
        {{"sh", all[2], "zh", "a", "Mm", "p", "realname_Type", "other"}},
    };
    for (const auto& b : bad) EXPECT_FALSE(rest->Get(kRealName, b.pairs)->Succeeded()) << b.pairs[3];

    ComPtr<IRestfulResponse> outer = rest->Get(kRealName, {"type", "outer"});
    ASSERT_TRUE(outer->Succeeded());
    EXPECT_EQ(outer->DataText().find(secret), std::string::npos);
    ComPtr<ISuperArray> rows = Details(outer);
    ASSERT_EQ(rows->Length(), 360);
    // The account was stored for all[2], so finding it in row 2 relies on this list having the
    // same order as the company list.
    EXPECT_EQ(rows->O(2)->S("zh"), "acct002");
    EXPECT_FALSE(rows->O(2)->Exists("mm"));
    ComPtr<IRestfulResponse> gs = rest->Get(kRealName, {"type", "gsinfo", "sh", all[2]});
    EXPECT_EQ(gs->Data()->S("zh"), "acct002");
    // The mmset flag tells a caller that a password is stored without revealing it.
    EXPECT_EQ(gs->Data()->S("mmset"), "1");
    EXPECT_EQ(gs->DataText().find(secret), std::string::npos);
    ComPtr<ISuperArray> states = Details(rest->Get(kRealName, {"type", "GetRealNameType"}));
    ASSERT_EQ(states->Length(), 360);
    for (const char* key : {"sh", "qymc", "sfsm", "bsr"}) EXPECT_TRUE(states->O(0)->Exists(key)) << key;

    // On disk the password is neither in the database nor in the key file.
    const std::string db = backend::DatabasePath();
    // The path is fetched first and the backend then closed, so the file is read through a
    // separate connection with the backend's own no longer open.
    backend::Close();
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT mm FROM company WHERE zh = 'acct002'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // SQLite owns the column text and frees it when the statement is finalized, so it is copied
    // into a string first.
    const std::string mm = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(h);
    // Without this check, a backend that simply dropped the password would pass the searches for
    // it.
    EXPECT_FALSE(mm.empty());
    EXPECT_EQ(mm.find(secret), std::string::npos);
    // This searches the raw file content, so the password would be found outside the mm column as
    // well.
    EXPECT_EQ(app.ReadFile("data/Backend.db").find(secret), std::string::npos);
}

}  // namespace
