#pragma once
// Code pages: text is UTF-8 inside the program; GBK (code page 936) appears
// only where a file or a record format needs it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rtl {

// GBK bytes to UTF-8. Bytes that are not GBK become '?'; never throws.
std::string GbkToUtf8(const std::string& gbk);
// UTF-8 text to GBK bytes. Characters GBK cannot hold (and invalid UTF-8)
// become '?'; never throws.
std::string Utf8ToGbk(const std::string& utf8);

// The longest prefix of a GBK text that fits in `capacity` bytes without
// splitting a two-byte character.
std::string CutGbkToBytes(const std::string& gbk, std::size_t capacity);
// The same cut for UTF-8 text, measured in GBK bytes: the longest prefix of
// `utf8` whose GBK form fits in `capacity` bytes; the result is UTF-8.
std::string CutUtf8ToGbkBytes(const std::string& utf8, std::size_t capacity);

// The length (1 to 4) of the UTF-8 character that starts at p, with its code
// point in cp; 0 when the bytes from p to end do not start with a well-formed
// character (a cut sequence, a stray continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF). Never reads at or past end. Inline:
// readers call it for every character.
inline std::size_t DecodeUtf8(const char* p, const char* end, uint32_t& cp) {
    if (p >= end) return 0;
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const unsigned char c = u[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t len;
    uint32_t v;
    if ((c & 0xE0) == 0xC0) { len = 2; v = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; v = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; v = c & 0x07; }
    else return 0;
    if (static_cast<std::size_t>(end - p) < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((u[k] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (u[k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && v < 0x80) || (len == 3 && v < 0x800) || (len == 4 && v < 0x10000)) return 0;
    if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    cp = v;
    return len;
}
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& bytes);
// True when the bytes start with the UTF-8 byte-order mark EF BB BF.
bool HasUtf8Bom(const std::string& bytes);

}  // namespace rtl
