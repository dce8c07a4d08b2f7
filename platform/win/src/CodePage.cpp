#include "win/CodePage.h"

#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"

namespace win {

namespace {

bool IsGbk(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_GBK; }

[[noreturn]] void Unsupported(UINT cp) {
    throw rtl::Exception("Code page " + std::to_string(cp) + " is not supported");
}

// Longest prefix of UTF-8 bytes within `capacity` that does not end inside a sequence.
std::string CutUtf8(const std::string& s, std::size_t capacity) {
    if (s.size() <= capacity) return s;
    std::size_t n = capacity;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace

UINT GetACP() { return CP_GBK; }

std::string MultiByteToUtf8(UINT codePage, const std::string& bytes) {
    if (IsGbk(codePage)) return rtl::GbkToUtf8(bytes);
    if (codePage == CP_UTF8) return bytes;
    Unsupported(codePage);
}

std::string Utf8ToMultiByte(UINT codePage, const std::string& utf8) {
    if (IsGbk(codePage)) return rtl::Utf8ToGbk(utf8);
    if (codePage == CP_UTF8) return utf8;
    Unsupported(codePage);
}

std::string CutToByteCapacity(UINT codePage, const std::string& bytes, std::size_t capacity) {
    if (IsGbk(codePage)) return rtl::CutGbkToBytes(bytes, capacity);
    if (codePage == CP_UTF8) return CutUtf8(bytes, capacity);
    Unsupported(codePage);
}

}  // namespace win
