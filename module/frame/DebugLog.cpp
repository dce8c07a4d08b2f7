#include "frame/DebugLog.h"

#include "frame/GlobalSettings.h"
#include "frame/LogMask.h"

#include <modulelib/ModuleLib.h>
#include <rtl/Clock.h>
#include <rtl/IniFiles.h>
#include <win/Windows.h>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace frame {

namespace {

struct LogHelperState {
    bool lookedUp = false;
    TLogHelperRecord record;
    bool present = false;
    std::string defaultName;
    bool defaultRead = false;
};

LogHelperState& State() {
    static LogHelperState s;
    return s;
}

// The component, when present and enabled.
IDebugger* UsableDebugger() {
    if (!LogHelperAvailable()) return nullptr;
    const auto& r = State().record;
    if (!r.Debugger || (r.Disabled && *r.Disabled != 0)) return nullptr;
    return r.Debugger;
}

// The component is present but switched off: every log operation does
// nothing then (the fallback file is only for a process without it).
bool DebuggerSwitchedOff() {
    if (!LogHelperAvailable()) return false;
    const auto& r = State().record;
    return r.Debugger && r.Disabled && *r.Disabled != 0;
}

std::mutex& NativeTraceLock() {
    static std::mutex m;
    return m;
}

bool DebuggerAttached() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
    return false;
}

std::string StripExtension(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string LineBreaksToBlanks(std::string s) {
    for (auto& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

void AppendLine(const std::string& file, const std::string& line) {
    std::error_code ec;
    fs::path p(file);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) throw rtl::EFileError("无法写入日志文件" + file);
    out << line;
}

}  // namespace

bool AddLogListener(ILogListener* listener) {
    if (!listener || !LogHelperAvailable() || !State().record.AddListener) return false;
    State().record.AddListener(listener);
    return true;
}

void RemoveLogListener(ILogListener* listener) {
    if (listener && LogHelperAvailable() && State().record.RemoveListener) State().record.RemoveListener(listener);
}

bool LogHelperAvailable() {
    auto& s = State();
    if (!s.lookedUp) {
        s.lookedUp = true;
        win::WNDCLASS wc;
        if (win::GetClassInfo(kLogHelperClassName, wc) && wc.payload) {
            s.record = *static_cast<const TLogHelperRecord*>(wc.payload);
            s.present = s.record.Debugger != nullptr;
        }
    }
    return s.present;
}

void ResetLogHelperLookup() { State() = LogHelperState{}; }

std::string ModuleName() { return ModuleFileBaseName(); }

std::string DefaultLogName() {
    auto& s = State();
    if (!s.defaultRead && LogHelperAvailable()) {
        s.defaultRead = true;
        if (s.record.DefaultName) s.defaultName = s.record.DefaultName;
    }
    return s.defaultName;
}

std::string LogCategory(const std::string& name) {
    return (name.empty() ? DefaultLogName() : name) + "[" + ModuleName() + "]";
}

bool DebugSwitchOn() {
    const std::string app = modulelib::GetAppPath();
    if (app.empty()) return false;
    const std::string file = app + "QNConfig.ini";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    try {
        rtl::TIniFile ini(file);
        return ini.ReadString("Debug", "Enabled", "0") == "1";
    } catch (...) {
        return false;
    }
}

bool TraceEnabled() { return UsableDebugger() != nullptr || (!DebuggerSwitchedOff() && DebugSwitchOn()); }

void Trace(const std::string& message, const std::string& name, int level) {
    try {
        if (IDebugger* d = UsableDebugger()) {
            d->Trace(LogCategory(name), MaskSecrets(message), level);
        } else if (!DebuggerSwitchedOff() && DebugSwitchOn()) {
            NativeTrace(LogCategory(name) + message, true);
        }
    } catch (const std::exception& e) {
        OutputDebugText(std::string(e.what()) + "[Trace]");
    }
}

void TraceFmt(const std::string& format, std::initializer_list<rtl::FormatArg> args, const std::string& name,
              int level) {
    std::string text;
    try {
        text = rtl::Format(format, args);
    } catch (const std::exception& e) {
        text = format + " (" + e.what() + ")";
    }
    Trace(text, name, level);
}

void TraceSQL(const std::string& sql, const std::string& name) {
    Trace("SQL:" + LineBreaksToBlanks(sql), name, kLogDebug);
}

void LogInfo(const std::string& message, const std::string& name) { Trace(message, name, kLogInfo); }
void LogWarning(const std::string& message, const std::string& name) { Trace(message, name, kLogWarning); }

void FuncEnter(const std::string& name) {
    try {
        if (IDebugger* d = UsableDebugger()) d->FuncEnter(LogCategory(""), name);
        else if (!DebuggerSwitchedOff() && DebugSwitchOn()) NativeTrace(LogCategory("") + "Enter " + name, true);
    } catch (...) {
    }
}

void FuncExit(const std::string& name) {
    try {
        if (IDebugger* d = UsableDebugger()) d->FuncExit(LogCategory(""), name);
        else if (!DebuggerSwitchedOff() && DebugSwitchOn()) NativeTrace(LogCategory("") + "Exit " + name, true);
    } catch (...) {
    }
}

void ErrorLog(const std::string& message, const std::string& name, int level) {
    try {
        if (IDebugger* d = UsableDebugger()) {
            d->Trace(LogCategory(name), MaskSecrets(message), level);
            return;
        }
        if (DebuggerSwitchedOff()) return;
        NativeTrace(name + "[" + ModuleName() + "]" + message, true);
    } catch (const std::exception& e) {
        OutputDebugText(std::string(e.what()) + "[ErrorLog]");
    }
}

void LogException(const std::exception& e, const std::string& operation) {
    LogException(std::string(e.what()), operation);
}

void LogException(const std::string& text, const std::string& operation) {
    ErrorLog(text + "[" + operation + "]");
}

std::string NativeTraceFile() {
    std::string folder = modulelib::GetAppPath();
    if (folder.empty()) folder = HostExeFolder();
    std::string exe = fs::path(HostExeFileName()).filename().string();
    return folder + "log/日志_" + StripExtension(exe) + "_" + rtl::FormatDateTime("yyyymm", rtl::Now()) + ".log";
}

void NativeTrace(const std::string& message, bool withTime) {
    std::lock_guard<std::mutex> lock(NativeTraceLock());
    try {
        const std::string masked = MaskSecrets(message);
        const std::string line =
            withTime ? "【" + rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss zzz", rtl::Now()) + "】" + masked : masked;
        if (DebuggerAttached()) {
            OutputDebugText(line);
            return;
        }
        AppendLine(NativeTraceFile(), line + "\n");
    } catch (const std::exception& e) {
        OutputDebugText(std::string(e.what()) + "[_NativeTrace]");
    }
}

void WriteModuleLog(const std::string& message, const std::string& fileName) {
    try {
        std::string file = fileName;
        if (file.empty()) {
            fs::path module(ModuleFileName());
            std::string folder = module.parent_path().string() + "/";
            file = folder + "Log/" + StripExtension(module.filename().string()) + "_" +
                   rtl::FormatDateTime("\"日志_\"yyyymm", rtl::Now()) + ".log";
        }
        const std::string line = "【" + rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", rtl::Now()) + "】" +
                                 LineBreaksToBlanks(MaskSecrets(message)) + "\r\n";
        AppendLine(file, line);
    } catch (const std::exception& e) {
        OutputDebugText(std::string(e.what()) + "[WriteModuleLog]");
    }
}

std::string ModuleTempFolder() {
    std::string exe = fs::path(HostExeFileName()).filename().string();
    return TempFolder() + exe + "/" + ModuleName() + "/";
}

void EnsureModuleTempFolder() {
    std::error_code ec;
    fs::create_directories(ModuleTempFolder(), ec);
}

}  // namespace frame
