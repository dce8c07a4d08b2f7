// The service factory, its domains and their configuration, and the
// libraries that serve services.

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <modulelib/ModuleLib.h>
#include <win/Library.h>
#include <win/Paths.h>
#include <rtl/SysUtils.h>
#include <servicelib/ServiceFactory.h>

#include "Internal.h"
#include "Json.h"

namespace fs = std::filesystem;

extern "C" {
__attribute__((visibility("default"))) servicelib::IServiceFactory* ServiceFactory();
__attribute__((visibility("default"))) void FreeServiceFactory();
}

namespace servicelib {
namespace {

// Recursive because one request locks several times on its thread: Create runs under it while
// EnsureLoaded calls ConfigKeys and ConfigPathOf, which lock again. A loader or a service being
// created may also call back into the factory. A plain mutex would deadlock there.
std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}

// Gives base paths one form with a closing slash: apps\tax becomes apps/tax/. An empty path stays
// empty instead of turning into the root folder.
std::string WithSlash(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// True when `path` lies inside `root` (both absolute).
bool Inside(const fs::path& path, const fs::path& root) { return win::IsPathInside(path.string(), root.string()); }

fs::path Normal(const fs::path& p) { return p.lexically_normal(); }

std::string ReadFileText(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    if (ok) s << in.rdbuf();
    return s.str();
}

// The file of this library, links resolved, taken when it is loaded (the
// path it was loaded by may be gone later).
std::string FindOwnLibrary() {
    std::string own = win::GetModuleFileNameOf(reinterpret_cast<const void*>(&ServiceFactory));
    if (own.empty()) return {};
    std::error_code ec;
    fs::path p = fs::canonical(own, ec);
    return ec ? own : p.string();
}
const std::string kOwnLibrary = FindOwnLibrary();
const std::string& OwnLibraryPath() { return kOwnLibrary; }

// Compares the files, not the spelling of their paths, so a link to this library counts as the
// library itself. An empty path or a file that cannot be examined gives false.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

// ---- libraries ---------------------------------------------------------------

struct Library {
    // An entry point the library does not export stays null, so callers test `call` or `create`
    // before use; one library may offer objects, requests or both.
    win::HMODULE handle = nullptr;
    KsProviderOpenFn open = nullptr;
    KsProviderCallFn call = nullptr;
    KsProviderCloseFn close = nullptr;
    KsCreateServiceFn create = nullptr;
    bool opened = false;
};

// LoadLib hands out pointers to the entries of this map. That works because later insertions do
// not move map entries and nothing here erases them.
std::map<std::string, Library>& Libraries() {
    static std::map<std::string, Library> libs;
    return libs;
}

// Loads a library by an absolute path that was checked before.
Library* LoadLib(const std::string& path, std::string& error) {
    auto& libs = Libraries();
    // Paths arrive normalised, so /app/x/../a.so and /app/a.so share one entry. A failed load is
    // not stored and is tried again on the next request.
    auto it = libs.find(path);
    if (it != libs.end()) return &it->second;
    if (!fs::exists(path)) {
        error = "服务库[" + path + "]不存在";
        return nullptr;
    }
    win::HMODULE h = win::LoadLibrary(path);
    if (!h) {
        error = "加载服务库[" + path + "]失败：" + win::GetLastErrorText();
        return nullptr;
    }
    Library lib;
    lib.handle = h;
    lib.open = win::GetProcAddressAs<KsProviderOpenFn>(h, KS_PROVIDER_OPEN);
    lib.call = win::GetProcAddressAs<KsProviderCallFn>(h, KS_PROVIDER_CALL);
    lib.close = win::GetProcAddressAs<KsProviderCloseFn>(h, KS_PROVIDER_CLOSE);
    lib.create = win::GetProcAddressAs<KsCreateServiceFn>(h, KS_CREATE_SERVICE);
    return &libs.emplace(path, lib).first->second;
}

// ---- configuration --------------------------------------------------------------

struct ServiceEntry {
    std::string library;  // absolute and normalised; empty: this library's own
};

// The merged result of a domain's configuration files: a later file replaces the provider and
// database values it names and adds its services to those already there.
struct Config {
    std::string folder;
    std::string provider;  // absolute and normalised; empty: none
    std::string database;
    std::string databaseKey;
    std::unordered_map<std::string, ServiceEntry> services;  // by lower-case URL
};

class Domain;

// Receives configuration text and stores the result in the domain. A loader gets it as an
// interface and the file fallback in EnsureLoaded calls the same method, so both sources are
// parsed alike.
class ConfigTarget final : public rtl::TInterfaced<rtl::Implements<IConfigTarget, IID_IConfigTarget>> {
public:
    explicit ConfigTarget(Domain* d) : domain_(d) {}
    bool LoadConfig(const std::string& folder, const char* text, size_t size, uint32_t flags) override;
    std::string ErrorText() override { return error_; }
    bool called = false;

private:
    Domain* domain_;
    std::string error_;
};

// A node of the domain tree. A parent owns its children through counted references, while a child
// points back with a plain pointer; a counted pointer back would form a cycle, and neither side
// would ever be freed.
class Domain final : public rtl::TInterfaced<rtl::Implements<IServerDomain, IID_IServerDomain>> {
public:
    Domain(std::string name, std::string path, Domain* parent)
        : name_(std::move(name)), path_(WithSlash(std::move(path))), parent_(parent) {
        // The default configuration, under the empty key. EnsureLoaded changes the extension, so
        // the file it looks for is ServiceLib.json.
        files_.emplace_back("", "ServiceLib.xml");
    }
    // A child still held elsewhere outlives its parent as a top-level domain.
    ~Domain() override {
        for (auto& c : children_) c->parent_ = nullptr;
    }

    std::string Name() override { return name_; }
    std::string FullName() override { return parent_ ? parent_->FullName() + "." + name_ : name_; }
    std::string BasePath() override { return path_; }
    rtl::ComPtr<IServerDomain> Parent() override { return rtl::ComPtr<IServerDomain>(parent_); }

    rtl::ComPtr<IServerDomain> AddDomain(const std::string& name, const std::string& path) override {
        std::lock_guard g(Lock());
        // Names are unique among siblings, ignoring case. Adding a known name returns the existing
        // domain and leaves its path unchanged.
        if (Domain* d = Child(name)) return rtl::ComPtr<IServerDomain>(d);
        children_.emplace_back(new Domain(name, path, this));
        return rtl::ComPtr<IServerDomain>(children_.back().get());
    }
    rtl::ComPtr<IServerDomain> InsertDomain(int index, const std::string& name, const std::string& path) override {
        std::lock_guard g(Lock());
        if (Domain* d = Child(name)) return rtl::ComPtr<IServerDomain>(d);
        // Positions out of range are pulled in: with two children, 9 becomes 2 and appends, and -1
        // becomes 0.
        index = std::clamp(index, 0, static_cast<int>(children_.size()));
        auto it = children_.insert(children_.begin() + index, rtl::ComPtr<Domain>(new Domain(name, path, this)));
        return rtl::ComPtr<IServerDomain>(it->get());
    }
    int DomainCount() override { return static_cast<int>(children_.size()); }
    rtl::ComPtr<IServerDomain> DomainAt(int index) override {
        std::lock_guard g(Lock());
        if (index < 0 || index >= static_cast<int>(children_.size())) return {};
        return rtl::ComPtr<IServerDomain>(children_[index].get());
    }
    rtl::ComPtr<IServerDomain> FindDomain(const std::string& name) override {
        std::lock_guard g(Lock());
        return rtl::ComPtr<IServerDomain>(Child(name));
    }
    void AddConfigFile(const std::string& key, const std::string& fileName) override {
        std::lock_guard g(Lock());
        for (auto& [k, f] : files_)
            if (rtl::SameText(k, key)) {
                f = fileName;
                // Makes the next EnsureLoaded read the configuration again, so a file registered
                // after the first request still takes effect.
                loaded_ = false;
                return;
            }
        files_.emplace_back(key, fileName);
        loaded_ = false;
    }
    std::string ConfigPathOf(const std::string& key) override {
        std::lock_guard g(Lock());
        for (auto& [k, f] : files_)
            if (rtl::SameText(k, key)) return f;
        return {};
    }
    std::vector<std::string> ConfigKeys() override {
        std::lock_guard g(Lock());
        std::vector<std::string> keys;
        for (auto& [k, f] : files_) keys.push_back(k);
        return keys;
    }

    Domain* Child(const std::string& name) {
        for (auto& c : children_)
            if (rtl::SameText(c->name_, name)) return c.get();
        return nullptr;
    }
    const std::vector<rtl::ComPtr<Domain>>& Children() const { return children_; }
    Domain* ParentDomain() const { return parent_; }
    Domain* Top() {
        Domain* d = this;
        while (d->parent_) d = d->parent_;
        return d;
    }
    // Drops the loaded results and any remembered failure, here and in the domains below. The
    // registered files stay, so the next request loads afresh.
    void Forget() {
        loaded_ = false;
        config_ = Config{};
        configError_.clear();
        for (auto& c : children_) c->Forget();
    }

    // Loads the configuration once; false with the reason when it failed.
    bool EnsureLoaded(IConfigLoader* loader, const std::string& uri, std::string& error);
    const Config& config() const { return config_; }
    Config& mutableConfig() { return config_; }

private:
    std::string name_;
    std::string path_;
    Domain* parent_;
    std::vector<rtl::ComPtr<Domain>> children_;
    std::vector<std::pair<std::string, std::string>> files_;
    bool loaded_ = false;
    Config config_;
    std::string configError_;
};

// Resolves a library path given in a configuration.
std::string ResolveLibPath(const std::string& folder, const std::string& given) {
    std::string g = given;
    for (char& c : g)
        if (c == '\\') c = '/';
    fs::path p(g);
    // A relative path starts from the configuration's folder, and ".." is folded: lib\..\a.so in
    // /app gives /app/a.so. Checked later compares the result with the application folder, so it
    // has to be normalised here.
    if (!p.is_absolute()) p = fs::path(folder) / p;
    return Normal(p).string();
}

bool ConfigTarget::LoadConfig(const std::string& folder, const char* text, size_t size, uint32_t) {
    called = true;
    // The size decides the length, not a terminator. Trailing zero bytes are then cut off, so {}
    // passed with its terminator counted in the size still parses.
    std::string t = text ? std::string(text, size) : std::string();
    while (!t.empty() && t.back() == '\0') t.pop_back();
    std::string err;
    json::NodePtr root = json::Parse(t, &err);
    if (!root || root->DataType() != TSuperType::stObject) {
        error_ = root ? "服务配置不是JSON对象" : "服务配置格式错误：" + err;
        return false;
    }
    std::string dir = WithSlash(folder.empty() ? domain_->BasePath() : folder);
    Config& c = domain_->mutableConfig();
    c.folder = dir;
    // A provider that is empty or not a string is skipped, which lets Provider go on to the parent
    // domain.
    if (json::NodePtr p = root->Member("provider"); p && p->DataType() == TSuperType::stString && !p->stringValue().empty())
        c.provider = ResolveLibPath(dir, p->stringValue());
    if (json::NodePtr p = root->Member("database"); p && p->DataType() == TSuperType::stString)
        c.database = ResolveLibPath(dir, p->stringValue());
    if (json::NodePtr p = root->Member("databaseKey"); p && p->DataType() == TSuperType::stString)
        c.databaseKey = p->stringValue();
    if (json::NodePtr s = root->Member("services")) {
        if (s->DataType() != TSuperType::stArray) {
            error_ = "服务配置的services不是数组";
            return false;
        }
        for (const auto& e : s->items()) {
            json::NodePtr url = e->Member("url");
            if (!url || url->DataType() != TSuperType::stString || url->stringValue().empty()) {
                error_ = "服务配置的services中有缺少url的项";
                return false;
            }
            // When no library is named the entry stays empty, and Create takes that as a service
            // built into this library.
            ServiceEntry entry;
            if (json::NodePtr lib = e->Member("library"); lib && lib->DataType() == TSuperType::stString &&
                                                         !lib->stringValue().empty())
                entry.library = ResolveLibPath(dir, lib->stringValue());
            // The whole address is the key, in lower case as Create looks it up; a repeated
            // address replaces the earlier entry.
            c.services[rtl::LowerCase(url->stringValue())] = entry;
        }
    }
    return true;
}

bool Domain::EnsureLoaded(IConfigLoader* loader, const std::string& uri, std::string& error) {
    // A failure is remembered too: later requests get the same text without another read, until
    // Forget or AddConfigFile resets the flag.
    if (loaded_) {
        error = configError_;
        return configError_.empty();
    }
    // Set before loading, so that a request the loader itself makes for this domain does not start
    // the load again.
    loaded_ = true;
    configError_.clear();
    // ConfigKeys returns a copy, so a loader that adds a file to this domain does not disturb the
    // loop.
    for (const std::string& key : ConfigKeys()) {
        rtl::ComPtr<ConfigTarget> target(new ConfigTarget(this));
        bool handled = false;
        if (loader) {
            try {
                loader->LoadConfig(this, target.get(), uri, handled, key);
            } catch (const std::exception& e) {
                // An exception counts as handled, so the file on disk does not quietly stand in
                // for a loader that failed.
                handled = true;
                configError_ = "加载服务配置出错：" + std::string(e.what());
            }
        }
        if (!handled) {
            std::string rel = ConfigPathOf(key);
            if (rel.empty()) continue;
            fs::path file = fs::path(path_) / rel;
            // With base path /app/, conf/Main.xml is read as /app/conf/Main.json, and relative
            // library paths in it start from /app/conf. A file that cannot be opened is no error;
            // the domain just gets no entries from it.
            file.replace_extension(".json");
            bool ok = false;
            std::string text = ReadFileText(file, ok);
            if (!ok) continue;
            target->LoadConfig(file.parent_path().string(), text.data(), text.size(), 0);
        }
        if (target->called && !target->ErrorText().empty() && configError_.empty())
            configError_ = "域[" + FullName() + "]的服务配置加载失败：" + target->ErrorText();
    }
    error = configError_;
    return configError_.empty();
}

// ---- domains ------------------------------------------------------------------

class Domains final : public rtl::TInterfaced<rtl::Implements<IServerDomains, IID_IServerDomains>> {
public:
    void SetConfigLoader(IConfigLoader* loader) override {
        std::lock_guard g(Lock());
        loader_ = rtl::ComPtr<IConfigLoader>(loader);
        for (auto& d : top_) d->Forget();
    }
    rtl::ComPtr<IServerDomain> AddDomain(const std::string& name, const std::string& path) override {
        std::lock_guard g(Lock());
        if (Domain* d = Top(name)) return rtl::ComPtr<IServerDomain>(d);
        top_.emplace_back(new Domain(name, path, nullptr));
        return rtl::ComPtr<IServerDomain>(top_.back().get());
    }
    rtl::ComPtr<IServerDomain> InsertDomain(int index, const std::string& name, const std::string& path) override {
        std::lock_guard g(Lock());
        if (Domain* d = Top(name)) return rtl::ComPtr<IServerDomain>(d);
        index = std::clamp(index, 0, static_cast<int>(top_.size()));
        auto it = top_.insert(top_.begin() + index, rtl::ComPtr<Domain>(new Domain(name, path, nullptr)));
        return rtl::ComPtr<IServerDomain>(it->get());
    }
    int Count() override { return static_cast<int>(top_.size()); }
    rtl::ComPtr<IServerDomain> DomainAt(int index) override {
        std::lock_guard g(Lock());
        if (index < 0 || index >= static_cast<int>(top_.size())) return {};
        return rtl::ComPtr<IServerDomain>(top_[index].get());
    }
    rtl::ComPtr<IServerDomain> FindDomain(const std::string& fullName) override {
        std::lock_guard g(Lock());
        return rtl::ComPtr<IServerDomain>(Find(fullName));
    }
    rtl::ComPtr<IServerDomain> DomainOf(const std::string& url) override {
        std::string path, name;
        if (!detail::SplitUrl(url, path, name)) return {};
        return FindDomain(path);
    }
    std::string BasePath(const std::string& url) override {
        rtl::ComPtr<IServerDomain> d = DomainOf(url);
        return d ? d->BasePath() : std::string();
    }
    void ReloadConfig() override {
        std::lock_guard g(Lock());
        for (auto& d : top_) d->Forget();
    }

    Domain* Top(const std::string& name) {
        for (auto& d : top_)
            if (rtl::SameText(d->Name(), name)) return d.get();
        return nullptr;
    }
    // By dotted path; a name may itself hold dots, so longer names are tried first.
    Domain* Find(const std::string& fullName) {
        std::vector<std::string> parts;
        size_t s = 0;
        for (;;) {
            size_t dot = fullName.find('.', s);
            parts.push_back(fullName.substr(s, dot == std::string::npos ? std::string::npos : dot - s));
            if (dot == std::string::npos) break;
            s = dot + 1;
        }
        std::vector<Domain*> level;
        for (auto& d : top_) level.push_back(d.get());
        return Match(level, parts, 0);
    }
    IConfigLoader* loader() { return loader_.get(); }

private:
    static Domain* Match(const std::vector<Domain*>& level, const std::vector<std::string>& parts, size_t from) {
        // Tries the longest name first and backs off. Tax.v1.Sub is sought as one domain, then as
        // Tax.v1 with a child Sub, then as Tax with v1.Sub or v1 below it. A name that matches but
        // leads nowhere does not end the search. At least one part remains on entry, because a
        // match that uses up the parts returns before going deeper.
        for (size_t n = parts.size() - from; n >= 1; --n) {
            std::string name = parts[from];
            for (size_t k = 1; k < n; ++k) name += "." + parts[from + k];
            for (Domain* d : level) {
                if (!rtl::SameText(d->Name(), name)) continue;
                if (from + n == parts.size()) return d;
                std::vector<Domain*> next;
                for (auto& c : d->Children()) next.push_back(c.get());
                if (Domain* found = Match(next, parts, from + n)) return found;
            }
        }
        return nullptr;
    }

    std::vector<rtl::ComPtr<Domain>> top_;
    rtl::ComPtr<IConfigLoader> loader_;
};

// ---- factory --------------------------------------------------------------------

class Factory final : public rtl::TInterfaced<rtl::Implements<IServiceFactory, IID_IServiceFactory>> {
public:
    Factory() : domains_(new Domains) {}

    rtl::ComPtr<IServerDomains> GetDomains() override { return rtl::ComPtr<IServerDomains>(domains_.get()); }

    rtl::ComPtr<rtl::IInterface> FindService(const std::string& url) override {
        std::lock_guard g(Lock());
        // Finds objects given to RegisterService; CreateService neither reads nor fills this
        // table.
        auto it = services_.find(rtl::LowerCase(rtl::Trim(url)));
        return it == services_.end() ? rtl::ComPtr<rtl::IInterface>() : it->second;
    }

    void RegisterService(const std::string& url, rtl::IInterface* obj) override {
        std::lock_guard g(Lock());
        std::string key = rtl::LowerCase(rtl::Trim(url));
        // The table holds a reference until the address is registered again, removed with a null
        // object, or cleared by Shutdown.
        if (obj) services_[key] = rtl::ComPtr<rtl::IInterface>(obj);
        else services_.erase(key);
    }

    int32_t CreateService(const std::string& url, const rtl::TGUID& iid, uint32_t, void** obj) override {
        if (obj) *obj = nullptr;
        std::lock_guard g(Lock());
        int32_t rc = Create(rtl::Trim(url), iid, obj);
        if (rc != SF_OK) detail::Log("[ServiceFactory.CreateService] " + lastError_);
        return rc;
    }

    std::string LastError() override {
        std::lock_guard g(Lock());
        return lastError_;
    }

    Domains* domains() { return domains_.get(); }

    // The provider of a URL: the nearest domain (up the chain) whose
    // configuration names one.
    bool Provider(const std::string& url, KsProviderCallFn& call, std::string& error) {
        std::lock_guard g(Lock());
        std::string path, name;
        if (!detail::SplitUrl(url, path, name)) {
            error = "服务地址[" + url + "]格式错误";
            return false;
        }
        if (rtl::SameText(path, "servicelib")) {
            error = "服务[" + url + "]不是后台服务";
            return false;
        }
        Domain* d = domains_->Find(path);
        if (!d) {
            error = "服务[" + url + "]的域[" + path + "]未注册";
            return false;
        }
        // A domain without a provider defers to its parent. A configuration that fails to load
        // ends the search instead, so a broken file does not send the request to a different
        // provider.
        for (Domain* cur = d; cur; cur = cur->ParentDomain()) {
            if (!cur->EnsureLoaded(domains_->loader(), url, error)) return false;
            const Config& c = cur->config();
            if (c.provider.empty()) continue;
            Library* lib = Checked(c.provider, cur, error);
            if (!lib) return false;
            if (!lib->call) {
                error = "服务库[" + c.provider + "]不是后台服务提供者";
                return false;
            }
            if (!c.database.empty() && !Inside(fs::path(c.database), Normal(fs::path(cur->Top()->BasePath())))) {
                error = "数据库[" + c.database + "]不在应用目录[" + cur->Top()->BasePath() + "]内";
                return false;
            }
            // Open succeeds once per library, not per domain: if two domains name the same file,
            // the settings of the one that asks first are used. A non-zero result leaves `opened`
            // false, so the next request tries again.
            if (!lib->opened && lib->open) {
                json::NodePtr s = json::Node::NewObject();
                s->SetS("appPath", cur->Top()->BasePath());
                s->SetS("basePath", cur->BasePath());
                if (!c.database.empty()) s->SetS("database", c.database);
                if (!c.databaseKey.empty()) s->SetS("databaseKey", c.databaseKey);
                int rc = lib->open(s->AsJSon().c_str());
                if (rc != 0) {
                    error = "后台服务[" + c.provider + "]启动失败（" + std::to_string(rc) + "）";
                    return false;
                }
            }
            // Also set when the library has no open function, so that Shutdown still calls its
            // close.
            lib->opened = true;
            call = lib->call;
            return true;
        }
        error = "没有为服务[" + url + "]配置后台服务提供者";
        return false;
    }

    void Shutdown() {
        std::lock_guard g(Lock());
        services_.clear();
        // The table outlives this factory, so `opened` is reset after closing and a new factory
        // can start the provider again. A library without a close function stays marked open and
        // is not opened a second time.
        for (auto& [path, lib] : Libraries())
            if (lib.opened && lib.close) {
                // An exception from one library must not keep the others from being closed.
                try {
                    lib.close();
                } catch (...) {
                }
                lib.opened = false;
            }
        // Libraries stay mapped: objects they made may still be referenced.
    }

private:
    int32_t Fail(int32_t code, std::string text) {
        lastError_ = std::move(text);
        return code;
    }

    Library* Checked(const std::string& path, Domain* d, std::string& error) {
        fs::path p(path);
        // The limit is the top domain's folder, not the asking domain's: a domain at /app/sub
        // whose top is /app may use /app/lib/a.so. The check comes before LoadLib because loading
        // a library already runs its initialisers.
        fs::path root = Normal(fs::path(d->Top()->BasePath()));
        if (!Inside(p, root)) {
            error = "服务库[" + path + "]不在应用目录[" + d->Top()->BasePath() + "]内，拒绝加载";
            return nullptr;
        }
        return LoadLib(path, error);
    }

    // The last step for built-in and library services alike. InitServer runs before the interface
    // is handed out, so the caller gets an object that has been told its address. QueryInterface
    // adds the reference the caller will own; `made` drops its own on return, which frees an
    // object that lacks the interface unless something else holds it.
    int32_t Finish(rtl::ComPtr<rtl::IInterface> made, const std::string& url, const rtl::TGUID& iid, void** obj) {
        if (!made) return Fail(SF_E_CREATE, "服务[" + url + "]创建失败");
        if (rtl::ComPtr<IServerObject> so = rtl::Supports<IServerObject>(made, IID_IServerObject)) so->InitServer(url);
        void* out = nullptr;
        if (made->QueryInterface(iid, &out) != rtl::S_OK || !out)
            return Fail(SF_E_NOINTERFACE, "服务[" + url + "]不支持接口" + rtl::GUIDToString(iid));
        // `out` is the iid interface, not an IInterface pointer; the object has
        // one count, so the extra reference is given back through `made`.
        if (obj) *obj = out;
        else made->Release();
        lastError_.clear();
        return SF_OK;
    }

    int32_t Create(const std::string& url, const rtl::TGUID& iid, void** obj) {
        std::string path, name;
        if (!detail::SplitUrl(url, path, name)) return Fail(SF_E_BADURL, "服务地址[" + url + "]格式错误");
        // Addresses under servicelib go straight to the built-in table, with no domain or
        // configuration involved; a domain registered by that name is not consulted.
        if (rtl::SameText(path, "servicelib")) {
            rtl::ComPtr<rtl::IInterface> made;
            try {
                made = detail::CreateBuiltin(name);
            } catch (const std::exception& e) {
                return Fail(SF_E_CREATE, "服务[" + url + "]创建失败：" + e.what());
            }
            if (!made) return Fail(SF_E_UNKNOWNSERVICE, "服务[" + url + "]不存在");
            return Finish(made, url, iid, obj);
        }
        Domain* d = domains_->Find(path);
        if (!d) return Fail(SF_E_UNKNOWNDOMAIN, "服务[" + url + "]的域[" + path + "]未注册");
        std::string key = rtl::LowerCase(url);
        for (Domain* cur = d; cur; cur = cur->ParentDomain()) {
            std::string error;
            if (!cur->EnsureLoaded(domains_->loader(), url, error)) return Fail(SF_E_CONFIG, error);
            auto it = cur->config().services.find(key);
            if (it == cur->config().services.end()) continue;
            const ServiceEntry& e = it->second;
            rtl::ComPtr<rtl::IInterface> made;
            // An entry without a library, or one naming this very file, is served from the
            // built-in table by the last part of the address, so this library is not loaded
            // through its own entry.
            if (e.library.empty() || SameFile(e.library, OwnLibraryPath())) {
                try {
                    made = detail::CreateBuiltin(name);
                } catch (const std::exception& ex) {
                    return Fail(SF_E_CREATE, "服务[" + url + "]创建失败：" + ex.what());
                }
                if (!made) return Fail(SF_E_UNKNOWNSERVICE, "服务[" + url + "]不是服务库自带的服务");
                return Finish(made, url, iid, obj);
            }
            Library* lib = Checked(e.library, cur, error);
            if (!lib) return Fail(SF_E_LIBRARY, error);
            if (!lib->create) return Fail(SF_E_LIBRARY, "服务库[" + e.library + "]不提供" KS_CREATE_SERVICE);
            void* out = nullptr;
            // The library is told `iid`, but the pointer it returns is taken as the object's
            // IInterface, so Finish still queries for the requested interface.
            int rc = lib->create(url.c_str(), &iid, &out);
            if (rc != 0 || !out)
                return Fail(SF_E_CREATE, "服务库[" + e.library + "]创建服务[" + url + "]失败（" + std::to_string(rc) + "）");
            // `out` is the object's IInterface with one reference.
            made = rtl::ComPtr<rtl::IInterface>::Adopt(static_cast<rtl::IInterface*>(out));
            return Finish(made, url, iid, obj);
        }
        return Fail(SF_E_UNKNOWNSERVICE, "服务[" + url + "]未在服务配置中登记");
    }

    rtl::ComPtr<Domains> domains_;
    std::unordered_map<std::string, rtl::ComPtr<rtl::IInterface>> services_;
    std::string lastError_;
};

Factory*& Instance() {
    static Factory* f = nullptr;
    return f;
}

Factory* GetFactory() {
    std::lock_guard g(Lock());
    Factory*& f = Instance();
    if (!f) {
        f = new Factory;
        // The process's own reference, given back by FreeServiceFactory. ServiceFactory returns
        // the pointer without adding one for its caller.
        f->AddRef();
    }
    return f;
}

}  // namespace

namespace detail {

bool SplitUrl(const std::string& url, std::string& domainPath, std::string& name) {
    std::string u = rtl::Trim(url);
    const std::string scheme = "svrlib://";
    if (!rtl::StartsText(scheme, u)) return false;
    std::string rest = u.substr(scheme.size());
    size_t slash = rest.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= rest.size()) return false;
    domainPath = rest.substr(0, slash);
    name = rest.substr(slash + 1);
    return name.find('/') == std::string::npos;
}

bool ResolveProvider(const std::string& url, KsProviderCallFn& call, std::string& error) {
    return GetFactory()->Provider(url, call, error);
}

// Used on failure paths, where an exception from the log would replace the error being reported,
// so it is dropped.
void Log(const std::string& text) {
    try {
        modulelib::WriteLog(text);
    } catch (...) {
    }
}

}  // namespace detail
}  // namespace servicelib

// Exceptions must not cross the C boundary, so a failure to build the factory becomes null.
extern "C" servicelib::IServiceFactory* ServiceFactory() {
    try {
        return servicelib::GetFactory();
    } catch (...) {
        return nullptr;
    }
}

extern "C" void FreeServiceFactory() {
    try {
        std::lock_guard g(servicelib::Lock());
        // A reference to the stored pointer, so that setting it to null below takes effect for
        // GetFactory. The lock is held until then, and a second call finds null and returns.
        servicelib::Factory*& f = servicelib::Instance();
        if (!f) return;
        f->Shutdown();
        f->Release();
        f = nullptr;
    } catch (...) {
    }
}
