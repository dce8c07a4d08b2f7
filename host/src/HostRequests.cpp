#include "host/HostRequests.h"

#include <QPointer>
#include <QTimer>

#include <modulelib/HostState.h>
#include <rtl/ParamText.h>
#include <rtl/SysUtils.h>

#include "host/Tour.h"

namespace kshost {

namespace host = modulelib::host;

HostRequests::HostRequests(MainFrame& frame, ModuleHost& module, const HostSettings& settings,
                           std::vector<NavFunction> navigation)
    : frame_(frame), module_(module), settings_(settings), navigation_(std::move(navigation)) {
    host::SetExecuteFuncHandler([this](const std::string& sub, const std::string& code, std::string& params) {
        if (!sub.empty() && !rtl::SameText(sub, settings_.SubAppCode)) {
            frame_.Log("function " + sub + " " + code + ": no such sub-application here");
            return -1;
        }
        return OpenFunctionLater(code, params) ? 0 : -1;
    });
    host::SetOpenMenuHandler([this](const std::string& params) {
        std::string code = rtl::GetParamValue(params, "funcCode");
        if (code.empty()) code = rtl::GetParamValue(params, "menuCode");
        return OpenFunctionLater(rtl::Trim(code), params);
    });
    host::SetChangeCompanyHandler([this](const std::vector<std::pair<std::string, std::string>>& values) {
        host::SetCurCompany(values);
        frame_.Log("current company changed");
        return true;
    });
    InstallFunNavigation(navigation_, [this](const std::string& code, const std::string& params) {
        return OpenFunctionLater(code, params);
    });
}

HostRequests::~HostRequests() {
    UninstallFunNavigation();
    host::SetExecuteFuncHandler({});
    host::SetOpenMenuHandler({});
    host::SetChangeCompanyHandler({});
}

bool HostRequests::Offers(const std::string& funcCode) const {
    if (rtl::SameText(funcCode, kHomeFuncCode)) return true;
    for (const auto& f : navigation_)
        if (rtl::SameText(f.FuncCode, funcCode)) return true;
    return false;
}

bool HostRequests::OpenFunctionLater(const std::string& funcCode, const std::string& params) {
    if (!Offers(funcCode)) {
        frame_.Log("function " + funcCode + ": not in the host's navigation");
        return false;
    }
    frame_.Log("function " + funcCode + ": opening");
    QPointer<MainFrame> frame(&frame_);
    QTimer::singleShot(0, &frame_, [this, frame, funcCode, params]() {
        if (!frame || !module_.Loaded()) return;
        if (!module_.ShowMenuView(frame_.Handle(), nullptr, funcCode, params))
            frame_.Log("function " + funcCode + ": " + module_.Error());
    });
    return true;
}

}  // namespace kshost
