#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Text, CaseRulesTouchOnlyAsciiLetters) {
    EXPECT_TRUE(SameText("Configs", "CONFIGS"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    EXPECT_TRUE(SameText("中文A", "中文a"));
    EXPECT_EQ(UpperCase("abc中文xyz"), "ABC中文XYZ");
    EXPECT_EQ(LowerCase("ÀBC"), "Àbc");  // non-ASCII letters untouched
    EXPECT_EQ(CompareText("abc", "ABD"), 'C' - 'D');
    EXPECT_EQ(CompareText("ABC", "abc"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
}

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
    EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x \n"), "  x");
    EXPECT_EQ(Trim(" 中文 "), "中文");
    EXPECT_EQ(Trim("   "), "");
}

TEST(Text, StringReplaceFlags) {
    struct Case {
        const char* s;
        const char* from;
        const char* to;
        TReplaceFlags flags;
        const char* expected;
    } cases[] = {
        {"a-b-c", "-", "+", 0, "a+b-c"},
        {"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
        {"Ab ab AB", "ab", "x", rfReplaceAll, "Ab x AB"},
        {"Ab ab AB", "ab", "x", rfReplaceAll | rfIgnoreCase, "x x x"},
        {"Ab ab AB", "ab", "x", rfIgnoreCase, "x ab AB"},
        {"aaa", "aa", "a", rfReplaceAll, "aa"},  // no rescan of replaced text
        {"c:\\a\\b", "\\", "/", rfReplaceAll, "c:/a/b"},
        {"abc", "", "x", rfReplaceAll, "abc"},
        {"中文中", "中", "zh", rfReplaceAll, "zh文zh"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s;
}

TEST(Text, PosAndCopyAreOneBased) {
    EXPECT_EQ(Pos("b", "abcb"), 2);
    EXPECT_EQ(Pos("b", "abcb", 3), 4);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
    EXPECT_EQ(Copy("abcdef", 5, 99), "ef");
    EXPECT_EQ(Copy("abcdef", 7, 1), "");
    EXPECT_EQ(Copy("abcdef", 3), "cdef");
}

TEST(Text, QuotedStrings) {
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(DequotedStr("'it''s'"), "it's");
    EXPECT_EQ(DequotedStr("plain"), "plain");
}

TEST(Exception, CarriesItsMessage) {
    try {
        throw EConvertError("坏的数字");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "坏的数字");
        EXPECT_STREQ(e.what(), "坏的数字");
    }
}
