#include "frame/BaseDll.h"

#include <modulelib/HostState.h>
#include <support/AppFolder.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class Probe : public frame::TBaseDll {
public:
    explicit Probe(const std::string& path) : frame::TBaseDll(path, DeferLoad{}) { LoadDll(); }
    void ResolveEntryPoints(void* module) override {
        ++calls;
        entry = module ? EntryPoint("FreeServiceFactory") : nullptr;
    }
    int calls = 0;
    void* entry = nullptr;
};

class BaseDll : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
    }
    void TearDown() override { modulelib::host::Reset(); }
    kstest::AppFolder app;
};

TEST_F(BaseDll, LoadIsNotRepeatedOnceLoaded) {
    const std::string built = kstest::LibDir() + "/libServiceLib.so";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "libServiceLib.so not built";
    const std::string inside = app.Path() + "libServiceLib.so";
    std::filesystem::copy_file(built, inside);
    Probe p(inside);
    ASSERT_TRUE(p.IsLoaded());
    p.LoadDll();
    EXPECT_EQ(p.calls, 1);
    frame::TBaseDll plain(inside);  // the base alone loads at creation
    EXPECT_TRUE(plain.IsLoaded());
}

TEST_F(BaseDll, MissingFileIsNotLoaded) {
    Probe p(app.Path() + "none.so");
    EXPECT_FALSE(p.IsLoaded());
    EXPECT_EQ(p.calls, 0);
    EXPECT_EQ(p.entry, nullptr);
    p.UnloadDll();
    EXPECT_FALSE(p.IsLoaded());
}

TEST_F(BaseDll, ExistingFileThatIsNoLibraryResolvesWithNull) {
    const std::string f = app.WriteFile("bad.so", "not a library");
    Probe p(f);
    EXPECT_FALSE(p.IsLoaded());
    EXPECT_EQ(p.calls, 1);
}

TEST_F(BaseDll, LoadsOnlyInsideTheApplicationFolder) {
    const std::string built = kstest::LibDir() + "/libServiceLib.so";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "libServiceLib.so not built";
    // outside the application folder: refused even though the file exists
    Probe outside(built);
    EXPECT_FALSE(outside.IsLoaded());

    const std::string inside = app.Path() + "libServiceLib.so";
    std::filesystem::copy_file(built, inside);
    Probe p(inside);
    EXPECT_TRUE(p.IsLoaded());
    EXPECT_EQ(p.calls, 1);
    EXPECT_NE(p.entry, nullptr);
    p.UnloadDll();
    EXPECT_FALSE(p.IsLoaded());
}

}  // namespace
