#include "frame/ProcessUtils.h"

#include <chrono>
#include <mutex>
#include <thread>

#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>
#include <rtl/SysUtils.h>
#include <win/Paths.h>

#include "frame/DebugLog.h"

namespace frame {

namespace {

constexpr win::DWORD kDeclined = 1223;  // ERROR_CANCELLED
constexpr win::DWORD kAccessDenied = 5;
constexpr win::DWORD kRound = 100;

void ProcessMessages() { vcl::Application().ProcessMessages(); }

std::vector<std::string> Argv(const std::string& fileName, const std::string& params) {
    std::vector<std::string> argv{win::ToUnixPath(fileName)};
    for (auto& a : SplitCommandLine(params)) argv.push_back(std::move(a));
    return argv;
}

win::ProcessOptions InFolderOf(const std::string& fileName) {
    win::ProcessOptions o;
    o.workingDirectory = win::ExtractFileDir(win::ToUnixPath(fileName));
    return o;
}

// Waits in rounds until the program ends; false when waiting fails.
bool WaitRounds(win::Process& p, TRunProgress progress, void* arg, void* data) {
    ProcessMessages();
    for (;;) {
        const win::DWORD w = p.Wait(kRound);
        if (w == win::WAIT_FAILED) return false;
        if (progress) progress(arg, data);
        ProcessMessages();
        if (w == win::WAIT_OBJECT_0) return true;
    }
}

std::mutex& LauncherLock() {
    static std::mutex m;
    return m;
}

TElevatedStart PkexecLaunch(const std::vector<std::string>& argv, const std::string& folder) {
    std::vector<std::string> full{"pkexec"};
    full.insert(full.end(), argv.begin(), argv.end());
    win::ProcessOptions o;
    o.workingDirectory = folder;
    TElevatedStart s;
    s.Process = win::Process::Start(full, o);
    if (!s.Process) s.Error = win::GetLastError();
    s.DeclinedExitCode = 126;  // pkexec: the authentication dialog was dismissed
    return s;
}

TElevationLauncher& Launcher() {
    static TElevationLauncher launcher;
    return launcher;
}

std::string ElevationError(win::DWORD code) {
    return rtl::Format("GetLastError:[%d],DetailMsg:[%s]", {static_cast<int>(code), win::SysErrorMessage(code)});
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& params) {
    std::vector<std::string> out;
    std::string cur;
    bool inArg = false, quoted = false;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const char c = params[i];
        if (c == '\\') {
            std::size_t n = 0;
            while (i + n < params.size() && params[i + n] == '\\') ++n;
            if (i + n < params.size() && params[i + n] == '"') {
                cur.append(n / 2, '\\');
                if (n % 2 == 1) cur += '"';
                else quoted = !quoted;
                i += n;
            } else {
                cur.append(n, '\\');
                i += n - 1;
            }
            inArg = true;
        } else if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg) out.push_back(std::move(cur));
            cur.clear();
            inArg = false;
        } else {
            cur += c;
            inArg = true;
        }
    }
    if (inArg) out.push_back(std::move(cur));
    return out;
}

std::string LastErrorText(win::DWORD code) { return "[" + std::to_string(code) + "]" + win::SysErrorMessage(code); }

std::string LastErrorTextEx(win::DWORD code) { return "LastError: " + LastErrorText(code); }

int WinExecAndWait32(const std::string& fileName, const std::string& params, std::string& errorText, int) {
    try {
        auto p = win::Process::Start(Argv(fileName, params), InFolderOf(fileName));
        if (!p) {
            errorText = LastErrorText(win::GetLastError());
            return -1;
        }
        if (!WaitRounds(*p, nullptr, nullptr, nullptr)) {
            errorText = LastErrorText(win::GetLastError());
            return -1;
        }
        return static_cast<int>(p->ExitCode());
    } catch (const std::exception& e) {
        errorText = rtl::Format("WinExecAndWait32 ERR:%s", {std::string(e.what())});
        return -1;
    }
}

int Run(const std::string& fileName, std::string& message, int, bool wait, void* callbackData, TRunProgress progress,
        void* callbackArg, const std::string& params) {
    try {
        auto p = win::Process::Start(Argv(fileName, rtl::Trim(params)), InFolderOf(fileName));
        if (!p) {
            message = LastErrorTextEx(win::GetLastError());
            return -1;
        }
        if (!wait) return 0;
        if (!WaitRounds(*p, progress, callbackArg, callbackData)) {
            message = LastErrorTextEx(win::GetLastError());
            return -1;
        }
        const int code = static_cast<int>(p->ExitCode());
        message = "ExitCode:=" + std::to_string(code);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        return code;
    } catch (const std::exception& e) {
        message = e.what();
        return -1;
    }
}

bool ElevationNeeded() { return true; }

void EnsureHostTempFolder() {
    const std::string app = modulelib::GetAppPath();
    if (!app.empty()) win::ForceDirectories(win::JoinPath(app, "Temp"));
}

int RunElevated(const std::string& fileName, std::string& message, int showState, bool wait, void* callbackData,
                TRunProgress progress, void* callbackArg, const std::string& params) {
    if (!ElevationNeeded()) return Run(fileName, message, showState, wait, callbackData, progress, callbackArg, params);
    try {
        const std::string program = win::ToUnixPath(fileName);
        const std::string app = modulelib::GetAppPath();
        if (app.empty() || !win::IsPathInside(program, app, true) || !win::FileExists(program)) {
            ErrorLog("只允许以管理员身份运行应用程序目录下的程序：" + program, "RunElevated");
            message = ElevationError(kAccessDenied);
            return -1;
        }
        TElevationLauncher launcher;
        {
            std::lock_guard<std::mutex> lock(LauncherLock());
            launcher = Launcher();
        }
        TElevatedStart s = launcher ? launcher(Argv(fileName, rtl::Trim(params)), win::ExtractFileDir(program))
                                    : PkexecLaunch(Argv(fileName, rtl::Trim(params)), win::ExtractFileDir(program));
        if (!s.Process) {
            if (s.Error != kDeclined) message = ElevationError(s.Error);
            return -1;
        }
        if (!wait) return 0;
        if (!WaitRounds(*s.Process, progress, callbackArg, callbackData)) {
            message = ElevationError(win::GetLastError());
            return -1;
        }
        const int code = static_cast<int>(s.Process->ExitCode());
        if (code == s.DeclinedExitCode) return -1;
        return code;
    } catch (const std::exception& e) {
        message = e.what();
        return -1;
    }
}

TElevationLauncher SetElevationLauncher(TElevationLauncher launcher) {
    std::lock_guard<std::mutex> lock(LauncherLock());
    return std::exchange(Launcher(), std::move(launcher));
}

}  // namespace frame
