#pragma once
// Diagnostics of the module. Messages go to the process's logging component
// when one has been published under the global class
// "_com.corvane.servcie.loghelperclass"; without it, errors fall back to the
// monthly file <application folder>log/日志_<executable>_YYYYMM.log
// (NativeTrace). The debug switch (QNConfig.ini of the application folder,
// [Debug] Enabled=1) sends trace messages there too when no component is
// present. A second writer appends time-stamped lines to the module's own
// monthly file for the web pages.
//
// Every writer masks the values of secret keys (LogMask.h) before the text
// leaves the module.

#include <cstdint>
#include <initializer_list>
#include <string>

#include <rtl/Interface.h>
#include <rtl/SysUtils.h>

namespace frame {

inline constexpr const char* kLogHelperClassName = "_com.corvane.servcie.loghelperclass";

// Levels of the logging component.
enum : int {
    kLogTrace = 0,
    kLogDebug = 1,
    kLogInfo = 2,
    kLogWarning = 3,
    kLogError = 4,
    // Messages for the user's message list (kept by the main-view object).
    kLogMessage = 9,
    kLogFuncEnter = 57,
    kLogFuncExit = 58,
};

class IErrorInfoEx;

// What the logging component offers through its publication record.
class IDebugger : public virtual rtl::IInterface {
public:
    virtual void Trace(const std::string& category, const std::string& message, int level) = 0;
    // Entry starts and exit stops a timer of the same name.
    virtual void FuncEnter(const std::string& category, const std::string& name) = 0;
    virtual void FuncExit(const std::string& category, const std::string& name) = 0;
};
inline const rtl::TGUID IID_IDebugger = {0x3C7A9E10, 0x52B4, 0x4D61, {0x8A, 0x0F, 0x21, 0x6B, 0x90, 0x4E, 0x11, 0x01}};

// Told of every message the component receives, on the thread that logged it.
class ILogListener {
public:
    virtual ~ILogListener() = default;
    virtual void OnLogMessage(int level, const std::string& text, const std::string& source) = 0;
};

// The record a logging component publishes as the payload of its class.
struct TLogHelperRecord {
    const uint8_t* Disabled = nullptr;  // 0 = usable
    IDebugger* Debugger = nullptr;
    IErrorInfoEx* (*NewErrorInfo)() = nullptr;  // one reference for the caller
    const char* DefaultName = nullptr;
    // Listener registration (none: the component has no listeners).
    void (*AddListener)(ILogListener* listener) = nullptr;
    void (*RemoveListener)(ILogListener* listener) = nullptr;
};

// Registers a listener with the component; false when there is none or it
// takes no listeners. Unregistering a listener never registered does nothing.
bool AddLogListener(ILogListener* listener);
void RemoveLogListener(ILogListener* listener);

// Finds the component (once; Reset forgets what was found).
bool LogHelperAvailable();
void ResetLogHelperLookup();

// Module name (file name of the module) and the component's default name.
std::string ModuleName();
std::string DefaultLogName();
// Category of a message: name (default name when empty) + "[" + module name + "]".
std::string LogCategory(const std::string& name);

// The debug switch: QNConfig.ini of the application folder, [Debug] Enabled = 1.
bool DebugSwitchOn();
// True when trace messages go anywhere (component usable, or the debug switch).
bool TraceEnabled();

void Trace(const std::string& message, const std::string& name = "", int level = kLogTrace);
void TraceFmt(const std::string& format, std::initializer_list<rtl::FormatArg> args,
              const std::string& name = "", int level = kLogTrace);
// "SQL:%s" with line breaks replaced by blanks.
void TraceSQL(const std::string& sql, const std::string& name = "");
void LogInfo(const std::string& message, const std::string& name = "");
void LogWarning(const std::string& message, const std::string& name = "");
void FuncEnter(const std::string& name);
void FuncExit(const std::string& name);

// Function tracing for a scope: entry at construction, exit at destruction.
class TFuncTrace {
public:
    explicit TFuncTrace(std::string name) : name_(std::move(name)) { FuncEnter(name_); }
    ~TFuncTrace() { FuncExit(name_); }
    TFuncTrace(const TFuncTrace&) = delete;
    TFuncTrace& operator=(const TFuncTrace&) = delete;

private:
    std::string name_;
};

// Error log: to the component when present, else NativeTrace of
// name + "[" + module name + "]" + message, with time.
void ErrorLog(const std::string& message, const std::string& name = "", int level = kLogError);
// The exception text followed by "[" + operation + "]", as every handler logs it.
void LogException(const std::exception& e, const std::string& operation);
void LogException(const std::string& text, const std::string& operation);

// Appends a line to the monthly fallback file (or, with a debugger attached,
// writes to the debugger output only). With time: "【time】message".
void NativeTrace(const std::string& message, bool withTime = true);
// The fallback file of this month.
std::string NativeTraceFile();

// Appends "【yyyy-MM-dd hh:mm:ss】message\r\n" to fileName; empty: the module's
// folder + "Log/" + module file name without extension + "_日志_YYYYMM.log".
// Line breaks in the message become blanks.
void WriteModuleLog(const std::string& message, const std::string& fileName = "");

// The folder the module creates at load: temporary folder + executable name
// + "/" + module name + "/".
std::string ModuleTempFolder();
void EnsureModuleTempFolder();

}  // namespace frame
