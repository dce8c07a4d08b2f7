#pragma once
// Test fixture that lays out an application folder with a sub-application
// "Kestra", links the built libraries into it and loads libServiceLib.so by
// path the way a module does (dlopen, then dlsym of the entry points).

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <modulelib/HostState.h>
#include <servicelib/ServiceFactory.h>
#include <support/AppFolder.h>

namespace svctest {

class ServiceLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetAppPath(app.Path());
        kestraDir = app.Path() + "Kestra/";
        std::filesystem::create_directories(kestraDir);
        Link(servicelib::kServiceLibFileName);
        std::string path = kestraDir + servicelib::kServiceLibFileName;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        factoryProc = reinterpret_cast<servicelib::TServiceFactoryProc>(dlsym(handle, servicelib::kServiceFactoryEntry));
        freeProc = reinterpret_cast<servicelib::TFreeServiceFactoryProc>(dlsym(handle, servicelib::kFreeServiceFactoryEntry));
        ASSERT_NE(factoryProc, nullptr);
        ASSERT_NE(freeProc, nullptr);
        factory = rtl::ComPtr<servicelib::IServiceFactory>(factoryProc());
        ASSERT_TRUE(factory);
        domains = factory->GetDomains();
        platform = domains->AddDomain("qnportal", app.Path());
        kestra = platform->AddDomain("kestra", kestraDir);
    }

    void TearDown() override {
        kestra.reset();
        platform.reset();
        domains.reset();
        factory.reset();
        if (freeProc) freeProc();
        // The library stays loaded for the rest of the process, as in the host.
        if (handle) dlclose(handle);
        modulelib::host::Reset();
    }

    // A link in the sub-application folder to a built library.
    void Link(const std::string& name) {
        std::filesystem::path target = std::filesystem::path(kstest::LibDir()) / name;
        std::filesystem::path link = std::filesystem::path(kestraDir) / name;
        std::error_code ec;
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(std::filesystem::absolute(target), link);
    }

    // Writes the Kestra domain's plain configuration (ServiceLib.json).
    void WriteConfig(const std::string& json) { app.WriteFile("Kestra/ServiceLib.json", json); }

    template <class T>
    rtl::ComPtr<T> Create(const std::string& url, const rtl::TGUID& iid) {
        rtl::ComPtr<T> out;
        int32_t rc = servicelib::CreateServiceAs<T>(factory.get(), url, iid, out);
        EXPECT_EQ(rc, 0) << url << ": " << factory->LastError();
        return out;
    }

    kstest::AppFolder app;
    std::string kestraDir;
    void* handle = nullptr;
    servicelib::TServiceFactoryProc factoryProc = nullptr;
    servicelib::TFreeServiceFactoryProc freeProc = nullptr;
    rtl::ComPtr<servicelib::IServiceFactory> factory;
    rtl::ComPtr<servicelib::IServerDomains> domains;
    rtl::ComPtr<servicelib::IServerDomain> platform;
    rtl::ComPtr<servicelib::IServerDomain> kestra;
};

}  // namespace svctest
