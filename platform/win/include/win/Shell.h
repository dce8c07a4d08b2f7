#pragma once
// ShellExecute "open": hands an http or https address, or an existing local
// file, to the desktop's opener (xdg-open). Anything else is refused and not
// run: other schemes ("file:", "javascript:", "ftp:"), command lines, files
// that do not exist, other verbs, and parameters (to run a program with
// arguments, use win::Process with an argument vector).

#include <functional>
#include <string>
#include <vector>

#include "win/Windows.h"

namespace win {

// ShellExecute's results: greater than 32 on success.
enum : intptr_t {
    SE_ERR_FNF = 2,
    SE_ERR_ACCESSDENIED = 5,
    SE_ERR_NOASSOC = 31,
    SE_OK = 42,
};

// Receives the argument vector of the opener ({"xdg-open", target}); true
// when it was started. Tests install one that records instead of opening.
using ShellLauncher = std::function<bool(const std::vector<std::string>& argv)>;
// Installs a launcher (an empty one restores the default) and returns the one before.
ShellLauncher SetShellLauncher(ShellLauncher launcher);

// `operation` "open" (or empty). `file` an http/https URL or an existing file
// ("\" is read as "/"; the opener gets the absolute path). Returns SE_OK, or
// an SE_ERR_* code with GetLastErrorText telling why.
intptr_t ShellExecute(HWND hwnd, const std::string& operation, const std::string& file,
                      const std::string& parameters = "", const std::string& directory = "",
                      int showCmd = SW_SHOWNORMAL);

}  // namespace win
