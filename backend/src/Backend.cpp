// The provider's C interface, the record of calls and the answers set by tests.

#include <cstdlib>
#include <cstring>
#include <exception>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <backend/BackendControl.h>
#include <rtl/SysUtils.h>

#include "Companies.h"
#include "Internal.h"

// Answers provider calls made through three C entry points and keeps what tests set and inspect.
// KsProviderCall turns a request into a Call, records it, runs the callbacks set for it, and
// returns a set answer when one matches; otherwise the call goes to Handle. Answers, callbacks and
// records live in one State object, next to the Database and the AppState, and the recursive mutex
// from Lock() is shared by the entry points and the control functions. Set answers work without an
// open database, while other calls then get a failure reply.
#define KS_EXPORT extern "C" __attribute__((visibility("default")))

namespace backend {
namespace detail {

namespace {

struct Answer {
    std::string reply;  // the whole reply object
};

struct State {
    std::vector<RecordedCall> calls;
    std::vector<NativeCall> natives;
    std::map<std::string, Answer> answers;  // by "<lower name>\n<type>"
    std::map<std::string, std::vector<std::string>> callbacks;  // the same keys
    std::vector<std::string> callbackAnswers;
    std::string appPath;
};

State& S() {
    // A function-local static is built on first use, so the state exists however early a test's
    // own static objects call in.
    static State s;
    return s;
}

std::string NameOf(const std::string& url) {
    size_t slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Only the name is kept, so a full URL and a bare name share a key: "x/KestraApp.svr" with type
// "add" gives "kestraapp.svr", a newline and "add". The type keeps its case, so "Add" and "add"
// are different keys.
std::string AnswerKey(const std::string& url, const std::string& type) {
    return rtl::LowerCase(NameOf(rtl::Trim(url))) + "\n" + type;
}

// Steps over name and value together and ignores a last name without a value. The first match wins
// when a name is repeated. `found` tells an absent pair from one with an empty value, which the
// returned text cannot.
std::string PairOf(const std::vector<std::string>& pairs, const std::string& n, bool* found = nullptr) {
    for (size_t k = 0; k + 1 < pairs.size(); k += 2)
        if (rtl::SameText(pairs[k], n)) {
            if (found) *found = true;
            return pairs[k + 1];
        }
    if (found) *found = false;
    return {};
}

// Allocated with malloc so that the text outlives the std::string and can be released with free
// across the C interface. Gives null when memory runs out.
char* Dup(const std::string& s) {
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

}  // namespace

// Recursive because callbacks and native handlers run while KsProviderCall holds it; one that
// calls a control function on the same thread would deadlock on a plain mutex.
std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}
Database& Db() {
    static Database d;
    return d;
}
AppState& App() {
    static AppState a;
    return a;
}

std::string Call::Pair(const std::string& n) const { return PairOf(pairs, n); }
bool Call::HasPair(const std::string& n) const {
    bool f = false;
    PairOf(pairs, n, &f);
    return f;
}

int Call::Native(const std::string& handler, const std::string& paramsJson) const {
    // Stays 1 when the request brings no native function. The outcome is recorded after the
    // handler returns, so calls made from inside a handler appear before it in the list.
    int rc = 1;
    if (request && request->native) {
        try {
            rc = request->native(request->nativeContext, handler.c_str(), paramsJson.c_str());
        } catch (...) {
            rc = -1;
        }
    }
    S().natives.push_back(NativeCall{handler, paramsJson, rc});
    return rc;
}

std::string Call::Callback(const std::string& paramJson) const {
    std::string answer;
    if (request && request->callback) {
        // The returned text now belongs to this side and is released with free, so the callback
        // has to allocate it with malloc or return null. Null and an empty text both end as "".
        char* a = request->callback(request->callbackContext, paramJson.c_str());
        if (a) answer = a;
        std::free(a);
    }
    return answer;
}

const std::string& AppFolder() { return S().appPath; }

std::string Quote(const std::string& s) {
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    // The length is passed along, so a zero byte inside the text is escaped and does not cut it
    // short.
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    return b.GetString();
}

// dataJson is appended as it is, so it must already be valid JSON; when empty, the data member is
// left out. With code 0, message "ok" and data [1] the result is
// {"success":true,"code":0,"message":"ok","data":[1]}.
std::string Reply::Json() const {
    std::string out = std::string("{\"success\":") + (success ? "true" : "false") + ",\"code\":" + std::to_string(code) +
                      ",\"message\":" + Quote(message);
    out.reserve(out.size() + dataJson.size() + 10);
    if (!dataJson.empty()) {
        out += ",\"data\":";
        out += dataJson;
    }
    out += '}';
    return out;
}

}  // namespace detail

// ---- control -----------------------------------------------------------------------------

using namespace detail;

std::string RecordedCall::Pair(const std::string& name) const { return PairOf(pairs, name); }
bool RecordedCall::HasPair(const std::string& name) const {
    bool f = false;
    PairOf(pairs, name, &f);
    return f;
}

void SetReply(const std::string& url, const std::string& type, const std::string& replyJson) {
    std::lock_guard g(Lock());
    // Stored word for word without parsing; a second answer for the same key replaces the first.
    S().answers[AnswerKey(url, type)] = Answer{replyJson};
}

void SetAnswer(const std::string& url, const std::string& type, const std::string& dataJson, const std::string& message) {
    SetReply(url, type, Reply::Ok(dataJson, message).Json());
}

void SetFailure(const std::string& url, const std::string& type, const std::string& errorText, int code) {
    SetReply(url, type, Reply::Fail(errorText, code).Json());
}

void ClearAnswer(const std::string& url, const std::string& type) {
    std::lock_guard g(Lock());
    S().answers.erase(AnswerKey(url, type));
}

void ClearAnswers() {
    std::lock_guard g(Lock());
    S().answers.clear();
    // The callbacks go with the answers, but the callback answers already recorded stay until
    // Reset.
    S().callbacks.clear();
}

void SetCallbacks(const std::string& url, const std::string& type, const std::vector<std::string>& paramsJson) {
    std::lock_guard g(Lock());
    S().callbacks[AnswerKey(url, type)] = paramsJson;
}

std::vector<std::string> CallbackAnswers() {
    std::lock_guard g(Lock());
    return S().callbackAnswers;
}

std::vector<RecordedCall> Calls() {
    std::lock_guard g(Lock());
    return S().calls;
}

std::vector<RecordedCall> CallsTo(const std::string& url) {
    std::lock_guard g(Lock());
    std::vector<RecordedCall> out;
    std::string name = NameOf(rtl::Trim(url));
    for (const auto& c : S().calls)
        if (rtl::SameText(NameOf(c.url), name)) out.push_back(c);
    return out;
}

void ClearCalls() {
    std::lock_guard g(Lock());
    S().calls.clear();
    S().natives.clear();
}

std::vector<NativeCall> NativeCalls() {
    std::lock_guard g(Lock());
    return S().natives;
}

void Reset() {
    std::lock_guard g(Lock());
    S().calls.clear();
    S().natives.clear();
    S().answers.clear();
    S().callbacks.clear();
    S().callbackAnswers.clear();
    // The application folder and the open database are left alone, so calls go on being served
    // without another KsProviderOpen.
    App() = AppState{};
}

std::string DatabasePath() {
    std::lock_guard g(Lock());
    return Db().IsOpen() ? Db().Path() : std::string();
}

bool IsOpen() {
    std::lock_guard g(Lock());
    return Db().IsOpen();
}

void Close() {
    std::lock_guard g(Lock());
    Db().Close();
    // The in-memory company rows came from the database just closed and must not answer for the
    // next one.
    ForgetCompanies();
}

void SeedCompanies(int count) {
    std::lock_guard g(Lock());
    // A negative count becomes 0, which empties the table; passed on, it would turn into a huge
    // size in the seeding's reserve.
    SeedDemoCompanies(Db(), count < 0 ? 0 : count);
}

int CompanyCount() {
    std::lock_guard g(Lock());
    return CountCompanies();
}

std::string CurrentCompany() {
    std::lock_guard g(Lock());
    return CurrentCompanyTaxNo();
}

std::string IssuedCode(const std::string& mobile) { return IssuedCodeFor(mobile); }

bool BsyMobileVerified() {
    std::lock_guard g(Lock());
    return Db().Value("SELECT value FROM app_state WHERE key = 'bsyMobileVerified'", {}, "0") == "1";
}

void SetRegisterNeedsCode(bool needed) {
    std::lock_guard g(Lock());
    Db().Exec("INSERT OR REPLACE INTO app_state (key, value) VALUES ('regNeedValidate', ?)", {needed ? "1" : "0"});
}

}  // namespace backend

// ---- the provider's C interface -------------------------------------------------------------

KS_EXPORT int KsProviderOpen(const char* settingsJson) {
    using namespace backend::detail;
    // Returns 0 when opened, 1 when an exception was caught, 2 when the settings are not a JSON
    // object and 3 when neither a database nor an application path is given. Null settings count
    // as "{}" and so end in 3.
    try {
        rapidjson::Document d;
        d.Parse(settingsJson ? settingsJson : "{}");
        if (d.HasParseError() || !d.IsObject()) return 2;
        auto text = [&](const char* k) -> std::string {
            auto it = d.FindMember(k);
            return it != d.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
        };
        std::string app = text("appPath");
        // The slash lets file names be appended directly: "/opt/app" gives
        // "/opt/app/data/Backend.db".
        if (!app.empty() && app.back() != '/') app += '/';
        std::string db = text("database");
        if (db.empty()) {
            if (app.empty()) return 3;
            db = app + "data/Backend.db";
        }
        std::lock_guard g(Lock());
        S().appPath = app;
        Db().Open(db, text("databaseKey"));
        // A new demo database may start with an agency that has no account yet.
        if (auto it = d.FindMember("agencyRegistered"); it != d.MemberEnd() && it->value.IsBool() && !it->value.GetBool())
            Db().Exec("UPDATE agency SET registered = 0 WHERE id = 1");
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

KS_EXPORT int KsProviderCall(const KsProviderRequest* request, KsProviderReply* reply) {
    using namespace backend::detail;
    // A request smaller than the structure known here is refused before its later fields are read;
    // a larger one passes.
    if (!request || !reply || request->size < sizeof(KsProviderRequest) || !request->url || !request->verb) return 2;
    reply->json = nullptr;
    try {
        std::lock_guard g(Lock());
        Call c;
        c.verb = request->verb;
        c.url = request->url;
        c.name = NameOf(c.url);
        // A null entry becomes "" and keeps its place, since dropping it would shift the names and
        // values after it.
        for (size_t k = 0; k < request->pairCount; ++k) c.pairs.emplace_back(request->pairs[k] ? request->pairs[k] : "");
        if (c.pairs.size() % 2) c.pairs.emplace_back();
        c.body = request->body ? request->body : "";
        c.request = request;
        // Recorded before anything is answered, so calls that fail or get a set answer are in the
        // record too.
        S().calls.push_back(backend::RecordedCall{c.verb, c.url, c.pairs, c.body});

        std::string type = c.Type();
        auto& scripts = S().callbacks;
        auto cb = scripts.find(AnswerKey(c.url, type));
        if (cb == scripts.end()) cb = scripts.find(AnswerKey(c.url, "*"));
        if (cb != scripts.end()) {
            for (const std::string& param : cb->second) {
                std::string answer;
                if (request->callback) {
                    char* a = request->callback(request->callbackContext, param.c_str());
                    if (a) answer = a;
                    std::free(a);
                }
                // Adds an entry even without a callback, so the recorded answers stay in step with
                // the parameters that were set.
                S().callbackAnswers.push_back(answer);
            }
        }
        auto& answers = S().answers;
        auto it = answers.find(AnswerKey(c.url, type));
        // An exact type was tried first; "*" is the fallback, as with the callbacks above.
        if (it == answers.end()) it = answers.find(AnswerKey(c.url, "*"));
        if (it != answers.end()) {
            reply->json = Dup(it->second.reply);
            return 0;
        }
        Reply r;
        // A closed database is reopened here only when it reports Released(). If it is still
        // closed afterwards, the call is refused and Handle is not reached.
        if (!Db().IsOpen() && Db().Released()) Db().Reopen();
        if (!Db().IsOpen()) r = Reply::Fail("后台服务尚未启动");
        else if (!Handle(c, r)) r = Reply::Fail("服务[" + c.url + "]不存在");
        reply->json = Dup(r.Json());
        return 0;
    } catch (const std::exception& e) {
        // The caller gets a failure reply and a return of 0; the return 2 above is kept for a
        // request that could not be read at all.
        reply->json = Dup(Reply::Fail(std::string("后台服务出错：") + e.what()).Json());
        return 0;
    } catch (...) {
        reply->json = Dup(Reply::Fail("后台服务出错").Json());
        return 0;
    }
}

KS_EXPORT void KsProviderClose() {
    try {
        std::lock_guard g(backend::detail::Lock());
        backend::detail::Db().Close();
    } catch (...) {
    }
}
