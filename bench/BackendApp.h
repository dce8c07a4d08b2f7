#pragma once
// An application folder in the temporary folder for the benchmarks that call
// the demo back end: the sub-application "B1" with the service library and
// the back end (links to the built files), its service configuration, the
// module's service client over them, and the back end opened. Removed, with
// the service library unloaded and the back end closed, when it goes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <backend/BackendControl.h>
#include <modulelib/HostState.h>

#include "frame/ServiceLib.h"

namespace bench {

struct TBackendApp {
    std::filesystem::path dir, sub;

    explicit TBackendApp(const std::string& name) {
        namespace fs = std::filesystem;
        namespace host = modulelib::host;
        std::random_device rd;
        dir = fs::temp_directory_path() / (name + "-" + std::to_string(rd()));
        sub = dir / "AppModules/Kestra";
        fs::create_directories(sub / "data");
        host::Reset();
        host::SetAppPath(dir.string());
        host::SubAppSetup setup;
        setup.Code = "B1";
        setup.Name = "ksMainView";
        setup.Path = sub.string();
        setup.ModuleFile = (sub / "libksMainView.so").string();
        host::AddSubApp(setup);
        host::SetCurSubAppCode("B1");
        const fs::path lib = fs::path(KS_LIB_DIR);
        for (const char* file : {"libServiceLib.so", "libkestrabackend.so", "libkestraarchive.so"}) fs::create_hard_link(lib / file, sub / file);
        std::FILE* f = std::fopen((sub / "ServiceLib.json").c_str(), "w");
        if (!f) std::abort();
        std::fputs(R"({"provider":"libkestrabackend.so","database":"data/Backend.db","services":[
            {"url":"svrlib://qnportal.kestra/KestraSysConfig.svr"},{"url":"svrlib://qnportal.kestra/KestraUserConfig.svr"},
            {"url":"svrlib://qnportal.kestra/TaxAgencyAppContext.svr"},{"url":"svrlib://qnportal.kestra/KestraAppManager.svr"}]})", f);
        std::fclose(f);
        if (!frame::LoadServiceLib((sub / "libServiceLib.so").string())) std::abort();
        frame::GetServiceFactory()->GetDomains()->AddDomain("qnportal", dir.string() + "/")->AddDomain("kestra", sub.string() + "/");
        frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "companylist"});
    }
    ~TBackendApp() {
        frame::UnloadServiceLib();
        backend::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TBackendApp(const TBackendApp&) = delete;
    TBackendApp& operator=(const TBackendApp&) = delete;
};

}  // namespace bench
