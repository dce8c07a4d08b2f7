#pragma once
// TfrmwebTirvoToLumaz: the host page that shows the edition-switch web page
// and starts the product's updater when one of the page's two update buttons
// ("updateUp", "updateDown") is clicked. The buttons are wired only on a page
// of the configured activity site ([WEBHOST] ActivityUrl of the system
// settings: its scheme, host and port), whatever page the browser ended up
// on; the updater is started only from inside the application's folder.
//
// Before the page loads, the form asks the browser emulation of this program
// for the installed engine's version (SetBrowserEmulation).

#include <memory>
#include <optional>
#include <string>

#include "controls/f_KSBaseForm.h"
#include "web/UnitDHtmlEvent.h"
#include "web/f_HtmlLayout.h"

namespace web {

class TCefWebBrowser2623;

inline constexpr const char* kEmulationKey =
    "SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION";
inline constexpr const char* kEmulationKey64 =
    "SOFTWARE\\Wow6432Node\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION";
inline constexpr const char* kDefaultActivityUrl = "https://lumaz.corvane.invalid/manage/activityNew.html";

// A 32-bit process on a 64-bit system.
bool IsWindows64();
// The installed engine's version ("svcVersion", else "Version", of
// HKEY_LOCAL_MACHINE\Software\Microsoft\Internet Explorer); "" when neither.
std::string GetIEVersion();
// The emulation value for a version: 7000 below 8, 8000, 9000, 10000, 11001;
// none for higher versions (and for a version without a number).
std::optional<int> BrowserEmulationValue(const std::string& version);
// Writes the value named after exeName under the emulation key (the
// Wow6432Node one when windows64). True only when a value was written.
bool SetBrowserEmulation(const std::string& exeName, bool windows64);
// The same for the running program.
bool SetBrowserEmulation();

// <folder of sub-application B1>Startup/Kestra2Update/Kestra2Update.
std::string UpdaterProgram();

class TfrmwebTirvoToLumaz : public controls::Tf_frmKSBase {
public:
    explicit TfrmwebTirvoToLumaz(vcl::TComponent* AOwner);
    ~TfrmwebTirvoToLumaz() override;

    TCefWebBrowser2623* wbTIRVOtoLUMAZ = nullptr;
    std::string PageUrl;
    // The click sinks of the two buttons (created with the form, owned).
    std::unique_ptr<TDHTMLEvent> DocEvent;
    std::unique_ptr<TDHTMLEvent> DocEventDown;
    // Whether SetBrowserEmulation wrote the value when the form was made.
    bool EmulationSet = false;

    void FormShow(vcl::TObject* Sender);
    // The browser's notifications: a loaded document gets its buttons wired.
    void OnBrowserEvent(rtl::IInterface* Sender, int32_t EventId, std::string& EventParams, const std::string& EventName);
    // Wires the buttons of the document loaded from url; the number wired.
    int WireUpdateButtons(const std::string& url);
    // Starts the updater with "tirvo" when it exists; true when it started.
    bool RunUpdater();

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormDestroy(vcl::TObject* Sender) override;

private:
    void ReleaseButtons();
    std::unique_ptr<THtmlLayout> FLayout;
};

}  // namespace web
