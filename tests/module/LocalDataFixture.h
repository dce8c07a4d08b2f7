#pragma once
// A test host with the service library and the demo back end loaded into the
// test process (the module's code is linked in), for the local-data units:
// the application folder holds the SQLite engine ("wxsqlite3.dll"), the
// crypto library and the company-manager library as the installation does.
// One application folder for the whole test program (the service domains
// are registered once per module life): made by the first suite, removed
// after the last test. The back end is reset before each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <backend/BackendControl.h>
#include <modulelib/HostState.h>
#include <support/AppFolder.h>
#include <support/TestHost.h>
#include <vcl/Forms.h>
#include <win/Drives.h>
#include <win/Library.h>
#include <win/Registry.h>

#include "frame/FileDES.h"
#include "frame/ServiceLib.h"
#include "frame/f_MainViewEntry.h"

namespace kstest {

// A built file in a folder of the application: a hard link (the loader then
// sees one library), else a copy.
inline void LinkBuilt(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    fs::remove(to, ec);
    fs::create_hard_link(fs::canonical(from), to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

class LocalData : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        if (host_) return;
        host_ = new TestHost();
        win::SetRegistryFile(host_->AppPath() + "registry.ini");
        const std::string sub = host_->SubAppPath();
        std::filesystem::create_directories(sub + "data");
        LinkBuilt(LibDir() + "/libServiceLib.so", sub + "libServiceLib.so");
        LinkBuilt(LibDir() + "/libkestrabackend.so", sub + "libkestrabackend.so");
        LinkBuilt(LibDir() + "/libkestraarchive.so", sub + "libkestraarchive.so");
        LinkBuilt(LibDir() + "/libcryptkit.so", host_->AppPath() + win::LibraryFileName("cryptkit.dll"));
        LinkBuilt(KS_SQLITE_ENGINE, host_->AppPath() + win::LibraryFileName("wxsqlite3.dll"));
        host_->App().WriteFile(std::string(TestHost::kSubAppFolder) + "ServiceLib.app",
                               frame::EncryptString("{\"provider\": \"libkestrabackend.so\", \"database\": \"data/Backend.db\","
                                                    " \"services\": ["
                                                    "{\"url\": \"svrlib://qnportal.kestra/KestraSysConfig.svr\"},"
                                                    "{\"url\": \"svrlib://qnportal.kestra/KestraUserConfig.svr\"},"
                                                    "{\"url\": \"svrlib://qnportal.kestra/TaxAgencyAppContext.svr\"},"
                                                    "{\"url\": \"svrlib://qnportal.kestra/KestraAppManager.svr\"}]}",
                                                    frame::ConfigEnvelopeKey()));
        ASSERT_TRUE(frame::LoadServiceLib(sub + "libServiceLib.so"));
        ASSERT_EQ(frame::InitDomains(), 0);
    }
    // After the last test of the program (LocalDataCleanup).
    static void TearDownAll() {
        if (!host_) return;
        frame::ModuleUnload();
        backend::Close();
        win::SetRegistryFile("");
        delete host_;
        host_ = nullptr;
    }

protected:
    void SetUp() override {
        backend::Reset();
        host_->ClearMessages();
        boxesBefore_ = host_->MessageBoxes().size();
        win::SetRemovableDrives(std::nullopt);
        win::SetDiskFreeSpace(std::nullopt);
    }
    void TearDown() override {
        vcl::testing::ClearModalActions();
        backend::Reset();
        win::SetRemovableDrives(std::nullopt);
        win::SetDiskFreeSpace(std::nullopt);
    }

    TestHost& Host() { return *host_; }
    std::string AppPath() { return host_->AppPath(); }
    // The texts of the message boxes shown so far.
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        const auto all = host_->MessageBoxes();
        for (size_t i = boxesBefore_; i < all.size(); ++i) out.push_back(all[i].Text);
        return out;
    }

    size_t boxesBefore_ = 0;

    static TestHost* host_;
};

inline TestHost* LocalData::host_ = nullptr;

class LocalDataCleanup : public ::testing::Environment {
public:
    void TearDown() override { LocalData::TearDownAll(); }
};
inline ::testing::Environment* const kLocalDataCleanup = ::testing::AddGlobalTestEnvironment(new LocalDataCleanup);

}  // namespace kstest
