#pragma once
// The host program's function navigation: the functions it offers (its menu),
// read from <application folder>Configs/FunNavigation.xml,
//
//   <FunNavigation>
//     <Func Code="B1001-03" Caption="批量打印"/>
//     ...
//   </FunNavigation>
//
// and the guide-navigation object that the executable's export
// GetFunNavigation hands out (modulelib::IFunNavigation): a guide file loaded
// from a folder, shown in a small window beside the main frame whose steps
// open their functions through the navigation, and a finish event when the
// user closes it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <modulelib/ModuleLib.h>
#include <rtl/Interface.h>

namespace kshost {

struct NavFunction {
    std::string FuncCode;
    std::string Caption;
};

// The navigation of an application folder (empty when the file is missing;
// entries without a code are left out). Throws std::runtime_error for a file
// that is not a navigation.
std::vector<NavFunction> ReadFunNavigation(const std::string& appPath);

// Opens the page of a function code; answers whether it will be shown.
using OpenFunction = std::function<bool(const std::string& funcCode, const std::string& params)>;

// Installs what GetFunNavigation's objects offer: the navigation and the way
// to open a function. Until then (and after an empty install) the export
// answers no object.
void InstallFunNavigation(std::vector<NavFunction> functions, OpenFunction open);
void UninstallFunNavigation();
// The installed navigation.
std::vector<NavFunction> InstalledFunNavigation();

// One guide step as loaded.
struct GuideStep {
    std::string FuncCode;
    std::string Caption;
    std::string Text;
};

}  // namespace kshost

// The executable's export (found by modules by name): a new guide-navigation
// object with one reference for the caller, or null when no navigation is
// installed.
extern "C" __attribute__((visibility("default"))) rtl::IInterface* GetFunNavigation();
