#pragma once
// The frame's entry points: what the module's exports (ksMainView.cpp) run.
// The library's load and unload, the module flags, the service domains and
// the loader of the enciphered ".app" service configuration, the start and
// stop of the back end, the main view, menu functions, company change,
// channels, registration and the assistant's events.
//
// Everything runs on the host's main thread. Functions here may throw; the
// exports catch and log.

#include <cstddef>
#include <string>

#include <modulelib/ModuleLib.h>
#include <servicelib/Restful.h>
#include <servicelib/ServiceFactory.h>
#include <win/Windows.h>

#include "frame/ServiceLib.h"  // kKestraAppUrl, kAgencyInfoUrl

namespace vcl {
class TWinControl;
}

namespace frame {

// The service library in the sub-application's folder. (Its name on the
// original platform, "ServiceLib.dll", stays in the load failure's text.)
inline constexpr const char* kServiceLibFile = servicelib::kServiceLibFileName;
inline constexpr const char* kServiceLibLoadFailed = "加载ServiceLib.dll失败！";
inline constexpr const char* kHomeFuncCode = "B1001-01";

// ---- the host's parameter buffer ----
// An export's parameter text lives in a host-owned 8-bit (GBK) zero-terminated
// buffer of `capacity` bytes, passed by the address of its pointer. The text
// is read once (as UTF-8); Write puts a new text back only when it fits
// (terminator included). A text that does not fit is refused and logged and
// the buffer keeps what it held.
class THostParamBuffer {
public:
    explicit THostParamBuffer(char** address, std::size_t capacity = modulelib::kParamBufferCapacity);
    const std::string& Text() const { return text_; }
    // Whether Write(text) would fit.
    bool Fits(const std::string& text) const;
    bool Write(const std::string& text);

private:
    char** address_;
    std::size_t capacity_;
    std::string text_;
};

// ---- library load and unload ----
// Load: takes the service library's factory published by another module, or
// loads the library from the current sub-application's folder. A failed load
// is logged with kServiceLibLoadFailed and every frame export refuses from
// then on (ModuleLoadFailed). Unload: withdraws what the module handed to the
// service library, frees the module's forms that are still alive and unloads
// the service library when this module loaded it.
void ModuleLoad();
void ModuleUnload();
bool ModuleLoadFailed();

// ---- module flags ----
struct TModuleFlags {
    bool BackendStarted = false;
    bool BackendFreed = false;
    bool MainViewStarted = false;
    bool MainViewFreed = false;
};
TModuleFlags ModuleFlags();

// The host window attached by the last InitSubApp / InitSubApp_MainView /
// ShowMenuView (the module's application handle).
win::HWND ModuleAppHandle();
// An entry point makes the host's window the module application's handle.
void SetModuleAppHandle(win::HWND hwnd);

// ---- domains and configuration ----
// Once per module life: installs the configuration loader, registers
// "qnportal" (application folder) and one domain per sub-application. 0 on
// success, -1 on failure (logged).
int InitDomains();
// Finds and deciphers the ".app" configuration of the domains "kestra" and
// "servicelib" (an object of the service library's IConfigLoader).
rtl::ComPtr<servicelib::IConfigLoader> NewServiceConfigLoader();
// Registers the TMainViewObject handlers that the call's flags ask for.
void NativeHandlerRegistrar(servicelib::ISuperObject* flags, servicelib::INativeHandlerRegistry* registry);

// ---- entry points ----
bool InitSubApp(win::HWND hostWindow);
bool InitSubApp_MainView(win::HWND hostWindow);
bool ShowFrmView(win::HWND hostWindow, vcl::TWinControl* parent, THostParamBuffer& params);
bool ShowMenuView(win::HWND hostWindow, vcl::TWinControl* parent, THostParamBuffer& params);
bool ChangeCompany();
bool OpenChannelView(win::HWND hostWindow, vcl::TWinControl* parent, THostParamBuffer& params);
bool GetChannelVisable(win::HWND hostWindow, vcl::TWinControl* parent, THostParamBuffer& params);
bool ShowRegisterGuid(win::HWND hostWindow, vcl::TWinControl* parent, THostParamBuffer& params);
bool FreeDLLProc_MainView();
bool FreeDLLProc();
void ExcuteHeronEvent(const std::string& params);

// ---- checks of outside input ----
// An absolute http or https URL with a host and no blanks or control characters.
bool IsWebUrl(const std::string& url);
// A function code: 1 to 64 letters, digits and "-" ("B1001-02-01").
bool IsFuncCodeText(const std::string& code);

}  // namespace frame
