#include "rtl/SysUtils.h"
#include "rtl/TextIndex.h"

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

TEST(Text, ATextIndexFindsANeedleInsideOneFieldOfEachRecord) {
    TTextIndex index;
    index.AddFields({"91450103MA5K000010", "南宁市华盛商贸有限公司"});
    index.AddFields({"450103123456789", "ABC Trading 南宁分公司"});
    index.Add(std::string("柳州市华盛科技有限公司"));
    index.AddFields({"", ""});
    struct Row {
        std::string needle;
        std::vector<int> found;
    } rows[] = {
        {"华盛", {0, 2}},
        {"abc trading", {1}},
        {"TRADING 南宁", {1}},
        {"450103", {0, 1}},         // a tax number's part
        {"0010南宁", {}},            // the end of one field and the start of the next
        {"有限公司柳州", {}},          // the end of one record and the start of the next
        {"有限公司", {0, 2}},
        {std::string("a\0b", 3), {}},
        {"", {0, 1, 2, 3}},
        {"不存在", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(index.Find(r.needle), r.found) << r.needle;
    EXPECT_EQ(index.Count(), 4u);
    index.Clear();
    EXPECT_TRUE(index.Find("").empty());
}
