/*
 * Turns an INI file into host settings, publishes them to the module library's host state, and
 * drives one shared-library module through its exported functions. Load, with or without an
 * earlier Preload, yields the handle that Symbol looks names up in, and typed wrappers call what
 * it finds. A wrapper returns false both when the export is absent and when the module itself
 * answers false; the error text tells the two apart. The preload thread writes preloaded_ without
 * a lock, so that member may be read only after FinishPreload has joined the thread.
 */
#include "host/ModuleHost.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include <modulelib/HostState.h>
#include <rtl/IniFiles.h>
#include <win/CodePage.h>

namespace kshost {

namespace host = modulelib::host;
namespace fs = std::filesystem;

namespace {

// Lets callers append file names directly: "a\b" becomes "a/b/", and "a/b/" stays as it is. An
// empty string stays empty, because a lone slash would mean the root directory.
std::string WithSlash(std::string s) {
    for (auto& c : s)
        if (c == '\\') c = '/';
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

}  // namespace

// A missing settings file is not an error: the defaults come back with only AppPath filled in.
HostSettings ReadHostSettings(const std::string& appFolder) {
    HostSettings s;
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(appFolder), ec);
    // The path is normalised by its text alone, so "/opt/x/../app" gives "/opt/app/" without
    // symbolic links being followed. If it cannot be made absolute, the folder is used as given.
    s.AppPath = WithSlash((ec ? fs::path(appFolder) : abs.lexically_normal()).string());
    const std::string file = s.AppPath + "Configs/HostApp.ini";
    if (!fs::exists(file)) return s;
    rtl::TIniFile ini(file);
    auto read = [&](const char* section, const char* key, std::string& value) {
        // The current value doubles as the fallback, so a key absent from the file keeps its
        // default.
        value = ini.ReadString(section, key, value);
    };
    read("SubApp", "Code", s.SubAppCode);
    read("SubApp", "Name", s.SubAppName);
    read("SubApp", "Folder", s.SubAppFolder);
    read("SubApp", "ProductCode", s.ProductCode);
    read("Host", "AreaCode", s.AreaCode);
    read("User", "Id", s.UserId);
    read("User", "Name", s.UserName);
    read("Company", "TaxNo", s.CompanyTaxNo);
    read("Company", "Name", s.CompanyName);
    read("Company", "ZoneCode", s.CompanyZoneCode);
    s.SubAppFolder = WithSlash(s.SubAppFolder);
    return s;
}

void ApplyHostSettings(const HostSettings& s) {
    host::SetAppPath(s.AppPath);
    host::SubAppSetup setup;
    setup.Code = s.SubAppCode;
    setup.Name = s.SubAppName;
    setup.Path = s.SubAppPath();
    setup.ModuleFile = s.ModulePath();
    setup.ProductCode = s.ProductCode;
    setup.Params = {{"ProductType", "default"}};
    host::AddSubApp(setup);
    host::SetCurSubAppCode(s.SubAppCode);
    host::SetCurUser(s.UserId, {{"CZY_DM", s.UserId}, {"CZY_MC", s.UserName}, {"areaCode", s.AreaCode}});
    host::SetCurCompany({{"QYSBH", s.CompanyTaxNo}, {"QYMC", s.CompanyName}, {"ZONECODE", s.CompanyZoneCode}});
    // The area code is published here and among the user's parameters above; a change has to reach
    // both.
    host::SetStaticParam("areaCode", s.AreaCode);
    host::InstallAgentObject();
}

ModuleHost::~ModuleHost() { Unload(); }

// Ignored while a module is loaded or an earlier preload is still unjoined, even for another path.
// A failed open is not reported here: preloaded_ stays null, and Load opens the file again and
// collects the error.
void ModuleHost::Preload(const std::string& modulePath) {
    if (handle_ || preload_.joinable()) return;
    preloadPath_ = modulePath;
    preload_ = std::thread([this, modulePath] {
        if (!modulePath.empty() && modulePath.front() == '/')
            preloaded_ = dlopen(modulePath.c_str(), RTLD_LAZY | RTLD_LOCAL);
    });
}

void ModuleHost::FinishPreload() {
    if (preload_.joinable()) preload_.join();
}

// Returns true at once when a module is already loaded, without comparing paths, so changing
// modules takes an Unload first.
bool ModuleHost::Load(const std::string& modulePath) {
    error_.clear();
    if (handle_) return true;
    FinishPreload();
    if (preloaded_) {
        // Emptying the member first leaves the handle with one owner, so Unload cannot close it a
        // second time.
        void* preloaded = std::exchange(preloaded_, nullptr);
        if (modulePath == preloadPath_) {
            handle_ = preloaded;
            path_ = modulePath;
            return true;
        }
        dlclose(preloaded);
    }
    // Given a name without a slash, dlopen would search the system's library directories.
    if (modulePath.empty() || modulePath.front() != '/') {
        error_ = "the module is loaded by an absolute path only: " + modulePath;
        return false;
    }
    if (!fs::exists(modulePath)) {
        error_ = "the module file does not exist: " + modulePath;
        return false;
    }
    dlerror();
    // Functions are bound on first call (as the loader does for the program
    // itself): a start binds only what it runs.
    handle_ = dlopen(modulePath.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = std::string("the module failed to load: ") + (why ? why : modulePath);
        return false;
    }
    path_ = modulePath;
    return true;
}

void* ModuleHost::Symbol(const char* name) {
    if (!handle_) {
        error_ = std::string("the module is not loaded (export ") + name + ")";
        return nullptr;
    }
    // Discards any older loader error.
    dlerror();
    void* p = dlsym(handle_, name);
    if (!p) error_ = std::string("the module has no export ") + name;
    return p;
}

bool ModuleHost::InitSubApp(win::HWND hostWindow) {
    error_.clear();
    auto fn = reinterpret_cast<TInitSubAppProc>(Symbol("InitSubApp"));
    if (!fn) return false;
    if (!fn(hostWindow, 0)) {
        error_ = "InitSubApp returned false";
        return false;
    }
    return true;
}

bool ModuleHost::CallShow(const char* exportName, win::HWND hostWindow, vcl::TWinControl* parent,
                          const std::string& params) {
    error_.clear();
    auto fn = reinterpret_cast<TShowViewProc>(Symbol(exportName));
    if (!fn) return false;
    // The host-owned parameter buffer the module writes its text back into:
    // 8-bit (GBK) text, kParamBufferCapacity bytes with the terminator.
    std::vector<char> buffer(modulelib::kParamBufferCapacity, '\0');
    const std::string bytes =
        win::CutToByteCapacity(win::CP_ACP, win::Utf8ToAnsi(params), buffer.size() - 1);
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    // The module gets the address of this local pointer, but the text is read back from the buffer
    // itself, even when the call returned false.
    char* p = buffer.data();
    const bool ok = fn(hostWindow, parent, &p);
    buffer.back() = '\0';
    params_ = win::AnsiToUtf8(std::string(buffer.data(), strnlen(buffer.data(), buffer.size())));
    if (!ok) error_ = std::string(exportName) + " returned false";
    return ok;
}

bool ModuleHost::ShowFrmView(win::HWND hostWindow, vcl::TWinControl* parent) {
    // The home page is the function "B1001-01" of the host.
    host::SetCurFuncCode("B1001-01");
    return CallShow("ShowFrmView", hostWindow, parent, "");
}

bool ModuleHost::ShowMenuView(win::HWND hostWindow, vcl::TWinControl* parent, const std::string& funcCode,
                              const std::string& params) {
    host::SetCurFuncCode(funcCode);
    return CallShow("ShowMenuView", hostWindow, parent, params);
}

bool ModuleHost::FreeMainView() {
    error_.clear();
    auto fn = reinterpret_cast<TFreeProc>(Symbol("FreeDLLProc_MainView"));
    if (!fn) return false;
    if (!fn(0, 0)) {
        error_ = "FreeDLLProc_MainView returned false";
        return false;
    }
    return true;
}

bool ModuleHost::FreeDLL() {
    error_.clear();
    auto fn = reinterpret_cast<TFreeProc>(Symbol("FreeDLLProc"));
    if (!fn) return false;
    if (!fn(0, 0)) {
        error_ = "FreeDLLProc returned false";
        return false;
    }
    return true;
}

void ModuleHost::Unload() {
    // The join comes first because the thread may still be writing preloaded_. Function pointers
    // obtained from Symbol are invalid after the close.
    FinishPreload();
    if (preloaded_) dlclose(std::exchange(preloaded_, nullptr));
    if (!handle_) return;
    dlclose(handle_);
    handle_ = nullptr;
}

}  // namespace kshost
