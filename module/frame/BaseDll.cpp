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

namespace {

constexpr auto npos = std::string_view::npos;

// The first item of t equal to name (ASCII letters compared without case).
ParamSpan FindBareItem(std::string_view t, std::string_view name) {
    for (std::size_t pos = 0; pos <= t.size();) {
        std::size_t end = t.find(';', pos);
        if (end == npos) end = t.size();
        if (end - pos == name.size() && rtl::SameText(t.substr(pos, end - pos), name)) return {pos, end, name.size()};
        pos = end + 1;
    }
    return {};
}

}  // namespace

std::string GetParamItem(const std::string& params, const std::string& name) {
    const std::string_view t = rtl::TrimView(params);
    const std::string n = EncodeParamText(name);
    const ParamSpan at = FindParamPair(t, n, false);
    if (at.Begin == npos) return {};
    return DecodeParamText(t.substr(at.Begin + n.size() + 1, at.End - at.Begin - n.size() - 1));
}

std::string SetParamItem(const std::string& params, const std::string& name, const std::string& value) {
    const std::string_view t = rtl::TrimView(params);
    const std::string n = EncodeParamText(name);
    if (n.empty()) return std::string(t);
    const std::string v = EncodeParamText(value);
    std::string out;
    out.reserve(t.size() + n.size() + v.size() + 2);
    if (t.empty()) return out.append(n).append("=").append(v);
    ParamSpan at = FindParamPair(t, n, false);
    if (at.Begin == npos) at = FindBareItem(t, n);
    if (at.Begin == npos) return out.append(t).append(";").append(n).append("=").append(v);
    // The text in front of the item and behind it, each without the
    // separator next to the item; an empty one drops its separator.
    const std::string_view before = at.Begin ? t.substr(0, at.Begin - 1) : std::string_view();
    const std::string_view after = at.End < t.size() ? t.substr(at.End + 1) : std::string_view();
    if (!before.empty()) out.append(before).append(";");
    out.append(n).append("=").append(v);
    if (!after.empty()) out.append(";").append(after);
    return out;
}

}  // namespace frame
