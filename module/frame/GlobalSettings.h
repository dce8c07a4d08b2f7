#pragma once
// Shared settings and small global routines of the module: the typed
// settings services, the web plug-in option file, paths of the module and of
// sub-applications, calls into the host executable, and messages to the host
// main frame.

#include <cstddef>
#include <cstdint>
#include <string>

#include <modulelib/ModuleLib.h>
#include <win/Windows.h>

namespace frame {

// ---- settings (system: IKestraSysConfig, user: IKestraUserConfig) ----
// A missing key gives def. The services' creation failure raises (ServiceLib.h).
std::string ReadSysConfig(const std::string& section, const std::string& key, const std::string& def = "");
std::string ReadUserConfig(const std::string& section, const std::string& key, const std::string& def = "");
void WriteUserConfig(const std::string& section, const std::string& key, const std::string& value);
// The service hotline shown to users: individuation "HotWirePhone", whose
// default is the installation's own setting individuation "ServiceHotline"
// (empty where neither is set; the program has no built-in number).
std::string ServiceHotline();

// ---- web plug-in options (WebPlugins.cfg) ----
struct TWebPluginOptions {
    std::string url;
    std::string alterurl;
    std::string online;           // "0"
    std::string openmode;         // "webkit"
    std::string showmodal;        // "0"
    std::string modalsize;
    std::string funcnames;
    std::string syncfuncnames;
    std::string ctrtype;          // "0"
    std::string openstate;        // "1"
    std::string needclear;        // "0"
    std::string showpagecontrol;  // "1"
    std::string activeRef;        // "1"
    std::string ShowToolBar;
    std::string MuliTab;
};
// Reads the file as XML and takes each entry (child element of that name) of
// the root element; a missing entry gets its default. No file, or a file
// without a root element, leaves every field empty. Returns whether the file
// was read.
bool ReadWebPluginOptions(const std::string& file, TWebPluginOptions& options);

// ---- paths (folders end with "/") ----
// Full path of the module's library file, and its file name.
std::string ModuleFileName();
std::string ModuleFileBaseName();
// Address that identifies the module (its load base), used as instance handle.
win::HINSTANCE ModuleInstance();
// The host's record of the sub-application that owns the module file, or none.
const modulelib::TSubAppInfo* ModuleSubAppInfo();
// That record's code, else the host's current code.
std::string ModuleSubAppCode();
// The folder the host reports for that code, else the module file's folder.
std::string ModuleSubAppPath();
// The record's 32-bit value that the base forms keep (0 without a record).
int32_t ModuleSubAppInfoValue();
// Full path and folder of the running executable.
std::string HostExeFileName();
std::string HostExeFolder();
// The system's temporary folder.
std::string TempFolder();
// Shared folder of the browser components: <home>/CorVane/CommonFiles/Ceflib/Browser/.
std::string BrowserFolder();
// Writes text to the debugger output (standard error).
void OutputDebugText(const std::string& text);

// ---- host executable exports ----
// C signatures the host program exports (looked up by name in the running
// program; a missing export skips the call):
//   bool IncMultiProcWebBrowser(void* parent, const char* url, bool useIE,
//                               const char* params, void* eventCode, void* eventData);
//   rtl::IInterface* GetFunNavigation();   // one reference for the caller, or null
using TIncMultiProcWebBrowserProc = bool (*)(void*, const char*, bool, const char*, void*, void*);
using TGetFunNavigationProc = void* (*)();
inline constexpr const char* kIncMultiProcWebBrowserEntry = "IncMultiProcWebBrowser";
inline constexpr const char* kGetFunNavigationEntry = "GetFunNavigation";
// False when the export is missing.
bool IncMultiProcWebBrowser(void* parent, const std::string& url, bool useIE, const std::string& params,
                            void* eventCode, void* eventData);
// The host's navigation object (as its root interface), or none.
rtl::ComPtr<rtl::IInterface> GetFunNavigation();

// ---- host functions ----
// ExecuteFuncEx with a 100 KB reply buffer; the reply text (the parameters
// themselves when the host wrote none back). result gets the host's answer.
std::string ExecuteFuncExText(const std::string& funcCode, const std::string& params, int* result = nullptr,
                              const std::string& subAppCode = "");

// ---- main-frame messages ----
inline constexpr const char* kMainFrameClassName = "Tfrm_MainFrame";
inline constexpr win::UINT kMsgRunOnMainThread = 1366;
// The main frame: the host's handle, else the top window of class "Tfrm_MainFrame"
// of this process; nullptr when there is none.
win::HWND MainFrameWindow();
// Sends a message with two values to the main frame; -1 when there is none.
win::LRESULT SendMainFrameMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// Message 1366 with two values.
win::LRESULT SendMainFrameSync(win::WPARAM wParam, win::LPARAM lParam);
// A text by WM_COPYDATA as 8-bit (GBK) text (dwData = code; sender = the given window,
// else the host application's); -1 without main frame.
win::LRESULT SendMainFrameText(win::ULONG_PTR code, const std::string& text, win::HWND sender = nullptr);

// Sends text by WM_COPYDATA (dwData = msg) in a zeroed buffer of
// max(text length + 1, maxSize) bytes; cbData tells the buffer's size, so the
// main frame knows how much its reply may fill. With addUUID the text first
// gets innnerMsgParamUUID = a new GUID. The answer -999 replaces text with
// "传出参数超出最大长度[maxSize = %d; input Params  = %s]，请检查.."; any other
// answer puts the buffer's zero-terminated reply into text. -1 without main frame.
int DLLSendMsgStrEx(win::UINT msg, std::string& text, std::size_t maxSize, bool addUUID);

}  // namespace frame
