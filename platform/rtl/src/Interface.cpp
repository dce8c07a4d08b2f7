#include "rtl/Interface.h"

#include "rtl/SysUtils.h"

#include <cctype>
#include <cstdio>

namespace rtl {

bool StringToGUID(const std::string& text, TGUID& out) {
    std::string s = text;
    if (s.size() == 38) {
        if (s.front() != '{' || s.back() != '}') return false;
        s = s.substr(1, 36);
    }
    if (s.size() != 36) return false;
    for (int dash : {8, 13, 18, 23})
        if (s[dash] != '-') return false;
    uint8_t bytes[16];
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '-') { ++i; continue; }
        int hi = HexDigitValue(s[i]), lo = HexDigitValue(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    if (n != 16) return false;
    TGUID g;
    g.D1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    g.D2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    g.D3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) g.D4[i] = bytes[8 + i];
    out = g;
    return true;
}

std::string GUIDToString(const TGUID& g, bool braces) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", g.D1, g.D2, g.D3, g.D4[0],
                  g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
    return braces ? "{" + std::string(buf) + "}" : std::string(buf);
}

TGUID GUIDOf(const std::string& text) {
    TGUID g;
    StringToGUID(text, g);
    return g;
}

}  // namespace rtl
