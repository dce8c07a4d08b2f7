#pragma once
// What the host program does for the module's requests: it installs the host
// library's handlers for the life of the object and carries each request
// out on its main frame and module:
//   ExecuteFuncEx / NavigateFunc  a function of the host's navigation (or the
//                                 home page) of the main view's sub-application
//                                 opens its page; anything else fails
//   OpenMenu                      the parameter string's "funcCode" (or
//                                 "menuCode") opens like a navigation
//   ChangeCurCompany              the values become the current company
// and it installs the function navigation that GetFunNavigation hands out.
// Pages open from the event loop once the module's call has returned, so a
// module never finds itself re-entered by its own request.

#include <string>
#include <vector>

#include "host/FunNavigation.h"
#include "host/MainFrame.h"
#include "host/ModuleHost.h"

namespace kshost {

class HostRequests {
public:
    HostRequests(MainFrame& frame, ModuleHost& module, const HostSettings& settings,
                 std::vector<NavFunction> navigation);
    ~HostRequests();
    HostRequests(const HostRequests&) = delete;
    HostRequests& operator=(const HostRequests&) = delete;

    const std::vector<NavFunction>& Navigation() const { return navigation_; }
    // Whether the host offers the function (the home page or a navigation code).
    bool Offers(const std::string& funcCode) const;
    // Opens the function's page from the event loop; false when the host
    // does not offer it.
    bool OpenFunctionLater(const std::string& funcCode, const std::string& params);

private:
    MainFrame& frame_;
    ModuleHost& module_;
    HostSettings settings_;
    std::vector<NavFunction> navigation_;
};

}  // namespace kshost
