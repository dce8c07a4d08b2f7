#pragma once
// Dynamic libraries in the manner of LoadLibrary/GetProcAddress/FreeLibrary,
// over dlopen. A name without a folder is looked up the loader's way
// (LD_LIBRARY_PATH, the program's run path, the system folders), never in
// the working folder.

#include <string>

#include "win/Windows.h"

namespace win {

// "ServiceLib.dll" -> "libServiceLib.so"; a name that does not end in ".dll"
// is returned unchanged. Folders are kept ("\" becomes "/").
std::string LibraryFileName(const std::string& dllName);

// nullptr on failure; GetLastError is ERROR_MOD_NOT_FOUND and
// GetLastErrorText the loader's message.
HMODULE LoadLibrary(const std::string& path);
// nullptr when the library does not export `name` (ERROR_PROC_NOT_FOUND).
void* GetProcAddress(HMODULE module, const std::string& name);
template <class Fn>
Fn GetProcAddressAs(HMODULE module, const std::string& name) {
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
}
bool FreeLibrary(HMODULE module);

// Loads `fileName` from the folder of the library (or program) that holds
// `address`, links resolved: how a library finds the companion it loads on
// first use. nullptr on failure, with GetLastErrorText saying why (the
// folder unknown, or the loader's message).
HMODULE LoadLibraryBeside(const void* address, const std::string& fileName);

// Full path of a loaded library; nullptr gives the running program.
std::string GetModuleFileName(HMODULE module);
// Full path of the library (or program) that contains `address`.
std::string GetModuleFileNameOf(const void* address);

}  // namespace win
