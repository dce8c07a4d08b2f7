// The file-backed registry.

#include <sys/stat.h>

#include <utility>

#include <gtest/gtest.h>

#include "support/AppFolder.h"
#include "win/Registry.h"

using namespace win;

namespace {

struct RegistryFixture : ::testing::Test {
    void SetUp() override { SetRegistryFile(app.Path() + "reg/registry.reg"); }
    void TearDown() override { SetRegistryFile(""); }
    kstest::AppFolder app;
};

}  // namespace

TEST_F(RegistryFixture, ValuesPersistAndNamesIgnoreCase) {
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\WXNPLD_GS_SZ", true));
        reg.WriteString("InstalledPath", "D:\\Program Files\\税务\\");
        reg.WriteInteger("Count", -12);
        reg.WriteString("Line", "a \"quoted\"\nsecond\\line");
    }
    ASSERT_TRUE(app.Exists("reg/registry.reg"));

    TRegistry reg;  // a fresh object reads the file
    EXPECT_TRUE(reg.KeyExists("\\software\\corvane\\wxnpld_gs_sz"));
    EXPECT_TRUE(reg.KeyExists("SOFTWARE\\CORVANE"));
    EXPECT_FALSE(reg.KeyExists("Software\\Other"));
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\corvane\\wxnpld_gs_sz\\", false));
    EXPECT_EQ(reg.ReadString("installedpath"), "D:\\Program Files\\税务\\");
    EXPECT_EQ(reg.ReadInteger("COUNT"), -12);
    EXPECT_EQ(reg.ReadString("Count"), "-12");
    EXPECT_EQ(reg.ReadString("line"), "a \"quoted\"\nsecond\\line");
    EXPECT_EQ(reg.GetDataType("count"), TRegDataType::rdInteger);
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Count", "InstalledPath", "Line"}));

    // a value keeps the spelling it was created with
    reg.WriteString("INSTALLEDPATH", "E:\\");
    EXPECT_EQ(reg.GetValueNames()[1], "InstalledPath");
    EXPECT_EQ(reg.ReadString("InstalledPath"), "E:\\");

    EXPECT_TRUE(reg.DeleteValue("line"));
    EXPECT_FALSE(reg.ValueExists("Line"));
    EXPECT_FALSE(reg.DeleteValue("Line"));
}

TEST_F(RegistryFixture, RootsAreSeparateAndMissingValuesBehave) {
    TRegistry cu(HKEY_CURRENT_USER), lm(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(lm.OpenKey("Software\\Microsoft\\Internet Explorer", true));
    lm.WriteString("svcVersion", "11.0");
    EXPECT_FALSE(cu.KeyExists("Software\\Microsoft\\Internet Explorer"));
    EXPECT_FALSE(cu.OpenKey("Software\\Microsoft\\Internet Explorer", false));

    EXPECT_EQ(lm.ReadString("Version"), "");
    EXPECT_THROW(lm.ReadInteger("Version"), ERegistryException);
    lm.WriteString("junk", "12x");
    EXPECT_THROW(lm.ReadInteger("junk"), ERegistryException);
    lm.WriteString("digits", "7000");
    EXPECT_EQ(lm.ReadInteger("digits"), 7000);

    // relative keys open below the current one
    ASSERT_TRUE(lm.OpenKey("MAIN\\FeatureControl", true));
    EXPECT_EQ(lm.CurrentPath(), "Software\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl");
    lm.CloseKey();
    EXPECT_EQ(lm.GetKeyNames(), std::vector<std::string>{});
    ASSERT_TRUE(lm.OpenKey("software\\microsoft\\internet explorer", false));
    EXPECT_EQ(lm.GetKeyNames(), std::vector<std::string>{"MAIN"});

    TRegistry ro(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(ro.OpenKeyReadOnly("Software\\Microsoft\\Internet Explorer"));
    EXPECT_EQ(ro.ReadString("SVCVERSION"), "11.0");
    EXPECT_THROW(ro.WriteString("x", "y"), ERegistryException);
    TRegistry closed;
    EXPECT_THROW(closed.WriteInteger("x", 1), ERegistryException);

    EXPECT_TRUE(lm.DeleteKey("\\Software\\Microsoft"));
    EXPECT_FALSE(lm.KeyExists("\\Software\\Microsoft\\Internet Explorer\\MAIN"));
    EXPECT_THROW(TRegistry(0x80000003), ERegistryException);
}

TEST_F(RegistryFixture, AnUnreadableFileIsLeftAloneAndWritesFail) {
    const std::string junk = "this is not a registry\n[unclosed\n";
    app.WriteFile("reg/registry.reg", junk);
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("Software"));
    EXPECT_FALSE(reg.OpenKey("Software", false));
    try {
        reg.OpenKey("Software", true);
        ADD_FAILURE() << "writing into an unreadable registry must fail";
    } catch (const ERegistryException& e) {
        EXPECT_NE(e.Message().find("registry.reg"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(app.ReadFile("reg/registry.reg"), junk);
}

// The file is written only when a value or key really changes: setting a
// value to what it holds, opening an existing key or deleting nothing leaves
// the file as it is (the same file, not a rewritten copy).
TEST_F(RegistryFixture, UnchangedWritesLeaveTheFileAlone) {
    auto identity = [&] {
        struct stat st{};
        EXPECT_EQ(::stat((app.Path() + "reg/registry.reg").c_str(), &st), 0);
        return std::pair<ino_t, off_t>(st.st_ino, st.st_size);
    };
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\Kestra", true));
    reg.WriteString("Path", "D:\\a");
    reg.WriteInteger("Count", 3);
    const auto written = identity();
    reg.WriteString("Path", "D:\\a");
    reg.WriteInteger("Count", 3);
    EXPECT_TRUE(reg.OpenKey("\\Software\\Corvane\\Kestra", true));
    EXPECT_FALSE(reg.DeleteValue("Missing"));
    EXPECT_EQ(identity(), written);
    reg.WriteInteger("Count", 4);
    EXPECT_NE(identity().first, written.first);
}
