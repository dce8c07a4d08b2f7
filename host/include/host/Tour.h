#pragma once
// The scripted run of the host (kshost --tour <out>): start the module, show
// the home page, open each function of the host's navigation (its menu), ask
// for a page the way a module does (ExecuteFuncEx through the host library),
// try an unregistered code, stop. Each shown form is written as a PNG of the main window into
// the output folder; message boxes are recorded and answered automatically
// (OK to a notice, No to a question), and a window the module shows modally
// is logged and cancelled, so the run never waits for a person.
//
// Every step says what it did; the run is good only when every step did what
// it should:
//   start            the library loads and InitSubApp returns true
//   home page        ShowFrmView returns true and the home page is docked
//   menu <code>      for each function of the navigation: ShowMenuView
//                    returns true and a new form is docked (its tab is
//                    closed again afterwards, which frees the form), or,
//                    for a code this build of the module does not register,
//                    the module's "not found" message (reported as skipped)
//   company search   the company list is docked with every company and a
//                    search in its picker leaves fewer rows
//   company switch   ChangeCompany shows the change-company dialog, its first
//                    company is picked and the host's current company changes
//   web service-site LoginToSYW docks the service site's entry page from the
//                    demo remote server, and the page reaches the back end
//                    through the page bridge
//   web dialog       ToJFSC shows the points mall in the web dialog
//   web training login LoginToCSPX writes the business type back into the
//                    caller's buffer (within its capacity) and docks the
//                    service page
//   web channel options ToWebZccx hands the page options back within the
//                    caller's buffers
//   web help centre  ToWebHelpCenter docks the help centre channel page
//   web edition switch ToKestratoLumaz docks the edition-switch page with
//                    the demo remote server's activity page
//   navigate <code>  the first registered function asked for with
//                    ExecuteFuncEx opens its page through the host's handler
//   menu B1001-01    ShowMenuView returns true and no form is handed over
//   unregistered     ShowMenuView returns false after the message box
//                    "[<code>]功能点对应的窗口未找到，请联系服务商！"
//   stop             FreeDLLProc_MainView and FreeDLLProc return true, the
//                    forms are freed and the library is unloaded

#include <functional>
#include <string>
#include <vector>

#include "host/MainFrame.h"
#include "host/ModuleHost.h"

namespace kshost {

// The home page's function code, and the code the tour uses as unregistered.
inline constexpr const char* kHomeFuncCode = "B1001-01";
inline constexpr const char* kUnregisteredFuncCode = "B1099-99";

// "[%s]功能点对应的窗口未找到，请联系服务商！" for a code.
std::string NotFoundText(const std::string& funcCode);

struct TourStep {
    std::string Name;
    bool Ok = false;
    std::string Detail;
    std::string Png;  // the screenshot written, if any
};

struct TourResult {
    std::vector<TourStep> Steps;
    bool Ok() const;
};

class Tour {
public:
    Tour(MainFrame& frame, ModuleHost& module, HostSettings settings, std::string outFolder);
    // Runs every step; each finished step goes to OnStep as well.
    TourResult Run();
    std::function<void(const TourStep&)> OnStep;

private:
    TourStep& Add(const std::string& name, bool ok, const std::string& detail, const std::string& png = "");
    std::string Grab(const std::string& name);
    // The menu step of a code; true when its page was shown.
    bool OpenMenu(const std::string& code, int number);
    // The web pages from the demo remote server: the service page, the web
    // dialog, a channel page and the edition-switch page.
    void WebSteps(int& number);
    // The home page filled from the back end, a period change, a search and
    // the state update; returns whether it was filled.
    bool HomeSteps(vcl::TForm& home, int& number);
    // The company list's search and the change-company dialog's switch.
    void CompanySteps(int& number);
    void CompanyDialogSteps(int& number);
    // The form docked since the page count was `before`, or none.
    vcl::TForm* NewPage(int before) const;
    std::string LastBox(std::size_t before) const;

    MainFrame& frame_;
    ModuleHost& module_;
    HostSettings settings_;
    std::string out_;
    TourResult result_;
    std::vector<std::string> boxes_;  // texts of the message boxes shown
};

// Until vcl::testing::ClearModalActions(): every window shown modally is
// logged on the frame and cancelled.
void GuardModals(MainFrame& frame);

// Runs events until done() or ms passed; whether done() held.
bool WaitFor(const std::function<bool()>& done, int ms);

// Runs pending events and deferred deletions until nothing is left.
void FlushEvents();

// Text for logs: UTF-8 as it is, anything else taken as GBK.
std::string ReadableText(const std::string& text);

// A private copy of an application folder (for a tour or a benchmark that
// must change nothing of the build's own): libraries as hard links, so that
// each is still one file, everything else copied.
void CopyAppFolder(const std::string& from, const std::string& to);

}  // namespace kshost
