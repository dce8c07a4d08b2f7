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

#include "../ServiceLibEnv.h"
#include "frame/ServiceLib.h"

namespace companytest {

class CompanyEnv : public kstest::ServiceLibEnv {
protected:
    std::vector<std::string> Services() const override {
        return {"svrlib://qnportal.kestra/KestraSysConfig.svr", "svrlib://qnportal.kestra/KestraUserConfig.svr",
                "svrlib://qnportal.kestra/TaxAgencyAppContext.svr", "svrlib://qnportal.kestra/KestraAppManager.svr"};
    }
    void SetUp() override {
        ServiceLibEnv::SetUp();
        if (HasFatalFailure()) return;
        // The first call opens the database (seeding the demo companies).
        ASSERT_TRUE(frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "companylist"})->Succeeded());
        backend::SeedCompanies(Companies());
        backend::ClearCalls();
    }
    void TearDown() override {
        vcl::testing::ClearModalActions();
        ServiceLibEnv::TearDown();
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
    std::vector<std::string> BoxTexts() const { return Boxes(); }
    std::string SysSetting(const std::string& section, const std::string& key, const std::string& value) {
        frame::KestraSysConfig()->WriteString(section, key, value);
        return value;
    }
};

}  // namespace companytest
