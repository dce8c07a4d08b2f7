#include "frame/AmountText.h"

#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <regex>

namespace {

struct Case {
    const char* in;
    const char* out;
};

class Capital : public testing::TestWithParam<Case> {};

TEST_P(Capital, Table) {
    const std::string r = frame::CapitalAmount(GetParam().in);
    EXPECT_EQ(r, GetParam().out) << GetParam().in;
    EXPECT_EQ(r.find("零零"), std::string::npos) << r;
}

INSTANTIATE_TEST_SUITE_P(Amounts, Capital, testing::Values(
    Case{"0", "零元整"},
    Case{"0.00", "零元整"},
    Case{"10.5", "壹拾元伍角整"},
    Case{"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
    Case{"0.5", "伍角整"},
    Case{"0.05", "伍分"},
    Case{"10.05", "壹拾元零伍分"},
    Case{"1000000", "壹佰万元整"},
    Case{"100010000", "壹亿零壹万元整"},
    Case{"-25", "负贰拾伍元整"},
    // long runs of zeros collapse to one
    Case{"100000001", "壹亿零壹元整"},
    Case{"100000000", "壹亿元整"},
    Case{"10000000000", "壹佰亿元整"},
    Case{"100000000.01", "壹亿元零壹分"},
    Case{"1000000000000", "壹万亿元整"},
    // decimal rounding, halves away from zero (binary floating point gives 1.00 here)
    Case{"1.005", "壹元零壹分"},
    Case{"0.994", "玖角玖分"},
    Case{"0.995", "壹元整"},
    Case{"-0.001", "零元整"},
    Case{" 12 ", "壹拾贰元整"}));

TEST(CapitalAmount, EmptyAndBadInput) {
    EXPECT_EQ(frame::CapitalAmount(""), "");
    EXPECT_THROW(frame::CapitalAmount("12a"), rtl::EConvertError);
    EXPECT_THROW(frame::CapitalAmount("1,000"), rtl::EConvertError);
    EXPECT_THROW(frame::CapitalAmount("."), rtl::EConvertError);
    EXPECT_THROW(frame::CapitalAmount("1e"), rtl::EConvertError);
    EXPECT_THROW(frame::CapitalAmount("e5"), rtl::EConvertError);
    EXPECT_THROW(frame::CapitalAmount("1e5000"), rtl::EConvertError);
    EXPECT_EQ(frame::CapitalAmount("1.05e2"), "壹佰零伍元整");
    // thirteen integer digits fit the unit table, fourteen do not
    EXPECT_NO_THROW(frame::CapitalAmount("9999999999999"));
    EXPECT_THROW(frame::CapitalAmount("10000000000000"), rtl::EConvertError);
}

class Money : public testing::TestWithParam<Case> {};

TEST_P(Money, Table) { EXPECT_EQ(frame::MoneyText(GetParam().in), GetParam().out) << GetParam().in; }

INSTANTIATE_TEST_SUITE_P(Amounts, Money, testing::Values(
    Case{"1234.5", "1,234.50"},
    Case{"0.001", "0.001"},
    Case{"0", "0"},
    Case{"", ""},
    Case{"1234567.891", "1,234,567.89"},
    Case{"-1234.5", "-1,234.50"},
    Case{"999.995", "1,000.00"},
    Case{"12", "12.00"},
    // numbers written with an exponent
    Case{"1e-8", "1e-8"},
    Case{"1.5E+3", "1,500.00"},
    Case{"1.2345e21", "1,234,500,000,000,000,000,000.00"},
    Case{"-2.5e-1", "-0.25"}));

TEST(TextRoutines, RemoveLineBreaksAndGuid) {
    EXPECT_EQ(frame::RemoveLineBreaks("a\r\nb\nc\r"), "abc");
    const std::string g = frame::NewGUIDText();
    EXPECT_TRUE(std::regex_match(g, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"))) << g;
    EXPECT_NE(g, frame::NewGUIDText());
}

}  // namespace
