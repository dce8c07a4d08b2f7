// The declaration services of the back end, over the demo companies:
// taxSbssq.svr (the tax period), declareOverview.svr (the overview of one
// period, the refresh of a company's states, the risk-warning data),
// execFuncCode.svr (opening a company's function), mainViewAfterShow.svr,
// approvedInfo.svr (approved information) and taxFeedback.svr (feedback of
// sent declarations).
//
// A company's state of each declaration kind in a period is drawn from its
// tax number and the period, the same every time, in the proportions of a
// real month: the latest period is half done, older ones almost all paid.
// What the services change (a refresh, a feedback) is kept in the table
// declare_state and wins over the drawn state.

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <modulelib/ModuleLib.h>
#include <rtl/Clock.h>
#include <rtl/SysUtils.h>

#include "Companies.h"
#include "Internal.h"

namespace backend::detail {

namespace {



// Declaration kinds, in the order of the overview's columns.
enum TKind { kVat, kStatements, kIncomeTax, kCultureFee, kSettlement, kKindCount };
const char* const kKindColumns[kKindCount] = {"szb1000", "szb1003", "szb1004", "szb1005", "szb1006"};
const char* const kKindCodes[kKindCount] = {"10101", "29806", "10104", "30217", "10104A"};
const char* const kKindNames[kKindCount] = {"增值税", "财务报表", "企业所得税", "文化事业建设费", "企业所得税汇算清缴"};

// States of one declaration.
enum TState { kNotDeclared = 0, kAwaitingFeedback = 1, kUnpaid = 2, kPaid = 3, kRefused = 4, kNotDue = 9 };

// The text of a state as a JSON string, written into a reply as it stands.
const char* StateJson(int state) {
    switch (state) {
        case kNotDeclared: return "\"未申报:red\"";
        case kAwaitingFeedback: return "\"已申报待反馈\"";
        case kUnpaid: return "\"申报成功未缴款\"";
        case kPaid: return "\"已缴款:green\"";
        case kRefused: return "\"申报失败:red\"";
        default: return "\"无需申报\"";
    }
}

// A member whose value is a JSON text already (a constant of this file).
void Raw(Writer& w, const char* key, const char* json) {
    w.Key(key);
    w.RawValue(json, std::strlen(json), rapidjson::kStringType);
}

bool Declared(int state) { return state == kAwaitingFeedback || state == kUnpaid || state == kPaid; }
bool Due(int state) { return state != kNotDue; }

uint32_t Fnv(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Two values mixed into one well spread value.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint64_t x = ((static_cast<uint64_t>(a) << 32) | b) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return static_cast<uint32_t>(x);
}

// A company's draw of something: its tax number's hash mixed with the thing's.
uint32_t Hash(uint32_t company, const std::string& what, int k = 0) { return Mix(company, Fnv(what) + static_cast<uint32_t>(k)); }
uint32_t Hash(const std::string& sh, const std::string& what, int k = 0) { return Hash(Fnv(sh), what, k); }

// ---- periods ------------------------------------------------------------------------------

int PeriodNumber(const std::string& yyyymm) { return std::stoi(yyyymm.substr(0, 4)) * 12 + std::stoi(yyyymm.substr(4, 2)) - 1; }
std::string PeriodText(int n) { return rtl::Format("%d%.2d", {n / 12, n % 12 + 1}); }
std::string PeriodName(int n) { return rtl::Format("%d年%.2d月", {n / 12, n % 12 + 1}); }

// The latest period that can be declared: the month before today.
int LatestPeriod() {
    int y = 0, m = 0, d = 0;
    rtl::DecodeDate(rtl::Date(), y, m, d);
    return y * 12 + m - 1 - 1;
}
constexpr int kPeriodsKept = 24;

bool ValidPeriod(const std::string& s, int& n) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    const int month = std::stoi(s.substr(4, 2));
    if (month < 1 || month > 12) return false;
    n = PeriodNumber(s);
    return n <= LatestPeriod() && n > LatestPeriod() - kPeriodsKept;
}

int CurrentPeriod() {
    int n = 0;
    return ValidPeriod(StateValue("sbssq"), n) ? n : LatestPeriod();
}

// ---- states -------------------------------------------------------------------------------

// Whether a kind is due for a company of a type in a period at all.
bool KindApplies(const TCompany& c, uint32_t company, int kind, int period) {
    const std::string& type = c[kNsrlx];
    switch (kind) {
        case kVat: return true;
        case kStatements:
        case kIncomeTax: return type != "2";
        case kCultureFee: return Hash(company, "culture") % 9 == 0;
        default: return type != "2" && period % 12 < 5;  // the annual settlement runs January to May
    }
}

// A period as the drawing uses it: its number, its text, whether it is the latest.
struct TPeriod {
    int n;
    std::string text;
    bool latest;
    uint32_t hash;
    explicit TPeriod(int period)
        : n(period), text(PeriodText(period)), latest(period == LatestPeriod()), hash(Fnv(text)) {}
};

int DrawnState(const TCompany& c, uint32_t company, int kind, const TPeriod& period) {
    if (!KindApplies(c, company, kind, period.n)) return kNotDue;
    const uint32_t r = Mix(company, period.hash + static_cast<uint32_t>(kind)) % 100;
    if (period.latest) {
        if (r < 34) return kNotDeclared;
        if (r < 50) return kAwaitingFeedback;
        if (r < 66) return kUnpaid;
        if (r < 95) return kPaid;
        return kRefused;
    }
    if (r < 4) return kNotDeclared;
    if (r < 6) return kRefused;
    if (r < 13) return kUnpaid;
    return kPaid;
}

// Stored states of a period: upper-cased tax number -> state per kind (-1: drawn).
using TStored = std::unordered_map<std::string, std::array<int, kKindCount>>;

TStored StoredStates(const std::string& period) {
    TStored out;
    for (const auto& row : Db().Query("SELECT sh, kind, state FROM declare_state WHERE ssq = ?", {period})) {
        auto [it, added] = out.try_emplace(rtl::UpperCase(row[0]));
        if (added) it->second.fill(-1);
        const int kind = std::stoi(row[1]);
        if (kind >= 0 && kind < kKindCount) it->second[kind] = std::stoi(row[2]);
    }
    return out;
}

std::array<int, kKindCount> States(const TCompany& c, const TPeriod& period, const TStored& stored) {
    std::array<int, kKindCount> s{};
    auto it = stored.empty() ? stored.end() : stored.find(rtl::UpperCase(c[kSh]));
    const uint32_t company = Fnv(c[kSh]);
    for (int k = 0; k < kKindCount; ++k)
        s[k] = it != stored.end() && it->second[k] >= 0 ? it->second[k] : DrawnState(c, company, k, period);
    return s;
}

void StoreState(const std::string& sh, const std::string& period, int kind, int state) {
    Db().Exec("INSERT OR REPLACE INTO declare_state (sh, ssq, kind, state) VALUES (?, ?, ?, ?)",
              {rtl::UpperCase(sh), period, std::to_string(kind), std::to_string(state)});
}

// The copy state of a company as a JSON string.
const char* CopyState(const TCompany& c, const TPeriod& period) {
    if (c[kNsrlx] != "0") return "\"无需抄税\"";
    return !period.latest || Mix(Fnv(c[kSh]), period.hash + 7) % 10 < 7 ? "\"已抄税\"" : "\"未抄税:red\"";
}

// Open risk warnings of a company (most have none), as a JSON string.
const char* RiskCount(const TCompany& c) {
    static const char* const counts[] = {"\"0\"", "\"1\"", "\"2\"", "\"3\"", "\"4\"", "\"5\""};
    const uint32_t r = Hash(c[kSh], "risk") % 20;
    return counts[r < 15 ? 0 : r - 14];
}

// A company's registration number at the tax bureau (drawn from its tax number).
std::string RegistrationNumber(const TCompany& c) {
    return "1" + rtl::Format("%.9d", {static_cast<int>(Hash(c[kSh], "djxh") % 1000000000u)}) +
           rtl::Format("%.9d", {static_cast<int>(Hash(c[kSh], "djxh", 1) % 1000000000u)});
}

// The risk-warning site's address (a setting of the installation, "" when none).
std::string RiskWarningUrl() { return rtl::Trim(modulelib::GetSysConfigParam("WEBHOST", "FxyjUrl", "")); }

bool Contains(const std::string& low, const std::string& needle) { return low.find(needle) != std::string::npos; }

// ---- declareOverview.svr ------------------------------------------------------------------

Reply Overview(const Call& c) {
    int period = 0;
    if (!ValidPeriod(c.Pair("sbssq"), period)) return Reply::Fail("所属期[" + c.Pair("sbssq") + "]不正确");
    const std::string qylx = c.Pair("qylx").empty() ? "all" : c.Pair("qylx");
    if (!rtl::SameText(qylx, "all") && !rtl::SameText(qylx, "YB") && !rtl::SameText(qylx, "XGM"))
        return Reply::Fail("企业类型[" + qylx + "]不正确");
    // The filter is a tax number, or a text found in names and tax numbers.
    const std::string filter = rtl::Trim(c.Pair("qylist"));
    const std::string needle = rtl::LowerCase(filter);
    const TCompany* exact = filter.empty() ? nullptr : FindCompany(filter);
    const auto& rows = CompanyRows();
    const TPeriod pd(period);
    const TStored stored = StoredStates(pd.text);

    int zj[3] = {0, 0, 0}, ysb[3] = {0, 0, 0};
    int total = 0, waiting = 0;
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    w.Key("details");
    w.StartArray();
    for (size_t i = 0; i < rows.size(); ++i) {
        const TCompany& t = rows[i];
        const auto st = States(t, pd, stored);
        for (int k = 0; k < kKindCount; ++k)
            if (st[k] == kAwaitingFeedback) {
                ++waiting;
                break;
            }
        if (exact ? &t != exact : !needle.empty() && !Contains(LowerName(i), needle) && !Contains(LowerTaxNo(i), needle))
            continue;
        ++total;
        const bool general = t[kNsrlx] == "0";
        if ((rtl::SameText(qylx, "YB") && !general) || (rtl::SameText(qylx, "XGM") && general)) continue;
        for (int k = 0; k < 3; ++k)
            if (Due(st[k])) {
                ++zj[k];
                if (Declared(st[k])) ++ysb[k];
            }
        w.StartObject();
        Str(w, "sh", t[kSh]);
        Str(w, "qymc", t[kQymc]);
        Raw(w, "cz", "\"进入  刷新\"");
        Raw(w, "fxyj", RiskCount(t));
        Raw(w, "cszt", CopyState(t, pd));
        for (int k = 0; k < kKindCount; ++k) Raw(w, kKindColumns[k], StateJson(st[k]));
        w.EndObject();
    }
    w.EndArray();
    w.Key("total");
    w.Int(total);
    {
        rapidjson::StringBuffer sb;
        Writer s(sb);
        s.StartArray();
        const char* const sz[3] = {"ZZS", "CWBB", "QYSDS"};
        for (int k = 0; k < 3; ++k) {
            s.StartObject();
            Str(s, "sz", sz[k]);
            Str(s, "zj", std::to_string(zj[k]));
            Str(s, "ysb", std::to_string(ysb[k]));
            Str(s, "wsb", std::to_string(zj[k] - ysb[k]));
            s.EndObject();
        }
        s.EndArray();
        Str(w, "statistics", sb.GetString());
    }
    w.Key("others");
    w.StartObject();
    w.Key("wfk");
    w.Int(waiting);
    w.EndObject();
    Str(w, "fxyjCommonUrl", RiskWarningUrl());
    w.EndObject();
    return Reply::Ok(b.GetString());
}

// The bureau answers some companies' queries only later: the same ones each time.
bool BureauBusy(const TCompany& t, const std::string& what, uint32_t oneIn = 23) { return Hash(t[kSh], what) % oneIn == 0; }

// Asks the bureau for a company's states of a period: sent declarations get
// their outcome.
Reply RefreshStates(const Call& c) {
    int period = 0;
    if (!ValidPeriod(c.Pair("sbssq"), period)) return Reply::Fail("所属期[" + c.Pair("sbssq") + "]不正确");
    const TCompany* t = FindCompany(c.Pair("qylist"));
    if (!t) return Reply::Fail("企业[" + rtl::Trim(c.Pair("qylist")) + "]不在您代理的企业列表中");
    if (BureauBusy(*t, "refresh", 11)) return Reply::Fail("电子税务局繁忙，请稍后再试。");
    const TPeriod pd(period);
    const std::string& p = pd.text;
    const auto st = States(*t, pd, StoredStates(p));
    Db().Exec("BEGIN");
    try {
        for (int k = 0; k < kKindCount; ++k)
            if (st[k] == kAwaitingFeedback) StoreState((*t)[kSh], p, k, Hash((*t)[kSh], p, k + 5) % 10 ? kUnpaid : kRefused);
        Db().Exec("COMMIT");
    } catch (...) {
        Db().Exec("ROLLBACK");
        throw;
    }
    return Reply::Ok();
}

Reply RiskWarning(const Call& c) {
    const TCompany* t = FindCompany(c.Pair("sh"));
    if (!t) return Reply::Fail("企业[" + rtl::Trim(c.Pair("sh")) + "]不在您代理的企业列表中");
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    Str(w, "fxyjCommonUrl", RiskWarningUrl());
    // The site reads the registration number only enciphered with the back end's key.
    Str(w, "qydjxh", Encipher(RegistrationNumber(*t)));
    Raw(w, "fxyj", RiskCount(*t));
    w.EndObject();
    return Reply::Ok(b.GetString());
}

Reply DeclareOverview(const Call& c) {
    const std::string type = c.Type();
    if (rtl::SameText(type, "sbzl.query")) return Overview(c);
    if (rtl::SameText(type, "sbzl.refresh")) return RefreshStates(c);
    if (rtl::SameText(type, "fxyj.refresh")) return RiskWarning(c);
    return Reply::Fail("申报总览服务不支持type=" + type);
}

// ---- taxSbssq.svr -------------------------------------------------------------------------

Reply TaxPeriod(const Call& c) {
    if (c.HasPair("sbssq")) {
        int n = 0;
        if (!ValidPeriod(rtl::Trim(c.Pair("sbssq")), n)) return Reply::Fail("所属期[" + c.Pair("sbssq") + "]不在可选范围内");
        SetStateValue("sbssq", PeriodText(n));
        return Reply::Ok();
    }
    const int n = CurrentPeriod();
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    Str(w, "sbssq", PeriodText(n));
    Str(w, "sbssqmc", PeriodName(n));
    Str(w, "maxssq", PeriodText(LatestPeriod()));
    w.EndObject();
    return Reply::Ok(b.GetString());
}

// ---- execFuncCode.svr ---------------------------------------------------------------------

Reply ExecFuncCode(const Call& c) {
    const std::string func = c.Pair("funcCode");
    if (func.empty()) return Reply::Fail("未指定功能代码");
    if (rtl::SameText(func, "B1001-10")) {
        const TCompany* t = FindCompany(c.Pair("sh"));
        if (!t) return Reply::Fail("企业[" + rtl::Trim(c.Pair("sh")) + "]不在您代理的企业列表中，不能进入申报。");
        int n = 0;
        if (!ValidPeriod(c.Pair("SBSSQ"), n)) return Reply::Fail("所属期[" + c.Pair("SBSSQ") + "]不正确");
        SetStateValue("lastEntered", (*t)[kSh]);
        return Reply::Ok();
    }
    return Reply::Ok();
}

// ---- approvedInfo.svr ---------------------------------------------------------------------

Reply ApprovedInfo(const Call& c) {
    if (!c.HasPair("nsrsbh")) {
        rapidjson::StringBuffer b;
        Writer w(b);
        w.StartArray();
        for (const TCompany& t : CompanyRows()) {
            w.StartObject();
            Str(w, "nsrsbh", t[kSh]);
            Str(w, "qymc", t[kQymc]);
            w.EndObject();
        }
        w.EndArray();
        return Reply::Ok(b.GetString());
    }
    const TCompany* t = FindCompany(c.Pair("nsrsbh"));
    if (!t) return Reply::Fail("企业[" + rtl::Trim(c.Pair("nsrsbh")) + "]不在您代理的企业列表中");
    if (BureauBusy(*t, "approved")) return Reply::Fail("税务数字证书已过期，换证发生错误。");
    SetStateValue("approved:" + rtl::UpperCase((*t)[kSh]), PeriodText(LatestPeriod()));
    return Reply::Ok();
}

// ---- taxFeedback.svr ----------------------------------------------------------------------

Reply Feedback(const Call& c) {
    int period = 0;
    if (!ValidPeriod(c.Pair("ssq"), period)) return Reply::Fail("所属期[" + c.Pair("ssq") + "]不正确");
    const TPeriod pd(period);
    const std::string& p = pd.text;
    if (rtl::SameText(c.Type(), "getqylb")) {
        const TStored stored = StoredStates(p);
        rapidjson::StringBuffer b;
        Writer w(b);
        w.StartArray();
        for (const TCompany& t : CompanyRows()) {
            const auto st = States(t, pd, stored);
            for (int k = 0; k < kKindCount; ++k) {
                if (st[k] != kAwaitingFeedback) continue;
                w.StartObject();
                Str(w, "appcode", "56");
                Str(w, "nsrsbh", t[kSh]);
                Str(w, "qymc", t[kQymc]);
                Str(w, "ssq", p);
                Str(w, "sbzldm", kKindCodes[k]);
                Str(w, "sbzlmc", kKindNames[k]);
                Str(w, "sbztdm", "2");
                Str(w, "sbztmc", "已申报待反馈");
                w.EndObject();
                break;
            }
        }
        w.EndArray();
        return Reply::Ok(b.GetString());
    }
    rapidjson::Document d;
    const std::string text = c.Pair("qylist");
    d.Parse(text.c_str(), text.size());
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("nsrsbh") || !d["nsrsbh"].IsString())
        return Reply::Fail("企业信息格式不正确");
    const TCompany* t = FindCompany(d["nsrsbh"].GetString());
    if (!t) return Reply::Fail(std::string("企业[") + d["nsrsbh"].GetString() + "]不在您代理的企业列表中");
    // Some bureaus have no answer yet: the call succeeds and says why in "Result".
    if (BureauBusy(*t, "feedback")) return Reply::Ok("{\"Result\":\"税务机关尚未返回申报结果，请稍后再获取。\"}");
    const auto st = States(*t, pd, StoredStates(p));
    for (int k = 0; k < kKindCount; ++k)
        if (st[k] == kAwaitingFeedback) StoreState((*t)[kSh], p, k, Hash((*t)[kSh], p, k + 5) % 10 ? kUnpaid : kRefused);
    return Reply::Ok("{\"Result\":\"\"}");
}

}  // namespace

const char* DeclarationTable() {
    return "CREATE TABLE IF NOT EXISTS declare_state (sh TEXT NOT NULL, ssq TEXT NOT NULL, kind INTEGER NOT NULL,"
           " state INTEGER NOT NULL, PRIMARY KEY (sh, ssq, kind))";
}

bool HandleDeclarations(const Call& call, Reply& reply) {
    const std::string& n = call.name;
    if (rtl::SameText(n, "declareOverview.svr")) reply = DeclareOverview(call);
    else if (rtl::SameText(n, "taxSbssq.svr")) reply = TaxPeriod(call);
    else if (rtl::SameText(n, "execFuncCode.svr")) reply = ExecFuncCode(call);
    else if (rtl::SameText(n, "mainViewAfterShow.svr"))
        reply = Reply::Ok(R"({"nsrsbh":"","errcode":"0","errmsg":""})");
    else if (rtl::SameText(n, "approvedInfo.svr")) reply = ApprovedInfo(call);
    else if (rtl::SameText(n, "taxFeedback.svr")) reply = Feedback(call);
    else return false;
    return true;
}

}  // namespace backend::detail
