#pragma once
// A test host whose sub-application folder holds the built service library
// and demo back end, loaded the way the module loads them (the product's
// settings then come from the back end). Services() names the back end's
// services the library is configured with.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <backend/BackendControl.h>
#include <modulelib/HostState.h>
#include <servicelib/ServiceFactory.h>
#include <support/AppFolder.h>
#include <support/TestHost.h>

#include "frame/ServiceLib.h"

namespace kstest {

class ServiceLibEnv : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        backend::Reset();
        backend::Close();
        const std::string sub = host_.SubAppPath();
        fs::create_directories(sub + "data");
        for (const char* lib : {"libServiceLib.so", "libkestrabackend.so", "libkestraarchive.so"}) {
            std::error_code ec;
            fs::create_hard_link(LibDir() + "/" + lib, sub + lib, ec);
            if (ec) fs::copy_file(LibDir() + "/" + lib, sub + lib, fs::copy_options::overwrite_existing);
        }
        std::string services;
        for (const auto& url : Services()) services += std::string(services.empty() ? "" : ",") + R"({"url":")" + url + R"("})";
        host_.App().WriteFile(std::string(TestHost::kSubAppFolder) + "ServiceLib.json",
                              R"({"provider":"libkestrabackend.so","database":"data/Backend.db","services":[)" + services + "]}");
        ASSERT_TRUE(frame::LoadServiceLib(sub + "libServiceLib.so"));
        auto domains = frame::GetServiceFactory()->GetDomains();
        domains->AddDomain("qnportal", host_.AppPath())->AddDomain("kestra", sub);
    }
    virtual std::vector<std::string> Services() const { return {"svrlib://qnportal.kestra/KestraSysConfig.svr"}; }
    void TearDown() override {
        frame::UnloadServiceLib();
        backend::Reset();
        backend::Close();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const auto& b : host_.MessageBoxes()) out.push_back(b.Text);
        return out;
    }
    // No log line (nor the log file) holds any of the texts.
    void ExpectNotLogged(const std::vector<std::string>& texts) const {
        for (const auto& l : modulelib::host::LogLines())
            for (const auto& t : texts)
                if (!t.empty()) {
                    EXPECT_EQ(l.Text.find(t), std::string::npos) << l.Text;
                }
        const std::string file = ReadWholeFile(modulelib::host::LogFilePath());
        for (const auto& t : texts)
            if (!t.empty()) {
                EXPECT_EQ(file.find(t), std::string::npos) << t;
            }
    }

    TestHost host_;
};

}  // namespace kstest
