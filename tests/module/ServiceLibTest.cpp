// The module's service client: finding the factory published by another
// module, loading the service library once per process, and the accessors.

#include "FakeServiceFactory.h"
#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"

#include <modulelib/HostState.h>
#include <rtl/SysUtils.h>
#include <support/AppFolder.h>
#include <win/Windows.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

kstest::FakeServiceFactory* gFake = nullptr;
servicelib::IServiceFactory* FakeFactoryProc() { return gFake; }
int gFreeCalls = 0;
void FakeFreeProc() { ++gFreeCalls; }
frame::TServiceFactoryPair gFakePair{&FakeFactoryProc, &FakeFreeProc};

// The second module's entry points.
struct SecondModule {
    void* handle = nullptr;
    bool (*Load)(const char*) = nullptr;
    void* (*Factory)() = nullptr;
    bool (*LoadedByUs)() = nullptr;
    void (*Unload)() = nullptr;

    bool Open() {
        const std::string path = kstest::LibDir() + "/libmodule_frame_secondmodule.so";
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        Load = reinterpret_cast<bool (*)(const char*)>(dlsym(handle, "SecondModuleLoad"));
        Factory = reinterpret_cast<void* (*)()>(dlsym(handle, "SecondModuleFactory"));
        LoadedByUs = reinterpret_cast<bool (*)()>(dlsym(handle, "SecondModuleLoadedByUs"));
        Unload = reinterpret_cast<void (*)()>(dlsym(handle, "SecondModuleUnload"));
        return Load && Factory && LoadedByUs && Unload;
    }
    ~SecondModule() {
        if (handle) dlclose(handle);
    }
};

class ServiceLib : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
        gFake = new kstest::FakeServiceFactory;
        gFake->AddRef();
        gFreeCalls = 0;
    }
    void TearDown() override {
        frame::UnloadServiceLib();
        win::UnregisterClass(frame::kServiceLibClassName);
        gFake->Release();
        gFake = nullptr;
        modulelib::host::Reset();
    }
    // Another module of the process publishes the factory.
    void PublishFake() {
        win::WNDCLASS wc;
        wc.style = win::CS_GLOBALCLASS;
        wc.payload = &gFakePair;
        wc.lpszClassName = frame::kServiceLibClassName;
        ASSERT_NE(win::RegisterClass(wc), 0);
    }
    kstest::AppFolder app;
};

TEST_F(ServiceLib, PublishedFactoryIsTakenWithoutLoading) {
    PublishFake();
    EXPECT_TRUE(frame::LoadServiceLib(app.Path() + "no-such-library.so"));
    EXPECT_FALSE(frame::ServiceLibLoadedByUs());
    EXPECT_EQ(frame::GetServiceFactory(), gFake);
    // unloading a module that did not load the library leaves the publication alone
    frame::UnloadServiceLib();
    win::WNDCLASS wc;
    EXPECT_TRUE(win::GetClassInfo(frame::kServiceLibClassName, wc));
    EXPECT_EQ(gFreeCalls, 0);
}

TEST_F(ServiceLib, WithoutPublicationAMissingOrOutsideFileFails) {
    EXPECT_FALSE(frame::LoadServiceLib(app.Path() + "no-such-library.so"));
    EXPECT_FALSE(frame::LoadServiceLib(""));
    const std::string built = kstest::LibDir() + "/libServiceLib.so";
    if (fs::exists(built)) {
        EXPECT_FALSE(frame::LoadServiceLib(built));  // outside the application folder
    }
    EXPECT_EQ(frame::GetServiceFactory(), nullptr);
}

TEST_F(ServiceLib, AccessorCreatesRegistersAndCaches) {
    PublishFake();
    ASSERT_TRUE(frame::LoadServiceLib(""));
    auto a = frame::KestraSysConfig();
    ASSERT_TRUE(a);
    auto b = frame::KestraSysConfig();
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(gFake->creates, 1);
    EXPECT_EQ(gFake->registrations, 1);
    EXPECT_EQ(gFake->registered.count("svrlib://qnportal.kestra/KestraSysConfig.svr"), 1u);
}

TEST_F(ServiceLib, RegisteredServiceIsFoundInsteadOfCreated) {
    PublishFake();
    ASSERT_TRUE(frame::LoadServiceLib(""));
    rtl::ComPtr<kstest::FakeSysConfig> mine(new kstest::FakeSysConfig);
    mine->values["SysCofig/EnableCloud"] = "1";
    gFake->registered["svrlib://qnportal.kestra/KestraSysConfig.svr"] =
        rtl::ComPtr<rtl::IInterface>(static_cast<rtl::IInterface*>(static_cast<servicelib::IKestraSysConfig*>(mine.get())));
    auto cfg = frame::KestraSysConfig();
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->ReadString("SysCofig", "EnableCloud", "0"), "1");
    EXPECT_EQ(gFake->creates, 0);
}

TEST_F(ServiceLib, FailedCreationRaisesWithTheUrl) {
    PublishFake();
    ASSERT_TRUE(frame::LoadServiceLib(""));
    gFake->failUrl = "svrlib://qnportal.kestra/KestraSysConfig.svr";
    try {
        frame::KestraSysConfig();
        FAIL() << "no error raised";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "服务[svrlib://qnportal.kestra/KestraSysConfig.svr]创建失败！");
    }
    // a service whose object lacks the interface fails the same way
    EXPECT_THROW(frame::UIService(), rtl::Exception);
}

TEST_F(ServiceLib, NoFactoryRaisesToo) {
    EXPECT_THROW(frame::Restful(), rtl::Exception);
}

TEST_F(ServiceLib, SecondModuleFindsThePublishedFactory) {
    SecondModule second;
    // The second module is built with this test: failing to open it is a fault.
    ASSERT_TRUE(second.Open()) << dlerror();
    PublishFake();
    EXPECT_TRUE(second.Load(""));
    EXPECT_EQ(static_cast<servicelib::IServiceFactory*>(second.Factory()), gFake);
    EXPECT_FALSE(second.LoadedByUs());
    second.Unload();
    EXPECT_EQ(gFreeCalls, 0);
}

class RealServiceLib : public ServiceLib {
protected:
    void SetUp() override {
        ServiceLib::SetUp();
        const std::string built = kstest::LibDir() + "/libServiceLib.so";
        if (!fs::exists(built)) GTEST_SKIP() << "libServiceLib.so not built";
        path = app.Path() + "libServiceLib.so";
        fs::copy_file(built, path);
    }
    std::string path;
};

TEST_F(RealServiceLib, LoadsOncePublishesAndSecondModuleReusesIt) {
    ASSERT_TRUE(frame::LoadServiceLib(path));
    EXPECT_TRUE(frame::ServiceLibLoadedByUs());
    servicelib::IServiceFactory* factory = frame::GetServiceFactory();
    ASSERT_NE(factory, nullptr);
    // the same path again: no second load
    EXPECT_TRUE(frame::LoadServiceLib("  " + path + "  "));
    EXPECT_EQ(frame::GetServiceFactory(), factory);

    SecondModule second;
    ASSERT_TRUE(second.Open()) << dlerror();
    EXPECT_TRUE(second.Load(path.c_str()));
    EXPECT_FALSE(second.LoadedByUs());
    EXPECT_EQ(static_cast<servicelib::IServiceFactory*>(second.Factory()), factory);
    second.Unload();
    // the loading module's library is still there
    win::WNDCLASS published;
    EXPECT_TRUE(win::GetClassInfo(frame::kServiceLibClassName, published));
    EXPECT_EQ(frame::GetServiceFactory(), factory);

    auto so = frame::SOService();
    ASSERT_TRUE(so);
    // the module's JSON helpers reach the lenient reader
    auto obj = frame::SO("{fields:[{name: \"sh\"}]}");
    ASSERT_TRUE(obj);
    auto fields = obj->A("fields");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->O(0)->S("name"), "sh");
    auto empty = frame::SA();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Length(), 0);

    frame::UnloadServiceLib();
    win::WNDCLASS wc;
    EXPECT_FALSE(win::GetClassInfo(frame::kServiceLibClassName, wc));
    EXPECT_EQ(frame::GetServiceFactory(), nullptr);
}

TEST_F(RealServiceLib, FailedPublicationFailsTheLoadAndKeepsTheProcess) {
    // a class of that name without a factory record: ours cannot be registered
    win::WNDCLASS wc;
    wc.lpszClassName = frame::kServiceLibClassName;
    ASSERT_NE(win::RegisterClass(wc), 0);
    EXPECT_FALSE(frame::LoadServiceLib(path));
    EXPECT_FALSE(frame::ServiceLibLoadedByUs());
    EXPECT_EQ(frame::GetServiceFactory(), nullptr);
    std::ifstream log(frame::NativeTraceFile());
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("注册服务组件失败！"), std::string::npos) << text;
}

TEST_F(RealServiceLib, ServiceTheLibraryCannotMakeRaisesWithTheUrl) {
    ASSERT_TRUE(frame::LoadServiceLib(path));
    try {
        // No domain "qnportal" is registered here.
        frame::KestraSysConfig();
        FAIL() << "no error raised";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "服务[svrlib://qnportal.kestra/KestraSysConfig.svr]创建失败！");
    }
}

}  // namespace
