#pragma once
// Helpers shared by the units of this library; not part of its interface.

#include <string>

#include "win/Windows.h"

namespace win::detail {

// Sets the thread's last error together with a text of its own (where the
// failure comes with a better message than the code's standard one).
void SetLastErrorText(DWORD code, const std::string& text);
// Sets the last error from errno-style code `err`, keeping the system's text.
void SetLastErrorFromErrno(int err, const std::string& context = "");

void KillWindowTimers(HWND hwnd);

}  // namespace win::detail
