// Handlers of the demo back end, one per URL name.

#include <chrono>
#include <map>
#include <mutex>
#include <random>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <rtl/SysUtils.h>

#include "Companies.h"
#include "Internal.h"

namespace backend::detail {

void Str(Writer& w, const char* key, const std::string& v) {
    w.Key(key);
    w.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
}

namespace {


// ---- KestraApp.svr: the application back end ----------------------------------------

Reply KestraApp(const Call& c) {
    AppState& app = App();
    std::string type = c.Type();
    if (c.verb == "GET" && type == "0") {
        app.started = true;
        app.exiting = false;
        app.startedAt = Db().Value("SELECT datetime('now')");
        return Reply::Ok();
    }
    if (c.verb == "GET" && type == "1") {
        bool splash = c.Pair("HasNativeSplash") == "1";
        bool progress = c.Pair("HasNativeProgress") == "1";
        if (splash) c.Native("ShowSplash", R"({"show":true,"prompt":"正在加载主界面，请稍候..."})");
        if (progress) {
            c.Native("ShowNativeProgress", R"({"show":true,"max":2})");
            c.Native("NotifyNativeProgress", R"({"prompt":"正在读取代理机构信息...","pos":1})");
        }
        c.Native("ApplicationProcessMessages", "{}");
        if (progress) {
            c.Native("NotifyNativeProgress", R"({"prompt":"加载完成","pos":2})");
            c.Native("ShowNativeProgress", R"({"show":false})");
        }
        if (splash) c.Native("StopSplash", "{}");
        app.mainViewStarted = true;
        return Reply::Ok();
    }
    if (c.verb == "NOTIFY" && rtl::SameText(type, "reloadMainView")) {
        ++app.reloads;
        return Reply::Ok();
    }
    if (c.verb == "NOTIFY" && rtl::SameText(type, "releaseDatabase")) {
        Db().Release();
        return Reply::Ok();
    }
    if (c.verb == "NOTIFY" && rtl::SameText(type, "exit")) {
        app.exiting = true;
        return Reply::Ok();
    }
    if (c.verb == "DELETE") {
        app.started = false;
        app.mainViewStarted = false;
        // The session's start and stop in one transaction.
        Db().Exec("BEGIN");
        try {
            if (!app.startedAt.empty())
                Db().Exec("INSERT OR REPLACE INTO app_state (key, value) VALUES ('lastStart', ?)", {app.startedAt});
            Db().Exec("INSERT OR REPLACE INTO app_state (key, value) VALUES ('lastStop', datetime('now'))");
            Db().Exec("COMMIT");
        } catch (...) {
            Db().Exec("ROLLBACK");
            throw;
        }
        app.startedAt.clear();
        return Reply::Ok();
    }
    return Reply::Fail("应用服务不支持此操作：" + c.verb + " type=" + type);
}

// ---- agencyInfo.svr: the agency's own record ---------------------------------------------

std::string AgencyJson() {
    auto rows = Db().Query("SELECT registered, dljgdm, dljgmc, nsrsbh, lxr, lxdh, dz, zcrq FROM agency WHERE id = 1");
    if (rows.empty() || rows[0][0] != "1") return "";
    const auto& r = rows[0];
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    Str(w, "dljgdm", r[1]);
    Str(w, "dljgmc", r[2]);
    Str(w, "nsrsbh", r[3]);
    Str(w, "lxr", r[4]);
    Str(w, "lxdh", r[5]);
    Str(w, "dz", r[6]);
    Str(w, "zcrq", r[7]);
    Str(w, "registered", "1");
    w.EndObject();
    return b.GetString();
}

std::string BsyJson() {
    auto rows = Db().Query("SELECT id, gw, name, address, mobile, phone, email FROM bsy ORDER BY id LIMIT 1");
    std::vector<std::string> r = rows.empty() ? std::vector<std::string>(7) : rows[0];
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    Str(w, "id", r[0]);
    Str(w, "gw", r[1]);
    Str(w, "name", r[2]);
    Str(w, "address", r[3]);
    Str(w, "mobile", r[4]);
    Str(w, "validatecode", "");
    Str(w, "phone", r[5]);
    Str(w, "email", r[6]);
    w.EndObject();
    return b.GetString();
}

std::string Member(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return {};
    if (it->value.IsString()) return std::string(it->value.GetString(), it->value.GetStringLength());
    if (it->value.IsInt64()) return std::to_string(it->value.GetInt64());
    return {};
}

// ---- verification codes ----------------------------------------------------------------
// A code is issued for one mobile number, holds for kCodeSeconds and serves
// one save; a save with a code must bring the one issued for its number.

constexpr int kCodeSeconds = 120;

struct IssuedCode {
    std::string code;
    std::chrono::steady_clock::time_point until;
};

std::mutex& CodesLock() {
    static std::mutex m;
    return m;
}
std::map<std::string, IssuedCode>& Codes() {
    static std::map<std::string, IssuedCode> codes;
    return codes;
}

bool IsMobileNumber(const std::string& s) {
    if (s.size() != 11 || s[0] != '1') return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

std::string NewCode() {
    static std::mutex m;
    static std::mt19937 gen{std::random_device{}()};
    std::lock_guard g(m);
    return std::to_string(std::uniform_int_distribution<int>(100000, 999999)(gen));
}

// Issues a new code for the number (replacing an earlier one). The demo has
// no SMS gateway; the code never leaves the back end (tests read it through
// backend::IssuedCode). The reply carries only the code's validity in seconds.
Reply IssueCode(const std::string& mobile) {
    if (!IsMobileNumber(mobile)) return Reply::Fail("手机号码不正确");
    IssuedCode issued{NewCode(), std::chrono::steady_clock::now() + std::chrono::seconds(kCodeSeconds)};
    {
        std::lock_guard g(CodesLock());
        Codes()[mobile] = issued;
    }
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    w.Key("Result");
    w.Int(0);
    w.Key("ValidateTime");
    w.Int(kCodeSeconds);
    w.EndObject();
    return Reply::Ok(b.GetString());
}

// Takes the code issued for the number when it matches: "" then, else why not.
std::string TakeCode(const std::string& mobile, const std::string& code) {
    std::lock_guard g(CodesLock());
    auto it = Codes().find(mobile);
    if (it == Codes().end()) return "请先获取验证码";
    if (std::chrono::steady_clock::now() > it->second.until) {
        Codes().erase(it);
        return "验证码已过期，请重新获取";
    }
    if (it->second.code != code) return "验证码错误";
    Codes().erase(it);
    return {};
}

Reply AgencyInfo(const Call& c) {
    std::string type = c.Type();
    if (c.verb != "GET") return Reply::Fail("代理机构服务不支持此操作：" + c.verb);
    if (type.empty()) return Reply::Ok(AgencyJson());
    if (rtl::SameText(type, "yzm")) return IssueCode(rtl::Trim(c.Pair("mobile")));
    if (rtl::SameText(type, "bsy")) {
        if (!c.HasPair("bsyinfo")) return Reply::Ok(BsyJson());
        rapidjson::Document d;
        std::string text = c.Pair("bsyinfo");
        d.Parse(text.c_str(), text.size());
        if (d.HasParseError() || !d.IsObject()) return Reply::Fail("办税员信息格式错误");
        std::string name = rtl::Trim(Member(d, "name"));
        std::string mobile = rtl::Trim(Member(d, "mobile"));
        if (name.empty()) return Reply::Fail("办税员姓名不能为空");
        if (mobile.empty()) return Reply::Fail("手机号不能为空");
        bool noCode = c.Pair("yzm") == "NO_YZM";
        if (!noCode) {
            const std::string code = rtl::Trim(Member(d, "validatecode"));
            if (code.empty()) return Reply::Fail("验证码不能为空");
            const std::string refused = TakeCode(mobile, code);
            if (!refused.empty()) return Reply::Fail(refused);
        }
        std::string id = Member(d, "id");
        if (id.empty()) id.push_back('1');
        Db().Exec("INSERT OR REPLACE INTO bsy (id, gw, name, address, mobile, phone, email) VALUES (?, ?, ?, ?, ?, ?, ?)",
                  {id, Member(d, "gw"), name, Member(d, "address"), mobile, Member(d, "phone"), Member(d, "email")});
        // A number saved without a code is kept as not verified.
        Db().Exec("INSERT OR REPLACE INTO app_state (key, value) VALUES ('bsyMobileVerified', ?)", {noCode ? "0" : "1"});
        return Reply::Ok();
    }
    return Reply::Fail("代理机构服务不支持type=" + type);
}

// ---- registerGuid.svr: creating the agency's account ---------------------------------------
// Whether a code is needed is the back end's own decision (app_state
// "regNeedValidate", "1" by default); when none is needed any code the client
// sends is ignored, otherwise it must be the one issued for the phone.

constexpr int kNoCodeNeeded = 80412123;

bool RegNeedsCode() {
    return Db().Value("SELECT value FROM app_state WHERE key = 'regNeedValidate'", {}, "1") != "0";
}

Reply RegResult(int result, const char* paramKey, const std::string& message,
                const std::vector<std::pair<const char*, std::string>>& extra = {}) {
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    w.Key("Result");
    w.Int(result);
    for (const auto& [k, v] : extra) Str(w, k, v);
    Str(w, paramKey, message.empty() ? std::string() : "ResultMsgStr=" + message);
    w.EndObject();
    return Reply::Ok(b.GetString());
}

Reply RegisterAgency(const Call& c, bool agency) {
    rapidjson::Document d;
    const std::string text = c.Pair("data");
    d.Parse(text.c_str(), text.size());
    if (d.HasParseError() || !d.IsObject()) return RegResult(1, "FuncParams", "注册信息格式错误");
    const std::string phone = rtl::Trim(Member(d, "Phone"));
    const std::string name = rtl::Trim(Member(d, "BsyName"));
    const std::string code = rtl::Trim(Member(d, "DljgCode"));
    const std::string agencyName = rtl::Trim(Member(d, "DljgName"));
    if (name.empty()) return RegResult(1, "FuncParams", "办税员姓名不能为空");
    if (!IsMobileNumber(phone)) return RegResult(1, "FuncParams", "手机号码不正确");
    if (agency && (code.size() < 6 || agencyName.empty())) return RegResult(1, "FuncParams", "代理机构信息不完整");
    if (RegNeedsCode()) {
        const std::string refused = TakeCode(phone, rtl::Trim(Member(d, "ValidateCode")));
        if (!refused.empty()) return RegResult(2, "FuncParams", refused);
    }
    Db().Exec("INSERT OR REPLACE INTO agency (id, registered, dljgdm, dljgmc, nsrsbh, lxr, lxdh, dz, zcrq) VALUES "
              "(1, 1, ?, ?, ?, ?, ?, '', date('now'))",
              {code, agency ? agencyName : name + "（个人代理）", code, name, phone});
    Db().Exec("INSERT OR REPLACE INTO bsy (id, gw, name, address, mobile, phone, email) VALUES ('1', '超级管理员', ?, '', ?, '', '')",
              {name, phone});
    return RegResult(0, "FuncParams", "", {{agency ? "QyId" : "BsyId", "1"}});
}

Reply RegisterGuid(const Call& c) {
    const std::string command = c.Pair("command");
    if (rtl::SameText(command, "RegNeedValidate"))
        return Reply::Ok(std::string("{\"RegNeedValidate\":") + (RegNeedsCode() ? "true" : "false") + "}");
    if (rtl::SameText(command, "SendRegisterCode")) {
        if (!RegNeedsCode()) return RegResult(kNoCodeNeeded, "Param", "无需验证码", {{"ValidateTime", "0"}});
        Reply issued = IssueCode(rtl::Trim(c.Pair("Phone")));
        if (!issued.success) return RegResult(1, "Param", issued.message);
        return RegResult(0, "Param", "", {{"ValidateTime", std::to_string(kCodeSeconds)}});
    }
    if (rtl::SameText(command, "RegisterBsy")) return RegisterAgency(c, false);
    if (rtl::SameText(command, "RegisterDljg")) return RegisterAgency(c, true);
    return Reply::Fail("注册服务不支持command=" + command);
}

}  // namespace

std::string IssuedCodeFor(const std::string& mobile) {
    std::lock_guard g(CodesLock());
    auto it = Codes().find(mobile);
    return it == Codes().end() ? std::string() : it->second.code;
}

bool Handle(const Call& call, Reply& reply) {
    if (rtl::SameText(call.name, "KestraApp.svr")) reply = KestraApp(call);
    else if (rtl::SameText(call.name, "agencyInfo.svr")) reply = AgencyInfo(call);
    else if (rtl::SameText(call.name, "registerGuid.svr")) reply = RegisterGuid(call);
    else if (HandleCompanies(call, reply)) {}
    else if (HandleLocalData(call, reply)) {}
    else if (HandleDeclarations(call, reply)) {}
    else return false;
    return true;
}

}  // namespace backend::detail
