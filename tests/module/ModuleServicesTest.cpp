// The module's own service table and its three exports.

#include "frame/DebugLog.h"
#include "frame/ModuleServices.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <modulelib/HostState.h>
#include <support/AppFolder.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

TEST(ModuleServices, EmptyTableAnswersNotRegistered) {
    std::string error;
    EXPECT_EQ(frame::GetServiceClass("Foo.svr", error), nullptr);
    EXPECT_EQ(error, "Foo.svr服务不存在或尚未注册！");
}

// Logs go to the application folder of the test, never next to the program.
class ModuleServicesLog : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
    }
    void TearDown() override { modulelib::host::Reset(); }
    std::string Log() const {
        std::ifstream in(frame::NativeTraceFile());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    kstest::AppFolder app;
};

TEST_F(ModuleServicesLog, InitInOrderFinalInReverseAndFailuresDoNotStopTheLoop) {
    std::string trail;
    auto& init = frame::ServicesInitList();
    auto& fin = frame::ServicesFinalList();
    init = {[&] { trail += "i0"; }, [&] { throw std::runtime_error("boom"); }, [&] { trail += "i2"; }};
    fin = {[&] { trail += "f0"; }, [&] { throw std::runtime_error("boom"); }, [&] { trail += "f2"; }};
    frame::ServicesInit();
    frame::ServicesFinal();
    EXPECT_EQ(trail, "i0i2f2f0");
    const std::string log = Log();
    EXPECT_NE(log.find("boom[ServicesInit_50F165E61988]ServicesInitList[1]"), std::string::npos) << log;
    EXPECT_NE(log.find("boom[ServicesFinal_50F165E61988]ServicesFinalList[1]"), std::string::npos) << log;
    init.clear();
    fin.clear();
}

TEST(ModuleServices, CopyToBufferCutsOnACharacterBoundary) {
    char buf[8];
    EXPECT_FALSE(frame::CopyToBuffer("ab服务", buf, sizeof buf));  // 2 + 6 bytes do not fit 7
    EXPECT_STREQ(buf, "ab服");
    EXPECT_TRUE(frame::CopyToBuffer("abc", buf, sizeof buf));
    EXPECT_STREQ(buf, "abc");
}

TEST_F(ModuleServicesLog, ExportsOfTheModuleLibrary) {
    const std::string path = kstest::LibDir() + "/libksMainView.so";
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    using GetClass = const void* (*)(const char*, char*, size_t);
    auto get = reinterpret_cast<GetClass>(dlsym(h, "GetServiceClass_50F165E61988"));
    ASSERT_NE(get, nullptr);
    EXPECT_NE(dlsym(h, "ServicesInit_50F165E61988"), nullptr);
    EXPECT_NE(dlsym(h, "ServicesFinal_50F165E61988"), nullptr);
    // the module's own code stays inside the library
    EXPECT_EQ(dlsym(h, "_ZN5frame14LoadServiceLibERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"), nullptr);
    char error[256] = "x";
    EXPECT_EQ(get("Bar.svr", error, sizeof error), nullptr);
    EXPECT_STREQ(error, "Bar.svr服务不存在或尚未注册！");
    dlclose(h);
}

}  // namespace
