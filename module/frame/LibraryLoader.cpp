#include "frame/LibraryLoader.h"

#include <modulelib/ModuleLib.h>

#include <win/Library.h>
#include <win/Paths.h>

#include <algorithm>

namespace frame {

namespace {
// Kept in a fixed block: a thread_local with a destructor would register a
// thread-exit handler that keeps the module from being unloaded.
thread_local char gLastLoadErrorText[1024];

void SetLastLoadError(const std::string& text) {
    const std::size_t n = std::min(text.size(), sizeof gLastLoadErrorText - 1);
    text.copy(gLastLoadErrorText, n);
    gLastLoadErrorText[n] = '\0';
}
}

bool IsPathInsideAppFolder(const std::string& path) {
    return win::IsPathInside(path, modulelib::GetAppPath(), /*followLinks=*/true);
}

void* LoadModuleLibrary(const std::string& path) {
    SetLastLoadError("");
    if (!IsPathInsideAppFolder(path)) {
        SetLastLoadError("库文件不在应用程序目录内，拒绝加载：" + path);
        return nullptr;
    }
    void* h = win::LoadLibrary(path);
    if (!h) SetLastLoadError(win::GetLastErrorText());
    return h;
}

bool FreeModuleLibrary(void* handle) {
    return handle && win::FreeLibrary(handle);
}

void* ModuleLibrarySymbol(void* handle, const char* name) {
    return handle ? win::GetProcAddress(handle, name) : nullptr;
}

std::string LastLoadError() { return gLastLoadErrorText; }

}  // namespace frame
