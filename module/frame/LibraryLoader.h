#pragma once
// Loading of platform libraries by the module. A library is loaded only by an
// absolute path that lies inside the application folder the host reports
// (never by a bare name, a relative path or the search path), so that a
// library planted in the current folder or on LD_LIBRARY_PATH is never taken.

#include <string>

namespace frame {

// True when path is absolute and, with "." and ".." resolved and symbolic
// links followed, lies inside the host's application folder.
bool IsPathInsideAppFolder(const std::string& path);

// Handle of the loaded library, or nullptr (the reason goes to LastLoadError).
void* LoadModuleLibrary(const std::string& path);
// True when the library was freed.
bool FreeModuleLibrary(void* handle);
void* ModuleLibrarySymbol(void* handle, const char* name);
// Why the last LoadModuleLibrary of this thread failed.
std::string LastLoadError();

}  // namespace frame
