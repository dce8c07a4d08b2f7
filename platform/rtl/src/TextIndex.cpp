#include "rtl/TextIndex.h"

#include "rtl/SysUtils.h"

namespace rtl {

void TTextIndex::Clear() {
    text_.clear();
    starts_.clear();
}

void TTextIndex::Reserve(std::size_t texts, std::size_t bytes) {
    starts_.reserve(texts);
    text_.reserve(bytes);
}

std::size_t TTextIndex::Add(const std::string& text) { return AddFields({text}); }

std::size_t TTextIndex::AddFields(const std::vector<std::string>& fields) {
    starts_.push_back(text_.size());
    for (const auto& f : fields) {
        text_ += LowerCase(f);
        text_ += '\0';
    }
    return starts_.size() - 1;
}

std::vector<int> TTextIndex::Find(const std::string& needle) const {
    std::vector<int> out;
    const std::size_t count = starts_.size();
    if (needle.empty()) {
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<int>(i);
        return out;
    }
    // The terminator is in no field; a needle holding one matches nothing.
    if (needle.find('\0') != std::string::npos) return out;
    const std::string low = LowerCase(needle);
    std::size_t from = 0, i = 0;
    for (;;) {
        const std::size_t at = text_.find(low, from);
        if (at == std::string::npos) break;
        while (i + 1 < count && starts_[i + 1] <= at) ++i;
        out.push_back(static_cast<int>(i));
        if (i + 1 >= count) break;
        from = starts_[++i];
    }
    return out;
}

}  // namespace rtl
