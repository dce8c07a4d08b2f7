// TDateTime: the clock, encoding and decoding, FormatDateTime and date arithmetic.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "rtl/Clock.h"
#include "rtl/SysUtils.h"

namespace rtl {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDays = 25569;  // 1970-01-01 as a TDateTime

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end, where it shifts no other month.
    y -= m <= 2;
    // An era is 400 years, after which the calendar repeats. Subtracting 399 makes the division
    // round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year with 1 March as 0. The 153/5 term adds up month lengths from March: April is
    // month 1 and gives 155 / 5 = 31 days before it.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era 4 and day 135080 within it give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same March-based year and 400-year eras; a change to one must
// be matched in the other.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far before dividing by 365, so the last day of a leap year
    // does not spill into the next one.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 go back to the following calendar year, undoing the shift to March.
    y = static_cast<int>(yy + (m <= 2));
}

// Splits a TDateTime into its day number and the milliseconds of its time of
// day, rounded to the millisecond. Negative values keep Delphi's convention:
// the integral part is the day, the fraction (taken as positive) the time.
void Split(TDateTime dt, int64_t& day, int64_t& ms) {
    // Converting NaN or infinity to an integer is undefined, so such values become day 0 at
    // midnight.
    if (!std::isfinite(dt)) { day = 0; ms = 0; return; }
    if (dt >= 0) {
        // The whole value is rounded before it is split, so a time that rounds up to midnight
        // carries into the day: 1.999999999 becomes day 2, 0 ms, not day 1 with a full day of
        // milliseconds.
        int64_t total = std::llround(dt * static_cast<double>(kMsPerDay));
        day = total / kMsPerDay;
        ms = total % kMsPerDay;
    } else {
        // For -1.25 the day is -1 and the time is 0.25 of a day, 06:00.
        double ip = std::trunc(dt);
        day = static_cast<int64_t>(ip);
        ms = std::llround((ip - dt) * static_cast<double>(kMsPerDay));
        // Keeps ms below a full day when the fraction rounds up; this branch does not carry into
        // the day.
        if (ms >= kMsPerDay) ms = kMsPerDay - 1;
    }
}

// Inverse of Split: below day 0 the time is subtracted, so day -1 at 06:00 is -1.25. Adding it
// would give -0.75, which reads as day 0 at 18:00.
TDateTime Compose(int64_t day, int64_t ms) {
    double t = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    return day >= 0 ? static_cast<double>(day) + t : static_cast<double>(day) - t;
}

// The function is held by shared_ptr so that a call in progress keeps its clock alive while
// another thread replaces it.
struct ClockState {
    std::mutex mutex;
    std::shared_ptr<std::function<TDateTime()>> clock;
};
// A local static is built on first use, so the clock also works when called while other statics
// are being initialized.
ClockState& Clock() {
    static ClockState s;
    return s;
}

// Gives local time to the millisecond, not UTC.
TDateTime SystemNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    TDateTime d = 0;
    // A leap second can show as 60, which TryEncodeTime refuses; without the cap d would stay 0.
    TryEncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                      tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ms % 1000), d);
    return d;
}

}  // namespace

// ---- clock ----------------------------------------------------------------------

TDateTime Now() {
    // The pointer is copied under the lock and called after it is released, so a clock function
    // may itself call Now or SetClock without deadlock, and a slow one does not block other
    // threads.
    std::shared_ptr<std::function<TDateTime()>> c;
    {
        std::lock_guard<std::mutex> lock(Clock().mutex);
        c = Clock().clock;
    }
    return c && *c ? (*c)() : SystemNow();
}

// Date and Time each read the clock, so a pair of calls can fall on two sides of midnight. For a
// matching pair, take Now once and split it.
TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

// An empty function is stored as null, which sends Now back to the system clock.
void SetClock(std::function<TDateTime()> clock) {
    std::lock_guard<std::mutex> lock(Clock().mutex);
    Clock().clock = clock ? std::make_shared<std::function<TDateTime()>>(std::move(clock)) : nullptr;
}

void ResetClock() { SetClock({}); }

// Returns a copy, empty while the system clock is in use. Handing the result back to SetClock
// restores that state, which suits a temporary replacement.
std::function<TDateTime()> CurrentClock() {
    std::lock_guard<std::mutex> lock(Clock().mutex);
    return Clock().clock ? *Clock().clock : std::function<TDateTime()>();
}

// ---- encode / decode ----------------------------------------------------------

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// An invalid month gives 0 days instead of reading outside the table.
int DaysInAMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Covers years 1 to 9999. On failure out is left untouched; 1970-01-01 gives 25569.
bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                              kUnixEpochDays);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // The time is a fraction of a day: noon is 43200000 / 86400000 = 0.5.
    out = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000LL + msec) / static_cast<double>(kMsPerDay);
    return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime& out) {
    TDateTime d, t;
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, minute, second, msec, t)) return false;
    // Before day 0 the time is subtracted, the form Split expects: 1899-12-29 06:00 is -1 - 0.25 =
    // -1.25.
    out = d >= 0 ? d + t : d - t;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, minute, second, msec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    TDateTime d;
    if (!TryEncodeDateTime(year, month, day, hour, minute, second, msec, d))
        throw EConvertError("Invalid argument to date encode");
    return d;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    int64_t d, ms;
    Split(dt, d, ms);
    CivilFromDays(d - kUnixEpochDays, year, month, day);
}

// Works from the same rounded Split as DecodeDate, so the two agree on a value just short of
// midnight: both see the next day at 00:00.
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
    int64_t d, ms;
    Split(dt, d, ms);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& minute, int& second, int& msec) {
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, minute, second, msec);
}

// Uses Split instead of cutting off the fraction, so a value within half a millisecond of the next
// midnight counts as that next day, as in DecodeDate.
TDateTime DateOf(TDateTime dt) {
    int64_t d, ms;
    Split(dt, d, ms);
    return static_cast<double>(d);
}

// The result is never negative, even for dates before day 0: -1.25 gives 0.25.
TDateTime TimeOf(TDateTime dt) {
    int64_t d, ms;
    Split(dt, d, ms);
    return Compose(0, ms);
}

// ---- FormatDateTime -------------------------------------------------------------

namespace {

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The module's format settings.
const char kDateSeparator = '-';
const char kTimeSeparator = ':';
const char* const kShortDateFormat = "yyyy-m-d";
const char* const kLongDateFormat = "yyyy-mm-dd";
const char* const kShortTimeFormat = "hh:nn:ss";
const char* const kLongTimeFormat = "hh:nn:ss";

// The width is a minimum filled with zeros: 5 at width 2 gives 05, and longer numbers are not cut.
std::string Num(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the text is lower-cased, so word must be given in lower case.
bool StartsWithNoCase(const std::string& f, std::size_t i, const char* word) {
    for (std::size_t k = 0; word[k]; ++k)
        if (i + k >= f.size() || Lower(f[i + k]) != word[k]) return false;
    return true;
}

// dow counts from 0 for Sunday, to index the day name tables.
struct Parts {
    int y, mo, d, h, mi, s, ms, dow;
};

void FormatInto(std::string& out, const std::string& f, const Parts& p, int depth);

// Walks the format token by token and appends to out. The specifiers c, t, ddddd and dddddd stand
// for whole formats and are expanded by a nested call; depth stops endless recursion should one of
// those formats ever contain such a specifier.
void FormatInto(std::string& out, const std::string& f, const Parts& p, int depth) {
    if (depth > 2) return;
    // 12-hour clock when an am/pm specifier appears anywhere outside quotes.
    bool twelve = false;
    {
        // This pass runs ahead of the output because the am/pm mark usually follows the hour it
        // affects.
        char q = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (q) { if (f[i] == q) q = 0; continue; }
            if (f[i] == '"' || f[i] == '\'') { q = f[i]; continue; }
            if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") || StartsWithNoCase(f, i, "ampm"))
                twelve = true;
        }
    }
    // Tells whether m means minutes or months: hh:mm prints minutes, yyyy-mm the month.
    bool lastWasHour = false;
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        char lc = Lower(c);
        // A run of one letter in either case is a single token. Quotes are left at length 1, so
        // two in a row form an empty quoted piece.
        std::size_t n = 1;
        while (i + n < f.size() && Lower(f[i + n]) == lc && lc != '"' && lc != '\'') ++n;
        bool hourToken = false;
        switch (lc) {
            case '"':
            case '\'': {
                // Quoted text is copied as it stands, and an unclosed quote runs to the end of the
                // format.
                std::size_t end = f.find(c, i + 1);
                if (end == std::string::npos) end = f.size();
                out += f.substr(i + 1, end - i - 1);
                i = end + 1;
                // Skips the update of lastWasHour below, so in hh'h'mm the mm still means minutes.
                continue;
            }
            case 'y':
                // One or two letters give the last two digits, 2024 as 24; more give four digits.
                out += n <= 2 ? Num(p.y % 100, 2) : Num(p.y, 4);
                break;
            case 'm':
                if (lastWasHour) {
                    out += n == 1 ? Num(p.mi, 1) : Num(p.mi, 2);
                    // Uses up two letters at most; the rest of a longer run is read as a new
                    // token. The other cases that lower n do the same.
                    if (n > 2) n = 2;
                } else if (n == 1) out += Num(p.mo, 1);
                else if (n == 2) out += Num(p.mo, 2);
                else if (n == 3) out += kShortMonths[p.mo - 1];
                else { out += kLongMonths[p.mo - 1]; n = 4; }
                break;
            case 'd':
                if (n == 1) out += Num(p.d, 1);
                else if (n == 2) out += Num(p.d, 2);
                else if (n == 3) out += kShortDays[p.dow];
                else if (n == 4) out += kLongDays[p.dow];
                else if (n == 5) FormatInto(out, kShortDateFormat, p, depth + 1);
                else { FormatInto(out, kLongDateFormat, p, depth + 1); n = 6; }
                break;
            case 'h': {
                int h = p.h;
                // On the 12-hour clock 0 and 12 both show as 12, and 13 as 1.
                if (twelve) { h %= 12; if (h == 0) h = 12; }
                out += n == 1 ? Num(h, 1) : Num(h, 2);
                if (n > 2) n = 2;
                hourToken = true;
                break;
            }
            case 'n':
                out += n == 1 ? Num(p.mi, 1) : Num(p.mi, 2);
                if (n > 2) n = 2;
                break;
            case 's':
                out += n == 1 ? Num(p.s, 1) : Num(p.s, 2);
                if (n > 2) n = 2;
                break;
            case 'z':
                // z and zz print the bare number and zzz pads it: 7 ms is 7 or 007.
                out += n < 3 ? Num(p.ms, 1) : Num(p.ms, 3);
                if (n > 3) n = 3;
                break;
            case 't':
                if (n == 1) FormatInto(out, kShortTimeFormat, p, depth + 1);
                else { FormatInto(out, kLongTimeFormat, p, depth + 1); n = 2; }
                break;
            case 'c':
                FormatInto(out, kShortDateFormat, p, depth + 1);
                // At exactly midnight the time is left out: 2024-3-5, but 2024-3-5 07:08:09.
                if (p.h || p.mi || p.s || p.ms) {
                    out += ' ';
                    FormatInto(out, kLongTimeFormat, p, depth + 1);
                }
                n = 1;
                break;
            case 'a':
                if (StartsWithNoCase(f, i, "am/pm")) {
                    // The letter case of the mark's first character decides that of the output;
                    // the ampm form below gives capitals in either case.
                    bool upper = f[i] == 'A';
                    out += p.h < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
                    n = 5;
                } else if (StartsWithNoCase(f, i, "a/p")) {
                    bool upper = f[i] == 'A';
                    out += p.h < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
                    n = 3;
                } else if (StartsWithNoCase(f, i, "ampm")) {
                    out += p.h < 12 ? "AM" : "PM";
                    n = 4;
                } else {
                    out += c;
                    // Only one letter is used up, because an am/pm mark may start at the next one,
                    // as in aam/pm.
                    n = 1;
                }
                break;
            case '/':
                // The slash stands for the date separator, so yyyy/mm/dd prints 2024-03-05. Quote
                // it in the format to print a real slash.
                out += kDateSeparator;
                n = 1;
                break;
            case ':':
                out += kTimeSeparator;
                n = 1;
                break;
            default:
                // Copies the whole run unchanged, which lets UTF-8 text in a format through byte
                // by byte.
                out.append(f, i, n);
                break;
        }
        // "m" after an hour specifier (with only non-letters between) means minutes.
        if (hourToken) lastWasHour = true;
        else if (lc >= 'a' && lc <= 'z') lastWasHour = false;
        i += n;
    }
}

}  // namespace

std::string FormatDateTime(const std::string& format, TDateTime dt) {
    Parts p{};
    DecodeDateTime(dt, p.y, p.mo, p.d, p.h, p.mi, p.s, p.ms);
    // DayOfWeek counts from 1 for Sunday, the name tables from 0.
    p.dow = DayOfWeek(dt) - 1;
    std::string out;
    FormatInto(out, format.empty() ? std::string("c") : format, p, 0);
    return out;
}

// ---- parsing ----------------------------------------------------------------------

namespace {
// Reads at most maxDigits digits and leaves i behind the last one. False means there was no digit;
// v is then 0.
bool ReadInt(const std::string& s, std::size_t& i, int maxDigits, int& v) {
    std::size_t start = i;
    v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < static_cast<std::size_t>(maxDigits))
        v = v * 10 + (s[i++] - '0');
    return i > start;
}
bool IsDateSep(char c) { return c == '-' || c == '/' || c == '.'; }
}  // namespace

bool TryStrToDateTime(const std::string& text, TDateTime& out) {
    std::string s = Trim(text);
    std::size_t i = 0;
    int y, m, d;
    // The year must have exactly four digits, so 24-03-05 is refused.
    if (!ReadInt(s, i, 4, y) || i != 4 || i >= s.size() || !IsDateSep(s[i])) return false;
    char sep = s[i++];
    // Both separators must be the same: 2024/3/5 passes, 2024-3/5 does not.
    if (!ReadInt(s, i, 2, m) || i >= s.size() || s[i] != sep) return false;
    ++i;
    if (!ReadInt(s, i, 2, d)) return false;
    // Without a time part the result is midnight. If there is one, hour and minute are required,
    // seconds and fraction optional.
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (i < s.size()) {
        if (s[i] != ' ' && s[i] != 'T') return false;
        while (i < s.size() && (s[i] == ' ' || s[i] == 'T')) ++i;
        if (!ReadInt(s, i, 2, h) || i >= s.size() || s[i] != ':') return false;
        ++i;
        if (!ReadInt(s, i, 2, mi)) return false;
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!ReadInt(s, i, 2, sec)) return false;
            if (i < s.size() && s[i] == '.') {
                ++i;
                std::size_t start = i;
                if (!ReadInt(s, i, 3, ms)) return false;
                // Scales the digits read to milliseconds: .5 becomes 500 and .05 becomes 50.
                for (std::size_t k = i - start; k < 3; ++k) ms *= 10;
            }
        }
        // Anything left over is refused, a fourth fraction digit included.
        if (i != s.size()) return false;
    }
    // Ranges are checked here, so 2024-02-30 fails at this point and out keeps its value.
    return TryEncodeDateTime(y, m, d, h, mi, sec, ms, out);
}

// Takes the same texts as TryStrToDateTime, so a time part is accepted and stays in the result.
bool TryStrToDate(const std::string& s, TDateTime& out) {
    TDateTime v;
    if (!TryStrToDateTime(s, v)) return false;
    out = v;
    return true;
}

TDateTime StrToDateDef(const std::string& s, TDateTime def) {
    TDateTime v;
    return TryStrToDate(s, v) ? v : def;
}

TDateTime StrToDateTimeDef(const std::string& s, TDateTime def) {
    TDateTime v;
    return TryStrToDateTime(s, v) ? v : def;
}

TDateTime StrToDate(const std::string& s) {
    TDateTime v;
    if (!TryStrToDate(s, v)) throw EConvertError("'" + s + "' is not a valid date");
    return v;
}

TDateTime StrToDateTime(const std::string& s) {
    TDateTime v;
    if (!TryStrToDateTime(s, v)) throw EConvertError("'" + s + "' is not a valid date and time");
    return v;
}

std::string DateToStr(TDateTime dt) { return FormatDateTime("ddddd", dt); }
std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

// ---- arithmetic ---------------------------------------------------------------------

TDateTime IncMonth(TDateTime dt, int months) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    // Counts months in one running number so that year changes need no special case: January 2024
    // plus 1 is 24289, which splits into year 2024 and month 2.
    int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
    int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
    // Must come before nm is used, since a negative total would give a month below 1.
    if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
    // The day is cut to the target month's length: 31 January 2024 plus one month is 29 February.
    int nd = std::min(d, DaysInAMonth(ny, nm));
    int64_t day, ms;
    Split(dt, day, ms);
    TDateTime date = EncodeDate(ny, nm, nd);
    // The time goes back in through Compose, which subtracts it for days before day 0.
    return Compose(static_cast<int64_t>(date), ms);
}

// The day limit in IncMonth applies here too: 29 February 2024 plus a year is 28 February 2025.
TDateTime IncYear(TDateTime dt, int years) { return IncMonth(dt, years * 12); }
TDateTime IncDay(TDateTime dt, int days) { return dt + days; }

// Counts full 24-hour spans in either direction, not calendar days: 36 hours give 1.
int64_t DaysBetween(TDateTime a, TDateTime b) {
    // Half a millisecond of slack, as Delphi's span functions allow.
    double span = std::fabs(a - b);
    return static_cast<int64_t>(std::floor(span + 0.5 / static_cast<double>(kMsPerDay)));
}

// An average, not a calendar count: 1 February to 1 March 2023 is 28 / 30.4375, which gives 0,
// while 31 days give 1.
int64_t MonthsBetween(TDateTime a, TDateTime b) {
    // Delphi: span in days divided by the mean month length.
    return static_cast<int64_t>(std::floor(std::fabs(a - b) / 30.4375 + 0.5 / static_cast<double>(kMsPerDay)));
}

int YearOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return y; }
int MonthOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return m; }
int DayOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return d; }
int HourOf(TDateTime dt) { int h, n, s, ms; DecodeTime(dt, h, n, s, ms); return h; }
int MinuteOf(TDateTime dt) { int h, n, s, ms; DecodeTime(dt, h, n, s, ms); return n; }
int SecondOf(TDateTime dt) { int h, n, s, ms; DecodeTime(dt, h, n, s, ms); return s; }

// Returns 1 for Sunday to 7 for Saturday. Day 0 gives (0 + 6) % 7 = 6, so 7.
int DayOfWeek(TDateTime dt) {
    int64_t d, ms;
    Split(dt, d, ms);
    // 1899-12-30 (day 0) was a Saturday.
    int64_t r = (d + 6) % 7;
    // The remainder of a negative number is negative or zero in C++; day -7 gives -1, which
    // becomes 6, Saturday again.
    if (r < 0) r += 7;
    return static_cast<int>(r) + 1;
}

TDateTime StartOfTheMonth(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDate(y, m, 1);
}

// Gives the last millisecond of the month, so a range with this as its inclusive end covers the
// whole last day to the millisecond.
TDateTime EndOfTheMonth(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

TDateTime UnixToDateTime(int64_t seconds) {
    // Rounds down for negative seconds so that rest stays within 0 to 86399: -1 gives day -1 and
    // rest 86399.
    int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    int64_t rest = seconds - day * 86400;
    return static_cast<double>(day + kUnixEpochDays) + static_cast<double>(rest) / 86400.0;
}

// Applies no time zone, as UnixToDateTime does not either, whereas the system clock behind Now
// gives local time. Rounding to the nearest second absorbs the small error of day fractions, so
// whole seconds survive the round trip.
int64_t DateTimeToUnix(TDateTime dt) {
    return static_cast<int64_t>(std::llround((dt - static_cast<double>(kUnixEpochDays)) * 86400.0));
}

}  // namespace rtl
