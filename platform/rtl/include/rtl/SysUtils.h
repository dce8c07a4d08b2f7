#pragma once
// SysUtils-like text, number and date routines. Text is UTF-8; positions and
// lengths are in bytes unless a routine says characters.

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Clock.h"

namespace rtl {

// ---- exceptions -------------------------------------------------------------

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }
    void SetMessage(std::string message) { message_ = std::move(message); }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that does not convert to a number or a date.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index out of range or an operation a list does not allow.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// ---- text -------------------------------------------------------------------

// Case-insensitive (ASCII letters) equality and comparison (<0, 0, >0).
// (Inline: parameter strings and lists compare names in their inner loops.)
inline bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x == y) continue;
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}
int CompareText(std::string_view a, std::string_view b);
// Case-sensitive comparison (<0, 0, >0), bytewise.
int CompareStr(const std::string& a, const std::string& b);

// Removes leading/trailing characters up to and including ' ' (control
// characters and blanks), as Delphi does.
std::string Trim(const std::string& s);
// The same cut as Trim, as a view into s.
std::string_view TrimView(std::string_view s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// ASCII letters only; other bytes (Chinese text) stay as they are.
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);

enum TReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
using TReplaceFlags = unsigned;
// Replaces the first (or every, with rfReplaceAll) occurrence of `from`.
// An empty `from` leaves the text unchanged.
std::string StringReplace(const std::string& s, const std::string& from, const std::string& to,
                          TReplaceFlags flags = 0);

// 1-based byte position of `sub` in `s` (searching from `offset`), 0 when absent.
int Pos(const std::string& sub, const std::string& s, int offset = 1);
// `count` bytes from the 1-based byte position `index`; out-of-range parts are clipped.
std::string Copy(const std::string& s, int index, int count);
std::string Copy(const std::string& s, int index);

// Characters of UTF-8 text (code points), and their 1-based, character-wise copy.
int Length(const std::string& utf8);
std::string CopyChars(const std::string& utf8, int index, int count);
// Bytes the UTF-8 text takes once converted to GBK.
int ByteLength(const std::string& utf8);

bool StartsText(const std::string& prefix, const std::string& s);  // case ignored
bool EndsText(const std::string& suffix, const std::string& s);    // case ignored
bool ContainsText(const std::string& s, const std::string& sub);   // case ignored

// Quoted text as Delphi's QuotedStr/AnsiQuotedStr: quote doubled inside.
std::string QuotedStr(const std::string& s, char quote = '\'');
// Reverse of QuotedStr when the text starts with the quote; otherwise unchanged.
std::string DequotedStr(const std::string& s, char quote = '\'');

// ---- numbers ----------------------------------------------------------------

std::string IntToStr(int64_t value);
// Upper-case hexadecimal, padded with zeros to `digits`.
std::string IntToHex(uint64_t value, int digits = 0);
// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);
// As Delphi reads integers: leading blanks, an optional sign, then decimal
// digits or "$"/"0x" hexadecimal; anything else (trailing blanks included)
// throws EConvertError, as does a value outside the type's range.
int StrToInt(const std::string& s);
int64_t StrToInt64(const std::string& s);
int StrToIntDef(const std::string& s, int def);
int64_t StrToInt64Def(const std::string& s, int64_t def);
bool TryStrToInt(const std::string& s, int& out);
bool TryStrToInt64(const std::string& s, int64_t& out);

// Decimal point '.', optional exponent, blanks around allowed.
double StrToFloat(const std::string& s);  // throws EConvertError
double StrToFloatDef(const std::string& s, double def);
bool TryStrToFloat(const std::string& s, double& out);

// "True"/"False" and numbers (0 false, other true), case ignored.
bool StrToBoolDef(const std::string& s, bool def);
std::string BoolToStr(bool b, bool useBoolStrs = false);  // "-1"/"0" or "True"/"False"

// Shortest form with up to 15 significant digits: 1.5 -> "1.5", 2 -> "2",
// 1e20 -> "1E20", 0.0001 -> "0.0001", 1e-5 -> "1E-5".
std::string FloatToStr(double value);
// Delphi format pattern: '0' digit, '#' optional digit, '.' decimal point,
// ',' thousands, "E+"/"E-" exponent, quoted literals, up to three sections
// "positive;negative;zero". Halves round away from zero.
std::string FormatFloat(const std::string& format, double value);

// Half to even, as Delphi's Round: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
int64_t Round(double value);
int64_t Trunc(double value);
// Rounds to 10^digits (digits -2 gives two decimals), half to even like RoundTo.
double RoundTo(double value, int digits);
double SimpleRoundTo(double value, int digits = -2);  // halves away from zero

// ---- Format -----------------------------------------------------------------

// One argument of Format: a text, an integer or a float.
class FormatArg {
public:
    enum class Kind { String, Integer, Float };
    FormatArg(const std::string& s) : kind_(Kind::String), s_(s) {}
    FormatArg(const char* s) : kind_(Kind::String), s_(s ? s : "") {}
    FormatArg(char c) : kind_(Kind::String), s_(1, c) {}
    FormatArg(int v) : kind_(Kind::Integer), i_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Integer), i_(v) {}
    FormatArg(long v) : kind_(Kind::Integer), i_(v) {}
    FormatArg(unsigned long v) : kind_(Kind::Integer), i_(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : kind_(Kind::Integer), i_(v) {}
    FormatArg(unsigned long long v) : kind_(Kind::Integer), i_(static_cast<int64_t>(v)) {}
    FormatArg(double v) : kind_(Kind::Float), d_(v) {}
    FormatArg(float v) : kind_(Kind::Float), d_(v) {}
    FormatArg(bool) = delete;  // say what text a flag should give

    Kind kind() const { return kind_; }
    const std::string& str() const { return s_; }
    int64_t integer() const { return i_; }
    double number() const { return d_; }

private:
    Kind kind_;
    std::string s_;
    int64_t i_ = 0;
    double d_ = 0;
};

// Delphi's Format over %s %d %u %x %f %e %g %n %%, with index ("%0:s"),
// left-justify ("-"), width and precision ("%5.2f", "%.3d"; "*" is not
// supported). %f and %n default to two decimals and round halves away from
// zero, like FormatFloat. A directive that does not match its argument's kind
// (%d takes integers, %f floats, %s texts), or a missing argument, throws
// EConvertError, as Delphi does.
std::string Format(const std::string& format, std::initializer_list<FormatArg> args);
std::string Format(const std::string& format, const std::vector<FormatArg>& args);

// ---- dates ------------------------------------------------------------------

// Delphi's FormatDateTime: yyyy yy m mm mmm mmmm d dd ddd dddd h hh n nn s ss
// z zzz am/pm, "c" (short date and long time), "/" and ":" as the date and
// time separators ("-" and ":" here), quoted literals ("..." or '...').
// Month and day names are English.
std::string FormatDateTime(const std::string& format, TDateTime dt);
// "yyyy-mm-dd" or "yyyy-m-d" (also with "/" or "."), optionally followed by a
// time "hh:nn[:ss[.zzz]]"; anything else gives `def`.
TDateTime StrToDateDef(const std::string& s, TDateTime def);
TDateTime StrToDateTimeDef(const std::string& s, TDateTime def);
bool TryStrToDate(const std::string& s, TDateTime& out);
bool TryStrToDateTime(const std::string& s, TDateTime& out);
TDateTime StrToDate(const std::string& s);      // throws EConvertError
TDateTime StrToDateTime(const std::string& s);  // throws EConvertError
std::string DateToStr(TDateTime dt);            // "yyyy-mm-dd"
std::string DateTimeToStr(TDateTime dt);        // "yyyy-mm-dd hh:nn:ss"

// Adds months; a day past the end of the target month becomes its last day
// (Jan 31 + 1 month -> Feb 28 or 29). The time of day is kept.
TDateTime IncMonth(TDateTime dt, int months = 1);
TDateTime IncYear(TDateTime dt, int years = 1);
TDateTime IncDay(TDateTime dt, int days = 1);
// Whole days between two moments (always >= 0; a part day does not count).
int64_t DaysBetween(TDateTime a, TDateTime b);
int64_t MonthsBetween(TDateTime a, TDateTime b);
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int HourOf(TDateTime dt);
int MinuteOf(TDateTime dt);
int SecondOf(TDateTime dt);
// 1 = Sunday ... 7 = Saturday, as Delphi's DayOfWeek.
int DayOfWeek(TDateTime dt);
TDateTime StartOfTheMonth(TDateTime dt);
TDateTime EndOfTheMonth(TDateTime dt);  // last day, 23:59:59.999
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);

// Unix seconds (UTC) and TDateTime (same wall-clock value, no zone applied).
TDateTime UnixToDateTime(int64_t seconds);
int64_t DateTimeToUnix(TDateTime dt);

}  // namespace rtl
