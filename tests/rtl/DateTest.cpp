/*
 * Pins down date arithmetic on TDateTime, a floating-point count of days whose fraction is the
 * time of day, along with its text forms and the replaceable clock behind Now, Date and Time. Most
 * expected values are built with EncodeDate or EncodeDateTime, so the first test anchors those two
 * to plain numbers. The clock tests depend on scope: a FixedClock is in force from its
 * construction until its block ends.
 */
#include "rtl/Clock.h"
#include "rtl/SysUtils.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <thread>

using namespace rtl;

TEST(Dates, TDateTimeCountsDaysFrom1899_12_30) {
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
    // December 30 is day 0 and December 31 day 1, which makes January 1, 1900 day 2.
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_DOUBLE_EQ(EncodeDate(2000, 1, 1), 36526);
    // 18 of 24 hours are 0.75 of a day, added to the 36526 whole days.
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 18, 0, 0), 36526.75);
    int y, m, d, h, n, s, ms;
    // The last millisecond of a leap day is a hard case for a fractional day: a slight rounding
    // error would show as 998 milliseconds or tip over into March 1.
    DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), y, m, d, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDateTime(2023, 1, 1, 24, 0, 0), EConvertError);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 7)), 1);  // a Sunday
}

TEST(Dates, FormatDateTimeTable) {
    // Month, day, hour, minute and second are all different single digits, so a missing zero or a
    // mix-up of two fields shows in the text.
    const TDateTime t = EncodeDateTime(2024, 3, 5, 7, 8, 9, 45);
    struct Case {
        const char* fmt;
        const char* expected;
    } cases[] = {
        {"yyyy-mm-dd", "2024-03-05"},
        {"yyyy-m-d", "2024-3-5"},
        {"yy/mm/dd", "24-03-05"},  // "/" is the date separator "-"
        {"hh:nn:ss", "07:08:09"},
        {"h:n:s", "7:8:9"},
        {"hh:nn:ss zzz", "07:08:09 045"},
        {"yyyymmddhhnnsszzz", "20240305070809045"},
        {"yyyy-MM-dd hh:mm:ss", "2024-03-05 07:08:09"},  // "mm" after an hour is minutes
        {"yyyyMMddhhmmsszzz", "20240305070809045"},
        {"yyyy-mm-dd_hh-nn-ss", "2024-03-05_07-08-09"},
        {"YYYYMMDD", "20240305"},
        {"yyyy-MM-02", "2024-03-02"},
        {"yyyy\"年\"m\"月\"d\"日\"", "2024年3月5日"},
        {"'at' hh:nn", "at 07:08"},
        {"mmm d, yyyy", "Mar 5, 2024"},
        {"dddd", "Tuesday"},
        {"c", "2024-3-5 07:08:09"},
        {"ddddd", "2024-3-5"},
        {"h:nn am/pm", "7:08 am"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.fmt, t), c.expected) << c.fmt;
    EXPECT_EQ(FormatDateTime("hh:nn AM/PM", EncodeDateTime(2024, 1, 1, 12, 30, 0)), "12:30 PM");
    // At midnight the "c" format drops the time part altogether and leaves the date alone.
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 1, 1)), "2024-1-1");
}

TEST(Dates, StrToDateDefAcceptsModuleFormsOnly) {
    EXPECT_DOUBLE_EQ(StrToDateDef("2024-03-05", -1), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDateDef("2024-3-5", -1), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDateDef(" 2097-01-01 ", -1), EncodeDate(2097, 1, 1));
    EXPECT_DOUBLE_EQ(StrToDateTimeDef("2024-03-05 07:08:09", -1), EncodeDateTime(2024, 3, 5, 7, 8, 9));
    // The junk covers days and months that do not exist, a two-digit year, a missing day, trailing
    // text and missing separators. The default of -1 differs from every valid date tested above,
    // so a wrongly accepted text cannot go unnoticed.
    for (const char* junk : {"", "2024-02-30", "2024-13-01", "24-03-05", "2024-03", "2024-03-05x", "20240305", "abc"})
        EXPECT_DOUBLE_EQ(StrToDateDef(junk, -1), -1) << junk;
}

// The day is cut to the length of the target month, not carried into the next one. August 31, 2024
// plus 13 months lands in September 2025, which has 30 days, and so gives September 30.
TEST(Dates, IncMonthClampsToTheMonthEnd) {
    struct Case {
        int y, m, d, months;
        int ey, em, ed;
    } cases[] = {{2023, 1, 31, 1, 2023, 2, 28}, {2024, 1, 31, 1, 2024, 2, 29}, {2024, 3, 31, -1, 2024, 2, 29},
                 {2024, 12, 15, 1, 2025, 1, 15}, {2024, 1, 15, -1, 2023, 12, 15}, {2024, 5, 31, -24, 2022, 5, 31},
                 {2024, 8, 31, 13, 2025, 9, 30}};
    for (const auto& c : cases) {
        TDateTime r = IncMonth(EncodeDate(c.y, c.m, c.d), c.months);
        EXPECT_DOUBLE_EQ(r, EncodeDate(c.ey, c.em, c.ed)) << c.y << "-" << c.m << "-" << c.d << " " << c.months;
    }
    // The time of day is kept.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDateTime(2024, 1, 31, 6, 0, 0)), EncodeDateTime(2024, 2, 29, 6, 0, 0));
}

TEST(Dates, DaysBetweenCountsWholeDays) {
    // February 2024 has 29 days, and swapping the arguments does not change the sign.
    EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
    EXPECT_EQ(DaysBetween(EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 1)), 29);
    // From noon to 6:00 the next day is 18 hours, or 0.75 of a day, which counts as 0 although the
    // calendar date changes; the full 24 hours below count as 1.
    EXPECT_EQ(DaysBetween(EncodeDateTime(2024, 1, 2, 6, 0, 0), EncodeDateTime(2024, 1, 1, 12, 0, 0)), 0);
    EXPECT_EQ(DaysBetween(EncodeDateTime(2024, 1, 2, 12, 0, 0), EncodeDateTime(2024, 1, 1, 12, 0, 0)), 1);
    TDateTime t = EncodeDateTime(2025, 7, 9, 10, 11, 12);
    EXPECT_EQ(YearOf(t), 2025);
    EXPECT_EQ(MonthOf(t), 7);
    EXPECT_EQ(DayOf(t), 9);
    EXPECT_EQ(HourOf(t), 10);
    EXPECT_DOUBLE_EQ(StartOfTheMonth(t), EncodeDate(2025, 7, 1));
}

TEST(Clock, InjectedClockDrivesNowAndDateAndIsRestored) {
    const TDateTime before = Now();
    {
        kstest::FixedClock clock(2024, 2, 29, 13, 45, 0);
        EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(2024, 2, 29, 13, 45, 0));
        EXPECT_DOUBLE_EQ(Date(), EncodeDate(2024, 2, 29));
        EXPECT_EQ(FormatDateTime("hh:nn", Time()), "13:45");
        {
            kstest::FixedClock inner(2000, 1, 1);
            EXPECT_EQ(YearOf(Now()), 2000);
        }
        EXPECT_EQ(YearOf(Now()), 2024);  // the outer clock is back
        clock.AdvanceSeconds(30 * 60);
        TDateTime seen = 0;
        // join returns only after the thread has finished, so seen can be read below without a
        // race. 13:45 plus the 1800 seconds gives 14:15.
        std::thread([&] { seen = Now(); }).join();  // other threads see it too
        EXPECT_EQ(FormatDateTime("hh:nn", seen), "14:15");
    }
    // With no injected clock left the pointer is null, and Now falls back to the system time.
    EXPECT_EQ(CurrentClock(), nullptr);
    EXPECT_GE(Now(), before);
    EXPECT_LT(Now() - before, 1.0);  // the system clock again
}
