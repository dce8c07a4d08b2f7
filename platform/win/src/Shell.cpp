/*
 * Opens a web address or an existing file or folder with the desktop's xdg-open. ShellExecute
 * first refuses other operations and parameters, then turns its argument into either the unchanged
 * address or an absolute path, and hands that to the current launcher. The launcher is shared by
 * all threads under a mutex and can be replaced; an empty one stands for the default, which starts
 * a process.
 */
#include "win/Shell.h"

#include <rtl/SysUtils.h>

#include <filesystem>
#include <mutex>

#include "Internal.h"
#include "win/Paths.h"
#include "win/Process.h"

namespace win {

namespace {

std::mutex g_launcherMutex;
ShellLauncher g_launcher;

bool DefaultLauncher(const std::vector<std::string>& argv) {
    auto p = Process::Start(argv);
    return p != nullptr;  // not waited for; collected when it ends
}

bool IsWebAddress(const std::string& s) {
    std::string l = rtl::LowerCase(s);
    std::size_t n = l.rfind("http://", 0) == 0 ? 7 : l.rfind("https://", 0) == 0 ? 8 : 0;
    if (n == 0 || s.size() == n) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return false;  // no blanks or control characters in an address
    return true;
}

intptr_t Refuse(intptr_t code, DWORD error, const std::string& why) {
    detail::SetLastErrorText(error, "ShellExecute: " + why);
    return code;
}

}  // namespace

ShellLauncher SetShellLauncher(ShellLauncher launcher) {
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    // Never returns an empty function, so the result can be called or passed back later to restore
    // it.
    ShellLauncher old = g_launcher ? g_launcher : ShellLauncher(&DefaultLauncher);
    g_launcher = std::move(launcher);
    return old;
}

intptr_t ShellExecute(HWND, const std::string& operation, const std::string& file,
                      const std::string& parameters, const std::string& directory, int) {
    if (!operation.empty() && rtl::LowerCase(operation) != "open")
        return Refuse(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION, "only \"open\" is supported, not \"" + operation + "\"");
    if (!parameters.empty())
        return Refuse(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED,
                      "parameters are not passed to the opener; start the program with an argument vector");

    std::string target;
    if (IsWebAddress(file)) {
        target = file;
    } else {
        std::string path = ToUnixPath(file);
        if (!path.empty() && path[0] != '/' && !directory.empty()) path = JoinPath(directory, path);
        if (path.empty() || !(FileExists(path) || DirectoryExists(path)))
            return Refuse(SE_ERR_FNF, ERROR_FILE_NOT_FOUND,
                          "only http and https addresses and existing files are opened: \"" + file + "\"");
        std::error_code ec;
        // An absolute target starts with "/", so a file named "-x" cannot be read as an option.
        target = std::filesystem::absolute(path, ec).lexically_normal().string();
        if (ec) return Refuse(SE_ERR_FNF, ERROR_FILE_NOT_FOUND, "cannot resolve \"" + file + "\"");
    }

    ShellLauncher launch;
    {
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        // Copied so that the call runs without the mutex; a launcher may itself call
        // SetShellLauncher.
        launch = g_launcher ? g_launcher : ShellLauncher(&DefaultLauncher);
    }
    bool ok = false;
    try {
        ok = launch({"xdg-open", target});
    } catch (...) {
        ok = false;
    }
    if (!ok) return Refuse(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION, "the opener could not be started for \"" + target + "\"");
    SetLastError(ERROR_SUCCESS);
    return SE_OK;
}

}  // namespace win
