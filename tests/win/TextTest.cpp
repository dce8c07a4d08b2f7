// Code pages and GUIDs.

#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "rtl/SysUtils.h"
#include "win/CodePage.h"
#include "win/Guid.h"

using namespace win;

TEST(CodePage, AnsiIsGbkAndRoundTrips) {
    const std::string text = "纳税人识别号 ABC-123";
    std::string gbk = Utf8ToMultiByte(CP_ACP, text);
    EXPECT_EQ(gbk.size(), 6u * 2 + 8);  // two bytes per Chinese character
    EXPECT_EQ(static_cast<unsigned char>(gbk[0]), 0xC4u);  // 纳 = C4 C9
    EXPECT_EQ(static_cast<unsigned char>(gbk[1]), 0xC9u);
    EXPECT_EQ(MultiByteToUtf8(CP_ACP, gbk), text);
    EXPECT_EQ(MultiByteToUtf8(936, gbk), text);
    EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(text)), text);
    EXPECT_EQ(MultiByteToUtf8(CP_UTF8, text), text);
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_THROW(MultiByteToUtf8(1252, "x"), rtl::Exception);
}

TEST(CodePage, CutNeverSplitsACharacter) {
    const std::string gbk = Utf8ToAnsi("a纳税b");  // 1 + 2 + 2 + 1 bytes
    struct Case { size_t cap; std::string want; } cases[] = {
        {0, ""}, {1, "a"}, {2, "a"}, {3, "a纳"}, {4, "a纳"}, {5, "a纳税"}, {6, "a纳税b"}, {60, "a纳税b"}};
    for (const auto& c : cases)
        EXPECT_EQ(AnsiToUtf8(CutToByteCapacity(CP_ACP, gbk, c.cap)), c.want) << "capacity " << c.cap;
    EXPECT_EQ(CutToByteCapacity(CP_UTF8, "a纳", 3), "a");  // 纳 is 3 bytes in UTF-8
}

TEST(Guid, NewGuidsAreVersion4TextInUpperCaseAndDistinct) {
    const std::regex braced("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
    const std::regex bare("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string t = NewGUIDText();
        EXPECT_TRUE(std::regex_match(t, braced)) << t;
        seen.insert(t);
        rtl::TGUID back;
        ASSERT_TRUE(rtl::StringToGUID(t, back));
        EXPECT_EQ(rtl::GUIDToString(back), t);
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_TRUE(std::regex_match(NewGUIDText(false), bare));
    rtl::TGUID g;
    EXPECT_EQ(CreateGUID(g), rtl::S_OK);
    EXPECT_FALSE(g.IsEmpty());
}
