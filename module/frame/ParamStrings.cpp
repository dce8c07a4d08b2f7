#include "frame/ParamStrings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <rtl/SysUtils.h>

namespace frame {

namespace {

// One item of a split parameter string. An item without "=" is kept as it
// stood when the string is rebuilt, so that no text is lost.
struct Item {
    std::string text;
    bool hasPair = false;
    std::string name;
    std::string value;
};

std::vector<Item> SplitItems(const std::string& params) {
    std::vector<std::string> pieces;
    SplitText(params, pieces, ";");
    std::vector<Item> items;
    items.reserve(pieces.size());
    for (auto& p : pieces) {
        Item it;
        it.text = p;
        auto eq = p.find('=');
        if (eq != std::string::npos) {
            it.hasPair = true;
            it.name = p.substr(0, eq);
            it.value = p.substr(eq + 1);
        }
        items.push_back(std::move(it));
    }
    return items;
}

int FindItem(const std::vector<Item>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].hasPair && rtl::SameText(items[i].name, name)) return int(i);
    return -1;
}

std::string Rebuild(const std::vector<Item>& items, int skip) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (int(i) == skip) continue;
        const Item& it = items[i];
        if (it.hasPair) out += it.name + "=" + it.value;
        else out += it.text;
        out += ";";
    }
    return out;
}

}  // namespace

std::string ReplaceText(const std::string& text, const std::string& oldPattern,
                        const std::string& newPattern, bool caseSensitive) {
    return rtl::StringReplace(text, oldPattern, newPattern,
                              caseSensitive ? rtl::rfReplaceAll : rtl::rfReplaceAll | rtl::rfIgnoreCase);
}

std::string EncodeParamText(const std::string& text) {
    return ReplaceText(ReplaceText(text, "=", "&eq%", true), ";", "&lim%", true);
}

std::string DecodeParamText(const std::string& text) {
    return ReplaceText(ReplaceText(text, "&eq%", "=", true), "&lim%", ";", true);
}

std::string GetPairValue(const std::string& item, const std::string& name) {
    auto eq = item.find('=');
    if (eq == std::string::npos) return {};
    if (!rtl::SameText(item.substr(0, eq), name)) return {};
    return item.substr(eq + 1);
}

std::string GetParamValue(const std::string& params, const std::string& name) {
    std::string rest = params;
    for (;;) {
        auto sep = rest.find(';');
        if (sep == std::string::npos) return DecodeParamText(GetPairValue(rest, name));
        std::string v = GetPairValue(rest.substr(0, sep), name);
        if (!v.empty()) return DecodeParamText(v);
        rest.erase(0, sep + 1);
    }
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

std::string SetParamValue(const std::string& params, const std::string& name, const std::string& value) {
    const std::string encoded = EncodeParamText(value);
    if (params.empty()) return name + "=" + encoded;
    auto items = SplitItems(params);
    int i = FindItem(items, name);
    if (i >= 0) {
        items[size_t(i)].value = encoded;
        return Rebuild(items, -1);
    }
    std::string out = params;
    if (out.back() != ';') out += ";";
    return out + name + "=" + encoded;
}

std::string DeleteParam(const std::string& params, const std::string& name) {
    if (params.empty()) return params;
    auto items = SplitItems(params);
    int i = FindItem(items, name);
    if (i < 0) return params;
    return Rebuild(items, i);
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
