// The file-backed registry. The file looks like a .reg export:
//
//   [HKEY_CURRENT_USER\Software\Corvane\Example]
//   "InstalledPath"="C:\\Program Files\\Example"
//   "Count"=dword:0000000c
//
// Strings are UTF-8 with \\, \" and \n escaped. Each operation reads the file
// afresh under a lock, so that several processes can share it.

#include "win/Registry.h"

#include <rtl/SysUtils.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

#include "win/Paths.h"

namespace win {

namespace fs = std::filesystem;

namespace {

std::mutex g_fileMutex;
std::string g_override;

std::string RootName(HKEY root) {
    if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    throw ERegistryException("Unknown root key " + std::to_string(root));
}

// Splits at "\" (and "/"), dropping empty parts, and joins with "\".
std::string NormalKey(const std::string& key) {
    std::string out, part;
    auto flush = [&] {
        if (part.empty()) return;
        if (!out.empty()) out += '\\';
        out += part;
        part.clear();
    };
    for (char c : key) {
        if (c == '\\' || c == '/') flush();
        else part += c;
    }
    flush();
    return out;
}

struct Value {
    std::string name;  // as first written
    bool isInt = false;
    std::string text;
    int32_t number = 0;
};

struct Key {
    std::string name;                     // full path with root, as first created
    std::map<std::string, Value> values;  // by lower-case name
};

struct Store {
    std::map<std::string, Key> keys;  // by lower-case full path
    bool bad = false;
    std::string error;
};

std::string Escape(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\\') r += "\\\\";
        else if (c == '"') r += "\\\"";
        else if (c == '\n') r += "\\n";
        else if (c == '\r') r += "\\r";
        else r += c;
    }
    return r;
}

// Reads a quoted string starting at s[i] == '"'; moves i past the closing quote.
std::optional<std::string> Unquote(const std::string& s, std::size_t& i) {
    if (i >= s.size() || s[i] != '"') return std::nullopt;
    std::string r;
    for (++i; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            ++i;
            return r;
        }
        if (c == '\\') {
            if (++i >= s.size()) return std::nullopt;
            char e = s[i];
            if (e == 'n') r += '\n';
            else if (e == 'r') r += '\r';
            else if (e == '\\' || e == '"') r += e;
            else return std::nullopt;
        } else {
            r += c;
        }
    }
    return std::nullopt;
}

Store Parse(const std::string& text, const std::string& file) {
    Store st;
    std::istringstream in(text);
    std::string line;
    Key* cur = nullptr;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        st.bad = true;
        st.error = "The registry file " + file + " cannot be read (line " + std::to_string(lineNo) + ": " + why + ")";
        st.keys.clear();
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line.rfind("Windows Registry Editor", 0) == 0) continue;
        if (line[0] == '[') {
            if (line.back() != ']') { fail("bad key line"); return st; }
            std::string name = NormalKey(line.substr(1, line.size() - 2));
            if (name.empty()) { fail("empty key"); return st; }
            auto& k = st.keys[rtl::LowerCase(name)];
            if (k.name.empty()) k.name = name;
            cur = &k;
            continue;
        }
        if (!cur) { fail("value outside a key"); return st; }
        std::size_t i = 0;
        auto name = Unquote(line, i);
        if (!name || i >= line.size() || line[i] != '=') { fail("bad value name"); return st; }
        ++i;
        Value v;
        v.name = *name;
        if (line.compare(i, 6, "dword:") == 0) {
            std::string hex = line.substr(i + 6);
            if (hex.empty() || hex.size() > 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                fail("bad dword");
                return st;
            }
            v.isInt = true;
            v.number = static_cast<int32_t>(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
        } else {
            auto val = Unquote(line, i);
            if (!val || i != line.size()) { fail("bad string value"); return st; }
            v.text = *val;
        }
        cur->values[rtl::LowerCase(v.name)] = v;
    }
    return st;
}

std::string Serialise(const Store& st) {
    std::string out = "Windows Registry Editor Version 5.00\n";
    for (auto& [lk, k] : st.keys) {
        out += "\n[" + k.name + "]\n";
        for (auto& [ln, v] : k.values) {
            out += "\"" + Escape(v.name) + "\"=";
            if (v.isInt) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<uint32_t>(v.number));
                out += buf;
            } else {
                out += "\"" + Escape(v.text) + "\"";
            }
            out += "\n";
        }
    }
    return out;
}

std::string DefaultFile() {
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    else base = "/tmp";
    return base + "/ksMainView/registry.reg";
}

// Holds the inter-process lock on "<file>.lock" for one operation.
class FileLock {
public:
    FileLock(const std::string& file, bool exclusive) {
        ForceDirectories(ExtractFilePath(file));
        fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};

Store Load(const std::string& file, std::string* text = nullptr) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    Store st = Parse(bytes, file);
    if (text) *text = std::move(bytes);
    return st;
}

void Save(const std::string& file, const std::string& text) {
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) throw ERegistryException("Cannot write the registry file " + file);
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) throw ERegistryException("Cannot write the registry file " + file + ": " + ec.message());
}

template <class F>
auto Read(F f) {
    std::lock_guard<std::mutex> lock(g_fileMutex);
    std::string file = g_override.empty() ? DefaultFile() : g_override;
    FileLock fl(file, false);
    const Store st = Load(file);
    return f(st);
}

template <class F>
auto Modify(F f) {
    std::lock_guard<std::mutex> lock(g_fileMutex);
    std::string file = g_override.empty() ? DefaultFile() : g_override;
    FileLock fl(file, true);
    std::string before;
    Store st = Load(file, &before);
    if (st.bad) throw ERegistryException(st.error);
    auto r = f(st);
    // Written only when something changed: a value set to what it holds, or
    // a key that exists, leaves the file untouched.
    const std::string after = Serialise(st);
    if (after != before && !(before.empty() && st.keys.empty())) Save(file, after);
    return r;
}

const Key* FindKey(const Store& st, const std::string& full) {
    auto it = st.keys.find(rtl::LowerCase(full));
    return it == st.keys.end() ? nullptr : &it->second;
}

// Creates the key and its parents (a parent exists as an empty key).
Key& MakeKey(Store& st, const std::string& full) {
    std::string sofar;
    Key* k = nullptr;
    std::size_t i = 0;
    while (i <= full.size()) {
        std::size_t j = full.find('\\', i);
        if (j == std::string::npos) j = full.size();
        sofar = full.substr(0, j);
        auto& kk = st.keys[rtl::LowerCase(sofar)];
        if (kk.name.empty()) kk.name = sofar;
        k = &kk;
        i = j + 1;
    }
    return *k;
}

bool HasKeyOrChildren(const Store& st, const std::string& full) {
    std::string l = rtl::LowerCase(full);
    if (st.keys.count(l)) return true;
    auto it = st.keys.lower_bound(l + "\\");
    return it != st.keys.end() && it->first.rfind(l + "\\", 0) == 0;
}

}  // namespace

void SetRegistryFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_fileMutex);
    g_override = ToUnixPath(path);
}

std::string RegistryFile() {
    std::lock_guard<std::mutex> lock(g_fileMutex);
    return g_override.empty() ? DefaultFile() : g_override;
}

TRegistry::TRegistry(HKEY root) : root_(root) { RootName(root); }

void TRegistry::SetRootKey(HKEY root) {
    RootName(root);
    CloseKey();
    root_ = root;
}

std::string TRegistry::Absolute(const std::string& key) const {
    std::string k = ToUnixPath(key);
    std::string rel = NormalKey(key);
    if (!k.empty() && k[0] == '/') return rel;
    if (path_.empty() || !open_) return rel;
    return rel.empty() ? path_ : path_ + "\\" + rel;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    // a key name is one line of the file
    if (key.find_first_of("\r\n") != std::string::npos) return false;
    std::string target = Absolute(key);
    std::string full = target.empty() ? RootName(root_) : RootName(root_) + "\\" + target;
    bool ok;
    if (canCreate) {
        ok = Modify([&](Store& st) {
            MakeKey(st, full);
            return true;
        });
    } else {
        ok = Read([&](const Store& st) { return HasKeyOrChildren(st, full) || target.empty(); });
    }
    if (!ok) return false;
    path_ = target;
    open_ = true;
    readOnly_ = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    if (!OpenKey(key, false)) return false;
    readOnly_ = true;
    return true;
}

void TRegistry::CloseKey() {
    path_.clear();
    open_ = false;
    readOnly_ = false;
}

bool TRegistry::KeyExists(const std::string& key) const {
    std::string target = Absolute(key);
    std::string full = target.empty() ? RootName(root_) : RootName(root_) + "\\" + target;
    return Read([&](const Store& st) { return target.empty() || HasKeyOrChildren(st, full); });
}

bool TRegistry::DeleteKey(const std::string& key) {
    std::string target = Absolute(key);
    if (target.empty()) return false;
    std::string full = rtl::LowerCase(RootName(root_) + "\\" + target);
    return Modify([&](Store& st) {
        bool any = false;
        for (auto it = st.keys.begin(); it != st.keys.end();) {
            if (it->first == full || it->first.rfind(full + "\\", 0) == 0) {
                it = st.keys.erase(it);
                any = true;
            } else {
                ++it;
            }
        }
        return any;
    });
}

namespace {
std::optional<Value> FindValue(const Store& st, const std::string& full, const std::string& name) {
    const Key* k = FindKey(st, full);
    if (!k) return std::nullopt;
    auto it = k->values.find(rtl::LowerCase(name));
    if (it == k->values.end()) return std::nullopt;
    return it->second;
}
}  // namespace

#define KS_FULL (path_.empty() ? RootName(root_) : RootName(root_) + "\\" + path_)

bool TRegistry::ValueExists(const std::string& name) const {
    if (!open_) return false;
    std::string full = KS_FULL;
    return Read([&](const Store& st) { return FindValue(st, full, name).has_value(); });
}

TRegDataType TRegistry::GetDataType(const std::string& name) const {
    if (!open_) return TRegDataType::rdUnknown;
    std::string full = KS_FULL;
    auto v = Read([&](const Store& st) { return FindValue(st, full, name); });
    if (!v) return TRegDataType::rdUnknown;
    return v->isInt ? TRegDataType::rdInteger : TRegDataType::rdString;
}

std::string TRegistry::ReadString(const std::string& name) const {
    if (!open_) return {};
    std::string full = KS_FULL;
    auto v = Read([&](const Store& st) { return FindValue(st, full, name); });
    if (!v) return {};
    return v->isInt ? std::to_string(v->number) : v->text;
}

int TRegistry::ReadInteger(const std::string& name) const {
    std::string full = KS_FULL;
    auto v = open_ ? Read([&](const Store& st) { return FindValue(st, full, name); }) : std::nullopt;
    if (v && v->isInt) return v->number;
    int n = 0;
    if (v && rtl::TryStrToInt(v->text, n)) return n;
    throw ERegistryException("Invalid data type for '" + name + "'");
}

void TRegistry::CheckWritable(const std::string& what) const {
    if (!open_) throw ERegistryException("Failed to set data for '" + what + "': no key is open");
    if (readOnly_) throw ERegistryException("Failed to set data for '" + what + "': the key is open read-only");
}

void TRegistry::WriteValue(const std::string& name, bool isInt, const std::string& text, int number) {
    CheckWritable(name);
    std::string full = KS_FULL;
    Modify([&](Store& st) {
        Key& k = MakeKey(st, full);
        Value& v = k.values[rtl::LowerCase(name)];
        if (v.name.empty()) v.name = name;
        v.isInt = isInt;
        v.text = text;
        v.number = number;
        return true;
    });
}

void TRegistry::WriteString(const std::string& name, const std::string& value) { WriteValue(name, false, value, 0); }

void TRegistry::WriteInteger(const std::string& name, int value) { WriteValue(name, true, std::string(), value); }

bool TRegistry::DeleteValue(const std::string& name) {
    if (!open_ || readOnly_) return false;
    std::string full = rtl::LowerCase(KS_FULL);
    return Modify([&](Store& st) {
        auto it = st.keys.find(full);
        return it != st.keys.end() && it->second.values.erase(rtl::LowerCase(name)) > 0;
    });
}

std::vector<std::string> TRegistry::GetValueNames() const {
    if (!open_) return {};
    std::string full = KS_FULL;
    return Read([&](const Store& st) {
        std::vector<std::string> names;
        if (const Key* k = FindKey(st, full))
            for (auto& [l, v] : k->values) names.push_back(v.name);
        return names;
    });
}

std::vector<std::string> TRegistry::GetKeyNames() const {
    if (!open_) return {};
    std::string full = rtl::LowerCase(KS_FULL) + "\\";
    return Read([&](const Store& st) {
        std::vector<std::string> names;
        for (auto it = st.keys.lower_bound(full); it != st.keys.end() && it->first.rfind(full, 0) == 0; ++it) {
            std::string rest = it->second.name.substr(full.size());
            if (rest.find('\\') == std::string::npos) names.push_back(rest);
        }
        return names;
    });
}

#undef KS_FULL

}  // namespace win
