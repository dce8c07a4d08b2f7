// ShellExecute "open": what goes to the opener and what is refused.

#include <gtest/gtest.h>

#include "support/AppFolder.h"
#include "win/Shell.h"

using namespace win;

namespace {

struct ShellFixture : ::testing::Test {
    void SetUp() override {
        old = SetShellLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return launcherWorks;
        });
    }
    void TearDown() override { SetShellLauncher(old); }
    ShellLauncher old;
    std::vector<std::vector<std::string>> launched;
    bool launcherWorks = true;
};

}  // namespace

TEST_F(ShellFixture, WebAddressesGoToTheOpener) {
    for (std::string url : {"http://example.test/a?b=1&c=2", "https://example.test/", "HTTPS://Example.Test/x"}) {
        launched.clear();
        EXPECT_GT(ShellExecute(nullptr, "open", url), 32) << url;
        ASSERT_EQ(launched.size(), 1u) << url;
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
    }
    EXPECT_GT(ShellExecute(nullptr, "", "https://example.test/"), 32);
}

TEST_F(ShellFixture, ExistingFilesGoToTheOpenerAsAbsolutePaths) {
    kstest::AppFolder app;
    std::string file = app.WriteFile("Reports/out.xlsx", "x");
    EXPECT_GT(ShellExecute(nullptr, "open", app.Path() + "Reports\\out.xlsx"), 32);
    EXPECT_GT(ShellExecute(nullptr, "open", "out.xlsx", "", app.Path() + "Reports"), 32);
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", file}));
    EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", file}));
}

TEST_F(ShellFixture, EverythingElseIsRefusedAndNotRun) {
    kstest::AppFolder app;
    std::string exe = app.WriteFile("tool.exe", "x");
    struct Case { std::string op, file, params; intptr_t code; } cases[] = {
        {"open", "file:///etc/passwd", "", SE_ERR_FNF},
        {"open", "javascript:alert(1)", "", SE_ERR_FNF},
        {"open", "cmd.exe /c del *", "", SE_ERR_FNF},
        {"open", "ftp://example.test/x", "", SE_ERR_FNF},
        {"open", "http://", "", SE_ERR_FNF},
        {"open", "http://example.test/a b", "", SE_ERR_FNF},
        {"open", "https://example.test/\n--x", "", SE_ERR_FNF},
        {"open", app.Path() + "missing.txt", "", SE_ERR_FNF},
        {"open", exe, "tirvo", SE_ERR_ACCESSDENIED},
        {"runas", exe, "", SE_ERR_NOASSOC},
        {"open", "", "", SE_ERR_FNF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShellExecute(nullptr, c.op, c.file, c.params), c.code) << c.op << " " << c.file;
        EXPECT_FALSE(GetLastErrorText().empty());
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(ShellFixture, AFailedOpenerIsReported) {
    launcherWorks = false;
    EXPECT_LE(ShellExecute(nullptr, "open", "https://example.test/"), 32);
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
}
