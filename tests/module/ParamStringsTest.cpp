// Parameter strings: the list-style routines (GetParamValue/SetParamValue/
// DeleteParam) and the layout-keeping pair (GetParamItem/SetParamItem) side by
// side, so that a change to one dialect never leaks into the other.

#include "frame/BaseDll.h"
#include "frame/ParamStrings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct ReadCase {
    const char* params;
    const char* name;
    const char* byParamValue;  // GetParamValue
    const char* byParamItem;   // GetParamItem
};

class ParamRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ParamRead, BothDialects) {
    const auto& c = GetParam();
    EXPECT_EQ(frame::GetParamValue(c.params, c.name), c.byParamValue) << c.params << " / " << c.name;
    EXPECT_EQ(frame::GetParamItem(c.params, c.name), c.byParamItem) << c.params << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ParamRead, testing::Values(
    ReadCase{"a=1;B=x&eq%y&lim%z", "b", "x=y;z", "x=y;z"},
    // an empty first match: passed over by one, taken by the other
    ReadCase{"a=;a=5", "a", "5", ""},
    ReadCase{"a=1;b=2", "c", "", ""},
    ReadCase{"a=1;b=2;", "b", "2", "2"},
    // blanks around the whole text: only the item pair trims them
    ReadCase{" a=1 ", "a", "", "1"},
    // a name holding "=" is looked up escaped by the item pair
    ReadCase{"x&eq%y=1", "x=y", "", "1"},
    // names match whole
    ReadCase{"ab=1;a=2", "a", "2", "2"},
    ReadCase{"ab=1", "a", "", ""},
    ReadCase{"", "a", "", ""}));

struct WriteCase {
    const char* params;
    const char* name;
    const char* value;
    const char* bySetParamValue;
    const char* bySetParamItem;
};

class ParamWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ParamWrite, BothDialects) {
    const auto& c = GetParam();
    EXPECT_EQ(frame::SetParamValue(c.params, c.name, c.value), c.bySetParamValue) << c.params;
    EXPECT_EQ(frame::SetParamItem(c.params, c.name, c.value), c.bySetParamItem) << c.params;
}

INSTANTIATE_TEST_SUITE_P(Table, ParamWrite, testing::Values(
    WriteCase{"", "k", "v=1", "k=v&eq%1", "k=v&eq%1"},
    WriteCase{"a=1", "k", "2", "a=1;k=2", "a=1;k=2"},
    // a trailing separator: kept as an empty item by the item pair
    WriteCase{"a=1;", "k", "2", "a=1;k=2", "a=1;;k=2"},
    // replacing: the list dialect rebuilds with the stored name, the item pair
    // writes the passed name and keeps the layout
    WriteCase{"A=1;b=2", "a", "3", "A=3;b=2;", "a=3;b=2"},
    WriteCase{"a=1;b=2;", "b", "3", "a=1;b=3;", "a=1;b=3"},
    WriteCase{"a;b=2", "a", "1", "a;b=2;a=1", "a=1;b=2"},
    WriteCase{"ab=1", "a", "2", "ab=1;a=2", "ab=1;a=2"},
    WriteCase{"a=1;;b=2", "b", "x;y", "a=1;b=x&lim%y;", "a=1;;b=x&lim%y"}));

TEST(ParamItem, EmptyNameReturnsTrimmedText) {
    EXPECT_EQ(frame::SetParamItem("  a=1;b=2 ", "", "x"), "a=1;b=2");
}

TEST(ParamValue, DeleteParam) {
    EXPECT_EQ(frame::DeleteParam("a=1;b=2", "A"), "b=2;");
    EXPECT_EQ(frame::DeleteParam("a=1", "c"), "a=1");
    EXPECT_EQ(frame::DeleteParam("", "a"), "");
    // an item without "=" survives a rebuild
    EXPECT_EQ(frame::DeleteParam("x;a=1;b=2", "b"), "x;a=1;");
}

TEST(ParamValue, EscapesRoundTripExceptLiteralMarkers) {
    for (std::string v : {"a=b;c", "中文=值;", "", "&", "%"})
        EXPECT_EQ(frame::GetParamValue(frame::SetParamValue("", "k", v), "k"), v) << v;
    // a literal escape marker in a value cannot be told from an escaped separator
    EXPECT_EQ(frame::GetParamValue(frame::SetParamValue("", "k", "x&eq%y"), "k"), "x=y");
}

TEST(ParamValue, ReplaceTextCase) {
    EXPECT_EQ(frame::ReplaceText("aAa", "a", "b", true), "bAb");
    EXPECT_EQ(frame::ReplaceText("aAa", "a", "b", false), "bbb");
    EXPECT_EQ(frame::ReplaceText("xyz", "", "b", false), "xyz");
}

TEST(ParamValue, SplitTextDropsEmptyPieces) {
    std::vector<std::string> list{"keep"};
    frame::SplitText(";a;;b;", list, ";");
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "a", "b"}));
}

TEST(ParamItem, PosTextFoldsOnlyAsciiLetters) {
    EXPECT_EQ(frame::PosText("b", "aBcb", 1), 2);
    EXPECT_EQ(frame::PosText("b", "aBcb", 3), 4);
    EXPECT_EQ(frame::PosText("x", "aBcb", 1), 0);
    EXPECT_EQ(frame::PosText("é", "É", 1), 0);
}

TEST(LocalMem, ZeroFilledBlocks) {
    bool ok = false;
    EXPECT_EQ(frame::LocalGetMem(0, ok), nullptr);
    EXPECT_TRUE(ok);
    auto* p = static_cast<unsigned char*>(frame::LocalGetMem(64, ok));
    ASSERT_TRUE(ok);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
    frame::LocalFreeMem(p);
    frame::LocalFreeMem(nullptr);
    // a size that cannot be had (not even with the block's header) fails
    EXPECT_EQ(frame::LocalGetMem(SIZE_MAX - 4, ok), nullptr);
    EXPECT_FALSE(ok);
}

}  // namespace
