#include "win/Library.h"

#include <dlfcn.h>
#include <link.h>
#include <filesystem>

#include "Internal.h"
#include "win/Paths.h"

namespace win {

std::string LibraryFileName(const std::string& dllName) {
    std::string p = ToUnixPath(dllName);
    std::string name = ExtractFileName(p);
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".dll") return ExtractFilePath(p) + "lib" + name.substr(0, name.size() - 4) + ".so";
    }
    return p;
}

HMODULE LoadLibrary(const std::string& path) {
    if (path.empty()) {
        detail::SetLastErrorText(ERROR_MOD_NOT_FOUND, "LoadLibrary: no library named");
        return nullptr;
    }
    dlerror();
    void* h = ::dlopen(ToUnixPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        detail::SetLastErrorText(ERROR_MOD_NOT_FOUND, e ? e : "cannot load " + path);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return h;
}

void* GetProcAddress(HMODULE module, const std::string& name) {
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* p = ::dlsym(module, name.c_str());
    if (!p) {
        const char* e = dlerror();
        detail::SetLastErrorText(ERROR_PROC_NOT_FOUND, e ? e : "no entry point " + name);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return p;
}

bool FreeLibrary(HMODULE module) {
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (::dlclose(module) != 0) {
        const char* e = dlerror();
        detail::SetLastErrorText(ERROR_INVALID_HANDLE, e ? e : "FreeLibrary failed");
        return false;
    }
    return true;
}

HMODULE LoadLibraryBeside(const void* address, const std::string& fileName) {
    const std::string own = GetModuleFileNameOf(address);
    std::error_code ec;
    const std::filesystem::path resolved = own.empty() ? std::filesystem::path() : std::filesystem::canonical(own, ec);
    if (own.empty() || ec) {
        detail::SetLastErrorText(ERROR_MOD_NOT_FOUND, "the folder to load " + fileName + " from is unknown");
        return nullptr;
    }
    return LoadLibrary((resolved.parent_path() / fileName).string());
}

std::string GetModuleFileName(HMODULE module) {
    std::error_code ec;
    if (!module) {
        auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : p.string();
    }
    link_map* lm = nullptr;
    if (::dlinfo(module, RTLD_DI_LINKMAP, &lm) != 0 || !lm) return {};
    if (!lm->l_name || !*lm->l_name) return GetModuleFileName(nullptr);
    auto p = std::filesystem::absolute(lm->l_name, ec);
    return ec ? std::string(lm->l_name) : p.lexically_normal().string();
}

std::string GetModuleFileNameOf(const void* address) {
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname) return {};
    std::string name = info.dli_fname;
    // the program itself may be reported by the name it was started with
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::equivalent(name, self, ec)) return self.string();
    auto p = std::filesystem::absolute(name, ec);
    return ec ? name : p.lexically_normal().string();
}

}  // namespace win
