#pragma once
// Decimal digits of a double as the formatting routines use them: the value
// is taken to 15 significant digits (as Delphi formats a double), then
// rounded half away from zero to the decimals asked for.

#include <string>

namespace rtl::detail {

struct DecimalText {
    bool negative = false;
    std::string intDigits;   // no leading zeros; empty for 0
    std::string fracDigits;  // exactly the decimals asked for
    bool IsZero() const {
        return intDigits.find_first_not_of('0') == std::string::npos &&
               fracDigits.find_first_not_of('0') == std::string::npos;
    }
};

DecimalText ToDecimal(double value, int decimals);

// 15 (or `precision`) significant digits and the decimal exponent: value =
// 0.d1d2d3... x 10^exponent. Digits are rounded half away from zero; trailing
// zeros are kept.
void SignificantDigits(double absValue, int precision, std::string& digits, int& exponent);

// Inserts `sep` every three digits from the right.
std::string GroupThousands(const std::string& digits, char sep = ',');

}  // namespace rtl::detail
