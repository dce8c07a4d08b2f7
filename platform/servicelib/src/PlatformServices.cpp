// Typed platform services: settings, context, server list, application
// manager, platform and company managers, base functions.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <modulelib/ModuleLib.h>
#include <win/Registry.h>
#include <rtl/CodePage.h>
#include <rtl/SysUtils.h>
#include <servicelib/PlatformServices.h>
#include <servicelib/Restful.h>

#include "Internal.h"
#include "Json.h"

namespace fs = std::filesystem;

namespace servicelib {
namespace detail {
rtl::ComPtr<rtl::IInterface> NewRestful();
}
namespace {

// ---- settings ---------------------------------------------------------------------

class SysConfig final : public rtl::TInterfaced<rtl::Implements<IKestraSysConfig, IID_IKestraSysConfig>> {
public:
    std::string ReadString(const std::string& s, const std::string& k, const std::string& def) override {
        return modulelib::GetSysConfigParam(s, k, def);
    }
    void WriteString(const std::string& s, const std::string& k, const std::string& v) override {
        modulelib::SetSysConfigParam(s, k, v);
    }
    bool ReadBool(const std::string& s, const std::string& k, bool def) override {
        std::string v = rtl::Trim(modulelib::GetSysConfigParam(s, k, ""));
        if (v.empty()) return def;
        return rtl::StrToBoolDef(v, def);
    }
    bool RiskWarningEnabled() override { return ReadBool("individuation", "RiskWarning", false); }
};

class UserConfig final : public rtl::TInterfaced<rtl::Implements<IKestraUserConfig, IID_IKestraUserConfig>> {
public:
    std::string ReadString(const std::string& s, const std::string& k, const std::string& def) override {
        return modulelib::GetUserConfigParam(s, k, def);
    }
    void WriteString(const std::string& s, const std::string& k, const std::string& v) override {
        modulelib::SetUserConfigParam(s, k, v);
    }
    std::vector<std::string> BackupCompanies() override {
        std::vector<std::string> out;
        std::string text = modulelib::GetUserConfigParam("CloudBackup", "Companies", "");
        size_t s = 0;
        while (s <= text.size()) {
            size_t semi = text.find(';', s);
            std::string item = rtl::Trim(text.substr(s, semi == std::string::npos ? std::string::npos : semi - s));
            if (!item.empty()) out.push_back(item);
            if (semi == std::string::npos) break;
            s = semi + 1;
        }
        return out;
    }
    void SetBackupCompanies(const std::vector<std::string>& taxNos) override {
        std::string text;
        for (const auto& t : taxNos) {
            if (rtl::Trim(t).empty()) continue;
            if (!text.empty()) text += ';';
            text += rtl::Trim(t);
        }
        modulelib::SetUserConfigParam("CloudBackup", "Companies", text);
    }
};

class ServerList final : public rtl::TInterfaced<rtl::Implements<ITaxAgencyServerList, IID_ITaxAgencyServerList>> {
public:
    std::string ServerUrl(const std::string& name, const std::string& def) override {
        return modulelib::GetSysConfigParam("ServerList", name, def);
    }
    void SetServerUrl(const std::string& name, const std::string& url) override {
        modulelib::SetSysConfigParam("ServerList", name, url);
    }
};

// ---- context and application manager (one state per process) ------------------------

struct ContextState {
    std::mutex lock;
    std::string menuCaption, childViewID, modulePath, agencyId;
    bool agencyUser = false;
};
ContextState& Context() {
    static ContextState s;
    return s;
}

class AppContext final : public rtl::TInterfaced<rtl::Implements<ITaxAgencyAppContext, IID_ITaxAgencyAppContext>> {
public:
    std::string CurrentViewValue(const std::string& name) override {
        std::lock_guard g(Context().lock);
        if (rtl::SameText(name, "MenuCaption")) return Context().menuCaption;
        if (rtl::SameText(name, "childViewID")) return Context().childViewID;
        return {};
    }
    void SetCurrentView(const std::string& caption, const std::string& id) override {
        std::lock_guard g(Context().lock);
        Context().menuCaption = caption;
        Context().childViewID = id;
    }
    std::string ModulePath() override {
        std::lock_guard g(Context().lock);
        return Context().modulePath;
    }
    void SetModulePath(const std::string& path) override {
        std::string p = path;
        for (char& c : p)
            if (c == '\\') c = '/';
        if (!p.empty() && p.back() != '/') p += '/';
        std::lock_guard g(Context().lock);
        Context().modulePath = p;
    }
    bool IsAgencyUser() override {
        std::lock_guard g(Context().lock);
        return Context().agencyUser;
    }
    std::string AgencyId() override {
        std::lock_guard g(Context().lock);
        return Context().agencyId;
    }
    void SetAgency(bool isAgencyUser, const std::string& id) override {
        std::lock_guard g(Context().lock);
        Context().agencyUser = isAgencyUser;
        Context().agencyId = id;
    }
    int CompanyCount() override {
        auto rest = rtl::Supports<IRestful>(detail::NewRestful(), IID_IRestful);
        if (!rest) return -1;
        auto r = rest->Get("svrlib://qnportal.kestra/TaxAgencyAppContext.svr", {"type", "companycount"});
        if (!r->Succeeded()) {
            detail::Log("[TaxAgencyAppContext.CompanyCount] " + r->ErrorText());
            return -1;
        }
        return rtl::StrToIntDef(r->Value("count"), -1);
    }
};

struct AppManagerState {
    std::mutex lock;
    TFuncRequestHandler funcRequest;
    TNoticeHandler companiesChanged, declarationsChanged;
};
AppManagerState& Manager() {
    static AppManagerState s;
    return s;
}

class AppManager final : public rtl::TInterfaced<rtl::Implements<IKestraAppManager, IID_IKestraAppManager>> {
public:
    void RegisterHomePageHandlers(TFuncRequestHandler f, TNoticeHandler c, TNoticeHandler d) override {
        std::lock_guard g(Manager().lock);
        Manager().funcRequest = std::move(f);
        Manager().companiesChanged = std::move(c);
        Manager().declarationsChanged = std::move(d);
    }
    void ReloadDeclarationData() override { NotifyDeclarationsChanged(); }
    void RequestFunction(const std::string& json) override {
        TFuncRequestHandler h;
        {
            std::lock_guard g(Manager().lock);
            h = Manager().funcRequest;
        }
        if (h) h(json);
    }
    void NotifyCompaniesChanged() override { Run(&AppManagerState::companiesChanged); }
    void NotifyDeclarationsChanged() override { Run(&AppManagerState::declarationsChanged); }

private:
    static void Run(TNoticeHandler AppManagerState::*which) {
        TNoticeHandler h;
        {
            std::lock_guard g(Manager().lock);
            h = Manager().*which;
        }
        if (h) h();
    }
};

// ---- parameter strings --------------------------------------------------------------

std::string Unescape(const std::string& v) {
    return rtl::StringReplace(rtl::StringReplace(v, "&eq%", "=", rtl::rfReplaceAll), "&lim%", ";", rtl::rfReplaceAll);
}
std::string Escape(const std::string& v) {
    return rtl::StringReplace(rtl::StringReplace(v, "=", "&eq%", rtl::rfReplaceAll), ";", "&lim%", rtl::rfReplaceAll);
}

std::vector<std::string> SplitItems(const std::string& params) {
    std::vector<std::string> items;
    size_t s = 0;
    while (s < params.size()) {
        size_t semi = params.find(';', s);
        items.push_back(params.substr(s, semi == std::string::npos ? std::string::npos : semi - s));
        if (semi == std::string::npos) break;
        s = semi + 1;
    }
    return items;
}

// ---- platform manager ------------------------------------------------------------------

class PlatformManager final : public rtl::TInterfaced<rtl::Implements<IPlatformManager, IID_IPlatformManager>> {
public:
    std::string ExecuteFunction(const std::string& sub, const std::string& code, const std::string& params,
                                int* result) override {
        std::string buf = params;
        int rc = modulelib::ExecuteFuncEx(sub, code, buf);
        if (result) *result = rc;
        return rc == modulelib::kReplyTooLong ? std::string() : buf;
    }
    void NavigateFunc(const std::string& sub, const std::string& code, std::string& params) override {
        const int rc = modulelib::ExecuteFuncEx(sub, code, params);
        if (rc == modulelib::kNoHostHandler || rc == modulelib::kReplyTooLong)
            modulelib::WriteLog("NavigateFunc " + sub + " " + code + " failed: " + std::to_string(rc));
    }
    void OpenMenu(const std::string& menuPath) override {
        auto other = modulelib::GetOtherProcessObject();
        if (!other || !other->OpenMenu(menuPath)) modulelib::WriteLog("OpenMenu failed: " + menuPath);
    }
    void SetFunctionState(const std::string& funcCode, bool on) override {
        win::HWND frame = modulelib::GetMainFrameHandle();
        if (!frame) frame = win::FindWindow("Tfrm_MainFrame");
        if (!frame) return;
        std::string text = funcCode + "=" + (on ? "1" : "0");
        win::COPYDATASTRUCT cds;
        cds.dwData = 1314;
        cds.cbData = static_cast<win::DWORD>(text.size() + 1);
        cds.lpData = text.data();
        win::SendMessage(frame, win::WM_COPYDATA, reinterpret_cast<win::WPARAM>(modulelib::GetAppHandle()),
                         reinterpret_cast<win::LPARAM>(&cds));
    }
    std::string GetAreaCode() override { return modulelib::GetQNStaticParam("areaCode", ""); }
    std::string GetAppPath() override { return modulelib::GetAppPath(); }
    std::string GetProductPath(const std::string& code) override { return modulelib::GetSubAppPath(code); }
    std::string GetCurSubAppCode() override { return modulelib::GetCurSubAppCode(); }
    std::string GetCurFuncCode() override { return modulelib::GetCurFuncCode(); }
    std::string GetCurCompanyTaxNo() override {
        return rtl::Trim(modulelib::GetParamListString(modulelib::GetCompanyInfoVO(), "QYSBH"));
    }
    std::string GetCurCompanyName() override { return modulelib::GetParamListString(modulelib::GetCompanyInfoVO(), "QYMC"); }
    bool SetCurCompany(const std::string& info) override {
        json::NodePtr n = json::Parse(info);
        if (!n || n->DataType() != TSuperType::stObject) return false;
        std::string tax = rtl::Trim(!n->S("QYSBH").empty() ? n->S("QYSBH") : !n->S("nsrsbh").empty() ? n->S("nsrsbh") : n->S("sh"));
        if (tax.empty()) return false;
        std::string name = !n->S("QYMC").empty() ? n->S("QYMC") : n->S("qymc");
        std::vector<std::pair<std::string, std::string>> values{{"QYSBH", tax}, {"QYMC", name}};
        for (const auto& [k, v] : n->members()) {
            if (rtl::SameText(k, "QYSBH") || rtl::SameText(k, "QYMC") || v->DataType() == TSuperType::stObject ||
                v->DataType() == TSuperType::stArray)
                continue;
            values.emplace_back(rtl::UpperCase(k), json::Node::TextOf(v.get()));
        }
        // The host owns the current company: it is asked, not overwritten.
        return modulelib::ChangeCurCompany(values);
    }
    std::string GetParamValue(const std::string& params, const std::string& key) override {
        for (const std::string& item : SplitItems(params)) {
            size_t eq = item.find('=');
            if (eq == std::string::npos) continue;
            if (!rtl::SameText(rtl::Trim(item.substr(0, eq)), rtl::Trim(key))) continue;
            std::string v = item.substr(eq + 1);
            if (v.empty()) continue;  // an empty match is passed over
            return Unescape(v);
        }
        return {};
    }
    void SetParamValue(std::string& params, const std::string& key, const std::string& value) override {
        std::vector<std::string> items = SplitItems(params);
        bool done = false;
        for (std::string& item : items) {
            size_t eq = item.find('=');
            if (eq == std::string::npos || !rtl::SameText(rtl::Trim(item.substr(0, eq)), rtl::Trim(key))) continue;
            item = item.substr(0, eq) + "=" + Escape(value);
            done = true;
            break;
        }
        if (!done) items.push_back(key + "=" + Escape(value));
        std::string out;
        for (const auto& i : items) {
            if (i.empty()) continue;
            out += i + ";";
        }
        params = out;
    }
};

// ---- ciphers -----------------------------------------------------------------------------

std::string Aes(const std::string& in, const unsigned char* key, int keyLen, const unsigned char* iv, bool encrypt) {
    const EVP_CIPHER* c = keyLen == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) throw rtl::Exception("加密组件初始化失败");
    std::string out(in.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    bool ok = EVP_CipherInit_ex(ctx, c, nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
              EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                               reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) == 1 &&
              EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) throw rtl::Exception(encrypt ? "加密失败" : "解密失败：数据或密钥不正确");
    out.resize(n1 + n2);
    return out;
}

std::string Base64Url(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += a[v >> 18];
        out += a[(v >> 12) & 63];
        out += a[(v >> 6) & 63];
        out += a[v & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += a[v >> 18];
        out += a[(v >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += a[v >> 18];
        out += a[(v >> 12) & 63];
        out += a[(v >> 6) & 63];
    }
    return out;
}

std::string UnBase64Url(const std::string& text) {
    auto val = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '-' || c == '+') return 62;
        if (c == '_' || c == '/') return 63;
        return -1;
    };
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        int v = val(c);
        if (v < 0) throw rtl::Exception("编码文本中有非法字符");
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string ReverseChars(const std::string& s) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        size_t len = rtl::DecodeUtf8(s.data() + i, s.data() + s.size(), cp);
        if (!len) len = 1;  // a byte that starts no character stands alone
        chars.push_back(s.substr(i, len));
        i += len;
    }
    std::string out;
    out.reserve(s.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
    return out;
}

class BaseFuncManager final : public rtl::TInterfaced<rtl::Implements<IBaseFuncManager, IID_IBaseFuncManager>> {
public:
    bool RecordLaunchInfo(const std::string& key, const std::string& valueName, const std::string& areaCode,
                          const std::string& launcherPath) override {
        try {
            win::TRegistry reg(win::HKEY_CURRENT_USER);
            std::string k = key;
            if (k.empty() || k.front() != '\\') k = "\\" + k;
            if (!reg.OpenKey(k, true)) return false;
            reg.WriteString(valueName, launcherPath);
            reg.WriteString("AreaCode", areaCode);
            return true;
        } catch (const std::exception& e) {
            detail::Log(std::string("[BaseFuncManager.RecordLaunchInfo] ") + e.what());
            return false;
        }
    }
    std::string ConvertText(const std::string& text) override { return ReverseChars(text); }
    std::string EncipherText(const std::string& text, const std::string& key, int mode) override {
        unsigned char k[16];
        KeyBytes(key, mode, k);
        unsigned char iv[16] = {};
        return Aes(text, k, 16, iv, true);
    }
    std::string DecipherText(const std::string& data, const std::string& key, int mode) override {
        unsigned char k[16];
        KeyBytes(key, mode, k);
        unsigned char iv[16] = {};
        return Aes(data, k, 16, iv, false);
    }
    std::string EncodeText(const std::string& bytes) override { return Base64Url(bytes); }
    std::string DecodeText(const std::string& text) override { return UnBase64Url(text); }
    std::string EncryptString(const std::string& text, const std::string& key) override {
        return EncodeText(EncipherText(text, key, 1));
    }
    std::string DecryptString(const std::string& text, const std::string& key) override {
        return DecipherText(DecodeText(text), key, 1);
    }
    int InstallPackage(const std::string& fileName, const std::string&) override {
        detail::Log("[BaseFuncManager.InstallPackage] 本平台不支持安装客户端程序包：" + fileName);
        return -1;
    }

private:
    static void KeyBytes(const std::string& key, int mode, unsigned char* out) {
        if (mode != 1) throw rtl::Exception("不支持的加密模式：" + std::to_string(mode));
        if (key.empty()) throw rtl::Exception("密钥为空");
        std::memset(out, 0, 16);
        std::memcpy(out, key.data(), std::min<size_t>(16, key.size()));
    }
};

// ---- platform company register -----------------------------------------------------------

std::mutex& CompanyLock() {
    static std::mutex m;
    return m;
}

class PlatCompanyManager final : public rtl::TInterfaced<rtl::Implements<IPlatformCompanyManager, IID_IPlatformCompanyManager>> {
public:
    int GetCompanyInfo(const std::string& taxNo, std::string& info) override {
        std::lock_guard g(CompanyLock());
        json::NodePtr db = Load();
        json::NodePtr list = db->Member("companies");
        for (const auto& c : list->items())
            if (rtl::SameText(c->S("nsrsbh"), rtl::Trim(taxNo))) {
                info = c->AsJSon();
                return 0;
            }
        info.clear();
        return -1;
    }
    std::string CompanyList() override {
        std::lock_guard g(CompanyLock());
        return Load()->Member("companies")->AsJSon();
    }
    bool HasCompany() override {
        std::lock_guard g(CompanyLock());
        return !Load()->Member("companies")->items().empty();
    }
    bool SaveCompany(const std::string& info) override {
        json::NodePtr c = json::Parse(info);
        if (!c || c->DataType() != TSuperType::stObject || rtl::Trim(c->S("nsrsbh")).empty()) return false;
        std::lock_guard g(CompanyLock());
        json::NodePtr db = Load();
        json::NodePtr list = db->Member("companies");
        std::string tax = rtl::Trim(c->S("nsrsbh"));
        c->SetS("nsrsbh", tax);
        int at = -1;
        for (int k = 0; k < list->Length(); ++k)
            if (rtl::SameText(list->Item(k)->S("nsrsbh"), tax)) at = k;
        if (at >= 0) list->Put(at, c.get());
        else list->Append(c);
        return Save(db);
    }
    bool DeleteCompany(const std::string& taxNo) override {
        std::lock_guard g(CompanyLock());
        json::NodePtr db = Load();
        json::NodePtr list = db->Member("companies");
        for (int k = 0; k < list->Length(); ++k)
            if (rtl::SameText(list->Item(k)->S("nsrsbh"), rtl::Trim(taxNo))) {
                list->Delete(k);
                db->Member("passwords")->Delete(rtl::Trim(taxNo));
                return Save(db);
            }
        return false;
    }
    bool GetAgencyIdentity(std::string& code, std::string& name) override {
        std::lock_guard g(CompanyLock());
        json::NodePtr db = Load();
        code = db->S("agency.code");
        name = db->S("agency.name");
        return !code.empty() || !name.empty();
    }
    void SetAgencyIdentity(const std::string& code, const std::string& name) override {
        std::lock_guard g(CompanyLock());
        json::NodePtr db = Load();
        db->SetS("agency.code", code);
        db->SetS("agency.name", name);
        Save(db);
    }
    bool StorePassPassword(const std::string& taxNo, const std::string& password) override {
        std::string tax = rtl::Trim(taxNo);
        if (tax.empty()) return false;
        std::lock_guard g(CompanyLock());
        json::NodePtr db = Load();
        unsigned char iv[16];
        if (RAND_bytes(iv, sizeof iv) != 1) return false;
        std::string key = Key();
        std::string ct = Aes(password, reinterpret_cast<const unsigned char*>(key.data()), 32, iv, true);
        json::NodePtr pw = json::Node::NewString(Base64Url(std::string(reinterpret_cast<char*>(iv), 16) + ct));
        db->Member("passwords")->PutMember(tax, pw);
        return Save(db);
    }
    std::string PassPassword(const std::string& taxNo) override {
        std::lock_guard g(CompanyLock());
        json::NodePtr db = Load();
        json::NodePtr p = db->Member("passwords")->Member(rtl::Trim(taxNo));
        if (!p) return {};
        try {
            std::string raw = UnBase64Url(p->stringValue());
            if (raw.size() < 32) return {};
            std::string key = Key();
            return Aes(raw.substr(16), reinterpret_cast<const unsigned char*>(key.data()), 32,
                       reinterpret_cast<const unsigned char*>(raw.data()), false);
        } catch (const std::exception& e) {
            detail::Log(std::string("[PlatCompanyManager.PassPassword] ") + e.what());
            return {};
        }
    }

private:
    static std::string FilePath() {
        std::string app = modulelib::GetAppPath();
        return app.empty() ? std::string() : app + "data/PlatCompanies.json";
    }
    // The key of the stored pass-passwords: a setting, made once at random.
    static std::string Key() {
        std::string hex = modulelib::GetSysConfigParam("Security", "PlatCompanyKey", "");
        if (hex.size() != 64) {
            unsigned char k[32];
            if (RAND_bytes(k, sizeof k) != 1) throw rtl::Exception("无法生成密钥");
            hex.clear();
            for (unsigned char b : k) hex += rtl::IntToHex(b, 2);
            modulelib::SetSysConfigParam("Security", "PlatCompanyKey", hex);
        }
        std::string key;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) key += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return key;
    }
    static json::NodePtr& Memory() {
        static json::NodePtr m;
        return m;
    }
    static json::NodePtr Load() {
        json::NodePtr db;
        std::string path = FilePath();
        if (path.empty()) db = Memory();
        else {
            std::ifstream in(path, std::ios::binary);
            if (in) {
                std::ostringstream s;
                s << in.rdbuf();
                db = json::Parse(s.str());
                if (!db) detail::Log("[PlatCompanyManager] 企业数据文件格式错误，已忽略：" + path);
            }
        }
        if (!db || db->DataType() != TSuperType::stObject) db = json::Node::NewObject();
        if (!db->Member("companies") || db->Member("companies")->DataType() != TSuperType::stArray)
            db->PutMember("companies", json::Node::NewArray());
        if (!db->Member("passwords") || db->Member("passwords")->DataType() != TSuperType::stObject)
            db->PutMember("passwords", json::Node::NewObject());
        return db;
    }
    static bool Save(const json::NodePtr& db) {
        std::string path = FilePath();
        if (path.empty()) {
            Memory() = db;
            return true;
        }
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        std::string tmp = path + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            if (!out) return false;
            out << db->AsJSon(true);
            if (!out) return false;
        }
        fs::rename(tmp, path, ec);
        return !ec;
    }
};

}  // namespace

namespace detail {
rtl::ComPtr<rtl::IInterface> NewSysConfig() { return rtl::ComPtr<rtl::IInterface>(static_cast<IKestraSysConfig*>(new SysConfig)); }
rtl::ComPtr<rtl::IInterface> NewUserConfig() { return rtl::ComPtr<rtl::IInterface>(static_cast<IKestraUserConfig*>(new UserConfig)); }
rtl::ComPtr<rtl::IInterface> NewServerList() { return rtl::ComPtr<rtl::IInterface>(static_cast<ITaxAgencyServerList*>(new ServerList)); }
rtl::ComPtr<rtl::IInterface> NewAppContext() { return rtl::ComPtr<rtl::IInterface>(static_cast<ITaxAgencyAppContext*>(new AppContext)); }
rtl::ComPtr<rtl::IInterface> NewAppManager() { return rtl::ComPtr<rtl::IInterface>(static_cast<IKestraAppManager*>(new AppManager)); }
rtl::ComPtr<rtl::IInterface> NewPlatformManager() { return rtl::ComPtr<rtl::IInterface>(static_cast<IPlatformManager*>(new PlatformManager)); }
rtl::ComPtr<rtl::IInterface> NewPlatCompanyManager() {
    return rtl::ComPtr<rtl::IInterface>(static_cast<IPlatformCompanyManager*>(new PlatCompanyManager));
}
rtl::ComPtr<rtl::IInterface> NewBaseFuncManager() { return rtl::ComPtr<rtl::IInterface>(static_cast<IBaseFuncManager*>(new BaseFuncManager)); }
}  // namespace detail
}  // namespace servicelib
