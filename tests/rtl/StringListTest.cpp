#include "rtl/Classes.h"
#include "rtl/CodePage.h"
#include "rtl/SysUtils.h"
#include "support/AppFolder.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {
std::vector<std::string> Items(const TStringList& l) { return l.ToVector(); }
using V = std::vector<std::string>;
}  // namespace

TEST(StringList, AddInsertDeleteAndObjects) {
    TStringList l;
    int payload = 7;
    EXPECT_EQ(l.Add("b"), 0);
    EXPECT_EQ(l.AddObject("c", &payload), 1);
    l.Insert(0, "a");
    EXPECT_EQ(Items(l), (V{"a", "b", "c"}));
    EXPECT_EQ(l.Objects(2), &payload);
    EXPECT_EQ(l.Objects(0), nullptr);
    EXPECT_EQ(l.IndexOfObject(&payload), 2);
    l.Delete(1);
    EXPECT_EQ(Items(l), (V{"a", "c"}));
    EXPECT_EQ(l.Objects(1), &payload);  // the payload moves with its line
    EXPECT_THROW(l.Strings(2), EListError);
    EXPECT_THROW(l.Delete(-1), EListError);
    EXPECT_THROW(l.Insert(5, "x"), EListError);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, CaseInsensitiveByDefault) {
    TStringList l;
    l.Add("Alpha");
    l.Add("beta");
    EXPECT_EQ(l.IndexOf("ALPHA"), 0);
    EXPECT_EQ(l.IndexOf("Beta"), 1);
    EXPECT_EQ(l.IndexOf("gamma"), -1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("ALPHA"), -1);
}

TEST(StringList, NamesAndValues) {
    TStringList l;
    l.SetText("nsrsbh=91110000\r\nQymc=测试企业\nempty=\nnoseparator\nurl=a=b");
    EXPECT_EQ(l.Count(), 5);
    EXPECT_EQ(l.Values("NSRSBH"), "91110000");
    EXPECT_EQ(l.Values("qymc"), "测试企业");
    EXPECT_EQ(l.Values("url"), "a=b");  // split at the first "="
    EXPECT_EQ(l.Values("missing"), "");
    EXPECT_EQ(l.Names(1), "Qymc");
    EXPECT_EQ(l.Names(3), "");
    EXPECT_EQ(l.ValueFromIndex(3), "");  // a line without "=" has no value
    EXPECT_EQ(l.IndexOfName("EMPTY"), 2);
    EXPECT_EQ(l.IndexOfName("noseparator"), -1);
    l.SetValues("qymc", "新名称");
    EXPECT_EQ(l[1], "qymc=新名称");  // rewritten under the name given, in place
    l.SetValues("added", "1");
    EXPECT_EQ(l[5], "added=1");
    l.SetValues("nsrsbh", "");  // an empty value removes the line
    EXPECT_EQ(l.IndexOfName("nsrsbh"), -1);
    EXPECT_EQ(l.Count(), 5);
}

TEST(StringList, DelimitedTextRoundTrips) {
    struct Case {
        char delimiter;
        bool strict;
        const char* text;
        V items;
    } cases[] = {
        {',', false, "a,b,c", {"a", "b", "c"}},
        {',', false, "a b,c", {"a", "b", "c"}},  // blanks delimit too when not strict
        {',', true, "a b,c", {"a b", "c"}},
        {';', true, "x;;y;", {"x", "", "y", ""}},
        {',', false, "\"a b\",\"say \"\"hi\"\"\",c", {"a b", "say \"hi\"", "c"}},
        {'|', true, "税号|企业 名称", {"税号", "企业 名称"}},
        {',', false, "  a ,  b  ", {"a", "b"}},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.SetDelimiter(c.delimiter);
        l.SetStrictDelimiter(c.strict);
        l.SetDelimitedText(c.text);
        EXPECT_EQ(Items(l), c.items) << c.text;
        // Writing it out and reading it back gives the same items.
        TStringList back;
        back.SetDelimiter(c.delimiter);
        back.SetStrictDelimiter(c.strict);
        back.SetDelimitedText(l.DelimitedText());
        EXPECT_EQ(Items(back), c.items) << l.DelimitedText();
    }
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
    TStringList l;
    l.Add("plain");
    l.Add("with space");
    l.Add("with,comma");
    l.Add("with\"quote");
    l.Add("");
    EXPECT_EQ(l.CommaText(), "plain,\"with space\",\"with,comma\",\"with\"\"quote\",");
    TStringList single;
    single.Add("");
    EXPECT_EQ(single.CommaText(), "\"\"");
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(Items(back), Items(l));
    // A strict delimiter still quotes items that hold the delimiter or the quote.
    TStringList strict;
    strict.SetDelimiter(';');
    strict.SetStrictDelimiter(true);
    strict.Add("a b");
    strict.Add("c;d");
    EXPECT_EQ(strict.DelimitedText(), "a b;\"c;d\"");
}

TEST(StringList, SortedWithDuplicates) {
    TStringList l;
    l.Add("b");
    l.Add("C");
    l.Add("a");
    l.SetSorted(true);
    EXPECT_EQ(Items(l), (V{"a", "b", "C"}));
    EXPECT_EQ(l.Add("B"), 1);  // dupIgnore: the existing index, nothing added
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Add("ab"), 1);
    EXPECT_EQ(Items(l), (V{"a", "ab", "b", "C"}));
    EXPECT_THROW(l.Insert(0, "z"), EListError);
    l.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(l.Add("A"), EListError);
    l.SetDuplicates(TDuplicates::dupAccept);
    l.Add("A");
    EXPECT_EQ(l.Count(), 5);
    int index = -1;
    EXPECT_TRUE(l.Find("AB", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(l.Find("bb", index));
    EXPECT_EQ(index, 4);
}

TEST(StringList, TextSplitsAnyLineBreak) {
    TStringList l;
    l.SetText("a\r\nb\n\nc\rd\r\n");
    EXPECT_EQ(Items(l), (V{"a", "b", "", "c", "d"}));
    EXPECT_EQ(l.Text(), "a\r\nb\r\n\r\nc\r\nd\r\n");
}

TEST(StringList, FilesInUtf8OrGbk) {
    kstest::AppFolder app;
    TStringList l;
    l.Add("企业");
    l.Add("abc");
    const std::string gbkPath = app.Path() + "sub/gbk.txt";
    l.SaveToFile(gbkPath, TTextEncoding::Gbk);  // creates the folder
    EXPECT_EQ(app.ReadFile("sub/gbk.txt"), Utf8ToGbk("企业\r\nabc\r\n"));
    l.SaveToFile(app.Path() + "utf8.txt", TTextEncoding::Utf8Bom);
    EXPECT_EQ(app.ReadFile("utf8.txt"), "\xEF\xBB\xBF企业\r\nabc\r\n");
    for (const char* name : {"sub/gbk.txt", "utf8.txt"}) {
        TStringList r;
        r.LoadFromFile(app.Path() + name);  // Auto tells the encodings apart
        EXPECT_EQ(Items(r), Items(l)) << name;
    }
    TStringList r;
    r.LoadFromFile(gbkPath, TTextEncoding::Gbk);
    EXPECT_EQ(r[0], "企业");
    EXPECT_THROW(r.LoadFromFile(app.Path() + "missing.txt"), EFileError);
}
