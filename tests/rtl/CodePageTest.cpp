#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {
// "中文" in GBK: D6 D0 CE C4.
const std::string kGbkChinese = "\xD6\xD0\xCE\xC4";
}  // namespace

TEST(CodePage, GbkRoundTripOfChineseText) {
    EXPECT_EQ(Utf8ToGbk("中文"), kGbkChinese);
    EXPECT_EQ(GbkToUtf8(kGbkChinese), "中文");
    const std::string mixed = "企业名称：ABC有限公司 123";
    EXPECT_EQ(GbkToUtf8(Utf8ToGbk(mixed)), mixed);
    EXPECT_EQ(Utf8ToGbk(mixed).size(), 25u);  // 9 two-byte characters + 7 ASCII
}

TEST(CodePage, InvalidInputBecomesQuestionMarksWithoutThrowing) {
    // A lone lead byte at the end, then a byte GBK never uses.
    EXPECT_EQ(GbkToUtf8("A\xD6"), "A?");
    EXPECT_EQ(GbkToUtf8("\xFF" "B"), "?B");
    // Broken UTF-8 and a character GBK cannot hold (an emoji).
    EXPECT_EQ(Utf8ToGbk("a\xE4z"), "a?z");
    EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");
}

TEST(CodePage, CutNeverSplitsACharacter) {
    const std::string gbk = Utf8ToGbk("A中文B");  // 41 D6D0 CEC4 42
    struct Case {
        std::size_t capacity;
        std::string expectedUtf8;
    } cases[] = {{0, ""}, {1, "A"}, {2, "A"}, {3, "A中"}, {4, "A中"}, {5, "A中文"}, {6, "A中文B"}, {99, "A中文B"}};
    for (const auto& c : cases) {
        std::string cut = CutGbkToBytes(gbk, c.capacity);
        EXPECT_LE(cut.size(), c.capacity) << c.capacity;
        EXPECT_EQ(GbkToUtf8(cut), c.expectedUtf8) << c.capacity;
        EXPECT_EQ(CutUtf8ToGbkBytes("A中文B", c.capacity), c.expectedUtf8) << c.capacity;
    }
    // Odd capacities over all-Chinese text always end on a whole character.
    const std::string all = Utf8ToGbk("税务代理申报");
    for (std::size_t cap = 1; cap < all.size(); cap += 2) EXPECT_EQ(CutGbkToBytes(all, cap).size(), cap - 1);
}

TEST(CodePage, Utf8Detection) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("中文"));
    EXPECT_FALSE(IsValidUtf8(kGbkChinese));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
    EXPECT_TRUE(HasUtf8Bom("\xEF\xBB\xBFx"));
    EXPECT_FALSE(HasUtf8Bom("\xEF\xBB"));
}

TEST(CodePage, CharacterAndByteLengths) {
    EXPECT_EQ(Length("中文ab"), 4);
    EXPECT_EQ(ByteLength("中文ab"), 6);
    EXPECT_EQ(CopyChars("中文ab", 2, 2), "文a");
    EXPECT_EQ(CopyChars("中文ab", 4, 9), "b");
    EXPECT_EQ(CopyChars("中文ab", 5, 1), "");
}
