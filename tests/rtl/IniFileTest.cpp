#include "rtl/Classes.h"
#include "rtl/CodePage.h"
#include "rtl/IniFiles.h"
#include "support/AppFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

using namespace rtl;

class IniFile : public ::testing::Test {
protected:
    kstest::AppFolder app;
    std::string Path(const std::string& rel = "Configs/test.ini") const { return app.Path() + rel; }
};

TEST_F(IniFile, MissingKeysAndJunkIntegersGiveTheDefault) {
    app.WriteFile("Configs/test.ini", "[PortalNetWork]\r\nProxyPort=80x\r\nProxyMode= 2 \r\nHex=0x1F\r\n"
                                      "Empty=\r\nFlag=true\r\nQuoted=\"  padded \"\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadInteger("PortalNetWork", "ProxyPort", 8080), 8080);
    EXPECT_EQ(ini.ReadInteger("PortalNetWork", "ProxyMode", 0), 2);
    EXPECT_EQ(ini.ReadInteger("PortalNetWork", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("PortalNetWork", "Empty", 5), 5);
    EXPECT_EQ(ini.ReadInteger("PortalNetWork", "Missing", -1), -1);
    EXPECT_EQ(ini.ReadInteger("NoSection", "ProxyMode", 3), 3);
    EXPECT_EQ(ini.ReadString("PortalNetWork", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("PortalNetWork", "Empty", "dflt"), "");  // present but empty
    EXPECT_EQ(ini.ReadString("PortalNetWork", "Quoted", ""), "  padded ");
    EXPECT_TRUE(ini.ReadBool("PortalNetWork", "Flag", false));
    EXPECT_TRUE(ini.ReadBool("PortalNetWork", "Missing", true));
    EXPECT_FALSE(ini.ReadBool("PortalNetWork", "ProxyPort", false));  // junk: the default
}

TEST_F(IniFile, SectionsAndKeysIgnoreCase) {
    app.WriteFile("Configs/test.ini", "[Enable]\nenable=false\n[popup]\nMonthFrom=201709\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("ENABLE", "Enable", "true"), "false");
    EXPECT_EQ(ini.ReadString("Popup", "monthfrom", ""), "201709");
    EXPECT_TRUE(ini.SectionExists("POPUP"));
    EXPECT_TRUE(ini.ValueExists("popup", "MONTHFROM"));
    EXPECT_FALSE(ini.ValueExists("popup", "MonthTo"));
    ini.WriteString("POPUP", "MONTHFROM", "202001");  // updates the existing key
    TStringList keys;
    ini.ReadSection("popup", keys);
    EXPECT_EQ(keys.ToVector(), (std::vector<std::string>{"MonthFrom"}));
    EXPECT_EQ(ini.ReadString("popup", "MonthFrom", ""), "202001");
}

TEST_F(IniFile, FileOnDiskIsGbk) {
    TIniFile ini(Path("new/folder/settings.ini"));
    EXPECT_EQ(ini.ReadString("企业", "名称", "无"), "无");  // a missing file reads as empty
    ini.WriteString("企业", "名称", "测试有限公司");
    ini.WriteInteger("企业", "数量", 3);
    EXPECT_EQ(app.ReadFile("new/folder/settings.ini"),
              Utf8ToGbk("[企业]\r\n名称=测试有限公司\r\n数量=3\r\n"));
    TIniFile again(Path("new/folder/settings.ini"));
    EXPECT_EQ(again.ReadString("企业", "名称", ""), "测试有限公司");
    EXPECT_EQ(again.ReadInteger("企业", "数量", 0), 3);
}

TEST_F(IniFile, Utf8FilesAreReadAndKeptUtf8) {
    app.WriteFile("bom.ini", "\xEF\xBB\xBF[s]\r\nk=中文\r\n");
    app.WriteFile("plain.ini", "[s]\nk=中文\n");
    TIniFile bom(Path("bom.ini")), plain(Path("plain.ini"));
    EXPECT_EQ(bom.ReadString("s", "k", ""), "中文");
    EXPECT_EQ(plain.ReadString("s", "k", ""), "中文");
    bom.WriteString("s", "n", "值");
    plain.WriteString("s", "n", "值");
    EXPECT_EQ(app.ReadFile("bom.ini"), "\xEF\xBB\xBF[s]\r\nk=中文\r\nn=值\r\n");
    EXPECT_EQ(app.ReadFile("plain.ini"), "[s]\nk=中文\nn=值\n");  // its line breaks kept too
}

TEST_F(IniFile, WritesKeepOtherSectionsAndComments) {
    const std::string original =
        "; settings written by hand\r\n[A]\r\nx=1\r\n; keep me\r\ny=2\r\n\r\n[B]\r\nz=3\r\n";
    app.WriteFile("Configs/test.ini", Utf8ToGbk(original));
    TIniFile ini(Path());
    ini.WriteString("A", "x", "10");
    ini.WriteString("A", "new", "n");
    ini.WriteBool("C", "flag", true);
    EXPECT_EQ(GbkToUtf8(app.ReadFile("Configs/test.ini")),
              "; settings written by hand\r\n[A]\r\nx=10\r\n; keep me\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=3\r\n"
              "[C]\r\nflag=1\r\n");
    ini.DeleteKey("a", "Y");
    ini.EraseSection("b");
    EXPECT_EQ(GbkToUtf8(app.ReadFile("Configs/test.ini")),
              "; settings written by hand\r\n[A]\r\nx=10\r\n; keep me\r\nnew=n\r\n\r\n[C]\r\nflag=1\r\n");
    TStringList sections, values;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.ToVector(), (std::vector<std::string>{"A", "C"}));
    ini.ReadSectionValues("A", values);
    EXPECT_EQ(values.ToVector(), (std::vector<std::string>{"x=10", "new=n"}));
    EXPECT_EQ(values.Values("X"), "10");
}

// A write changes only the line it writes: bytes that are not GBK, mixed
// line breaks, a missing break at the end and the GBK of every other line
// stay exactly as they were.
TEST_F(IniFile, AWriteKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        std::string before;
        const char* section;
        const char* key;
        std::string value;
        std::string after;
    };
    const std::string gbkName = Utf8ToGbk("名称=测试");
    const std::string bad = "junk=\x81\xFF\x80";  // not GBK
    const Case cases[] = {
        {"bytes that are not GBK", "[s]\r\n" + bad + "\r\nk=1\r\n" + gbkName + "\r\n", "s", "k", "2",
         "[s]\r\n" + bad + "\r\nk=2\r\n" + gbkName + "\r\n"},
        {"mixed breaks, none at the end", "[s]\nk=1\r\n; note \x81\xFF\nlast=x", "s", "k", "22",
         "[s]\nk=22\r\n; note \x81\xFF\nlast=x"},
        {"a new key behind a last line without a break", "[s]\r\n" + bad, "s", "n", "值",
         "[s]\r\n" + bad + "\r\n" + Utf8ToGbk("n=值") + "\r\n"},
        {"the changed line itself the last", "[s]\r\n" + bad + "\r\nk=1", "s", "k", "3",
         "[s]\r\n" + bad + "\r\nk=3"},
    };
    for (const auto& c : cases) {
        app.WriteFile("keep.ini", c.before);
        TIniFile ini(Path("keep.ini"));
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(app.ReadFile("keep.ini"), c.after) << c.name;
    }
    // The value read from a line with bytes that are not GBK is not written
    // back through a lossy decode when another key of its section changes.
    app.WriteFile("keep.ini", "[s]\r\n" + bad + "\r\n");
    TIniFile ini(Path("keep.ini"));
    ini.WriteString("s", "other", "1");
    ini.WriteString("s", "other", "2");
    EXPECT_EQ(app.ReadFile("keep.ini"), "[s]\r\n" + bad + "\r\nother=2\r\n");
}

TEST_F(IniFile, SeesWhatAnotherWriterChanged) {
    TIniFile reader(Path()), writer(Path());
    EXPECT_EQ(reader.ReadString("s", "k", "none"), "none");
    writer.WriteString("s", "k", "v1");
    EXPECT_EQ(reader.ReadString("s", "k", "none"), "v1");
    writer.WriteString("s", "k", "v2-longer");
    EXPECT_EQ(reader.ReadString("s", "k", "none"), "v2-longer");
}

// A reader keeps what it read while the file keeps its time, size and inode.
// A change that keeps time and size is still seen: in place just after the
// read (within the file system's clock tick), or as a new file put in its place.
TEST_F(IniFile, SeesAChangeThatKeepsTimeAndSize) {
    struct Case {
        const char* Name;
        bool Replace;       // a new file renamed over it, or the bytes rewritten in place
        int SecondsBefore;  // age of the file's time when it is read
    };
    const Case cases[] = {
        {"rewritten in place right after the read", false, 0},
        {"replaced, an hour old", true, 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string file = app.WriteFile("Configs/test.ini", "[s]\r\nk=1\r\n");
        struct timespec times[2]{};
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= c.SecondsBefore;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        TIniFile reader(file);
        EXPECT_EQ(reader.ReadString("s", "k", ""), "1");
        EXPECT_EQ(reader.ReadString("s", "k", ""), "1");  // read again from what it holds
        const std::string changed = c.Replace ? app.WriteFile("Configs/test.ini.new", "[s]\r\nk=2\r\n")
                                              : app.WriteFile("Configs/test.ini", "[s]\r\nk=2\r\n");
        ASSERT_EQ(::utimensat(AT_FDCWD, changed.c_str(), times, 0), 0);
        if (c.Replace) ASSERT_EQ(std::rename(changed.c_str(), file.c_str()), 0);
        EXPECT_EQ(reader.ReadString("s", "k", ""), "2");
    }
}

TEST_F(IniFile, RefusesWhatTheFormatCannotHold) {
    app.WriteFile("Configs/test.ini", "[s]\r\nk=v\r\n");
    TIniFile ini(Path());
    // A line break in a value would plant another key in the file.
    EXPECT_THROW(ini.WriteString("s", "k", "x\r\nAdmin=1"), EIniFileException);
    EXPECT_THROW(ini.WriteString("s]", "k", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("s", "a=b", "v"), EIniFileException);
    EXPECT_THROW(ini.WriteString("s", "", "v"), EIniFileException);
    EXPECT_EQ(app.ReadFile("Configs/test.ini"), "[s]\r\nk=v\r\n");
}

TEST_F(IniFile, AnUpdateWritesTheFileOnceAtItsEnd) {
    app.WriteFile("Configs/test.ini", "; kept\r\n[a]\r\nx=1\r\n");
    TIniFile ini(Path());
    ini.BeginUpdate();
    ini.WriteString("a", "x", "2");
    ini.BeginUpdate();  // nested
    ini.WriteString("b", "y", "3");
    ini.EndUpdate();
    EXPECT_EQ(ini.ReadString("b", "y", ""), "3");                      // this object sees its writes
    EXPECT_EQ(app.ReadFile("Configs/test.ini"), "; kept\r\n[a]\r\nx=1\r\n");  // the file waits for the last end
    ini.EndUpdate();
    EXPECT_EQ(app.ReadFile("Configs/test.ini"), "; kept\r\n[a]\r\nx=2\r\n[b]\r\ny=3\r\n");
    EXPECT_EQ(TIniFile(Path()).ReadString("b", "y", ""), "3");
    ini.EndUpdate();  // unmatched: nothing happens
    {
        TIniFile dropped(Path());
        dropped.BeginUpdate();
        dropped.WriteString("a", "x", "9");
    }
    EXPECT_EQ(TIniFile(Path()).ReadString("a", "x", ""), "2");  // gone before its end: nothing written
}
