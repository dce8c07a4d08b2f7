// The demo back end reached through IRestful of a libServiceLib.so loaded by
// path, with the configuration naming the provider library.

#include <fstream>

#include <sqlite3.h>

#include <backend/BackendControl.h>
#include <modulelib/ModuleLib.h>
#include <servicelib/Restful.h>

#include "ServiceLibLoader.h"

using namespace servicelib;
using rtl::ComPtr;
namespace host = modulelib::host;

namespace {

const std::string kApp = "svrlib://qnportal.kestra/KestraApp.svr";
const std::string kAgency = "svrlib://qnportal.kestra/agencyInfo.svr";

class BackendTest : public svctest::ServiceLibTest {
protected:
    void SetUp() override {
        ServiceLibTest::SetUp();
        backend::Reset();
        backend::Close();
        Link("libkestrabackend.so");
        WriteConfig(config);
        rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
        ASSERT_TRUE(rest);
    }
    void TearDown() override {
        rest.reset();
        ServiceLibTest::TearDown();
        backend::Reset();
        backend::Close();
    }
    // A fresh factory and domains, as after the module's unload and a new load.
    void Restart() {
        rest.reset();
        kestra.reset();
        platform.reset();
        domains.reset();
        factory.reset();
        freeProc();
        factory = rtl::ComPtr<IServiceFactory>(factoryProc());
        domains = factory->GetDomains();
        platform = domains->AddDomain("qnportal", app.Path());
        kestra = platform->AddDomain("kestra", kestraDir);
    }
    std::string config = R"({"provider":"libkestrabackend.so"})";
    ComPtr<IRestful> rest;
};

TEST_F(BackendTest, TheApplicationBackEndAnswersItsWholeLifeCycle) {
    struct Step {
        const char* verb;
        TNameValues pairs;
    } steps[] = {
        {"GET", {"type", "0"}},
        {"GET", {"type", "1", "HasNativeSplash", "1"}},
        {"NOTIFY", {"type", "reloadMainView"}},
        {"NOTIFY", {"type", "exit"}},
        {"DELETE", {}},
    };
    for (const auto& s : steps) {
        std::string verb = s.verb;
        ComPtr<IRestfulResponse> r = verb == "GET"      ? rest->Get(kApp, s.pairs)
                                     : verb == "NOTIFY" ? rest->Notify(kApp, s.pairs)
                                                        : rest->Delete(kApp, s.pairs);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->Succeeded()) << verb << ": " << r->ErrorText();
    }
    auto calls = backend::CallsTo("KestraApp.svr");
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1].verb, "GET");
    EXPECT_EQ(calls[1].url, kApp);
    EXPECT_EQ(calls[1].pairs, (std::vector<std::string>{"type", "1", "HasNativeSplash", "1"}));
    EXPECT_EQ(calls[3].verb, "NOTIFY");
    EXPECT_EQ(calls[3].Pair("type"), "exit");
    EXPECT_EQ(calls[4].verb, "DELETE");
    EXPECT_TRUE(calls[4].pairs.empty());
    // The database was made and seeded on first use.
    EXPECT_EQ(backend::DatabasePath(), app.Path() + "data/Backend.db");
    EXPECT_TRUE(app.Exists("data/Backend.db"));

    ComPtr<IRestfulResponse> bad = rest->Notify(kApp, {"type", "unknown"});
    EXPECT_FALSE(bad->Succeeded());
    EXPECT_FALSE(bad->ErrorText().empty());
}

// The database keeps a write-ahead log while the back end runs (no full
// journal flush per start and stop); a clean stop puts everything into the
// database file and empties the log, so the file alone holds the data.
TEST_F(BackendTest, WritesGoThroughALogThatACleanStopFoldsIn) {
    ASSERT_TRUE(rest->Get(kApp, {"type", "0"})->Succeeded());
    ASSERT_TRUE(rest->Delete(kApp, {})->Succeeded());
    EXPECT_TRUE(app.Exists("data/Backend.db-wal")) << "no write-ahead log while running";
    const int companies = backend::CompanyCount();
    backend::SeedCompanies(companies + 3);
    backend::Close();
    EXPECT_TRUE(!app.Exists("data/Backend.db-wal") || app.ReadFile("data/Backend.db-wal").empty());
    const std::string file = app.ReadFile("data/Backend.db");
    EXPECT_EQ(file.substr(0, 16), std::string("SQLite format 3\0", 16));
    // WAL mode is recorded in the file's header (read and write versions 2).
    EXPECT_EQ(file[18], 2);
    EXPECT_EQ(file[19], 2);
    // Everything is there when the file is opened again.
    Restart();
    rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
    ASSERT_TRUE(rest->Get(kApp, {"type", "0"})->Succeeded());
    EXPECT_EQ(backend::CompanyCount(), companies + 3);
}

// The tables of a database file and its user version, read beside the back end.
struct TFileSchema {
    std::vector<std::string> Tables;
    std::string Version;
};
TFileSchema ReadSchema(const std::string& file, const char* change = nullptr) {
    TFileSchema out;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &h), SQLITE_OK);
    if (change) EXPECT_EQ(sqlite3_exec(h, change, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    for (const char* sql : {"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", "PRAGMA user_version"}) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (sql[0] == 'S') out.Tables.push_back(v);
            else out.Version = v;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

// A file made by an older build (no version, tables missing) or by a build
// with other tables (another version) gets the tables it lacks at its next
// open and keeps its data; an unchanged file opens as it is.
TEST_F(BackendTest, ADatabaseOfAnotherBuildGetsTheTablesItLacksAndKeepsItsData) {
    ASSERT_TRUE(rest->Get(kApp, {"type", "0"})->Succeeded());
    backend::SeedCompanies(7);
    backend::Close();
    const std::string file = app.Path() + "data/Backend.db";
    const TFileSchema made = ReadSchema(file);
    ASSERT_NE(made.Version, "0");
    for (const char* old : {"0", "12345"}) {
        const std::string change = std::string("DROP TABLE declare_state; DROP TABLE local_backup; PRAGMA user_version = ") + old;
        ASSERT_LT(ReadSchema(file, change.c_str()).Tables.size(), made.Tables.size());
        Restart();
        rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
        ASSERT_TRUE(rest->Get(kApp, {"type", "0"})->Succeeded()) << old;
        EXPECT_EQ(backend::CompanyCount(), 7) << old;
        backend::Close();
        const TFileSchema opened = ReadSchema(file);
        EXPECT_EQ(opened.Tables, made.Tables) << old;
        EXPECT_EQ(opened.Version, made.Version) << old;
    }
    Restart();
    rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
    ASSERT_TRUE(rest->Get(kApp, {"type", "0"})->Succeeded());
    EXPECT_EQ(backend::CompanyCount(), 7);
}

TEST_F(BackendTest, TheMainViewStartCallsTheNativeHandlersTheModuleRegistered) {
    std::vector<std::string> flagsSeen, ran;
    rest->SetNativeHandlerCallback([&](ISuperObject* flags, INativeHandlerRegistry* reg) {
        flagsSeen.push_back(flags->AsJSon());
        if (flags->S("HasNativeSplash") == "1") {
            reg->RegisterHandler("ShowSplash", [&](ISuperObject* p) { ran.push_back("ShowSplash:" + p->S("prompt")); });
            reg->RegisterHandler("ResumeSplash", [&](ISuperObject*) { ran.push_back("ResumeSplash"); });
            reg->RegisterHandler("StopSplash", [&](ISuperObject*) { ran.push_back("StopSplash"); });
        }
        reg->RegisterHandler("ApplicationProcessMessages", [&](ISuperObject*) { ran.push_back("Pump"); });
    });
    ASSERT_TRUE(rest->Get(kApp, {"type", "0"})->Succeeded());
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(rest->Get(kApp, {"type", "1", "HasNativeSplash", "1"})->Succeeded());
    ASSERT_EQ(flagsSeen.size(), 2u);
    EXPECT_EQ(flagsSeen[1], R"({"HasNativeSplash":"1"})");
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0].rfind("ShowSplash:", 0), 0u);
    EXPECT_GT(ran[0].size(), std::string("ShowSplash:").size());  // with a prompt text
    EXPECT_EQ(ran[1], "Pump");
    EXPECT_EQ(ran[2], "StopSplash");

    // A handler that throws does not break the call; an unregistered one is skipped.
    backend::ClearCalls();
    rest->SetNativeHandlerCallback([](ISuperObject*, INativeHandlerRegistry* reg) {
        reg->RegisterHandler("ShowSplash", [](ISuperObject*) { throw std::runtime_error("boom"); });
    });
    EXPECT_TRUE(rest->Get(kApp, {"type", "1", "HasNativeSplash", "1", "HasNativeProgress", "1"})->Succeeded());
    auto natives = backend::NativeCalls();
    ASSERT_FALSE(natives.empty());
    EXPECT_EQ(natives.front().name, "ShowSplash");
    EXPECT_EQ(natives.front().result, -1);
    for (size_t k = 1; k < natives.size(); ++k) EXPECT_EQ(natives[k].result, 1) << natives[k].name;
}

TEST_F(BackendTest, TheAgencyRecordAndItsTaxHandler) {
    // The demo agency has not registered its account yet.
    ComPtr<IRestfulResponse> r = rest->Get(kAgency);
    ASSERT_TRUE(r->Succeeded()) << r->ErrorText();
    EXPECT_FALSE(r->HasData());

    ComPtr<IRestfulResponse> bsy = rest->Get(kAgency, {"type", "bsy"});
    ASSERT_TRUE(bsy->Succeeded());
    ComPtr<ISuperObject> info = Create<ISOService>("svrlib://servicelib/SOService.svr", IID_ISOService)->SO(bsy->DataText());
    ASSERT_TRUE(info) << bsy->DataText();
    for (const char* k : {"id", "gw", "name", "address", "mobile", "validatecode", "phone", "email"})
        EXPECT_TRUE(info->Exists(k)) << k;

    const std::string newInfo = R"({"id":"1","name":"黄明","mobile":"13900000000","validatecode":""})";
    ComPtr<IRestfulResponse> noCode = rest->Get(kAgency, {"type", "bsy", "bsyinfo", newInfo});
    EXPECT_FALSE(noCode->Succeeded());
    EXPECT_EQ(noCode->ErrorText(), "验证码不能为空");
    ComPtr<IRestfulResponse> saved = rest->Get(kAgency, {"type", "bsy", "bsyinfo", newInfo, "yzm", "NO_YZM"});
    ASSERT_TRUE(saved->Succeeded()) << saved->ErrorText();
    EXPECT_EQ(saved->DataText(), "");
    EXPECT_FALSE(saved->HasData());
    EXPECT_NE(rest->Get(kAgency, {"type", "bsy"})->DataText().find("黄明"), std::string::npos);
    EXPECT_FALSE(backend::BsyMobileVerified()) << "saved without a code: not verified";
}

// A save with a verification code goes through only with the code the back
// end issued for that mobile number, and only once.
TEST_F(BackendTest, ASaveWithACodeNeedsTheCodeIssuedForItsNumber) {
    auto issue = [&](const std::string& mobile) {
        ComPtr<IRestfulResponse> r = rest->Get(kAgency, {"type", "yzm", "mobile", mobile});
        EXPECT_TRUE(r->Succeeded()) << r->ErrorText();
        if (!r->Succeeded() || !r->Data()) return std::string();
        EXPECT_EQ(r->Data()->I("ValidateTime"), 120);
        EXPECT_FALSE(r->Data()->Exists("ValidateCode")) << "the code never goes back to the client";
        return backend::IssuedCode(mobile);
    };
    auto save = [&](const std::string& mobile, const std::string& code) {
        const std::string info = R"({"id":"1","name":"黄明","mobile":")" + mobile + R"(","validatecode":")" + code + R"("})";
        ComPtr<IRestfulResponse> r = rest->Get(kAgency, {"type", "bsy", "bsyinfo", info});
        return r->Succeeded() ? std::string() : r->ErrorText();
    };
    EXPECT_EQ(save("13900000000", "123456"), "请先获取验证码");
    EXPECT_FALSE(rest->Get(kAgency, {"type", "yzm", "mobile", "1390000"})->Succeeded());
    const std::string code = issue("13900000000");
    ASSERT_EQ(code.size(), 6u);
    const std::string other = issue("13800000000");
    const std::string wrong = code == "999999" ? "100000" : std::to_string(std::stoi(code) + 1);
    struct Case {
        const char* what;
        std::string mobile, code, refusal;
    } cases[] = {
        {"a wrong code", "13900000000", wrong, "验证码错误"},
        {"another number's code", "13900000000", other == code ? wrong : other, "验证码错误"},
        {"the issued code", "13900000000", code, ""},
        {"the same code again", "13900000000", code, "请先获取验证码"},
    };
    for (const Case& c : cases) EXPECT_EQ(save(c.mobile, c.code), c.refusal) << c.what;
    EXPECT_EQ(save("13800000000", other), "");
    EXPECT_TRUE(backend::BsyMobileVerified());
}

TEST_F(BackendTest, AnswersSetByATestReplaceTheHandlers) {
    backend::SetFailure(kApp, "0", "数据库连接失败", 17);
    ComPtr<IRestfulResponse> r = rest->Get(kApp, {"type", "0"});
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->ErrorText(), "数据库连接失败");
    EXPECT_EQ(r->ErrorCode(), 17);
    EXPECT_TRUE(rest->Get(kApp, {"type", "1"})->Succeeded());  // another type is untouched

    backend::SetAnswer("agencyInfo.svr", "*", "null");
    ComPtr<IRestfulResponse> none = rest->Get(kAgency);
    EXPECT_TRUE(none->Succeeded());
    EXPECT_FALSE(none->HasData());  // an unregistered agency
    backend::SetAnswer("agencyInfo.svr", "bsy", R"({"name":"set"})");
    EXPECT_EQ(rest->Get(kAgency, {"type", "bsy"})->Data()->S("name"), "set");  // exact type before "*"

    backend::SetAnswer("Later.svr", "*", R"({"total":3})", "完成");
    ComPtr<IRestfulResponse> any = rest->Get("svrlib://qnportal.kestra/Later.svr");
    EXPECT_TRUE(any->Succeeded());
    EXPECT_EQ(any->Value("total"), "3");
    EXPECT_EQ(any->ErrorText(), "完成");

    backend::ClearAnswers();
    EXPECT_TRUE(rest->Get(kApp, {"type", "0"})->Succeeded());
    EXPECT_FALSE(rest->Get("svrlib://qnportal.kestra/Later.svr")->Succeeded());  // no handler for it
}

TEST_F(BackendTest, PostsAndPreparedRequestsCarryTheirBody) {
    ComPtr<ISOService> so = Create<ISOService>("svrlib://servicelib/SOService.svr", IID_ISOService);
    ComPtr<ISuperObject> body = so->SO(R"({type:"AUTOBACKUP", password:{pwd:"p@ss"}})");
    backend::SetAnswer("CloudService.svr", "*", R"({"total":1,"success":1,"fail":0})");
    ComPtr<IRestfulResponse> r = rest->Post("svrlib://qnportal.kestra/CloudService.svr", body.get());
    EXPECT_TRUE(r->Succeeded());
    EXPECT_EQ(r->Data()->I("success"), 1);

    ComPtr<IRestfulRequest> req = rest->NewRestfulRequest("svrlib://qnportal.kestra/CloudService.svr", {"a", "1", "odd"});
    req->SetBody(so->SO("{\"x\":1}").get());
    EXPECT_TRUE(rest->PostRequest(req.get())->Succeeded());

    auto calls = backend::CallsTo("CloudService.svr");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].verb, "POST");
    EXPECT_EQ(calls[0].body, R"({"type":"AUTOBACKUP","password":{"pwd":"p@ss"}})");
    EXPECT_EQ(calls[1].pairs, (std::vector<std::string>{"a", "1", "odd", ""}));
    EXPECT_EQ(calls[1].body, R"({"x":1})");
}

// A callback as a progress window answers it.
class AnsweringCallback final : public rtl::TInterfacedObject, public IRestfulCallback {
public:
    explicit AnsweringCallback(ComPtr<ISOService> so) : so_(std::move(so)) {}
    ComPtr<ISuperObject> Invoke(ISuperObject* param) override {
        seen.push_back(param->S("type") + ":" + param->S("CurIndex"));
        if (param->S("type") != "question") return {};
        return so_->SO(R"({"SelectResult":"true"})");
    }
    std::vector<std::string> seen;

private:
    ComPtr<ISOService> so_;
};

TEST_F(BackendTest, TheCallersCallbackIsCalledDuringTheCallAndItsAnswersGoBack) {
    ComPtr<ISOService> so = Create<ISOService>("svrlib://servicelib/SOService.svr", IID_ISOService);
    rtl::ComPtr<AnsweringCallback> cb(new AnsweringCallback(so));
    const std::string url = "svrlib://qnportal.kestra/taxCompanyDataBaseBackup.svr";
    backend::SetCallbacks(url, "*", {R"({"type":"progress","HintMsg":"第1户","CurIndex":1,"Total":2})",
                                     R"({type:'question',HintMsg:'覆盖？',CurIndex:2,Total:2})"});
    backend::SetAnswer(url, "*", "{}");
    EXPECT_TRUE(rest->Get(url, {"qylist", "9145A;9145B", "target", "/backup"}, cb.get())->Succeeded());
    EXPECT_EQ(cb->seen, (std::vector<std::string>{"progress:1", "question:2"}));
    EXPECT_EQ(backend::CallbackAnswers(), (std::vector<std::string>{"", R"({"SelectResult":"true"})"}));
    // Without a callback the call still goes through.
    EXPECT_TRUE(rest->Get(url, {"qylist", "9145A"})->Succeeded());
    EXPECT_EQ(backend::CallbackAnswers().size(), 4u);
}

TEST_F(BackendTest, LoggedCallsNeverHoldSecretValues) {
    const std::string secret = "Tx-Secret-9876";
    rest->SetLogRequests(true);
    rest->SetLogReplies(true);
    rest->Get(kAgency, {"type", "bsy", "password", secret, "txmm", secret, "yzm", secret, "token", secret, "bsyinfo",
                        R"({"name":"n","mobile":"1","validatecode":")" + secret + R"("})",
                        "funParams", "sh=1;txmm=" + secret + ";qymc=A"});
    ComPtr<ISOService> so = Create<ISOService>("svrlib://servicelib/SOService.svr", IID_ISOService);
    backend::SetAnswer("CloudService.svr", "*", R"({"token":")" + secret + R"("})");
    rest->Post("svrlib://qnportal.kestra/CloudService.svr", so->SO(R"({"password":{"mm":")" + secret + R"("}})").get());
    // JSON and parameter strings carried as text inside the body are masked inside too
    rest->Post("svrlib://qnportal.kestra/CloudService.svr",
               so->SO(R"({"data":"{\"txmm\":\")" + secret + R"(\"}","list":["Mm=)" + secret + R"(;zh=u"]})").get());
    bool sawRestful = false;
    for (const auto& line : host::LogLines()) {
        if (line.Text.find("[restful]") != std::string::npos) sawRestful = true;
        EXPECT_EQ(line.Text.find(secret), std::string::npos) << line.Text;
    }
    EXPECT_TRUE(sawRestful);
    std::ifstream in(host::LogFilePath());
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("******"), std::string::npos);
    EXPECT_EQ(all.find(secret), std::string::npos);
    // The back end itself received the real values.
    EXPECT_EQ(backend::CallsTo("agencyInfo.svr").at(0).Pair("password"), secret);

    rest->SetLogRequests(false);
    rest->SetLogReplies(false);
    size_t before = host::LogLines().size();
    rest->Get(kApp, {"type", "0"});
    EXPECT_EQ(host::LogLines().size(), before);
}

TEST_F(BackendTest, AKeyedDatabaseIsEncipheredOnDisk) {
    Restart();
    backend::Close();
    WriteConfig(R"({"provider":"libkestrabackend.so","database":"../data/Keyed.db","databaseKey":"demo-key"})");
    rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
    ASSERT_TRUE(rest->Get(kAgency, {"type", "bsy"})->HasData());
    EXPECT_EQ(backend::DatabasePath(), app.Path() + "data/Keyed.db");
    std::string head = app.ReadFile("data/Keyed.db").substr(0, 16);
    EXPECT_NE(head, std::string("SQLite format 3\0", 16));
}

TEST_F(BackendTest, AProviderOutsideTheApplicationFolderIsRefused) {
    Restart();
    std::string outside = std::filesystem::absolute(std::filesystem::path(kstest::LibDir()) / "libkestrabackend.so").string();
    WriteConfig(R"({"provider":")" + outside + R"("})");
    rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
    ComPtr<IRestfulResponse> r = rest->Get(kApp, {"type", "0"});
    EXPECT_FALSE(r->Succeeded());
    EXPECT_NE(r->ErrorText().find("拒绝加载"), std::string::npos) << r->ErrorText();
    EXPECT_TRUE(backend::Calls().empty());
}

TEST_F(BackendTest, ADatabaseOutsideTheApplicationFolderIsRefused) {
    Restart();
    WriteConfig(R"({"provider":"libkestrabackend.so","database":"../../elsewhere.db"})");
    rest = Create<IRestful>("svrlib://servicelib/restful.svr", IID_IRestful);
    ComPtr<IRestfulResponse> r = rest->Get(kApp, {"type", "0"});
    EXPECT_FALSE(r->Succeeded());
    EXPECT_FALSE(backend::IsOpen());
}

TEST_F(BackendTest, CallsWithoutAProviderOrToOwnServicesFailInTheResponse) {
    EXPECT_FALSE(rest->Get("svrlib://servicelib/SOService.svr")->Succeeded());
    EXPECT_FALSE(rest->Get("svrlib://unknown.domain/KestraApp.svr")->Succeeded());
    EXPECT_FALSE(rest->Get("not a url")->Succeeded());
    EXPECT_TRUE(backend::Calls().empty());
}

}  // namespace
