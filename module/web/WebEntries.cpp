#include "web/WebEntries.h"

#include <vcl/Forms.h>

#include <modulelib/ModuleLib.h>

#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"
#include "frame/f_MainViewEntry.h"
#include "web/f_frmWebBrowser.h"
#include "web/f_frmWebShow.h"

namespace web {

bool LoginToSYW(win::HWND appHandle, vcl::TWinControl* parent, const std::string& params) {
    frame::SetModuleAppHandle(appHandle);
    auto* form = controls::Tfrm_Custom::Create<TfrmWebShow>(&vcl::Application());
    modulelib::ModuleFormShowProc(parent, form, params, 0, 0, 0, 1);
    form->Params = params;
    form->PageKind = kPageServiceSite;
    form->OpenServiceSitePage();
    return true;
}

void ToJFSC(win::HWND appHandle) {
    frame::SetModuleAppHandle(appHandle);
    const std::string url =
        frame::KestraSysConfig()->ReadString("WEBHOST", "ToJFSCUrl", "https://mall.corvane.invalid/login");
    vcl::Owned<Tfrm_WebBrowser> dlg(Tfrm_WebBrowser::Create<Tfrm_WebBrowser>(nullptr));
    dlg->SetCaption("积分商城");
    dlg->sbtn_Max->SetVisible(true);
    dlg->pnl_bottom->Hide();
    dlg->SetHeight(640);
    dlg->SetWidth(930);
    Tfrm_WebBrowser::EmbedWebPage(dlg.get(), url, "积分商城");
    dlg->ShowModal();
}

}  // namespace web
