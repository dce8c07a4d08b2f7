#include "frame/AmountText.h"

#include "frame/ParamStrings.h"

#include <win/Guid.h>
#include <rtl/SysUtils.h>

namespace frame {

namespace {

// A decimal text split into sign, integer digits (no leading zeros, "0" for
// zero) and the value rounded to two decimals, half away from zero.
struct Decimal {
    bool negative = false;
    std::string integer;  // digits
    std::string cents;    // exactly two digits
    bool IsZero() const { return integer == "0" && cents == "00"; }
};

std::string StripBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

Decimal ParseDecimal(const std::string& text) {
    const std::string s = StripBlanks(text);
    Decimal d;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) d.negative = s[i++] == '-';
    std::string intPart, fracPart;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') intPart += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') fracPart += s[i++];
    }
    const bool noDigits = intPart.empty() && fracPart.empty();
    // An exponent ("1e-8", "1.5E+3", as numbers are written for very small or
    // large values) moves the decimal point within the digits.
    if (!noDigits && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t k = i + 1;
        bool negExp = false;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) negExp = s[k++] == '-';
        std::string expDigits;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') expDigits += s[k++];
        if (!expDigits.empty() && expDigits.size() <= 3) {
            const int exp = std::stoi(expDigits);
            std::string digits = intPart + fracPart;
            long point = long(intPart.size()) + (negExp ? -exp : exp);
            if (point < 0) { digits.insert(0, size_t(-point), '0'); point = 0; }
            if (size_t(point) > digits.size()) digits.append(size_t(point) - digits.size(), '0');
            intPart = digits.substr(0, size_t(point));
            fracPart = digits.substr(size_t(point));
            i = k;
        }
    }
    if (i != s.size() || noDigits)
        throw rtl::EConvertError("“" + text + "”不是有效的金额");
    while (fracPart.size() < 3) fracPart += '0';
    // All digits as one number of fen, then round on the third decimal.
    std::string fen = intPart + fracPart.substr(0, 2);
    if (fracPart[2] >= '5') {
        int k = int(fen.size()) - 1;
        while (k >= 0 && fen[size_t(k)] == '9') fen[size_t(k--)] = '0';
        if (k < 0) fen.insert(fen.begin(), '1');
        else ++fen[size_t(k)];
    }
    while (fen.size() < 3) fen.insert(fen.begin(), '0');
    d.cents = fen.substr(fen.size() - 2);
    d.integer = fen.substr(0, fen.size() - 2);
    size_t nz = d.integer.find_first_not_of('0');
    d.integer = nz == std::string::npos ? "0" : d.integer.substr(nz);
    if (d.IsZero()) d.negative = false;
    return d;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    return ReplaceText(s, from, to, true);
}

std::string CollapseZeros(std::string s) {
    while (s.find("零零") != std::string::npos) s = ReplaceAll(s, "零零", "零");
    return s;
}

// UTF-8 characters of a text of Chinese numerals.
std::string CharAt(const char* table, int index) {
    std::string t(table);
    return t.substr(size_t(index) * 3, 3);
}

}  // namespace

std::string CapitalAmount(const std::string& amount) {
    if (StripBlanks(amount).empty()) return {};
    const Decimal d = ParseDecimal(amount);
    if (d.integer.size() > 13)
        throw rtl::EConvertError("金额“" + amount + "”超出可转换的范围（整数部分最多13位）");
    static const char* kDigits = "零壹贰叁肆伍陆柒捌玖";
    static const char* kUnits = "分角元拾佰仟万拾佰仟亿拾佰仟万";

    std::string fen = (d.integer == "0" ? std::string() : d.integer) + d.cents;
    size_t nz = fen.find_first_not_of('0');
    fen = nz == std::string::npos ? "0" : fen.substr(nz);

    std::string r;
    const int n = int(fen.size());
    for (int i = 0; i < n; ++i) {
        r += CharAt(kDigits, fen[size_t(i)] - '0');
        r += CharAt(kUnits, n - 1 - i);
    }
    for (const char* u : {"零仟", "零佰", "零拾", "零角"}) r = ReplaceAll(r, u, "零");
    r = ReplaceAll(r, "零分", "整");
    r = CollapseZeros(r);
    r = ReplaceAll(r, "零亿", "亿");
    r = ReplaceAll(r, "零万", "万");
    r = ReplaceAll(r, "零元", "元");
    if (r == "整") {
        r = "零元整";
    } else {
        r = ReplaceAll(r, "亿万", "亿零");
        r = ReplaceAll(r, "零整", "整");
        // "亿零" may meet a zero or the yuan unit: collapse again.
        r = CollapseZeros(r);
        r = ReplaceAll(r, "零元", "元");
        r = ReplaceAll(r, "零整", "整");
    }
    return d.negative ? "负" + r : r;
}

std::string MoneyText(const std::string& amount) {
    if (amount.empty()) return amount;
    const Decimal d = ParseDecimal(amount);
    if (d.IsZero()) return amount;
    std::string grouped;
    const std::string& in = d.integer;
    for (size_t i = 0; i < in.size(); ++i) {
        if (i > 0 && (in.size() - i) % 3 == 0) grouped += ',';
        grouped += in[i];
    }
    return (d.negative ? "-" : "") + grouped + "." + d.cents;
}

std::string RemoveLineBreaks(const std::string& text) {
    return ReplaceAll(ReplaceAll(text, "\n", ""), "\r", "");
}

std::string NewGUIDText() { return win::NewGUIDText(false); }

}  // namespace frame

