/*
 * Shows one web page in a modal dialog, in one of two ways. ShowWebDialog embeds a TfrmWebShow
 * page unless it is given a start script; with a script, and for ShowWebPopup, the page opens in
 * the host program's browser, whose events return through FLink to OnBrowserEvent. That handler
 * runs the script and closes the dialog on kEventCloseHostForm. Both functions set up the dialog
 * first and return after ShowModal ends.
 */
#include "web/f_frmWebBrowser.h"

#include <QApplication>
#include <QWidget>

#include <modulelib/ModuleLib.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "web/f_frmWebShow.h"

namespace web {

Tfrm_WebBrowser::Tfrm_WebBrowser(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetCaption("网页浏览");
    SetTitle("网页浏览");
    SetClientWidth(1017);
    SetClientHeight(639);
    pnl_bottom->SetHeight(52);
    btnCancel = new xphollin::TModalSpeedButton(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(pnl_bottom);
    btnCancel->SetBounds(857, 13, 67, 24);
    btnCancel->SetAnchors(vcl::akTop | vcl::akRight);
    btnCancel->SetCaption("关闭");
    btnCancel->SetKind(xphollin::TModalButtonKind::mbkCancel);
    btnCancel->SetCursor(vcl::crHandPoint);
    btnCancel->SetColor(vcl::clWhite);
    btnCancel->OnClick = [this](vcl::TObject* s) { btnCancelClick(s); };
    sbtn_Max->SetVisible(true);
    tmr = new vcl::TTimer(this);
    tmr->SetName("tmr");
    // Off until FormShow, so that no tick tries to raise a dialog that is not yet shown.
    tmr->SetEnabled(false);
    tmr->SetInterval(1000);
    tmr->OnTimer = [this](vcl::TObject* s) { tmrTimer(s); };
}

Tfrm_WebBrowser::~Tfrm_WebBrowser() = default;

void Tfrm_WebBrowser::FormShow(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormShow(Sender);
    tmr->SetEnabled(true);
}

void Tfrm_WebBrowser::tmrTimer(vcl::TObject*) {
    QWidget* w = Widget();
    if (w && QApplication::activeWindow() == w->window()) return;  // in front: keep watching
    // The first tick that finds the dialog inactive stops the timer, so the dialog is raised once
    // per showing and does not keep taking the front from other windows.
    tmr->SetEnabled(false);
    BringToFront();
}

void Tfrm_WebBrowser::btnCancelClick(vcl::TObject*) { Close(); }

void Tfrm_WebBrowser::OnBrowserEvent(rtl::IInterface* Sender, int32_t EventId, std::string& Params,
                                     const std::string& EventName) {
    // StartScript is not cleared after use, so it runs again on each further OnDocumentComplete,
    // in the browser that the event's WebID names.
    if (EventName == "OnDocumentComplete" && !StartScript.empty()) {
        if (auto intf = rtl::Supports<IProcBrowserIntf>(Sender, IID_IProcBrowserIntf))
            intf->ExecuteJavaScript(EventWebId(Params), StartScript);
    }
    if (EventId == kEventCloseHostForm) Close();
}

void Tfrm_WebBrowser::OpenInHostBrowser(const std::string& url) {
    // The browser is given the link's bare address, so the link is held in a member, not in a
    // local. A second call reuses it, which keeps the address given out earlier valid.
    if (!FLink)
        FLink = std::make_unique<THostBrowserEventLink>(
            [this](rtl::IInterface* s, int32_t id, std::string& p, const std::string& n) { OnBrowserEvent(s, id, p, n); });
    frame::IncMultiProcWebBrowser(pnl_client, url, false, "OpenMode=1", FLink->Code(), FLink->Data());
}

bool Tfrm_WebBrowser::EmbedWebPage(Tfrm_WebBrowser* dialog, const std::string& url, const std::string& caption) {
    dialog->SetTitle(caption);
    // The dialog becomes the owner of the page form, so PageForm is a plain pointer and nothing
    // here frees it.
    auto* page = controls::Tfrm_Custom::Create<TfrmWebShow>(dialog);
    page->ShownAsPage = false;
    dialog->PageForm = page;
    modulelib::ModuleFormShowProc(dialog->pnl_client, page, "", 0, 0, 0, 1);
    page->EmbedInParent(url);
    return true;
}

bool Tfrm_WebBrowser::ShowWebDialog(const std::string& url, const std::string& caption, bool hideButtonBar,
                                    const std::string& startScript, bool maximise) {
    vcl::Owned<Tfrm_WebBrowser> dlg(Create<Tfrm_WebBrowser>(nullptr));
    dlg->BringToFront();
    if (hideButtonBar) dlg->pnl_bottom->Hide();
    if (maximise) dlg->SetWindowState(vcl::TWindowState::wsMaximized);
    if (!startScript.empty()) {
        // Set before the browser opens, so that even an early OnDocumentComplete finds the script.
        dlg->StartScript = startScript;
        dlg->SetTitle(caption);
        dlg->OpenInHostBrowser(url);
    } else {
        EmbedWebPage(dlg.get(), url, caption);
    }
    dlg->ShowModal();
    return true;
}

bool Tfrm_WebBrowser::ShowWebPopup(const std::string& url, const std::string& caption, int height, bool closeButton,
                                   int width) {
    vcl::Owned<Tfrm_WebBrowser> dlg(Create<Tfrm_WebBrowser>(nullptr));
    dlg->SetTitle(caption);
    dlg->sbtn_Close->SetVisible(closeButton);
    dlg->sbtn_restore->SetVisible(false);
    dlg->sbtn_Max->SetVisible(false);
    dlg->pnl_Titile->SetColor(vcl::clWhite);
    dlg->OpenInHostBrowser(url);
    dlg->pnl_bottom->Hide();
    // The normal state comes first because the height and width are meant for a window that is not
    // maximised; they replace the size set in the constructor.
    dlg->SetWindowState(vcl::TWindowState::wsNormal);
    dlg->SetHeight(height);
    dlg->SetWidth(width);
    dlg->ShowModal();
    return true;
}

}  // namespace web
