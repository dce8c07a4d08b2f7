#include "company/f_InputPass.h"

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>

#include "company/CompanyOps.h"
#include "company/DialogParts.h"
#include "company/f_frmGetTxmmOnLine.h"
#include "frame/DebugLog.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"

namespace company {

Tfrm_InputPass::Tfrm_InputPass(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_InputPass");
    SetBounds(0, 0, 460, 300);
    Lbl_nsr = NewLabel(this, pnl_client, "Lbl_nsr", "", 40, 16, 380);
    lblDesc = NewLabel(this, pnl_client, "lblDesc", "", 40, 48, 120);
    edtPass = NewEdit(this, pnl_client, "edtPass", 160, 44, 160, 28, 20);
    edtPass->SetPasswordChar(U'*');
    btnGetValidCode = NewButton(this, pnl_client, "btnGetValidCode", "短信获取通行密码", 326, 44, 120, 28);
    btnGetValidCode->OnClick = [this](vcl::TObject* s) { btnGetValidCodeClick(s); };
    lbl_mmhint = NewLabel(this, pnl_client, "lbl_mmhint", "", 40, 80, 400);
    lbl_mmhint->SetVisible(false);
    Label5 = NewLabel(this, pnl_client, "Label5", "", 40, 108, 400, 40);
    Label5->SetWordWrap(true);
    Label7 = NewLabel(this, pnl_client, "Label7", "", 40, 150, 400, 40);
    Label7->SetWordWrap(true);
    lbl_phone = NewLabel(this, pnl_client, "lbl_phone", "", 40, 190, 400);
    sBtnOK = NewButton(this, pnl_bottom, "sBtnOK", "确定", 350, 11);
    sBtnOK->OnClick = [this](vcl::TObject* s) { sBtnOKClick(s); };
}

void Tfrm_InputPass::FormShow(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormShow(Sender);
    Lbl_nsr->SetCaption(Nsr);
    SetCaption(rtl::Format("请输入%s", {Word}));
    SetTitle(rtl::Format("请输入%s", {Word}));
    lblDesc->SetCaption(rtl::Format("请输入%s：", {Word}));
    Label5->SetCaption(Word + "可有效防止他人盗用您的身份，非法使用软件。");
    Label7->SetCaption("若您忘记密码，可点击上方“短信获取通行密码”按钮。");
    lbl_phone->SetCaption("");
    lbl_mmhint->SetCaption("经检测您的原通行密码不正确，请重新输入！");
}

void Tfrm_InputPass::sBtnOKClick(vcl::TObject*) {
    try {
        const std::string pass = rtl::Trim(edtPass->Text());
        if (pass.empty()) {
            frame::UIService()->MessageBox("通行密码不能为空。");
            return;
        }
        if (!frame::PlatformCompanyManager()->StorePassPassword(Nsr, pass)) {
            frame::UIService()->MessageBox("保存通行密码失败。");
            return;
        }
        SetModalResult(1);
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_InputPass.sBtnOKClick]") + e.what());
    }
}

void Tfrm_InputPass::btnGetValidCodeClick(vcl::TObject*) {
    auto ui = frame::UIService();
    if (rtl::Trim(Nsr).empty()) {
        ui->MessageBox("请输入被代理企业税号。");
        return;
    }
    const std::string region = modulelib::GetQNStaticParam("areaCode");
    if (region.empty()) {
        ui->MessageBox("获取行政区划代码失败，请联系服务商。");
        return;
    }
    ShowGetTxmmOnline(Nsr, PadRegionCode(region));
}

bool ShowInputTXMMPassForm(const std::string& params, std::string& writeBack) {
    vcl::Owned<Tfrm_InputPass> dlg(controls::Tfrm_CustomDlgNew::Create<Tfrm_InputPass>(&vcl::Application()));
    dlg->Nsr = frame::GetParamValue(params, "nsr");
    dlg->Nsrmc = frame::GetParamValue(params, "nsrmc");
    if (dlg->ShowModal() == 1) return true;
    writeBack = frame::SetParamValue("", "result", "nothing");
    return false;
}

}  // namespace company
