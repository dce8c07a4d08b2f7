/*
 * Fixes how numbers are read from text, rounded and written back, mostly through tables of input
 * and expected result. Several rounding rules live side by side: Round takes halves to the even
 * neighbour, while FormatFloat and Format take them away from zero, so one cannot stand in for
 * another. Strict parsing throws EConvertError where the Def variants return the caller's default.
 */
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rtl;

TEST(Integers, StrToIntRejectsJunkAndOverflow) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("-17"), -17);
    EXPECT_EQ(StrToInt("+8"), 8);
    EXPECT_EQ(StrToInt("  12"), 12);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("-2147483648"), INT32_MIN);
    // Leading blanks are accepted above, but a trailing one is junk here. 2147483648 is one more
    // than a 32-bit integer can hold, while its negative is still valid.
    for (const char* junk : {"", " ", "12a", "1.5", "12 ", "--1", "2147483648", "$", "abc"}) {
        EXPECT_THROW(StrToInt(junk), EConvertError) << junk;
        EXPECT_EQ(StrToIntDef(junk, -99), -99) << junk;
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToInt64Def("-9223372036854775808", 0), INT64_MIN);
}

TEST(Floats, StrToFloatDef) {
    EXPECT_DOUBLE_EQ(StrToFloatDef("1.5", 0), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatDef(" -2.25 ", 0), -2.25);
    EXPECT_DOUBLE_EQ(StrToFloatDef("1e3", 0), 1000);
    EXPECT_DOUBLE_EQ(StrToFloatDef(".5", 0), 0.5);
    // The decimal separator is a point, so "1,5" is refused. Names such as "nan", hex digits, an
    // exponent without digits and a value beyond the range of double also yield the default.
    for (const char* junk : {"", "abc", "1,5", "1.2.3", "nan", "inf", "0x10", "1e", "1e999"})
        EXPECT_DOUBLE_EQ(StrToFloatDef(junk, -1), -1) << junk;
    EXPECT_THROW(StrToFloat("12元"), EConvertError);
}

// The sum 0.1 + 0.2 is not exactly 0.3 in binary, yet the noise in its last digits must not be
// printed. Exponent form appears at 1E15 and at 1E-5, while 123456789012345 and 0.0001 stay plain.
TEST(Floats, FloatToStrShortestForm) {
    struct Case {
        double v;
        const char* expected;
    } cases[] = {{1.5, "1.5"},   {2, "2"},        {-0.25, "-0.25"},  {0.1 + 0.2, "0.3"}, {0, "0"},
                 {1e20, "1E20"}, {1e15, "1E15"},  {123456789012345.0, "123456789012345"},
                 {0.0001, "0.0001"}, {1e-5, "1E-5"}, {1.25e-7, "1.25E-7"}, {1234.5678, "1234.5678"}};
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v), c.expected) << c.v;
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, with the same pattern below
// zero.
TEST(Floats, RoundIsHalfToEven) {
    struct Case {
        double v;
        int64_t expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
                 {2.4999, 2}, {2.6, 3}, {-2.6, -3}, {1e12 + 0.5, 1000000000000}};
    for (const auto& c : cases) EXPECT_EQ(Round(c.v), c.expected) << c.v;
    EXPECT_EQ(Trunc(-2.7), -2);
    // The second argument is a power of ten, so -2 means hundredths.
    EXPECT_DOUBLE_EQ(RoundTo(1.235, -2), 1.24);
    // The double nearest to 1.005 lies slightly below it, so plain scaling and rounding could give
    // 1.00; the expected 1.01 follows the decimal value.
    EXPECT_DOUBLE_EQ(SimpleRoundTo(1.005, -2), 1.01);
}

TEST(Floats, FormatFloatTable) {
    struct Case {
        const char* fmt;
        double v;
        const char* expected;
    } cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 0.5, "0.50"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 999.995, "1,000.00"},  // carry runs through the grouping
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", 1234567, "1,234,567"},
        {"0", 1234.5, "1235"},  // halves away from zero, unlike Round
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00", 2.675, "2.68"},  // the value as written, not its binary neighbour
        {"0.00", 1.005, "1.01"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 1, "1"},
        {"#.##", 0.5, ".5"},
        {"000", 7, "007"},
        {"0.00%", 12.5, "12.50%"},
        {"\"¥\"#,##0.00", 1234.5, "¥1,234.50"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"#,##0.00;-#,##0.00;0", -1234.5, "-1,234.50"},
        {"#,##0.00;-#,##0.00;0", 0, "0"},
        {"#,##0.00;-#,##0.00;0", 1234.5, "1,234.50"},
        {"#,##0.00;(#,##0.00)", -5, "(5.00)"},
        {"0.00;-0.00;zero", 0.001, "zero"},  // rounds to zero: the zero section
        {"0.00", -0.001, "0.00"},            // never "-0.00"
        {"0", -0.4, "0"},
        {"", 1.5, "1.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.fmt, c.v), c.expected) << c.fmt << " " << c.v;
}

TEST(Format, DirectivesTheModuleUses) {
    EXPECT_EQ(Format("%s %d %.2f %.0f", {"a", 5, 2.345, 2.5}), "a 5 2.35 3");
    EXPECT_EQ(Format("%d%.2d", {2024, 3}), "202403");
    EXPECT_EQ(Format("%d年%.2d月", {2024, 11}), "2024年11月");
    EXPECT_EQ(Format("有%d户企业账号校验有误", {3}), "有3户企业账号校验有误");
    EXPECT_EQ(Format("%f|%n|%x|%.4x", {1.0, 1234.5, 255, 255}), "1.00|1,234.50|FF|00FF");
    // Width pads with blanks, on the right after a minus sign. Precision on %s counts characters,
    // not bytes: .2 keeps two whole Chinese characters.
    EXPECT_EQ(Format("[%5s][%-5s][%3d][%.2s]", {"ab", "ab", 7, "中文字"}), "[   ab][ab   ][  7][中文]");
    // An explicit index also moves the position for what follows: after %0:s the plain %s takes
    // argument 1, which is "b".
    EXPECT_EQ(Format("%1:s-%0:s-%s", {"a", "b"}), "b-a-b");
    EXPECT_EQ(Format("100%%", {}), "100%");
    EXPECT_EQ(Format("%d", {-2147483648LL}), "-2147483648");
    // A negative int is shown as its 32-bit pattern, hence eight digits.
    EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
    EXPECT_EQ(Format("%.3e", {12345.678}), "1.23E+004");  // precision counts all digits
}

TEST(Format, MismatchedOrMissingArgumentsThrow) {
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    // Arguments are not converted between kinds: an integer suits neither %s nor, in the next
    // line, %f.
    EXPECT_THROW(Format("%s", {5}), EConvertError);
    EXPECT_THROW(Format("%f", {5}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"one"}), EConvertError);
    EXPECT_THROW(Format("%q", {"x"}), EConvertError);
    EXPECT_THROW(Format("%", {}), EConvertError);
}
