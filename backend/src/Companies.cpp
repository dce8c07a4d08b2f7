// The company services of the back end: taxCompanyInfo.svr (list, search,
// memo titles and memo values, base data, add, delete), taxCompanyInfoGS.svr
// and taxCompanyInfoDS.svr (tax-bureau data), currentCompany.svr (switching
// the current company), TaxRealNameLogin.svr (real-name accounts) and the
// agency's company count of TaxAgencyAppContext.svr.
//
// Every SQL statement takes its values as bound parameters. Reads go to an
// in-memory copy of the table (filled on first use, dropped by every write),
// so a search is a plain substring scan that never reaches SQL and treats
// "%", "_" and "'" as the characters they are.
//
// Real-name passwords are stored enciphered (AES-256-GCM, a random key kept
// in a file of its own beside the database, readable by the owner only) and
// are never returned by any operation.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include <string.h>
#include <sys/stat.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <rtl/TextIndex.h>

#include "Companies.h"
#include "RegionCodes.h"

namespace fs = std::filesystem;

namespace backend::detail {

// Keeps the agent's company table and answers the company, tax-bureau, current-company and
// real-name services from it. HandleCompanies picks a handler by service name; handlers look rows
// up in an in-memory copy, write through Db() and then call ForgetCompanies, so that the next read
// loads the table again. References and pointers into the copy end with that call, so a handler
// copies what it still needs. This column list must follow the order of TCompanyField, because the
// table, the SELECT, the INSERT and many JSON keys are built from it by index. Nothing here takes
// a lock; KsProviderCall and the control functions hold the back end's lock around their calls.
const std::array<const char*, kCompanyFieldCount>& CompanyColumns() {
    static const std::array<const char*, kCompanyFieldCount> names = {
        "sh",   "qymc", "nsrlx", "lxr",    "sj",     "smr",   "sqr",   "sfsmz", "dxdy",  "dxdy_click", "zzszt",
        "zzsztmc", "sfsm", "bsr", "bz1", "bz2", "bz3", "bz4", "bz5", "zcdz", "yydz", "qydhhm", "fddbrmc",
        "email", "cwfzr", "qyczhm", "xzqh", "swjg", "hy", "zh", "mm", "realname_type", "yzbm"};
    return names;
}

namespace {


// ---- the in-memory copy -----------------------------------------------------------------

struct Copy {
    // Tells an empty table from one not read yet; testing rows.empty() instead would query an
    // empty table again on each read.
    bool loaded = false;
    // Row i here, entry i of lowSh and lowName, and text i of shOrName belong to the same company,
    // so they must be filled together.
    std::vector<TCompany> rows;               // in the table's order
    std::vector<std::string> lowSh, lowName;  // lower-cased, for searching
    rtl::TTextIndex shOrName;                 // tax number and name of each row, for the search
    std::unordered_map<std::string, size_t> byTaxNo;  // upper-cased tax number -> row
    // The replies' data of the whole list and of the plain picker list, made
    // on first use; they go with the copy whenever the table changes.
    std::string allJson, pickerJson;
};

Copy& Cache() {
    static Copy c;
    return c;
}

std::string SelectAll() {
    std::string sql = "SELECT ";
    // Selects in field order, so column k of a result row is field k of a TCompany.
    for (size_t k = 0; k < kCompanyFieldCount; ++k) sql += std::string(k ? ", " : "") + CompanyColumns()[k];
    return sql + " FROM company ORDER BY seq";
}

const Copy& Companies() {
    Copy& c = Cache();
    if (c.loaded) return c;
    // Starts from nothing, because a load that threw midway leaves some rows behind with `loaded`
    // still false.
    c = Copy{};
    for (auto& row : Db().Query(SelectAll())) {
        TCompany t;
        for (size_t k = 0; k < kCompanyFieldCount && k < row.size(); ++k) t[k] = std::move(row[k]);
        // Must run before the push_back, while rows.size() is still the index this row is about to
        // get.
        c.byTaxNo.emplace(rtl::UpperCase(t[kSh]), c.rows.size());
        c.lowSh.push_back(rtl::LowerCase(t[kSh]));
        c.lowName.push_back(rtl::LowerCase(t[kQymc]));
        c.shOrName.AddFields({t[kSh], t[kQymc]});
        // Moved last, since the lines above still read t.
        c.rows.push_back(std::move(t));
    }
    c.loaded = true;
    return c;
}

// Ignores surrounding blanks and case. The pointer goes into the copy and is good until
// ForgetCompanies; it is null when the number is not in the table.
const TCompany* Find(const std::string& taxNo) {
    const Copy& c = Companies();
    auto it = c.byTaxNo.find(rtl::UpperCase(rtl::Trim(taxNo)));
    return it == c.byTaxNo.end() ? nullptr : &c.rows[it->second];
}

}  // namespace

std::string StateValue(const std::string& key, const std::string& def) {
    return Db().Value("SELECT value FROM app_state WHERE key = ?", {key}, def);
}
void SetStateValue(const std::string& key, const std::string& value) {
    Db().Exec("INSERT OR REPLACE INTO app_state (key, value) VALUES (?, ?)", {key, value});
}

namespace {

// ---- the real-name password cipher ------------------------------------------------------

std::string Hex(const unsigned char* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

// Follows the database: "/d/data/Backend.db" gives "/d/data/Backend.secret.key". The two files
// belong together, as passwords enciphered under a lost key cannot be read back.
std::string KeyFile() { return (fs::path(Db().Path()).parent_path() / "Backend.secret.key").string(); }

// The 32-byte key: read from its file, made at random on first use.
std::string SecretKey() {
    const std::string file = KeyFile();
    std::string key;
    {
        std::ifstream in(file, std::ios::binary);
        key.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A missing file reads as an empty text, so a first use falls through to making the key.
    if (key.size() == 32) return key;
    unsigned char k[32];
    if (RAND_bytes(k, sizeof k) != 1) throw std::runtime_error("无法生成密钥");
    key.assign(reinterpret_cast<char*>(k), 32);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << key;
        if (!out) throw std::runtime_error("无法保存密钥");
    }
    chmod(file.c_str(), 0600);
    return key;
}

}  // namespace

std::string Encipher(const std::string& plain) {
    const std::string key = SecretKey();
    unsigned char iv[12], tag[16];
    // GCM needs a fresh nonce for each encryption under the same key. It also makes the same
    // password encipher to a different text each time.
    if (RAND_bytes(iv, sizeof iv) != 1) throw std::runtime_error("无法生成随机数");
    std::string out(plain.size() + 16, '\0');
    int len = 0, fin = 0;
    // Owns the context, so it is freed on the throw below as well as on return.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &fin) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag) != 1)
        throw std::runtime_error("加密失败");
    // Layout: "g1:", 24 digits of nonce, 32 of tag, then the ciphertext. GCM does not pad, so an
    // 8-byte password gives 3 + 24 + 32 + 16 = 75 characters.
    return "g1:" + Hex(iv, 12) + Hex(tag, 16) + Hex(reinterpret_cast<unsigned char*>(out.data()), len + fin);
}

namespace {

// ---- pass-passwords ---------------------------------------------------------------------
// Kept as a salted PBKDF2-SHA256 hash in the state table ("txmm:<tax number>"),
// never as the password.

std::string PassHash(const std::string& pass, const std::string& saltHex) {
    unsigned char out[32];
    // The salt goes in as its hex text, not as the bytes behind it. That form and the round count
    // are not stored with the hash, so changing either makes existing hashes stop matching.
    PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()), reinterpret_cast<const unsigned char*>(saltHex.data()),
                      static_cast<int>(saltHex.size()), 100000, EVP_sha256(), sizeof out, out);
    return Hex(out, sizeof out);
}

void StorePassPassword(const std::string& sh, const std::string& pass) {
    unsigned char salt[16];
    if (RAND_bytes(salt, sizeof salt) != 1) throw std::runtime_error("无法生成随机数");
    const std::string saltHex = Hex(salt, sizeof salt);
    // The upper-cased number makes the entry the same however the caller wrote it. A new salt is
    // drawn at each store, so equal passwords do not give equal entries.
    SetStateValue("txmm:" + rtl::UpperCase(sh), "p1:" + saltHex + ":" + PassHash(pass, saltHex));
}

// Whether pass is the stored pass-password (true when none is stored).
bool PassPasswordMatches(const std::string& sh, const std::string& pass) {
    const std::string stored = StateValue("txmm:" + rtl::UpperCase(sh));
    if (stored.empty()) return true;
    // The stored text is exactly 100 characters: "p1:" at 0, the salt from 3, a colon at 35 and
    // the hash from 36. Anything else counts as no match.
    if (stored.size() != 3 + 32 + 1 + 64 || stored.compare(0, 3, "p1:") != 0) return false;
    const std::string saltHex = stored.substr(3, 32);
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // tell how much of the hash agreed.
    return CRYPTO_memcmp(PassHash(pass, saltHex).data(), stored.data() + 36, 64) == 0;
}

// ---- JSON of companies --------------------------------------------------------------------

// The row of the company list.
void ListRow(Writer& w, const TCompany& c) {
    w.StartObject();
    // The account and the password column are left out of the list row on purpose of this fixed
    // selection; a field added here is sent with the whole list and with searches.
    for (TCompanyField f : {kSh, kQymc, kLxr, kSj, kSmr, kSqr, kSfsmz, kDxdy, kDxdyClick, kNsrlx, kBz1, kBz2, kBz3,
                            kBz4, kBz5})
        Str(w, CompanyColumns()[f], c[f]);
    w.EndObject();
}

// Calls pick once for each row in ascending index order. Search depends on that, because its pick
// moves along a sorted hit list.
template <class Pick>
std::string Details(const Copy& all, Pick&& pick, void (*row)(Writer&, const TCompany&)) {
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    w.Key("details");
    w.StartArray();
    for (size_t i = 0; i < all.rows.size(); ++i)
        if (pick(i)) row(w, all.rows[i]);
    w.EndArray();
    w.EndObject();
    return b.GetString();
}

// Both texts must already be lower-cased. An empty needle matches, which is how an unset filter
// lets rows through.
bool Contains(const std::string& lowText, const std::string& lowNeedle) {
    return lowNeedle.empty() || lowText.find(lowNeedle) != std::string::npos;
}

// Turns a member into text: true gives "true" and 5 gives "5". A missing member, null, a fraction,
// an array or an object gives "", so callers that must tell missing from empty ask HasMember. The
// value passed in must be an object.
std::string BodyMember(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    if (it == o.MemberEnd()) return {};
    if (it->value.IsString()) return std::string(it->value.GetString(), it->value.GetStringLength());
    if (it->value.IsBool()) return it->value.GetBool() ? "true" : "false";
    if (it->value.IsInt64()) return std::to_string(it->value.GetInt64());
    return {};
}

// Accepting nothing but an object is what allows BodyMember and HasMember on the result.
bool ParseObject(const std::string& text, rapidjson::Document& d) {
    d.Parse(text.c_str(), text.size());
    return !d.HasParseError() && d.IsObject();
}

// ---- taxCompanyInfo.svr -----------------------------------------------------------------

Reply PickerList(const Call& c) {
    const Copy& all = Companies();
    // Any of these pairs selects the longer rows with declaration state, even when its value is
    // empty. Without them the short number-and-name list is sent.
    const bool states = c.HasPair("zzszt") || c.HasPair("exclude") || c.HasPair("sh") || c.HasPair("qymc");
    if (!states) {
        // Taken after Companies() above, since loading replaces the whole copy and its cached
        // texts with it.
        std::string& cached = Cache().pickerJson;
        if (cached.empty())
            cached = Details(all, [](size_t) { return true; }, [](Writer& w, const TCompany& t) {
                w.StartObject();
                Str(w, "sh", t[kSh]);
                Str(w, "qymc", t[kQymc]);
                w.EndObject();
            });
        return Reply::Ok(cached);
    }
    const std::string exclude = rtl::UpperCase(rtl::Trim(c.Pair("exclude")));
    const std::string sh = rtl::LowerCase(rtl::Trim(c.Pair("sh")));
    const std::string name = rtl::LowerCase(rtl::Trim(c.Pair("qymc")));
    const bool realName = c.Pair("smzt") == "1";
    auto pick = [&](size_t i) {
        // The number and name filters must both match as substrings, while exclude compares the
        // whole tax number and does nothing when empty.
        return Contains(all.lowSh[i], sh) && Contains(all.lowName[i], name) &&
               (exclude.empty() || rtl::UpperCase(all.rows[i][kSh]) != exclude);
    };
    // The plus turns each lambda into a plain function pointer, giving both branches the one type
    // Details expects. The rows differ in smzt, which is filled in only when the call has smzt=1.
    auto row = realName ? +[](Writer& w, const TCompany& t) {
        w.StartObject();
        for (TCompanyField f : {kSh, kQymc, kZzszt, kZzsztmc}) Str(w, CompanyColumns()[f], t[f]);
        Str(w, "smzt", t[kSfsm]);
        Str(w, "bsr", t[kBsr]);
        w.EndObject();
    }
                        : +[](Writer& w, const TCompany& t) {
                              w.StartObject();
                              for (TCompanyField f : {kSh, kQymc, kZzszt, kZzsztmc}) Str(w, CompanyColumns()[f], t[f]);
                              Str(w, "smzt", "");
                              Str(w, "bsr", t[kBsr]);
                              w.EndObject();
                          };
    return Reply::Ok(Details(all, pick, row));
}

Reply Search(const std::string& text) {
    const Copy& all = Companies();
    const std::string needle = rtl::LowerCase(rtl::Trim(text));
    if (needle.empty()) {
        // The whole list is built once per loaded copy and reused until ForgetCompanies drops it.
        std::string& cached = Cache().allJson;
        if (cached.empty()) cached = Details(all, [](size_t) { return true; }, &ListRow);
        return Reply::Ok(cached);
    }
    // The walk below needs row numbers in ascending order. With hits 2 and 5, rows 0 and 1 are
    // passed over, row 2 is taken, and row 5 is the next one waited for; a number out of order
    // would never be reached.
    const std::vector<int> hits = all.shOrName.Find(needle);
    size_t next = 0;
    return Reply::Ok(Details(
        all, [&](size_t i) {
            if (next >= hits.size() || static_cast<size_t>(hits[next]) != i) return false;
            ++next;
            return true;
        },
        &ListRow));
}

const char* const kMemoDefaults[5] = {"申报周期", "负责会计", "", "", ""};

Reply MemoTitles() {
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    // The defaults apply until titles are saved; the array counts from 0 and the member names from
    // 1, hence k - 1.
    for (int k = 1; k <= 5; ++k) Str(w, ("memo" + std::to_string(k)).c_str(), StateValue("memo" + std::to_string(k), kMemoDefaults[k - 1]));
    for (int k = 1; k <= 5; ++k) {
        w.Key(("memoVisible" + std::to_string(k)).c_str());
        w.Bool(StateValue("memoVisible" + std::to_string(k), k <= 2 ? "true" : "false") == "true");
    }
    w.EndObject();
    return Reply::Ok(b.GetString());
}

// All five titles are checked before the first write, so a refused request changes nothing. The
// titles live in app_state and not in the company table, so the in-memory copy stays valid.
Reply SaveMemoTitles(const std::string& body) {
    rapidjson::Document d;
    if (!ParseObject(body, d)) return Reply::Fail("备注名称格式错误");
    std::string titles[5];
    for (int k = 0; k < 5; ++k) {
        titles[k] = rtl::Trim(BodyMember(d, ("memo" + std::to_string(k + 1)).c_str()));
        if (rtl::Length(titles[k]) > 20) return Reply::Fail("备注名称不能超过20个字符");
    }
    if (titles[0].empty() || titles[1].empty()) return Reply::Fail("备注一和备注二的名称不能为空");
    // Ten state values are saved as one transaction, so a failure cannot leave new titles with old
    // visibility. The exception goes on after the rollback and becomes a failure reply in
    // KsProviderCall.
    Db().Exec("BEGIN");
    try {
        for (int k = 0; k < 5; ++k) {
            SetStateValue("memo" + std::to_string(k + 1), titles[k]);
            std::string v = BodyMember(d, ("memoVisible" + std::to_string(k + 1)).c_str());
            // A JSON true, the number 1 and the texts "1" and "TRUE" all save "true"; anything
            // else, a missing member included, saves "false".
            SetStateValue("memoVisible" + std::to_string(k + 1), rtl::SameText(v, "true") || v == "1" ? "true" : "false");
        }
        Db().Exec("COMMIT");
    } catch (...) {
        Db().Exec("ROLLBACK");
        throw;
    }
    return Reply::Ok("", "保存备注名称成功。");
}

Reply SaveMemoValues(const std::string& body) {
    rapidjson::Document d;
    if (!ParseObject(body, d)) return Reply::Fail("备注信息格式错误");
    const TCompany* c = Find(BodyMember(d, "sh"));
    if (!c) return Reply::Fail("企业不存在：" + BodyMember(d, "sh"));
    std::vector<std::string> v;
    for (int k = 1; k <= 5; ++k) {
        // A memo missing from the body is saved as empty, unlike in SaveCompanyInfo, where a
        // missing key keeps the old value.
        v.push_back(rtl::Trim(BodyMember(d, ("memo" + std::to_string(k)).c_str())));
        if (rtl::Length(v.back()) > 1024) return Reply::Fail("备注信息过长");
    }
    // Added last to fill the WHERE placeholder, and taken from the stored row, not from the
    // request's spelling.
    v.push_back((*c)[kSh]);
    Db().Exec("UPDATE company SET bz1 = ?, bz2 = ?, bz3 = ?, bz4 = ?, bz5 = ? WHERE sh = ?", v);
    ForgetCompanies();
    return Reply::Ok("", "修改备注信息成功。");
}

Reply BaseInfo(const std::string& taxNo) {
    const TCompany* c = Find(taxNo);
    if (!c) return Reply::Fail("企业不存在：" + taxNo);
    const TCompany& t = *c;
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    Str(w, "QYSBH", t[kSh]);
    Str(w, "QYMC", t[kQymc]);
    Str(w, "ZCDZ", t[kZcdz]);
    Str(w, "YYDZ", t[kYydz]);
    Str(w, "QYDHHM", t[kQydhhm]);
    Str(w, "FDDBRMC", t[kFddbrmc]);
    Str(w, "SJ", t[kSj]);
    Str(w, "LXR", t[kLxr]);
    Str(w, "EMAIL", t[kEmail]);
    Str(w, "CWFZR", t[kCwfzr]);
    Str(w, "QYCZHM", t[kQyczhm]);
    Str(w, "SMR", t[kSmr]);
    Str(w, "SQR", t[kSqr]);
    Str(w, "YZBM", t[kYzbm]);
    // Counts on kBz1 to kBz5 being consecutive fields.
    for (int k = 0; k < 5; ++k) Str(w, ("memo" + std::to_string(k + 1)).c_str(), t[kBz1 + k]);
    w.EndObject();
    return Reply::Ok(b.GetString());
}

Reply DeleteCompany(const std::string& taxNo) {
    const TCompany* c = Find(taxNo);
    if (!c) return Reply::Fail("企业[" + rtl::Trim(taxNo) + "]不在代理企业列表中，无法删除。");
    // Name and number are copied because ForgetCompanies below discards the row that c points to,
    // and both are used after it.
    const std::string name = (*c)[kQymc];
    const std::string sh = (*c)[kSh];
    Db().Exec("DELETE FROM company WHERE sh = ?", {sh});
    ForgetCompanies();
    // Clears the current company when it is the one deleted, so the saved state does not name a
    // company that is gone.
    if (rtl::SameText(StateValue("currentCompany"), sh)) SetStateValue("currentCompany", "");
    return Reply::Ok("", "删除企业[" + name + "]成功。");
}

// Names the columns in field order, so a TCompany can be bound as it stands. The seq column is
// left out and numbered by the database, which places a new company at the end of the list.
std::string InsertSql() {
    std::string cols, marks;
    for (size_t k = 0; k < kCompanyFieldCount; ++k) {
        cols += std::string(k ? ", " : "") + CompanyColumns()[k];
        marks += k ? ", ?" : "?";
    }
    return "INSERT INTO company (" + cols + ") VALUES (" + marks + ")";
}

// type=add with data {sh, txmm, qymc, qylx}: one company more for the agent.
Reply AddCompany(const Call& c) {
    rapidjson::Document d;
    if (!ParseObject(c.Pair("data"), d)) return Reply::Fail("企业信息格式错误");
    const std::string sh = rtl::UpperCase(rtl::Trim(BodyMember(d, "sh")));
    // Runs after trimming and upper-casing, so lower-case input is accepted. Lengths from 15 to 20
    // pass, with digits and letters only.
    if (sh.size() < 15 || sh.size() > 20 ||
        sh.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        return Reply::Fail("企业税号不正确：" + sh);
    // Gives a readable answer before the UNIQUE constraint on sh would make the insert fail.
    if (Find(sh)) return Reply::Fail("企业[" + sh + "]已在代理企业列表中。");
    TCompany t{};
    t[kSh] = sh;
    t[kQymc] = rtl::Trim(BodyMember(d, "qymc"));
    if (t[kQymc].empty()) t[kQymc] = "企业" + sh;
    const std::string type = BodyMember(d, "qylx");
    // GsInfo reads the same codes back: "0" for a general taxpayer, "1" for a small-scale one. An
    // unknown qylx is stored as "".
    t[kNsrlx] = type == "YB" ? "0" : type == "XGM" ? "1" : "";
    t[kSfsmz] = "未绑定";
    t[kDxdy] = "订阅";
    t[kDxdyClick] = "1";
    t[kZzszt] = "0";
    t[kZzsztmc] = "未申报";
    t[kSfsm] = "未实名";
    // In an 18-character number the third to eighth characters are the region code: one starting
    // with 91440300 gives 440300. For other lengths the region stays empty.
    if (t[kSh].size() == 18) t[kXzqh] = t[kSh].substr(2, 6);
    std::vector<std::string> values(t.begin(), t.end());
    Db().Exec(InsertSql(), values);
    ForgetCompanies();
    const std::string pass = BodyMember(d, "txmm");
    // The pass-password goes to the state table as a hash and is not part of the company row. An
    // empty one is not stored.
    if (!pass.empty()) StorePassPassword(sh, pass);
    return Reply::Ok("", "添加企业[" + t[kQymc] + "]成功。");
}

// type=qyinfo: the company settings dialog's save object.
Reply SaveCompanyInfo(const std::string& body) {
    rapidjson::Document d;
    if (!ParseObject(body, d)) return Reply::Fail("企业信息格式错误");
    const TCompany* c = Find(BodyMember(d, "sh"));
    if (!c) return Reply::Fail("企业不存在：" + BodyMember(d, "sh"));
    const std::string sh = (*c)[kSh];
    // Edits a copy, so a request refused by a later check leaves the cached row as it was.
    TCompany t = *c;
    const std::pair<const char*, TCompanyField> fields[] = {
        {"qymc", kQymc}, {"lxr", kLxr}, {"smr", kSmr}, {"sqr", kSqr}, {"sj", kSj}, {"cwfzr", kCwfzr},
        {"fddbr", kFddbrmc}, {"lxdh", kQydhhm}, {"zcdz", kZcdz}, {"yydz", kYydz}, {"zip", kYzbm},
        {"email", kEmail}, {"czhm", kQyczhm}, {"memo1", kBz1}, {"memo2", kBz2}, {"memo3", kBz3},
        {"memo4", kBz4}, {"memo5", kBz5}};
    // Only keys present in the request change a field; a present but empty key clears it. Several
    // request names differ from the columns, such as lxdh for qydhhm and zip for yzbm, which is
    // why the table above is needed.
    for (const auto& [key, field] : fields)
        if (d.HasMember(key)) t[field] = rtl::Trim(BodyMember(d, key));
    if (t[kQymc].empty()) return Reply::Fail("企业名称不能为空");
    // The presence of pass1 asks for a password change. Old and new password are checked here,
    // before the transaction, so a wrong one also stops the other changes.
    if (d.HasMember("pass1")) {
        const std::string pass1 = BodyMember(d, "pass1");
        if (pass1.empty()) return Reply::Fail("新通行密码不能为空");
        if (!PassPasswordMatches(sh, BodyMember(d, "pass0"))) return Reply::Fail("原通行密码不正确");
    }
    std::string mm;
    // Without this mark, account fields in the request are ignored and the stored ones are written
    // back unchanged.
    if (BodyMember(d, "realname_change") == "1") {
        t[kZh] = rtl::Trim(BodyMember(d, "zh"));
        t[kRealNameType] = rtl::Trim(BodyMember(d, "realname_Type"));
        mm = BodyMember(d, "mm");
    }
    Db().Exec("BEGIN");
    try {
        std::string sql = "UPDATE company SET ";
        std::vector<std::string> values;
        // Starts at 1 because field 0 is the tax number, which is the key in the WHERE clause.
        for (size_t k = 1; k < kCompanyFieldCount; ++k) {
            // The password column is kept out of the general update and written separately below
            // in enciphered form, so an empty mm keeps the stored password.
            if (k == kMm) continue;
            sql += std::string(values.empty() ? "" : ", ") + CompanyColumns()[k] + " = ?";
            values.push_back(t[k]);
        }
        values.push_back(sh);
        Db().Exec(sql + " WHERE sh = ?", values);
        if (!mm.empty()) Db().Exec("UPDATE company SET mm = ? WHERE sh = ?", {Encipher(mm), sh});
        // Uses the same database inside the open transaction, so the new pass-password is saved or
        // rolled back together with the row.
        if (d.HasMember("pass1")) StorePassPassword(sh, BodyMember(d, "pass1"));
        Db().Exec("COMMIT");
    } catch (...) {
        Db().Exec("ROLLBACK");
        ForgetCompanies();
        throw;
    }
    ForgetCompanies();
    return Reply::Ok("", "保存企业信息数据成功。");
}

// Only data = {baseinfo, gsinfo}: the information of a migrated company.
Reply UpdateMigratedInfo(const std::string& data) {
    rapidjson::Document d;
    if (!ParseObject(data, d)) return Reply::Fail("企业信息格式错误");
    rapidjson::Document base;
    // baseinfo is itself JSON text held in a string member, so it takes a second parse.
    if (!ParseObject(BodyMember(d, "baseinfo"), base)) return Reply::Fail("企业基本信息格式错误");
    const TCompany* c = Find(BodyMember(base, "QYSBH"));
    if (!c) return Reply::Fail("企业不存在：" + BodyMember(base, "QYSBH"));
    const std::string name = rtl::Trim(BodyMember(base, "QYMC"));
    // An empty name leaves the stored one as it is. The row is read for the binding before
    // ForgetCompanies drops it.
    if (!name.empty()) Db().Exec("UPDATE company SET qymc = ? WHERE sh = ?", {name, (*c)[kSh]});
    ForgetCompanies();
    return Reply::Ok("", "更新企业信息成功。");
}

Reply TaxCompanyInfo(const Call& c) {
    const std::string type = c.Type();
    // The verb is settled first, then the pairs memo, info and auth, and the type last, so a GET
    // with an info pair gets the base data whatever its type says.
    if (c.verb == "DELETE") {
        if (!c.HasPair("sh")) return Reply::Fail("删除企业需要税号");
        return DeleteCompany(c.Pair("sh"));
    }
    if (c.verb == "POST") {
        if (rtl::SameText(type, "memo")) return SaveMemoTitles(c.body);
        if (rtl::SameText(type, "memoEdit")) return SaveMemoValues(c.body);
        if (rtl::SameText(type, "XZQHDM")) return SaveRegionCode(c.body);
        if (rtl::SameText(type, "qyinfo")) return SaveCompanyInfo(c.body);
        return Reply::Fail("企业信息服务不支持此操作：POST type=" + type);
    }
    if (c.verb != "GET") return Reply::Fail("企业信息服务不支持此操作：" + c.verb);
    if (c.HasPair("memo") && rtl::SameText(c.Pair("memo"), "get")) return MemoTitles();
    if (c.HasPair("info")) return BaseInfo(c.Pair("info"));
    if (c.HasPair("auth")) return RegionCodeOf(c.Pair("auth"));
    if (rtl::SameText(type, "sh_qymc")) return PickerList(c);
    if (rtl::SameText(type, "all")) return Search("");
    if (rtl::SameText(type, "search")) return Search(c.Pair("search"));
    if (rtl::SameText(type, "companylist")) {
        rapidjson::StringBuffer b;
        Writer w(b);
        w.StartObject();
        w.Key("details");
        w.StartArray();
        for (const auto& t : Companies().rows) w.String(t[kSh].c_str(), static_cast<rapidjson::SizeType>(t[kSh].size()));
        w.EndArray();
        w.EndObject();
        return Reply::Ok(b.GetString());
    }
    if (rtl::SameText(type, "companylist_NoData")) {
        // the account's companies without data files yet (with sh_Nodata: that one, when so)
        const std::string only = c.Pair("sh_Nodata");
        const std::string folder = Db().Folder();
        rapidjson::StringBuffer b;
        Writer w(b);
        w.StartObject();
        w.Key("details");
        w.StartArray();
        for (const auto& t : Companies().rows) {
            if (c.HasPair("sh_Nodata") && t[kSh] != only) continue;
            std::error_code ec;
            // symlink_status does not follow links, so a link whose target is missing still counts
            // as data present. With the error code it does not throw; a path that cannot be
            // examined yields a type other than not_found, and the company is left out of the
            // list.
            if (fs::symlink_status(folder + "Data_" + t[kSh] + ".db", ec).type() != fs::file_type::not_found) continue;
            w.String(t[kSh].c_str(), static_cast<rapidjson::SizeType>(t[kSh].size()));
        }
        w.EndArray();
        w.EndObject();
        return Reply::Ok(b.GetString());
    }
    if (rtl::SameText(type, "add")) return AddCompany(c);
    if (rtl::SameText(type, "downloadcompanyinfo")) {
        rapidjson::Document d;
        // The order of the two tests matters, because BodyMember may be called only once the text
        // has parsed as an object.
        if (!ParseObject(c.Pair("data"), d) || !Find(BodyMember(d, "sh"))) return Reply::Fail("企业不存在");
        return Reply::Ok("", "下载企业基本信息成功。");
    }
    // Requires an empty type, since type=add and type=downloadcompanyinfo carry a data pair as
    // well.
    if (type.empty() && c.HasPair("data")) return UpdateMigratedInfo(c.Pair("data"));
    return Reply::Fail("企业信息服务不支持type=" + type);
}

// ---- tax-bureau data ------------------------------------------------------------------

Reply GsInfo(const std::string& taxNo) {
    const TCompany* c = Find(taxNo);
    if (!c) return Reply::Fail("企业不存在：" + taxNo);
    const TCompany& t = *c;
    static const char* const kinds[] = {"增值税一般纳税人", "增值税小规模纳税人", "个体工商户"};
    // Serves as the index into kinds: "0" and "1" map to themselves, and any other code, the empty
    // one included, to the third entry.
    const int type = t[kNsrlx] == "0" ? 0 : t[kNsrlx] == "1" ? 1 : 2;
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    Str(w, "GSIDX_NSRSBH", t[kSh]);
    // "1", the region and the last six characters of the tax number: region 440300 and a number
    // ending in 123456 give "1440300123456". A number of six characters or fewer is used whole,
    // where the subtraction would otherwise wrap around.
    Str(w, "GSIDX_NSRBM", "1" + t[kXzqh] + t[kSh].substr(t[kSh].size() > 6 ? t[kSh].size() - 6 : 0));
    Str(w, "GSIDX_DJZCLX_DM", type == 2 ? "410" : "173");
    Str(w, "GSIDX_NSRLX", kinds[type]);
    Str(w, "GSIDX_SSHY", t[kHy]);
    Str(w, "GSIDX_QYLXDM", type == 2 ? "个体" : "企业");
    Str(w, "GSIDX_NSRZT", "正常");
    Str(w, "GSIDX_SSSWJG_DM", "1" + t[kXzqh] + "00");
    Str(w, "GSIDX_JKBZ", "1");
    Str(w, "GSIDX_SSDLJG", t[kSwjg]);
    Str(w, "GSIDX_KHYH", "中国工商银行股份有限公司营业部");
    Str(w, "GSIDX_YHZH", "62122" + t[kSh].substr(t[kSh].size() > 10 ? t[kSh].size() - 10 : 0));
    Str(w, "GSIDX_JBZH", "");
    Str(w, "GSIDX_FLZSH", "");
    Str(w, "GSIDX_YYDZ", t[kYydz]);
    // Keeps the first four digits of the region and ends with "00", so 440305 gives 440300. An
    // empty region gives an empty value.
    Str(w, "GSIDX_YZBM", t[kXzqh].empty() ? "" : t[kXzqh].substr(0, 4) + "00");
    w.EndObject();
    return Reply::Ok(b.GetString());
}

Reply DsInfo(const std::string& taxNo) {
    const TCompany* c = Find(taxNo);
    if (!c) return Reply::Fail("企业不存在：" + taxNo);
    rapidjson::StringBuffer b;
    Writer w(b);
    w.StartObject();
    Str(w, "DSIDX_NSRSBH", (*c)[kSh]);
    Str(w, "DSIDX_SSSWJG", (*c)[kSwjg]);
    w.EndObject();
    return Reply::Ok(b.GetString());
}

// ---- currentCompany.svr ------------------------------------------------------------------

Reply CurrentCompany(const Call& c) {
    // The home page asks for the current company to be told again; nothing changes here.
    if (rtl::SameText(c.Type(), "update")) return Reply::Ok();
    const std::string sh = rtl::Trim(c.Pair("sh"));
    if (sh.empty()) return Reply::Fail("请选择要切换的企业。");
    const TCompany* t = Find(sh);
    if (!t) return Reply::Fail("企业[" + sh + "]不在您代理的企业列表中，不能切换。");
    // The host takes the company as its current one (and tells its pages).
    if (!modulelib::ChangeCurCompany({{"QYSBH", (*t)[kSh]},
                                      {"QYMC", (*t)[kQymc]},
                                      {"ZONECODE", (*t)[kXzqh]},
                                      {"NSRLX", (*t)[kNsrlx]}}))
        return Reply::Fail("主程序未能切换到企业[" + (*t)[kQymc] + "]。");
    // Written after the host has accepted the change, so a refused switch leaves the saved company
    // as it was. The number comes from the stored row and so has the table's spelling.
    SetStateValue("currentCompany", (*t)[kSh]);
    return Reply::Ok();
}

// ---- TaxRealNameLogin.svr -----------------------------------------------------------------

Reply RealName(const Call& c) {
    const std::string type = c.Type();
    const Copy& all = Companies();
    if (rtl::SameText(type, "GetRealNameType"))
        return Reply::Ok(Details(all, [](size_t) { return true; }, [](Writer& w, const TCompany& t) {
            w.StartObject();
            Str(w, "sh", t[kSh]);
            Str(w, "qymc", t[kQymc]);
            Str(w, "sfsm", t[kSfsm]);
            Str(w, "bsr", t[kBsr]);
            w.EndObject();
        }));
    if (rtl::SameText(type, "outer"))  // the account list, never a password
        return Reply::Ok(Details(all, [](size_t) { return true; }, [](Writer& w, const TCompany& t) {
            w.StartObject();
            Str(w, "sh", t[kSh]);
            Str(w, "qymc", t[kQymc]);
            Str(w, "zh", t[kZh]);
            w.EndObject();
        }));
    if (rtl::SameText(type, "gsinfo")) {
        const TCompany* t = Find(c.Pair("sh"));
        if (!t) return Reply::Fail("企业不存在：" + c.Pair("sh"));
        rapidjson::StringBuffer b;
        Writer w(b);
        w.StartObject();
        Str(w, "zh", (*t)[kZh]);
        // Tells only whether a password is stored; neither the password nor its enciphered text is
        // sent.
        Str(w, "mmset", (*t)[kMm].empty() ? "0" : "1");
        w.EndObject();
        return Reply::Ok(b.GetString());
    }
    if (!type.empty()) return Reply::Fail("实名服务不支持type=" + type);
    // Storing one company's account: sh, zh, Mm, realname_Type.
    const TCompany* t = Find(c.Pair("sh"));
    if (!t) return Reply::Fail("企业[" + rtl::Trim(c.Pair("sh")) + "]不在代理企业列表中。");
    const std::string zh = rtl::Trim(c.Pair("zh"));
    // Not trimmed, unlike the account and the type, because blanks can be part of a password.
    const std::string mm = c.Pair("Mm");
    const std::string kind = rtl::Trim(c.Pair("realname_Type"));
    if (zh.empty()) return Reply::Fail("账号为空。");
    if (mm.empty()) return Reply::Fail("密码为空。");
    if (kind != "RealName_GS" && kind != "RealName_GD" && kind != "RealName_SZ" && kind != "RealName_HB")
        return Reply::Fail("实名类型不正确：" + kind);
    // One statement stores account, password, type and the bound mark, so a row cannot show the
    // mark without the account data.
    Db().Exec("UPDATE company SET zh = ?, mm = ?, realname_type = ?, sfsmz = ? WHERE sh = ?",
              {zh, Encipher(mm), kind, "已绑定", (*t)[kSh]});
    ForgetCompanies();
    return Reply::Ok("", "保存成功。");
}

}  // namespace

// ---- tables and seeding --------------------------------------------------------------------

std::string CompanyTable() {
    std::string sql = "CREATE TABLE IF NOT EXISTS company (seq INTEGER PRIMARY KEY AUTOINCREMENT";
    // NOCASE makes the UNIQUE rule and the "WHERE sh = ?" comparisons ignore case, in line with
    // Find. The seq column records the order of insertion that SelectAll sorts by.
    for (size_t k = 0; k < kCompanyFieldCount; ++k)
        sql += std::string(", ") + CompanyColumns()[k] + (k == kSh ? " TEXT NOT NULL UNIQUE COLLATE NOCASE" : " TEXT NOT NULL DEFAULT ''");
    return sql + ")";
}

void OpenCompanies(Database& db) {
    // Comes first because the copy may still hold rows of a database opened earlier.
    ForgetCompanies();
    // Asks a saved flag and not the row count, so a user who deletes all companies does not find
    // the demo ones back at the next opening.
    if (db.Value("SELECT value FROM app_state WHERE key = 'companiesSeeded'") != "1") SeedDemoCompanies(db, kDemoCompanyCount);
}

// Replaces the whole table in one transaction; on failure the former rows come back and the
// exception goes on to the caller. The count must not be negative, as it is passed to reserve.
// DemoCompany gets the row's index, from 0 to count - 1.
void SeedDemoCompanies(Database& db, int count) {
    db.Exec("BEGIN");
    try {
        db.Exec("DELETE FROM company");
        std::vector<std::vector<std::string>> rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i) {
            TCompany t = DemoCompany(i);
            rows.emplace_back(t.begin(), t.end());
        }
        db.ExecMany(InsertSql(), rows);
        // Set inside the transaction, so the flag and the rows it vouches for are saved together
        // or not at all.
        db.Exec("INSERT OR REPLACE INTO app_state (key, value) VALUES ('companiesSeeded', '1')");
        db.Exec("COMMIT");
    } catch (...) {
        db.Exec("ROLLBACK");
        ForgetCompanies();
        throw;
    }
    ForgetCompanies();
}

// Drops rows, search index and cached replies together. Call it after each write to the company
// table; pointers from FindCompany and references from CompanyRows, LowerName and LowerTaxNo end
// here.
void ForgetCompanies() { Cache() = Copy{}; }

// Loads the table when no copy is held, so even a count may run the full query.
int CountCompanies() { return static_cast<int>(Companies().rows.size()); }

std::string CurrentCompanyTaxNo() { return StateValue("currentCompany"); }

const std::vector<TCompany>& CompanyRows() { return Companies().rows; }
const TCompany* FindCompany(const std::string& taxNo) { return Find(taxNo); }
// The index is not checked; it must be below the size of CompanyRows() as it is now, not as it was
// before a write.
const std::string& LowerName(size_t row) { return Companies().lowName[row]; }
const std::string& LowerTaxNo(size_t row) { return Companies().lowSh[row]; }

// Returns false with reply untouched when no name fits, which lets the caller treat the call as
// not handled here. TaxAgencyAppContext.svr is taken for the type companycount alone; its other
// types also give false.
bool HandleCompanies(const Call& call, Reply& reply) {
    const std::string& n = call.name;
    if (rtl::SameText(n, "taxCompanyInfo.svr")) reply = TaxCompanyInfo(call);
    else if (rtl::SameText(n, "taxCompanyInfoGS.svr"))
        reply = call.HasPair("gsinfo") ? GsInfo(call.Pair("gsinfo")) : Reply::Fail("国税信息服务需要gsinfo");
    else if (rtl::SameText(n, "taxCompanyInfoDS.svr"))
        reply = call.HasPair("dsinfo") ? DsInfo(call.Pair("dsinfo")) : Reply::Fail("地税信息服务需要dsinfo");
    else if (rtl::SameText(n, "currentCompany.svr")) reply = CurrentCompany(call);
    else if (rtl::SameText(n, "TaxRealNameLogin.svr")) reply = RealName(call);
    else if (rtl::SameText(n, "TaxAgencyAppContext.svr") && rtl::SameText(call.Type(), "companycount"))
        reply = Reply::Ok("{\"count\":" + std::to_string(CountCompanies()) + "}");
    else return false;
    return true;
}

}  // namespace backend::detail
