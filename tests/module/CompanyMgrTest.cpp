// The company-manager loader against the demo library of our own and a
// misbehaving one.

#include <gtest/gtest.h>

#include <filesystem>

#include <modulelib/HostState.h>
#include <support/AppFolder.h>
#include <support/TestHost.h>
#include <win/Library.h>

#include "LocalDataFixture.h"
#include "frame/f_CompanyMgr.h"

namespace {

namespace fs = std::filesystem;

class CompanyMgr : public testing::Test {
protected:
    void SetUp() override { modules = host.AppPath() + "Modules/"; }
    void TearDown() override { frame::FreeCompanyMgr(); }
    std::string Put(const char* built, const char* dllName) {
        const std::string to = modules + win::LibraryFileName(dllName);
        kstest::LinkBuilt(kstest::LibDir() + "/" + built, to);
        return to;
    }
    std::string DebugLog() {
        std::string all;
        for (const auto& l : modulelib::host::LogLines()) all += l.Text + "\n";
        return all;
    }
    kstest::TestHost host;
    std::string modules;
};

TEST_F(CompanyMgr, PrefersQNModulesAndFallsBackToCompanyHub) {
    EXPECT_EQ(frame::TCompanyMgr::LibraryPath(), modules + "libCompanyHub.so");
    Put("libQNModules.so", "CompanyHub.dll");
    EXPECT_EQ(frame::TCompanyMgr::LibraryPath(), modules + "libCompanyHub.so");
    Put("libQNModules.so", "QNModules.dll");
    EXPECT_EQ(frame::TCompanyMgr::LibraryPath(), modules + "libQNModules.so");
}

TEST_F(CompanyMgr, DemoLibraryAnswersThroughTheResolvedNames) {
    Put("libQNModules.so", "QNModules.dll");
    frame::TCompanyMgr& m = frame::GetCompanyMgr();
    ASSERT_TRUE(m.IsLoaded());
    for (int i = 0; i < frame::TCompanyMgr::kEntryCount; ++i)
        EXPECT_NE(m.Entry(frame::TCompanyMgr::kEntryNames[i]), nullptr) << frame::TCompanyMgr::kEntryNames[i];
    auto service = m.GetCompanyMgrService();
    ASSERT_TRUE(service);
    EXPECT_STREQ(service->ServiceName(), "CompanyMgrService");
    EXPECT_EQ(m.GetCompanyMgrService().get(), service.get());  // cached

    std::string a = "in", b;
    EXPECT_EQ(m.GetCompanySWGGDMFromAuth("91450304F306229187", a, b), 0);
    EXPECT_EQ(a, "14503040000");
    EXPECT_EQ(b, "XZQHDM=450304;SWJGDM=14503040000");
    std::string old;
    EXPECT_EQ(m.GetHZOldNsrsbh("91450304F306229187", old), 1);
    EXPECT_EQ(old, "450304198765432");
    host.SetCompanyValue("ZONECODE", "450103");
    EXPECT_EQ(m.GetCurrentZoneCode(), "450103");
}

TEST_F(CompanyMgr, CopiesBackNoMoreThanTheBuffersHold) {
    frame::TCompanyMgr m(Put("libbadcompanymgr.so", "QNModules.dll"));
    std::string a, b;
    EXPECT_EQ(m.GetCompanySWGGDMFromAuth("X", a, b), 7);
    EXPECT_EQ(a, std::string(255, 'A'));
    EXPECT_EQ(b, std::string(2550, 'B'));
}

TEST_F(CompanyMgr, EachWayOfGettingNoServiceIsLogged) {
    const struct {
        const char* built;  // "" : a file that is no library
        const char* text;
    } cases[] = {
        {"", "出现异常，请检查，LastErr:"},
        {"libcryptkit.so", "未找到相关的导出方法[NewCompanyMgrService]"},
        {"libbadcompanymgr.so", "导出方法[NewCompanyMgrService]，返回值为 Nil,请检查。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = *c.built ? Put(c.built, "QNModules.dll")
                                          : host.App().WriteFile("Modules/libQNModules.so", "not a library");
        frame::TCompanyMgr m(path);
        EXPECT_FALSE(m.GetCompanyMgrService());
        EXPECT_NE(DebugLog().find(c.text), std::string::npos) << DebugLog();
        EXPECT_NE(DebugLog().find(path), std::string::npos);
        // unresolved entry points are not called and leave the texts alone
        if (!*c.built || std::string(c.built) == "libcryptkit.so") {
            std::string a = "keep", b = "keep too", old = "old";
            EXPECT_EQ(m.GetCompanySWGGDMFromAuth("X", a, b), 0);
            EXPECT_EQ(m.GetHZOldNsrsbh("X", old), 0);
            EXPECT_EQ(a + b + old, "keepkeep tooold");
        }
        fs::remove(path);
    }
}

}  // namespace
