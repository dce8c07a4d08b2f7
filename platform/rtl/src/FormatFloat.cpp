// FormatFloat and the decimal digits behind every number formatter.

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Numeric.h"
#include "rtl/SysUtils.h"

namespace rtl {

namespace detail {

namespace {
// Rounds a digit string half away from zero to `keep` digits; true when the
// carry ran out of the front (the caller adds a leading "1").
bool RoundDigits(std::string& digits, std::size_t keep) {
    // At least `keep` digits are already there, so only zeros are added and nothing can carry.
    if (digits.size() <= keep) {
        digits.append(keep - digits.size(), '0');
        return false;
    }
    // The first dropped digit alone decides. With `keep` 3, "1299" becomes "130": the 9 turns to 0
    // and the 2 before it takes the carry.
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (!up) return false;
    for (std::size_t i = keep; i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    // Reached when all kept digits were 9 and are now 0, or when `keep` is 0 and the first digit
    // is 5 or more. In the second case the string is empty, and the caller's leading "1" becomes
    // the whole result.
    return true;
}
}  // namespace

void SignificantDigits(double absValue, int precision, std::string& digits, int& exponent) {
    if (absValue == 0 || !std::isfinite(absValue)) {
        digits.assign(static_cast<std::size_t>(precision), '0');
        exponent = 0;
        return;
    }
    // At least 15 digits are printed before the decimal rounding, which hides binary noise: 2.675
    // is stored slightly below that value but prints as 2.67500000000000, so three digits give
    // "268".
    int produce = precision > 15 ? precision : 15;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", produce - 1, absValue);
    // buf: d.ddddde[+-]xx
    std::string s = buf;
    std::size_t e = s.find('e');
    digits = s.substr(0, 1) + s.substr(2, e - 2);
    exponent = std::atoi(s.c_str() + e + 1) + 1;
    // After a carry the digits are all zeros, so the new "1" replaces one of them and the length
    // stays at `precision`. 9.996 to three digits becomes "100" with exponent 2.
    if (RoundDigits(digits, static_cast<std::size_t>(precision))) {
        digits.insert(0, 1, '1');
        digits.pop_back();
        ++exponent;
    }
}

DecimalText ToDecimal(double value, int decimals) {
    DecimalText d;
    if (decimals < 0) decimals = 0;
    d.negative = std::signbit(value) && value != 0;
    double a = std::fabs(value);
    // Infinity and NaN come out as the digits of zero, so FormatFloat has to answer for them
    // before it gets here.
    if (!std::isfinite(a)) a = 0;
    std::string digits;
    int exp10;
    SignificantDigits(a, 15, digits, exp10);
    if (a == 0) {
        d.fracDigits.assign(static_cast<std::size_t>(decimals), '0');
        return d;
    }
    std::string all;  // integer and fraction digits together
    std::size_t intLen;
    // Zeros are added on whichever side lacks digits, so that the point falls exactly at `intLen`:
    // 0.05 becomes "05000..." with `intLen` 0, and 1e20 gets six zeros after its 15 digits.
    if (exp10 <= 0) {
        all = std::string(static_cast<std::size_t>(-exp10), '0') + digits;
        intLen = 0;
    } else if (static_cast<std::size_t>(exp10) >= digits.size()) {
        all = digits + std::string(static_cast<std::size_t>(exp10) - digits.size(), '0');
        intLen = all.size();
    } else {
        all = digits;
        intLen = static_cast<std::size_t>(exp10);
    }
    // Integer and fraction digits are rounded as one string so that a carry can cross the point.
    // 9.996 with two decimals goes from "999" to "1000", and `intLen` grows to 2, giving "10" and
    // "00".
    if (RoundDigits(all, intLen + static_cast<std::size_t>(decimals))) {
        all.insert(0, 1, '1');
        ++intLen;
    }
    d.intDigits = all.substr(0, intLen);
    d.fracDigits = all.substr(intLen);
    // A zero integer part is left as an empty string; Render puts back as many zeros as the
    // pattern demands.
    std::size_t nz = d.intDigits.find_first_not_of('0');
    d.intDigits = nz == std::string::npos ? std::string() : d.intDigits.substr(nz);
    return d;
}

std::string GroupThousands(const std::string& digits, char sep) {
    std::string r;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes in wherever the count of digits still to come is a multiple of three,
        // and never in front: "1234567" gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) r += sep;
        r += digits[i];
    }
    return r;
}

}  // namespace detail

namespace {

// One section of a format pattern, split into what comes before the first
// digit placeholder, the placeholders (with literals among them), and what
// follows the last one.
struct Token {
    enum Kind { Digit0, DigitHash, Point, Literal, Exponent } kind;
    std::string text;  // Literal: the text; Exponent: "E+"/"E-" (case kept)
    // Least number of exponent digits, from the zeros after the sign; Parse counts up to four.
    int expDigits = 0;
};

struct Section {
    std::vector<Token> tokens;
    // Set by an unquoted comma anywhere in the section; its position does not matter.
    bool thousands = false;
    bool hasDigits = false;
};

std::vector<std::string> SplitSections(const std::string& fmt) {
    // Starts with one part, so `parts[0]` exists even for an empty format.
    std::vector<std::string> parts(1);
    char quote = 0;
    for (char c : fmt) {
        if (quote) {
            if (c == quote) quote = 0;
            // Quotes stay in the text because Parse needs them to tell literals from placeholders.
            // An unclosed quote runs to the end and takes any semicolons with it.
            parts.back() += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            parts.back() += c;
        } else if (c == ';') {
            // The third semicolon ends the scan, and whatever follows it is ignored.
            if (parts.size() == 3) break;
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

Section Parse(const std::string& f) {
    Section s;
    bool pointSeen = false;
    auto literal = [&](const std::string& t) {
        // Neighbouring literal pieces are joined into one token.
        if (!s.tokens.empty() && s.tokens.back().kind == Token::Literal) s.tokens.back().text += t;
        else s.tokens.push_back({Token::Literal, t});
    };
    for (std::size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '"' || c == '\'') {
            std::size_t end = f.find(c, i + 1);
            if (end == std::string::npos) end = f.size();
            literal(f.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '0' || c == '#') {
            s.tokens.push_back({c == '0' ? Token::Digit0 : Token::DigitHash, {}});
            s.hasDigits = true;
        } else if (c == '.' && !pointSeen) {
            s.tokens.push_back({Token::Point, {}});
            pointSeen = true;
        } else if (c == ',') {
            s.thousands = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
            Token t{Token::Exponent, f.substr(i, 2)};
            i += 2;
            while (i < f.size() && f[i] == '0' && t.expDigits < 4) { ++t.expDigits; ++i; }
            // The scan stopped one past the exponent, and the loop's own `++i` would skip that
            // character without this step back.
            --i;
            s.tokens.push_back(t);
        } else {
            literal(std::string(1, c));
        }
    }
    return s;
}

// First counts the placeholders, then makes digits to fit them, then walks the tokens again to
// place those digits among the literals.
std::string Render(const Section& s, double value, bool withSign) {
    // Placeholders before and after the decimal point (the exponent ends the mantissa).
    int intPlaces = 0, intZeros = 0, fracPlaces = 0, fracZeros = 0;
    bool firstZeroSeen = false, afterPoint = false, hasExp = false;
    int lastFracZero = 0;
    const Token* expTok = nullptr;
    for (const Token& t : s.tokens) {
        if (t.kind == Token::Exponent) { hasExp = true; expTok = &t; break; }
        if (t.kind == Token::Point) { afterPoint = true; continue; }
        if (t.kind != Token::Digit0 && t.kind != Token::DigitHash) continue;
        if (!afterPoint) {
            ++intPlaces;
            if (t.kind == Token::Digit0) firstZeroSeen = true;
            // From the first '0' on, every integer place is mandatory, even a '#': "#,##0" needs
            // one digit, "0###" four.
            if (firstZeroSeen) ++intZeros;
        } else {
            ++fracPlaces;
            // A '#' before the last '0' is mandatory too: "0.0#0#" keeps three decimals.
            if (t.kind == Token::Digit0) lastFracZero = fracPlaces;
        }
    }
    fracZeros = lastFracZero;

    std::string intDigits, fracDigits, expText;
    bool negative = std::signbit(value) && value != 0;
    if (hasExp) {
        int mantInt = intPlaces > 0 ? intPlaces : 1;
        std::string digits;
        int exp10;
        int precision = mantInt + fracPlaces;
        if (precision > 18) precision = 18;
        detail::SignificantDigits(std::fabs(value), precision, digits, exp10);
        // The mantissa shows `mantInt` integer digits, so the exponent drops by that many: 12345
        // under "0.00E+00" has digits "123" and exponent 5, giving "1.23E+04". Zero needs its own
        // case, or it would show a negative exponent.
        int e = value == 0 ? 0 : exp10 - mantInt;
        intDigits = digits.substr(0, static_cast<std::size_t>(mantInt));
        fracDigits = digits.substr(static_cast<std::size_t>(mantInt));
        std::size_t nz = intDigits.find_first_not_of('0');
        intDigits = nz == std::string::npos ? "" : intDigits.substr(nz);
        std::string ed = std::to_string(std::abs(e));
        if (static_cast<int>(ed.size()) < expTok->expDigits)
            ed.insert(0, static_cast<std::size_t>(expTok->expDigits) - ed.size(), '0');
        expText = std::string(1, expTok->text[0]) + (e < 0 ? "-" : (expTok->text[1] == '+' ? "+" : "")) + ed;
    } else {
        detail::DecimalText d = detail::ToDecimal(value, fracPlaces);
        intDigits = d.intDigits;
        fracDigits = d.fracDigits;
    }
    // Fraction: keep at least fracZeros digits, drop trailing zeros beyond.
    while (static_cast<int>(fracDigits.size()) > fracZeros && fracDigits.back() == '0') fracDigits.pop_back();
    if (static_cast<int>(intDigits.size()) < intZeros)
        intDigits.insert(0, static_cast<std::size_t>(intZeros) - intDigits.size(), '0');

    std::string out;
    // The sign comes before any leading literal: "$0" shows -5 as "-$5".
    if (withSign && negative) out += '-';
    int intIndex = 0;      // placeholder index within the integer part
    std::size_t fracIndex = 0;
    afterPoint = false;
    const int nd = static_cast<int>(intDigits.size());
    auto emitIntDigit = [&](int pos) {  // pos: index into intDigits
        out += intDigits[static_cast<std::size_t>(pos)];
        int fromRight = nd - 1 - pos;
        if (s.thousands && fromRight > 0 && fromRight % 3 == 0) out += ',';
    };
    for (const Token& t : s.tokens) {
        switch (t.kind) {
            case Token::Literal:
                out += t.text;
                break;
            case Token::Point:
                afterPoint = true;
                // With "0.##" a whole number has no fraction digits left, so its point is dropped
                // as well.
                if (!fracDigits.empty()) out += '.';
                break;
            case Token::Exponent:
                out += expText;
                break;
            case Token::Digit0:
            case Token::DigitHash:
                if (hasExp && afterPoint && fracIndex >= fracDigits.size()) break;
                if (!afterPoint) {
                    // Right-align the digits on the placeholders; extra digits go on the first.
                    int offset = nd - intPlaces;  // digits before placeholder 0's own
                    if (intIndex == 0)
                        for (int p = 0; p < offset; ++p) emitIntDigit(p);
                    int pos = offset + intIndex;
                    if (pos >= 0 && pos < nd) emitIntDigit(pos);
                    ++intIndex;
                } else if (fracIndex < fracDigits.size()) {
                    out += fracDigits[fracIndex++];
                }
                break;
        }
    }
    return out;
}

}  // namespace

std::string FormatFloat(const std::string& format, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    std::vector<std::string> parts = SplitSections(format);
    // An empty first section selects the general form even when later sections have text.
    if (parts[0].empty()) return FloatToStr(value);  // no pattern: the general form
    std::vector<Section> sections;
    for (const std::string& p : parts) sections.push_back(Parse(p));
    // A section that is absent or empty leaves the choice with the first one.
    auto usable = [&](std::size_t i) { return i < parts.size() && !parts[i].empty(); };

    // The section follows the sign of the value as it will be shown: a value
    // that rounds to zero under the first section counts as zero.
    const Section& first = sections[0];
    bool negative = value < 0;
    auto roundsToZero = [&](const Section& s) {
        std::string r = Render(s, value, false);
        for (char c : r)
            if (c >= '1' && c <= '9') return false;
        // A section of literals alone never counts as rounding to zero, since it shows no number.
        return s.hasDigits;
    };
    const Section* chosen = &first;
    bool sign = false;
    // The second section gets no automatic minus and must mark the sign itself: "0.00;(0.00)"
    // shows -1.5 as "(1.50)".
    if (negative && usable(1)) chosen = &sections[1];
    else if (negative) sign = true;
    // Passes 0.0 rather than the value, so a third section with more decimals cannot bring back
    // the digits that were rounded away.
    if ((value == 0 || roundsToZero(*chosen)) && usable(2)) return Render(sections[2], 0.0, false);
    if (value != 0 && roundsToZero(*chosen)) {
        if (chosen == &first) sign = false;  // no "-0.00"
    }
    return Render(*chosen, value, sign);
}

}  // namespace rtl
