#pragma once
// Loading the main-view module and calling its exports in the host's order:
// load the library, InitSubApp, ShowFrmView, then any number of ShowMenuView,
// and at the end FreeDLLProc_MainView, FreeDLLProc and the unload.
//
// An export the library does not have is reported by name ("the module has
// no export X") and the step fails; nothing is called through a null pointer.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <modulelib/ModuleLib.h>
#include <win/Windows.h>

namespace vcl {
class TWinControl;
}

namespace kshost {

// The exports' C signatures (Boolean results are one byte).
using TInitSubAppProc = bool (*)(win::HWND hostWindow, intptr_t reserved);
using TShowViewProc = bool (*)(win::HWND hostWindow, vcl::TWinControl* parent, char** params);
using TFreeProc = bool (*)(intptr_t reserved1, intptr_t reserved2);

inline constexpr const char* kModuleFileName = "libksMainView.so";

// The host's settings of one application folder (Configs/HostApp.ini, all
// optional): the main view's sub-application, the current user and company.
struct HostSettings {
    std::string AppPath;            // ends with "/"
    std::string SubAppCode = "B1";
    std::string SubAppName = "ksMainView";
    std::string SubAppFolder = "AppModules/Kestra/";  // under the application folder
    std::string ProductCode = "12450700080000";
    std::string AreaCode = "110000";
    std::string UserId = "demo";
    std::string UserName = "演示用户";
    std::string CompanyTaxNo = "91110108DEMO0001XA";
    std::string CompanyName = "演示科技有限公司";
    std::string CompanyZoneCode = "110108";

    std::string SubAppPath() const { return AppPath + SubAppFolder; }
    std::string ModulePath() const { return SubAppPath() + kModuleFileName; }
};

// Reads the settings of an application folder (defaults where the file or a
// key is missing). The folder is made absolute.
HostSettings ReadHostSettings(const std::string& appFolder);

// Puts the settings into the host library's state: application folder, the
// sub-application (made current), user, company and start-up parameters.
void ApplyHostSettings(const HostSettings& s);

class ModuleHost {
public:
    ModuleHost() = default;
    ~ModuleHost();
    ModuleHost(const ModuleHost&) = delete;
    ModuleHost& operator=(const ModuleHost&) = delete;

    // dlopen of the module by its absolute path; false with Error() set.
    bool Load(const std::string& modulePath);
    // Starts loading the module on a thread of its own, while the host does
    // other work; Load of the same path then waits for it and takes it over
    // (one load, as Load alone makes). Nothing when a module is loaded.
    void Preload(const std::string& modulePath);
    bool Loaded() const { return handle_ != nullptr; }

    // InitSubApp, then ShowFrmView (with the home page's code "B1001-01"
    // current) and a parameter buffer of modulelib::kParamBufferCapacity bytes.
    bool InitSubApp(win::HWND hostWindow);
    bool ShowFrmView(win::HWND hostWindow, vcl::TWinControl* parent);
    // Makes the code the host's current function and calls ShowMenuView.
    bool ShowMenuView(win::HWND hostWindow, vcl::TWinControl* parent, const std::string& funcCode,
                      const std::string& params = "");
    bool FreeMainView();
    bool FreeDLL();
    // dlclose; the caller has freed every form of the module before.
    void Unload();

    // The parameter text of the last ShowFrmView / ShowMenuView, as the
    // module left it in the buffer.
    const std::string& Params() const { return params_; }
    const std::string& Error() const { return error_; }

    // A symbol of the loaded module, or null (the reason in Error()).
    void* Symbol(const char* name);

private:
    bool CallShow(const char* exportName, win::HWND hostWindow, vcl::TWinControl* parent,
                  const std::string& params);

    void* handle_ = nullptr;
    std::string path_;
    // A load begun by Preload: its thread, its path, and the library it loaded
    // (valid once the thread is joined; null when it failed).
    void FinishPreload();
    std::thread preload_;
    std::string preloadPath_;
    void* preloaded_ = nullptr;
    std::string params_;
    std::string error_;
};

}  // namespace kshost
