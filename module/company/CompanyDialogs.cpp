#include "company/CompanyDialogs.h"

#include <filesystem>

#include <rtl/IniFiles.h>

#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "web/OnlineLogin.h"
#include "web/f_frmWebBrowser.h"

namespace company {

vcl::TPanel* NewClientPanel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name) {
    auto* p = new vcl::TPanel(owner);
    p->SetName(name);
    p->SetParent(parent);
    p->SetAlign(vcl::TAlign::alClient);
    p->SetBevelOuter(vcl::TBevelCut::bvNone);
    return p;
}

xphollin::TModalSpeedButton* NewButton(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                                       const char* caption, int left, int top, int width, int height) {
    auto* b = NewControl<xphollin::TModalSpeedButton>(owner, parent, name, left, top, width, height);
    b->SetCaption(caption);
    return b;
}

TWaitText::TWaitText(const std::string& text) : view_(frame::UIService()->ProgressView()) {
    if (view_) view_->ShowText(text);
}

TWaitText::~TWaitText() {
    try {
        if (view_) view_->Hide();
    } catch (...) {
    }
}

namespace {
vcl::TModalResult NotAvailable(const char* name, const char* what) {
    frame::TFuncTrace trace(name);
    frame::LogInfo(std::string(what) + "在此版本中不可用。", name);
    return vcl::mrCancel;
}
}  // namespace


vcl::TModalResult ShowSubscribeDialog(const std::string&, const std::string&) {
    return NotAvailable("ShowSubscribeDialog", "短信订阅窗口");
}

void ShowRealNameRegisterPage() {
    frame::TFuncTrace trace("ShowRealNameRegisterPage");
    std::string url;
    web::GetOnlineLogin()->GetRegisterUrl(url);
    vcl::Owned<web::Tfrm_WebBrowser> dlg(web::Tfrm_WebBrowser::Create<web::Tfrm_WebBrowser>(nullptr));
    dlg->pnl_bottom->Hide();
    dlg->sbtn_Max->SetVisible(false);
    dlg->SetWidth(1030);
    dlg->SetHeight(640);
    web::Tfrm_WebBrowser::EmbedWebPage(dlg.get(), url, "实名办税注册");
    dlg->ShowModal();
}

bool RealNameGSOn() { return frame::ReadSysConfig("individuation", "RealName_GS", "0") == "1"; }

bool AutoImportFinished() {
    const std::string file = frame::ModuleSubAppPath() + "KestraTransfer.ini";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    rtl::TIniFile ini(file);
    const std::string state = rtl::Trim(ini.ReadString("transfer", "DataImportStatus", "0"));
    return state == "1" || state == "2";
}

}  // namespace company
