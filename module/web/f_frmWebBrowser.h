#pragma once
// Tfrm_WebBrowser: the modal dialog "网页浏览" that shows one web page, in the
// host program's browser (with a start script run once the page has loaded)
// or by embedding a TfrmWebShow page (through the host library's
// ModuleWebShow). A timer brings the dialog to the front once when it is not
// the active window.

#include <memory>
#include <string>

#include <vcl/ExtCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomDlgNew.h"
#include "web/f_BrowsePluginIntf.h"

namespace web {

class TfrmWebShow;

class Tfrm_WebBrowser : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_WebBrowser(vcl::TComponent* AOwner);
    ~Tfrm_WebBrowser() override;

    xphollin::TModalSpeedButton* btnCancel = nullptr;
    vcl::TTimer* tmr = nullptr;
    std::string StartScript;
    // The embedded page (EmbedWebPage), none otherwise.
    TfrmWebShow* PageForm = nullptr;

    // All return true.
    static bool ShowWebDialog(const std::string& url, const std::string& caption, bool hideButtonBar,
                              const std::string& startScript, bool maximise);
    static bool ShowWebPopup(const std::string& url, const std::string& caption, int height, bool closeButton,
                             int width);
    static bool EmbedWebPage(Tfrm_WebBrowser* dialog, const std::string& url, const std::string& caption);

    // Opens the URL in the host program's browser with OnBrowserEvent.
    void OpenInHostBrowser(const std::string& url);

    void btnCancelClick(vcl::TObject* Sender);
    void tmrTimer(vcl::TObject* Sender);
    void OnBrowserEvent(rtl::IInterface* Sender, int32_t EventId, std::string& Params, const std::string& EventName);

protected:
    void FormShow(vcl::TObject* Sender) override;

private:
    std::unique_ptr<THostBrowserEventLink> FLink;
};

}  // namespace web
