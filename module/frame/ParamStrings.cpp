#include "frame/ParamStrings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>


#include <rtl/SysUtils.h>

namespace frame {

std::string ReplaceText(const std::string& text, const std::string& oldPattern,
                        const std::string& newPattern, bool caseSensitive) {
    return rtl::StringReplace(text, oldPattern, newPattern,
                              caseSensitive ? rtl::rfReplaceAll : rtl::rfReplaceAll | rtl::rfIgnoreCase);
}

std::string GetPairValue(const std::string& item, const std::string& name) {
    auto eq = item.find('=');
    if (eq == std::string::npos) return {};
    if (!rtl::SameText(std::string_view(item).substr(0, eq), name)) return {};
    return item.substr(eq + 1);
}

void SplitText(const std::string& text, std::vector<std::string>& list, const std::string& separator) {
    if (separator.empty()) {
        if (!text.empty()) list.push_back(text);
        return;
    }
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(separator, pos);
        std::string piece = text.substr(pos, hit == std::string::npos ? std::string::npos : hit - pos);
        if (!piece.empty()) list.push_back(std::move(piece));
        if (hit == std::string::npos) break;
        pos = hit + separator.size();
    }
}

// Each block carries its size in front of the address handed out, as the
// host-side handle did, so that LocalFreeMem needs only the address.
void* LocalGetMem(std::size_t size, bool& ok) {
    ok = true;
    if (size == 0) return nullptr;
    constexpr size_t kHeader = 16;  // keeps the caller's address aligned
    if (size > SIZE_MAX - kHeader) { ok = false; return nullptr; }
    auto* raw = static_cast<unsigned char*>(std::calloc(1, size + kHeader));
    if (!raw) { ok = false; return nullptr; }
    std::memcpy(raw, &size, sizeof size);
    return raw + kHeader;
}

void LocalFreeMem(void* block) {
    if (!block) return;
    std::free(static_cast<unsigned char*>(block) - 16);
}

}  // namespace frame
