#pragma once
// The host side of the host library: the state that ModuleLib.h reports,
// set by the host program and by tests, the handlers through which the host
// program carries out what modules ask (dock a form, run or navigate to a
// function, close pages, open a menu, send update data, change the current
// company), and records of those requests for tests.
//
// Only the host program and tests include this header; module code and the
// service library reach the host through ModuleLib.h alone.
//
// A request without a handler fails (ExecuteFuncEx answers kNoHostHandler,
// the others false) and is logged; nothing is answered as done that was not.
//
// Records (the *Calls, MessageBoxes, LogLines, ... lists below) are kept
// only while recording is on (off in a fresh process; tests turn it on),
// and then at most the newest `limit` of each kind.
//
// Everything here is process-wide and guarded by one lock; handlers are
// called without the lock held, so a handler may call back into the library.
//
// File layout under the application folder (see also ModuleLib.h):
//   Configs/SysConfig.ini               system settings
//   Users/<user id>/UserConfig.ini      user settings ("Default" without a user id)
//   Users/Common/UserConfig.ini         common-user settings
//   Log/ModuleLib_yyyymmdd.log          WriteLog / WriteDebugLog (UTF-8)
// and under a sub-application folder:
//   Configs/SysConfig.ini               the sub-application's settings
//   Users/<user id>/                    GetSubAppUserPath

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <modulelib/ModuleLib.h>

namespace modulelib::host {

// Back to the state of a fresh process: no application folder, no
// sub-applications, empty lists, no handlers, default skin, no records.
// Lists handed out before stay valid objects (they are emptied, not freed).
// The recording switch stays as it was.
void Reset();

// ---- records for tests ----
inline constexpr std::size_t kDefaultRecordLimit = 10000;
void SetRecording(bool on, std::size_t limit = kDefaultRecordLimit);
bool Recording();

// ---- application and handles ----
// The folder gets a trailing "/" when it lacks one ("\" becomes "/").
void SetAppPath(const std::string& folder);
void SetAppHandle(win::HWND hwnd);
void SetMainFrameHandle(win::HWND hwnd);
void SetCurParentForm(vcl::TForm* form);
void SetMainFrameParentForm(vcl::TForm* form);
void SetActiveFuncTabForm(vcl::TForm* form);

// ---- sub-applications ----
struct SubAppSetup {
    std::string Code;
    std::string Name;
    std::string Path;        // folder; a trailing "/" is added
    std::string ModuleFile;  // full path of the module library
    std::string ProductCode;
    int32_t SubAppInfoValue = 0;
    std::vector<std::pair<std::string, std::string>> Params;  // string items of its list
};
// Installs (or replaces, same code without regard to case) a sub-application
// and returns the host's record, valid until it is removed or Reset().
TSubAppInfo* AddSubApp(const SubAppSetup& setup);
void RemoveSubApp(const std::string& code);
void SetCurSubAppCode(const std::string& code);
void SetCurFuncCode(const std::string& code);

// ---- function pages ----
// Opens (or updates) the host's record of a function page.
TFuncTabInfo* OpenFuncTab(const std::string& funcCode, const std::string& caption,
                          vcl::TForm* form);
void CloseFuncTab(const std::string& funcCode);
// Decides CheckFunctionCanUse (default: every function can be used).
void SetFunctionCanUse(std::function<bool(const std::string& funcCode)> check);
// Carries out CloseALLOtherForm: closes every page but the one of the code
// and answers whether it did.
using CloseOtherFormsHandler = std::function<bool(const std::string& keepFuncCode)>;
void SetCloseOtherFormsHandler(CloseOtherFormsHandler handler);
// Codes passed to CloseALLOtherForm, in order.
std::vector<std::string> CloseOtherFormCalls();

// ---- user, company and main-frame data ----
// The user id names the user's settings folder; values fill the user list
// (which is emptied first).
void SetCurUser(const std::string& userId,
                const std::vector<std::pair<std::string, std::string>>& values = {});
std::string CurUserId();
// Empties the company list and fills it with the values.
void SetCurCompany(const std::vector<std::pair<std::string, std::string>>& values);
// Carries out ChangeCurCompany (a module's request); a host that accepts it
// usually calls SetCurCompany.
using ChangeCompanyHandler = std::function<bool(const std::vector<std::pair<std::string, std::string>>& values)>;
void SetChangeCompanyHandler(ChangeCompanyHandler handler);

// Host-side list helpers (names cut to 255 bytes, matched without regard to
// case; setting an existing name replaces its value in place).
void PutString(TParamList* list, const std::string& name, const std::string& value);
void PutInteger(TParamList* list, const std::string& name, int32_t value,
                uint8_t kind = kParamKindInteger);
void PutRef(TParamList* list, const std::string& name, void* ref,
            uint8_t kind = kParamKindOwnedRef7);
// A nested host-owned list stored under a name (as the company list holds
// its registration data): kind 7, the slot's Ref pointing to the new list.
// The nested list lives until Reset().
TParamList* PutList(TParamList* list, const std::string& name);
// The string value of an item, or def when absent.
std::string StringOf(const TParamList* list, const std::string& name, const std::string& def = "");
// The item of a name, or none.
const TParamItem* ItemOf(const TParamList* list, const std::string& name);
// Deletes every item and its value.
void ClearList(TParamList* list);

// ---- start-up parameters and host texts ----
void SetStaticParam(const std::string& key, const std::string& value);
void SetRdcjYhxx(const std::string& json);
void SetRdcjRjxx(const std::string& code, const std::string& json);
void SetRdcjNetxx(const std::string& json);
void SetPhysicalMacAddressList(const std::string& text);
void SetRunAtVusk5(bool value);
void SetDBServiceFactory(std::function<rtl::ComPtr<rtl::IInterface>()> factory);

// ---- showing forms and running functions ----
struct FormShowCall {
    vcl::TWinControl* Parent = nullptr;
    vcl::TForm* Form = nullptr;
    std::string Params;
    int A = 0, B = 0, C = 0, D = 0;
};
using FormShowHandler = std::function<void(const FormShowCall&)>;
// Called for every ModuleFormShowProc after it is recorded (default: none).
void SetFormShowHandler(FormShowHandler handler);
std::vector<FormShowCall> FormShowCalls();

struct WebShowCall {
    vcl::TWinControl* Parent = nullptr;
    std::string Url;
    bool Flag = false;
    std::vector<int> Numbers;  // the eleven numbers in call order
    std::string Params;
};
using WebShowHandler = std::function<void(const WebShowCall&)>;
void SetWebShowHandler(WebShowHandler handler);
std::vector<WebShowCall> WebShowCalls();

struct ExecuteFuncCall {
    std::string SubAppCode;
    std::string FuncCode;
    std::string Params;       // as the module sent it
    std::size_t Capacity = 0;
    int Result = 0;
};
// Answers ExecuteFuncEx (and so the platform manager's ExecuteFunction and
// NavigateFunc): runs the function or opens its page, may rewrite params
// (the reply) and returns the result. Without one ExecuteFuncEx fails.
using ExecuteFuncHandler =
    std::function<int(const std::string& subAppCode, const std::string& funcCode, std::string& params)>;
void SetExecuteFuncHandler(ExecuteFuncHandler handler);
std::vector<ExecuteFuncCall> ExecuteFuncCalls();

// ---- message boxes ----
enum class MsgBoxKind { Info, Confirm };
struct MessageBoxRecord {
    MsgBoxKind Kind = MsgBoxKind::Info;
    std::string Text;
    std::string Caption;
    int Buttons = kMbOk;
    int Answer = kIdOk;
};
// Decides the button of a message box (Answer of the record is not yet set).
// Default: kIdYes for yes/no boxes, kIdOk otherwise.
using MessageBoxResponder = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);
// Every box shown, in order, with the answer given.
std::vector<MessageBoxRecord> MessageBoxes();

// ---- logging ----
struct LogRecord {
    bool Debug = false;
    std::string Text;
};
std::vector<LogRecord> LogLines();
// The log file of today ("" without an application folder).
std::string LogFilePath();

// ---- splash and balloons ----
enum class SplashOp { Status, Resume, Stop, Close };
struct SplashRecord {
    SplashOp Op = SplashOp::Status;
    std::string Text;
};
std::vector<SplashRecord> SplashRecords();

struct BalloonRecord {
    bool Close = false;  // a DoCloseBalloon
    std::string Title;
    std::string Text;
    int X = 0, Y = 0;
    int Timeout = 0;
    int IconKind = 0;
    int Option = 0;
};
std::vector<BalloonRecord> BalloonRecords();

// ---- skin ----
struct SkinValues {
    std::string SkinScheme = "Default";
    int FontSize = 9;
    int FontCharSet = 134;              // GB2312_CHARSET
    int32_t SysFontColor = 0x000000;
    int32_t TopBarColor = 0;            // 0: the skin sets none
    int32_t ModuleBackColor = 0xFFFFFF;
    int32_t ModuleToolBarColor = 0xF7F3F0;
    int32_t FormBottomBarColor = 0xF0F0F0;
    int32_t FormTitleFontColor = 0xFFFFFF;
    std::string FormTitleBarLogImg;
    std::string FormTitleBarBackImg;
    bool FormTitleBarBackImgStretch = false;
};
void SetSkin(const SkinValues& skin);
SkinValues Skin();
// Forms passed to SetSkinSchemeCtrls, in order.
std::vector<vcl::TForm*> SkinnedForms();

// ---- host objects ----
// Carries out IOtherProcessObject::OpenMenu.
using OpenMenuHandler = std::function<bool(const std::string& params)>;
void SetOpenMenuHandler(OpenMenuHandler handler);
std::vector<std::string> OpenMenuCalls();  // params passed to IOtherProcessObject::OpenMenu
struct EnvUpdateCall {
    std::string ServiceName, Params, SenderId, ProductCode;
};
// Carries out IQNEnvUpdateObject::SendData.
using EnvUpdateHandler = std::function<bool(const EnvUpdateCall& call)>;
void SetEnvUpdateHandler(EnvUpdateHandler handler);
std::vector<EnvUpdateCall> EnvUpdateCalls();

// The host's agent object (IAgentObject). InstallAgentObject puts it into
// the main-frame data list (Reset empties the list: install it again after);
// its operations are recorded and carried out by the agent handler (none:
// they fail).
struct AgentCall {
    std::string Op;       // "register" or "apply"
    bool Flag = false;    // reg, or apply
    std::string Command;  // register only
    int Flags = 0;
};
using AgentHandler = std::function<bool(const AgentCall& call)>;
void SetAgentHandler(AgentHandler handler);
void InstallAgentObject();
std::vector<AgentCall> AgentCalls();

}  // namespace modulelib::host
