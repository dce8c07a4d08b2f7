#pragma once
// The host library (ModuleLib): what the host main frame offers every
// sub-application module: handles, paths, sub-applications and functions,
// showing forms, settings, the current user and company, logging, message
// boxes, balloons, the splash and the skin.
//
// Text is UTF-8. Folders always end with "/". Every function is safe to call
// before the host has set anything: handles are 0, forms and records none,
// texts empty, settings the caller's default.
//
// Settings live in INI files (GBK, sections and keys without regard to case):
//   system          <app>Configs/SysConfig.ini
//   sub-application <sub-application folder>Configs/SysConfig.ini
//   user            <app>Users/<user id>/UserConfig.ini   ("Default" when no user id is set)
//   common user     <app>Users/Common/UserConfig.ini
// The files are read on every call, so a value written by anyone (these
// functions, the settings services, a test) is seen by the next read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <modulelib/ParamList.h>
#include <rtl/Interface.h>
#include <win/Windows.h>

namespace vcl {
class TForm;
class TWinControl;
}  // namespace vcl

namespace modulelib {

// Capacity in bytes, terminator included, of the host-owned 8-bit parameter
// buffers that exports write their parameter strings back into.
inline constexpr std::size_t kParamBufferCapacity = 8192;
// The reply buffer of ExecuteFuncEx that callers usually pass (100 KB).
inline constexpr std::size_t kExecuteFuncReplyCapacity = 100 * 1024;
// ExecuteFuncEx's answer when the reply does not fit the caller's buffer.
inline constexpr int kReplyTooLong = -999;
// ExecuteFuncEx's answer when the host runs no functions (no handler).
inline constexpr int kNoHostHandler = -1;

// Message 1366 to the host main frame runs a call on the host's main thread:
// wParam is a TMainThreadCall, lParam its argument; the send answers the
// call's result.
inline constexpr win::UINT kMsgRunInMainThread = 1366;
using TMainThreadCall = intptr_t (*)(void* arg);

// Buttons of ConfirmMsgBoxA and the answers (the pressed button).
enum : int {
    kMbOk = 0,
    kMbOkCancel = 1,
    kMbYesNoCancel = 3,
    kMbYesNo = 4,
};
enum : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdYes = 6,
    kIdNo = 7,
};

// The host's record of an installed sub-application.
struct TSubAppInfo {
    std::string Code;
    std::string Name;
    std::string Path;          // its folder, ending with "/"
    std::string ModuleFile;    // full path of its module library
    std::string ProductCode;
    TParamList* Params = nullptr;  // host-owned list (e.g. "ProductType")
    int32_t SubAppInfoValue = 0;   // the value the base forms keep
};

// The host's record of an open function page (also the record the host hands
// a page with message 1335).
struct TFuncTabInfo {
    std::string FuncCode;
    std::string Caption;       // the page caption
    bool FormAlive = false;    // the page clears it when its form is destroyed
    vcl::TForm* Form = nullptr;
};

// --- handles (0 / none when the host has no such window) ---
win::HWND GetAppHandle();
win::HWND GetMainFrameHandle();
vcl::TForm* GetCurParentForm();
vcl::TForm* GetgsMainFrameParentForm();
vcl::TForm* GetActiveFuncTabForm();

// --- paths (folders end with "/"; empty when unknown) ---
std::string GetAppPath();
// Folder of an installed sub-application; empty for a code not installed.
std::string GetSubAppPath(const std::string& code);
// Per-user folder of a sub-application (current one when code is empty):
// <sub-application folder>Users/<user id>/ ; empty when the code is not installed.
std::string GetSubAppUserPath(const std::string& code = "");
// The sub-application whose module file is moduleFile (compared as paths,
// without regard to case), or none.
const TSubAppInfo* GetSubAppMoudleByPath(const std::string& moduleFile);

// --- sub-applications and functions ---
std::string GetCurSubAppCode();
// Every installed code, in the host's order.
std::vector<std::string> GetALLSubAppCodeList();
// None for a sub-application that is not installed.
const TSubAppInfo* GetpSubAppInfo(const std::string& code);
// Empty for a code not installed.
std::string GetSubAppProductCode(const std::string& code);
std::string GetCurFuncCode();
// The open page of a function code, or none.
TFuncTabInfo* GetFuncTabInfo(const std::string& funcCode);
bool CheckFunctionCanUse(const std::string& funcCode);
// Closes every other function page than funcCode; false when the host
// closes no pages.
bool CloseALLOtherForm(const std::string& funcCode);
// Runs a host function. params is the in/out buffer holding a parameter
// string; capacity is the buffer's size in bytes, terminator included. The
// host's reply replaces params when it fits (at most capacity - 1 bytes);
// a reply that would not fit leaves params unchanged and answers
// kReplyTooLong; a host that runs no functions answers kNoHostHandler.
// Otherwise the answer is the host function's result.
int ExecuteFuncEx(const std::string& subAppCode, const std::string& funcCode,
                  std::string& params, std::size_t capacity = kExecuteFuncReplyCapacity);

// --- showing forms: the host docks and shows the form and owns its display ---
void ModuleFormShowProc(vcl::TWinControl* parent, vcl::TForm* form, const std::string& params,
                        int a = 0, int b = 0, int c = 0, int d = 1);
void ModuleWebShow(vcl::TWinControl* parent, const std::string& url, bool flag,
                   int a, int b, int c, int d, int width, int height, int e, int f, int g,
                   const std::string& params);

// --- settings: a missing key (or file) yields the caller's default ---
std::string GetSysConfigParam(const std::string& section, const std::string& key,
                              const std::string& def = "");
void SetSysConfigParam(const std::string& section, const std::string& key,
                       const std::string& value);
std::string GetSubAppSysConfigParam(const std::string& code, const std::string& section,
                                    const std::string& key, const std::string& def = "");
std::string GetUserConfigParam(const std::string& section, const std::string& key,
                               const std::string& def = "");
void SetUserConfigParam(const std::string& section, const std::string& key,
                        const std::string& value);
std::string GetCommonUserConfigParam(const std::string& section, const std::string& key,
                                     const std::string& def = "");
void SetCommonUserConfigParam(const std::string& section, const std::string& key,
                              const std::string& value);
// The host's start-up parameters ("areaCode", "appType", ...).
std::string GetQNStaticParam(const std::string& key, const std::string& def = "");
// A value of any INI file (a relative file is taken under the application
// folder). The bool form answers whether the file could be read; value gets
// the entry or the default either way.
std::string ReadIniValueStr(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& def = "");
bool ReadIniValueStr(const std::string& file, const std::string& section,
                     const std::string& key, const std::string& def, std::string& value);

// --- user and company: host-owned lists (never null) ---
TParamList* GetCurUserInfo();
TParamList* GetUserInfoVO();        // the same list as GetCurUserInfo
TParamList* GetCurCompanyInfo();
TParamList* GetCompanyInfoVO();     // the same list as GetCurCompanyInfo
// The current company's "ZONECODE" item.
std::string GetCurCompanyAreaCode();
TParamList* GetMainFrameDataVO();

// --- logging: <app>Log/ModuleLib_yyyymmdd.log, one line per call ---
void WriteLog(const std::string& text);
void WriteDebugLog(const std::string& text);

// --- messages ---
void InfoMsgBox(const std::string& text, const std::string& caption = "");
// Answers the pressed button (kIdOk, kIdCancel, kIdYes, kIdNo).
int ConfirmMsgBoxA(const std::string& text, const std::string& caption = "",
                   int buttons = kMbYesNo);
// extra and scratch are the caller's; the host does not keep them.
void DoPopupBalloon(const std::string& title, const std::string& text, int x, int y,
                    void* extra, int reserved, int timeout, void* scratch, int iconKind,
                    int option);
void DoCloseBalloon();

// --- splash ---
void SplashStatus(const std::string& text);
void ResumeSplashStatus();
void StopSplashStatus();
void CloseSplash();

// --- skin (colours are TColor values: 0x00BBGGRR) ---
void SetSkinSchemeCtrls(vcl::TForm* form);
std::string gsSysSkinScheme();
int giSysFontSize();
int giSysFontCharSet();
int32_t gclSysFontColor();
int32_t gclTopBarColor();   // 0 when the skin sets none
int32_t gclModuleBackColor();
int32_t gclModuleToolBarColor();
int32_t gclFormBottomBarColor();
int32_t gclFormTitleFontColor();
// Image files: a path as the skin gives it (absolute, or relative to the
// application folder); empty when the skin has none.
std::string gclFormTitleBarLogImg();
std::string gclFormTitleBarBackImg();
bool gclFormTitleBarBackImgStretch();
// The index-th field (from 0) of a text separated by "|"; empty past the end.
std::string GetCol(const std::string& text, int index);

// --- other ---
// The host's object through which a page opens a menu function. OpenMenu
// answers whether the host opened it (false when the host opens no menus).
class IOtherProcessObject : public virtual rtl::IInterface {
public:
    virtual bool OpenMenu(const std::string& params) = 0;
};
inline const rtl::TGUID IID_IOtherProcessObject =
    {0x6B1E2C40, 0x3D1A, 0x4F7B, {0x9E, 0x21, 0x5A, 0x0C, 0x77, 0x41, 0x13, 0xA1}};

// The host's update-environment object: sends a parameter string to a
// named collection service with the sender identity and product code;
// false when it was not sent (also when the host has no such service).
class IQNEnvUpdateObject : public virtual rtl::IInterface {
public:
    virtual bool SendData(const std::string& serviceName, const std::string& params,
                          const std::string& senderId, const std::string& productCode) = 0;
};
inline const rtl::TGUID IID_IQNEnvUpdateObject =
    {0x6B1E2C41, 0x3D1A, 0x4F7B, {0x9E, 0x21, 0x5A, 0x0C, 0x77, 0x41, 0x13, 0xA2}};

// The host's agent object, which runs and talks to the user's assistant
// programs. The host keeps it in the main-frame data list under
// kAgentObjectName, the slot's Ref pointing to the IAgentObject (kind 8).
inline constexpr const char* kAgentObjectName = "CORVANEAGENTOBJ";
class IAgentObject : public virtual rtl::IInterface {
public:
    // reg true: registers `command` as the assistant program; false: clears it.
    virtual bool RegisterAssistant(bool reg, const std::string& command, int flags) = 0;
    // Puts the registration into effect.
    virtual bool ApplyAssistant(bool apply) = 0;
};
inline const rtl::TGUID IID_IAgentObject =
    {0x6B1E2C42, 0x3D1A, 0x4F7B, {0x9E, 0x21, 0x5A, 0x0C, 0x77, 0x41, 0x13, 0xA3}};

// The host's database service (modulelib/DBService.h): what the host's
// factory makes (HostState.h), else the service over SQLite.
rtl::ComPtr<rtl::IInterface> NewDBService();
// JSON object texts ("{}" unless the host set them).
std::string GetRdcjYhxx();
std::string GetRdcjRjxx(const std::string& code);
std::string GetRdcjNetxx();
std::string GetPhysicalMacAddressListStr();
rtl::ComPtr<IOtherProcessObject> GetOtherProcessObject();
rtl::ComPtr<IQNEnvUpdateObject> GetQNEnvUpdateObject();
// True inside the USB-key sibling product.
bool ISRunAtVusk5();

// Asks the host to make another company current (the values become the
// current company list); false when the host refused or changes no company.
bool ChangeCurCompany(const std::vector<std::pair<std::string, std::string>>& values);
// The string value of a host list's item (names without regard to case), or
// def when absent.
std::string GetParamListString(const TParamList* list, const std::string& name, const std::string& def = "");

// ---- the host program's function navigation ----
// The host executable exports (found by name in the running program):
//   rtl::IInterface* GetFunNavigation();  // one reference for the caller, or null
// The object answers IFunNavigation: a guide over the host's functions,
// loaded from an XML file, shown beside the main frame, and closed again.
// Guide file: <Guide Caption="..."><Step FuncCode="B1001-03" Caption="..."
// Text="..."/>...</Guide>; each step can open its function. Showing a guide
// writes "<file without extension>.His" beside it; that file tells that the
// guide was shown before.
class IFunNavigation : public virtual rtl::IInterface {
public:
    using TFinishEvent = void (*)(void* context);
    // Called once when the user finishes the guide (closes its window).
    virtual void SetOnFinish(TFinishEvent event, void* context) = 0;
    // Whether the guide loaded last was shown before.
    virtual bool IsShown() = 0;
    // Loads folder + file; false when it cannot be read or is no guide.
    virtual bool LoadFromFile(const std::string& folder, const std::string& file) = 0;
    // Shows the loaded guide; false without one.
    virtual bool Show() = 0;
    virtual void Close() = 0;
    // The function codes and captions of the host's navigation, in menu order.
    virtual std::vector<std::pair<std::string, std::string>> Functions() = 0;
};
inline const rtl::TGUID IID_IFunNavigation =
    {0x6B1E2C42, 0x3D1A, 0x4F7B, {0x9E, 0x21, 0x5A, 0x0C, 0x77, 0x41, 0x13, 0xA3}};

}  // namespace modulelib
