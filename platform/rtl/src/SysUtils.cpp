#include "rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Numeric.h"
#include "rtl/CodePage.h"

namespace rtl {

namespace {
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Low(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t FindText(const std::string& s, const std::string& sub, std::size_t from, bool ignoreCase) {
    if (sub.empty() || from > s.size()) return std::string::npos;
    if (!ignoreCase) return s.find(sub, from);
    auto it = std::search(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), sub.begin(), sub.end(),
                          [](char a, char b) { return Up(a) == Up(b); });
    return it == s.end() ? std::string::npos : static_cast<std::size_t>(it - s.begin());
}
}  // namespace

// ---- text -------------------------------------------------------------------

int CompareText(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = static_cast<unsigned char>(Up(a[i])), cb = static_cast<unsigned char>(Up(b[i]));
        if (ca != cb) return ca - cb;
    }
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int CompareStr(const std::string& a, const std::string& b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::string Trim(const std::string& s) { return std::string(TrimView(s)); }

std::string_view TrimView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string TrimLeft(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string TrimRight(const std::string& s) {
    std::size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

std::string UpperCase(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = Up(c);
    return r;
}

std::string LowerCase(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = Low(c);
    return r;
}

std::string StringReplace(const std::string& s, const std::string& from, const std::string& to,
                          TReplaceFlags flags) {
    if (from.empty()) return s;
    bool all = (flags & rfReplaceAll) != 0, ignoreCase = (flags & rfIgnoreCase) != 0;
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = FindText(s, from, pos, ignoreCase);
        if (hit == std::string::npos) break;
        out.append(s, pos, hit - pos);
        out += to;
        pos = hit + from.size();
        if (!all) break;
    }
    out.append(s, pos, std::string::npos);
    return out;
}

int Pos(const std::string& sub, const std::string& s, int offset) {
    if (offset < 1 || sub.empty()) return 0;
    std::size_t hit = s.find(sub, static_cast<std::size_t>(offset - 1));
    return hit == std::string::npos ? 0 : static_cast<int>(hit) + 1;
}

std::string Copy(const std::string& s, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<std::size_t>(index) > s.size()) return {};
    return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

std::string Copy(const std::string& s, int index) { return Copy(s, index, std::numeric_limits<int>::max()); }

int Length(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string CopyChars(const std::string& utf8, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0) return {};
    std::size_t begin = std::string::npos, i = 0;
    int ch = 0;
    for (; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        ++ch;
        if (ch == index) begin = i;
        if (ch == index + count) break;
    }
    if (begin == std::string::npos) return {};
    return utf8.substr(begin, i - begin);
}

int ByteLength(const std::string& utf8) { return static_cast<int>(Utf8ToGbk(utf8).size()); }

bool StartsText(const std::string& prefix, const std::string& s) {
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(const std::string& suffix, const std::string& s) {
    return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

bool ContainsText(const std::string& s, const std::string& sub) {
    return sub.empty() || FindText(s, sub, 0, true) != std::string::npos;
}

std::string QuotedStr(const std::string& s, char quote) {
    std::string r(1, quote);
    for (char c : s) {
        r += c;
        if (c == quote) r += c;
    }
    r += quote;
    return r;
}

std::string DequotedStr(const std::string& s, char quote) {
    if (s.empty() || s[0] != quote) return s;
    std::string r;
    std::size_t i = 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) { r += quote; i += 2; continue; }
            return r;
        }
        r += s[i++];
    }
    return r;
}

// ---- integers -----------------------------------------------------------------

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string IntToHex(uint64_t value, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value));
    std::string r = buf;
    if (static_cast<int>(r.size()) < digits) r.insert(0, static_cast<std::size_t>(digits) - r.size(), '0');
    return r;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool TryStrToInt64(const std::string& s, int64_t& out) {
    // As Delphi's Val: leading blanks, a sign, then decimal digits or "$"/"0x" hex.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') { base = 16; ++i; }
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { base = 16; i += 2; }
    if (i >= s.size()) return false;
    unsigned long long acc = 0;
    const unsigned long long limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (IsDigit(c)) d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        if (acc > (limit - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) {
            // Hex texts may state the full 64-bit pattern.
            if (base != 16) return false;
            if (acc > (std::numeric_limits<uint64_t>::max() - static_cast<unsigned>(d)) / 16) return false;
        }
        acc = acc * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    out = neg ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
    return true;
}

bool TryStrToInt(const std::string& s, int& out) {
    int64_t v;
    if (!TryStrToInt64(s, v)) return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
        // "$FFFFFFFF" is -1 as a 32-bit pattern, as in Delphi.
        bool hex = s.find('$') != std::string::npos || s.find("0x") != std::string::npos ||
                   s.find("0X") != std::string::npos;
        if (!(hex && v >= 0 && v <= 0xFFFFFFFFLL)) return false;
        v = static_cast<int32_t>(static_cast<uint32_t>(v));
    }
    out = static_cast<int>(v);
    return true;
}

int StrToInt(const std::string& s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int64_t StrToInt64(const std::string& s) {
    int64_t v;
    if (!TryStrToInt64(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
    return v;
}

int StrToIntDef(const std::string& s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(const std::string& s, int64_t def) {
    int64_t v;
    return TryStrToInt64(s, v) ? v : def;
}

// ---- floats -------------------------------------------------------------------

bool TryStrToFloat(const std::string& text, double& out) {
    std::string s = Trim(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t e = 0;
        while (i < s.size() && IsDigit(s[i])) { ++i; ++e; }
        if (e == 0) return false;
    }
    if (i != s.size()) return false;
    errno = 0;
    double v = std::strtod(s.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(v)) return false;
    out = v;
    return true;
}

double StrToFloat(const std::string& s) {
    double v;
    if (!TryStrToFloat(s, v)) throw EConvertError("'" + s + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(const std::string& s, double def) {
    double v;
    return TryStrToFloat(s, v) ? v : def;
}

bool StrToBoolDef(const std::string& s, bool def) {
    std::string t = Trim(s);
    if (SameText(t, "true")) return true;
    if (SameText(t, "false")) return false;
    double v;
    if (TryStrToFloat(t, v)) return v != 0;
    return def;
}

std::string BoolToStr(bool b, bool useBoolStrs) {
    if (useBoolStrs) return b ? "True" : "False";
    return b ? "-1" : "0";
}

int64_t Round(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

int64_t Trunc(double value) { return static_cast<int64_t>(value); }

double RoundTo(double value, int digits) {
    double factor = std::pow(10.0, digits);
    return std::nearbyint(value / factor) * factor;
}

double SimpleRoundTo(double value, int digits) {
    double factor = std::pow(10.0, -digits);
    // Through the decimal text so that 1.005 rounds as written.
    if (digits <= 0) {
        detail::DecimalText d = detail::ToDecimal(value, -digits);
        std::string t = (d.negative ? "-" : "") + (d.intDigits.empty() ? std::string("0") : d.intDigits) +
                        (d.fracDigits.empty() ? "" : "." + d.fracDigits);
        return std::strtod(t.c_str(), nullptr);
    }
    return (value < 0 ? std::trunc(value * factor - 0.5) : std::trunc(value * factor + 0.5)) / factor;
}

// ---- Format -------------------------------------------------------------------

namespace {

[[noreturn]] void FormatError(const std::string& fmt) {
    throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

std::string FixedText(double v, int prec, bool thousands) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    detail::DecimalText d = detail::ToDecimal(v, prec);
    std::string ip = d.intDigits.empty() ? "0" : d.intDigits;
    if (thousands) ip = detail::GroupThousands(ip);
    std::string r = (d.negative && !d.IsZero() ? "-" : "") + ip;
    if (prec > 0) r += "." + d.fracDigits;
    return r;
}

std::string ExpText(double v, int prec) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (prec < 1) prec = 1;
    if (prec > 18) prec = 18;
    std::string digits;
    int exp10;
    detail::SignificantDigits(std::fabs(v), prec, digits, exp10);
    int e = v == 0 ? 0 : exp10 - 1;
    std::string r = v < 0 ? "-" : "";
    r += digits.substr(0, 1);
    if (digits.size() > 1) r += "." + digits.substr(1);
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%03d", e < 0 ? '-' : '+', std::abs(e));
    return r + buf;
}

std::string GeneralText(double v, int prec) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0) return "0";
    if (prec < 1 || prec > 15) prec = 15;
    std::string digits;
    int exp10;
    detail::SignificantDigits(std::fabs(v), prec, digits, exp10);
    std::size_t last = digits.find_last_not_of('0');
    digits = digits.substr(0, last + 1);
    std::string r = v < 0 ? "-" : "";
    int e = exp10 - 1;  // value = d.ddd x 10^e
    if (e < -4 || e >= prec) {
        r += digits.substr(0, 1);
        if (digits.size() > 1) r += "." + digits.substr(1);
        r += "E" + std::string(e < 0 ? "-" : "") + std::to_string(std::abs(e));
        return r;
    }
    if (exp10 <= 0) {
        r += "0." + std::string(static_cast<std::size_t>(-exp10), '0') + digits;
    } else if (static_cast<std::size_t>(exp10) >= digits.size()) {
        r += digits + std::string(static_cast<std::size_t>(exp10) - digits.size(), '0');
    } else {
        r += digits.substr(0, static_cast<std::size_t>(exp10)) + "." + digits.substr(static_cast<std::size_t>(exp10));
    }
    return r;
}

std::string Pad(const std::string& s, int width, bool left) {
    int len = Length(s);
    if (width <= len) return s;
    std::string fill(static_cast<std::size_t>(width - len), ' ');
    return left ? s + fill : fill + s;
}

}  // namespace

std::string Format(const std::string& fmt, const std::vector<FormatArg>& args) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') { out += c; ++i; continue; }
        ++i;
        if (i < fmt.size() && fmt[i] == '%') { out += '%'; ++i; continue; }
        // [index ":"] ["-"] [width] ["." prec] type
        std::size_t start = i;
        int num = -1;
        auto readNum = [&]() {
            if (i < fmt.size() && fmt[i] == '*') FormatError(fmt);
            if (i >= fmt.size() || !IsDigit(fmt[i])) return -1;
            int n = 0;
            while (i < fmt.size() && IsDigit(fmt[i])) n = n * 10 + (fmt[i++] - '0');
            return n;
        };
        num = readNum();
        if (num >= 0 && i < fmt.size() && fmt[i] == ':') {
            next = static_cast<std::size_t>(num);
            ++i;
            num = -1;
        } else {
            i = start;
        }
        bool left = false;
        if (i < fmt.size() && fmt[i] == '-') { left = true; ++i; }
        int width = readNum();
        int prec = -1;
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            prec = readNum();
            if (prec < 0) prec = 0;
        }
        if (i >= fmt.size()) FormatError(fmt);
        char type = Low(fmt[i++]);
        if (next >= args.size()) FormatError(fmt);
        const FormatArg& a = args[next++];
        std::string text;
        switch (type) {
            case 'd':
            case 'u': {
                if (a.kind() != FormatArg::Kind::Integer) FormatError(fmt);
                int64_t v = a.integer();
                if (type == 'u') v = static_cast<int64_t>(static_cast<uint32_t>(v));
                unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
                std::string digits = std::to_string(mag);
                if (prec > 0 && static_cast<int>(digits.size()) < prec)
                    digits.insert(0, static_cast<std::size_t>(prec) - digits.size(), '0');
                text = (v < 0 ? "-" : "") + digits;
                break;
            }
            case 'x': {
                if (a.kind() != FormatArg::Kind::Integer) FormatError(fmt);
                // A negative 32-bit value shows its 32-bit pattern, as Delphi's Integer does.
                int64_t v = a.integer();
                uint64_t bits = static_cast<uint64_t>(v);
                if (v < 0 && v >= INT32_MIN) bits &= 0xFFFFFFFFULL;
                text = IntToHex(bits, prec > 0 ? prec : 0);
                break;
            }
            case 'f':
            case 'n':
            case 'e':
            case 'g': {
                double v;
                if (a.kind() == FormatArg::Kind::Float) v = a.number();
                else FormatError(fmt);
                if (type == 'f') text = FixedText(v, prec < 0 ? 2 : std::min(prec, 18), false);
                else if (type == 'n') text = FixedText(v, prec < 0 ? 2 : std::min(prec, 18), true);
                else if (type == 'e') text = ExpText(v, prec < 0 ? 15 : prec);
                else text = GeneralText(v, prec < 0 ? 15 : prec);
                break;
            }
            case 's': {
                if (a.kind() != FormatArg::Kind::String) FormatError(fmt);
                text = a.str();
                if (prec >= 0 && Length(text) > prec) text = CopyChars(text, 1, prec);
                break;
            }
            default:
                FormatError(fmt);
        }
        out += width > 0 ? Pad(text, width, left) : text;
    }
    return out;
}

std::string Format(const std::string& fmt, std::initializer_list<FormatArg> args) {
    return Format(fmt, std::vector<FormatArg>(args));
}

}  // namespace rtl

namespace rtl {
std::string FloatToStr(double value) { return GeneralText(value, 15); }
}  // namespace rtl
