#include "frame/BaseDll.h"

#include "frame/LibraryLoader.h"
#include "frame/ParamStrings.h"

#include <rtl/SysUtils.h>

#include <filesystem>

namespace frame {

TBaseDll::TBaseDll(const std::string& dllFileName) : dllFileName_(dllFileName) {
    LoadDll();
}

TBaseDll::~TBaseDll() { UnloadDll(); }

void TBaseDll::LoadDll() {
    if (DllHandle) return;
    std::error_code ec;
    if (dllFileName_.empty() || !std::filesystem::is_regular_file(dllFileName_, ec)) return;
    DllHandle = LoadModuleLibrary(dllFileName_);
    ResolveEntryPoints(DllHandle);
}

void TBaseDll::UnloadDll() {
    if (!DllHandle) return;
    if (FreeModuleLibrary(DllHandle)) DllHandle = nullptr;
}

void* TBaseDll::EntryPoint(const char* name) const {
    return DllHandle ? ModuleLibrarySymbol(DllHandle, name) : nullptr;
}

int PosText(const std::string& pattern, const std::string& text, int start) {
    if (pattern.empty() || start < 1 || size_t(start) > text.size()) return 0;
    auto hit = rtl::UpperCase(text).find(rtl::UpperCase(pattern), size_t(start - 1));
    return hit == std::string::npos ? 0 : int(hit) + 1;
}

std::string GetParamItem(const std::string& params, const std::string& name) {
    const std::string s = ";" + rtl::Trim(params);
    const std::string k = ";" + EncodeParamText(name) + "=";
    int p = PosText(k, s, 1);
    if (p == 0) return {};
    int e = PosText(";", s, p + 1);
    if (e == 0) e = int(s.size()) + 1;
    const int from = p + int(k.size());  // 1-based
    if (from >= e) return {};
    return DecodeParamText(s.substr(size_t(from - 1), size_t(e - from)));
}

std::string SetParamItem(const std::string& params, const std::string& name, const std::string& value) {
    const std::string t = rtl::Trim(params);
    const std::string n = EncodeParamText(name);
    if (n.empty()) return t;
    const std::string v = EncodeParamText(value);
    if (t.empty()) return n + "=" + v;
    const std::string s = ";" + t;

    int p = PosText(";" + n + "=", s, 1);
    if (p == 0) {
        const std::string k = ";" + n;
        for (int q = PosText(k, s, 1); q != 0; q = PosText(k, s, q + 1)) {
            size_t behind = size_t(q - 1) + k.size();
            if (behind == s.size() || s[behind] == ';') { p = q; break; }
        }
    }
    if (p == 0) return t + ";" + n + "=" + v;

    int e = PosText(";", s, p + 1);
    if (e == 0) e = int(s.size()) + 1;
    std::string before = s.substr(0, size_t(p - 1));
    if (!before.empty() && before[0] == ';') before.erase(0, 1);
    std::string after = size_t(e) < s.size() ? s.substr(size_t(e)) : std::string();
    std::string out = n + "=" + v;
    if (!before.empty()) out = before + ";" + out;
    if (!after.empty()) out += ";" + after;
    return out;
}

}  // namespace frame
