#pragma once
// Fixture of the company forms' tests: a test host whose sub-application
// folder holds the built service library and demo back end, loaded the way
// the module loads them, with the back end's demo companies (a few by
// default, as many as a test asks for).

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <backend/BackendControl.h>
#include <servicelib/ServiceFactory.h>
#include <support/AppFolder.h>
#include <support/TestHost.h>
#include <vcl/Forms.h>

#include "frame/ServiceLib.h"

namespace companytest {

class CompanyEnv : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        backend::Reset();
        backend::Close();
        const std::string sub = host_.SubAppPath();
        fs::create_directories(sub + "data");
        for (const char* lib : {"libServiceLib.so", "libkestrabackend.so"}) {
            std::error_code ec;
            fs::create_hard_link(kstest::LibDir() + "/" + lib, sub + lib, ec);
            if (ec) fs::copy_file(kstest::LibDir() + "/" + lib, sub + lib, fs::copy_options::overwrite_existing);
        }
        host_.App().WriteFile(std::string(kstest::TestHost::kSubAppFolder) + "ServiceLib.json",
                              R"({"provider":"libkestrabackend.so","database":"data/Backend.db","services":[
                                 {"url":"svrlib://qnportal.kestra/KestraSysConfig.svr"},
                                 {"url":"svrlib://qnportal.kestra/KestraUserConfig.svr"},
                                 {"url":"svrlib://qnportal.kestra/TaxAgencyAppContext.svr"}]})");
        ASSERT_TRUE(frame::LoadServiceLib(sub + "libServiceLib.so"));
        auto domains = frame::GetServiceFactory()->GetDomains();
        domains->AddDomain("qnportal", host_.AppPath())->AddDomain("kestra", sub);
        // The first call opens the database (seeding the demo companies).
        ASSERT_TRUE(frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "companylist"})->Succeeded());
        backend::SeedCompanies(Companies());
        backend::ClearCalls();
    }
    void TearDown() override {
        vcl::testing::ClearModalActions();
        frame::UnloadServiceLib();
        backend::Reset();
        backend::Close();
    }
    // How many demo companies the test starts with.
    virtual int Companies() const { return 12; }

    // The calls to a service with a given type ("*": every call).
    std::vector<backend::RecordedCall> CallsOf(const std::string& name, const std::string& type = "*") const {
        std::vector<backend::RecordedCall> out;
        for (auto& c : backend::CallsTo(name))
            if (type == "*" || c.Pair("type") == type) out.push_back(c);
        return out;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& b : host_.MessageBoxes()) out.push_back(b.Text);
        return out;
    }
    std::string SysSetting(const std::string& section, const std::string& key, const std::string& value) {
        frame::KestraSysConfig()->WriteString(section, key, value);
        return value;
    }

    kstest::TestHost host_;
};

}  // namespace companytest
