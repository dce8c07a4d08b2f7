// Parameter strings: the list-style routines (GetParamValue/SetParamValue/
// DeleteParam) and the layout-keeping pair (GetParamItem/SetParamItem) side by
// side, so that a change to one dialect never leaks into the other.

#include "frame/BaseDll.h"
#include "frame/ParamStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include <rtl/SysUtils.h>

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

// The routines as they were first written: split into copies, then search.
// The one-pass routines must give the same text for any input.
namespace reference {

std::string Decode(const std::string& t) {
    return frame::ReplaceText(frame::ReplaceText(t, "&eq%", "=", true), "&lim%", ";", true);
}
std::string Encode(const std::string& t) {
    return frame::ReplaceText(frame::ReplaceText(t, "=", "&eq%", true), ";", "&lim%", true);
}
std::string PairValue(const std::string& item, const std::string& name) {
    auto eq = item.find('=');
    if (eq == std::string::npos || !rtl::SameText(item.substr(0, eq), name)) return {};
    return item.substr(eq + 1);
}
std::string GetParamValue(std::string rest, const std::string& name) {
    for (;;) {
        auto sep = rest.find(';');
        if (sep == std::string::npos) return Decode(PairValue(rest, name));
        std::string v = PairValue(rest.substr(0, sep), name);
        if (!v.empty()) return Decode(v);
        rest.erase(0, sep + 1);
    }
}
// Non-empty pieces; index of the first pair of name or -1.
std::vector<std::string> Pieces(const std::string& s) {
    std::vector<std::string> out;
    frame::SplitText(s, out, ";");
    return out;
}
int FindPair(const std::vector<std::string>& pieces, const std::string& name) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto eq = pieces[i].find('=');
        if (eq != std::string::npos && rtl::SameText(pieces[i].substr(0, eq), name)) return int(i);
    }
    return -1;
}
std::string Rebuild(std::vector<std::string> pieces, int at, const std::string* replacement) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (int(i) == at && !replacement) continue;
        out += (int(i) == at ? *replacement : pieces[i]) + ";";
    }
    return out;
}
std::string SetParamValue(const std::string& p, const std::string& name, const std::string& value) {
    const std::string enc = Encode(value);
    if (p.empty()) return name + "=" + enc;
    auto pieces = Pieces(p);
    int i = FindPair(pieces, name);
    if (i < 0) return p + (p.back() == ';' ? "" : ";") + name + "=" + enc;
    const std::string item = pieces[size_t(i)].substr(0, pieces[size_t(i)].find('=')) + "=" + enc;
    return Rebuild(pieces, i, &item);
}
std::string DeleteParam(const std::string& p, const std::string& name) {
    auto pieces = Pieces(p);
    int i = FindPair(pieces, name);
    return i < 0 ? p : Rebuild(pieces, i, nullptr);
}
std::string GetParamItem(const std::string& params, const std::string& name) {
    const std::string s = ";" + rtl::Trim(params), k = ";" + Encode(name) + "=";
    auto p = rtl::UpperCase(s).find(rtl::UpperCase(k));
    if (p == std::string::npos) return {};
    auto e = s.find(';', p + 1);
    if (e == std::string::npos) e = s.size();
    return Decode(s.substr(p + k.size(), e - p - k.size()));
}

std::string SetParamItem(const std::string& params, const std::string& name, const std::string& value) {
    const std::string t = rtl::Trim(params), n = Encode(name);
    if (n.empty()) return t;
    const std::string v = Encode(value);
    if (t.empty()) return n + "=" + v;
    const std::string s = ";" + t;
    int p = frame::PosText(";" + n + "=", s, 1);
    if (p == 0) {
        const std::string k = ";" + n;
        for (int q = frame::PosText(k, s, 1); q != 0; q = frame::PosText(k, s, q + 1)) {
            size_t behind = size_t(q - 1) + k.size();
            if (behind == s.size() || s[behind] == ';') { p = q; break; }
        }
    }
    if (p == 0) return t + ";" + n + "=" + v;
    int e = frame::PosText(";", s, p + 1);
    if (e == 0) e = int(s.size()) + 1;
    std::string before = s.substr(0, size_t(p - 1));
    if (!before.empty() && before[0] == ';') before.erase(0, 1);
    std::string after = size_t(e) < s.size() ? s.substr(size_t(e)) : std::string();
    std::string out = n + "=" + v;
    if (!before.empty()) out = before + ";" + out;
    if (!after.empty()) out += ";" + after;
    return out;
}

}  // namespace reference

TEST(ParamStrings, OnePassRoutinesMatchSplitAndSearch) {
    const char* const atoms[] = {"a", "A", "b", "ab", "=", ";", ";;", "&eq%", "&lim%", "&", " ", "x", "1", "中"};
    const char* const names[] = {"a", "A", "b", "ab", "", "x"};
    std::mt19937 rng(8);
    for (int round = 0; round < 4000; ++round) {
        std::string params;
        for (int n = int(rng() % 12); n > 0; --n) params += atoms[rng() % std::size(atoms)];
        const std::string name = names[rng() % std::size(names)];
        const std::string value = atoms[rng() % std::size(atoms)];
        SCOPED_TRACE("params \"" + params + "\" name \"" + name + "\" value \"" + value + "\"");
        ASSERT_EQ(frame::GetParamValue(params, name), reference::GetParamValue(params, name));
        ASSERT_EQ(frame::SetParamValue(params, name, value), reference::SetParamValue(params, name, value));
        ASSERT_EQ(frame::DeleteParam(params, name), reference::DeleteParam(params, name));
        ASSERT_EQ(frame::DecodeParamText(params), reference::Decode(params));
        ASSERT_EQ(frame::EncodeParamText(params), reference::Encode(params));
        ASSERT_EQ(frame::GetParamItem(params, name), reference::GetParamItem(params, name));
        ASSERT_EQ(frame::SetParamItem(params, name, value), reference::SetParamItem(params, name, value));
    }
}

// A string of a million separators: every routine reads it once.
TEST(ParamStrings, HugeStringsOfSeparators) {
    std::string params(1 << 20, ';');
    params += "execMode=x&eq%y";
    EXPECT_EQ(frame::GetParamValue(params, "EXECMODE"), "x=y");
    EXPECT_EQ(frame::GetParamValue(params, "missing"), "");
    EXPECT_EQ(frame::GetParamItem(params, "execMode"), "x=y");
    const std::string set = frame::SetParamItem(params, "execMode", "z");
    EXPECT_EQ(set.size(), params.size() - 5);
    EXPECT_TRUE(set.ends_with(";execMode=z"));
    EXPECT_EQ(frame::SetParamValue(params, "execMode", "z"), "execMode=z;");
    std::string bare;
    for (int i = 0; i < 1 << 16; ++i) bare += "a;";
    EXPECT_EQ(frame::SetParamItem(bare, "b", "1"), bare + ";b=1");
}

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
