#pragma once
// Text routines for amounts and small texts: the amount in Chinese capital
// numerals, the "#,##0.00" money text, line-break removal and GUID text.
// Amounts are worked on as decimal text (never through binary floating
// point; an exponent such as "1e-8" is applied to the digits), rounded to the
// fen with halves away from zero.

#include <string>

namespace frame {

// "10.5" -> "壹拾元伍角整"; "0" -> "零元整"; "" -> "". Runs of zeros collapse to a
// single "零". Throws rtl::EConvertError for a text that is not a decimal
// amount and for more than thirteen integer digits.
std::string CapitalAmount(const std::string& amount);

// "1234.5" -> "1,234.50". A text whose value formats as "0.00" (and an empty
// text) comes back unchanged. Throws rtl::EConvertError for a text that is
// not a decimal number.
std::string MoneyText(const std::string& amount);

// Removes every line feed, then every carriage return.
std::string RemoveLineBreaks(const std::string& text);

// A new GUID as text without braces (upper case).
std::string NewGUIDText();

}  // namespace frame
