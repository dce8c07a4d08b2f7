#include "company/f_frmGetTxmmOnLine.h"

#include <rtl/SysUtils.h>

#include "company/f_GetZcbmFromSvr.h"
#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"

namespace company {

bool IsMobileEditKey(char32_t key) { return (key >= U'0' && key <= U'9') || key < 32 || key == U',' || key == U'-'; }

Tfrm_GetTxmmOnline::Tfrm_GetTxmmOnline(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_GetTxmmOnline");
    SetCaption("获取通行密码");
    SetBounds(0, 0, 420, 280);
    NewLabel(this, pnl_client, "lblMobile", "手机号码：", 40, 28, 90);
    edtMobile = NewEdit(this, pnl_client, "edtMobile", 130, 24, 220, 28);
    edtMobile->OnKeyPress = [](vcl::TObject*, char32_t& key) {
        if (!IsMobileEditKey(key)) key = 0;
    };
    NewLabel(this, pnl_client, "lblName", "姓名：", 40, 70, 90);
    edtName = NewEdit(this, pnl_client, "edtName", 130, 66, 220, 28, 30);
    NewLabel(this, pnl_client, "lblJob", "职位：", 40, 112, 90);
    cbbJob = new xphollin::TXPHollinComboBoxEx(this);
    cbbJob->SetName("cbbJob");
    cbbJob->SetParent(pnl_client);
    cbbJob->SetBounds(130, 108, 220, 28);
    for (const char* job : {"办税员/会计", "法定代表人", "财务负责人", "其他"}) cbbJob->AddItem(job, job);
    cbbJob->SetItemIndex(0);
    btnBtnOK = NewButton(this, pnl_bottom, "btnBtnOK", "确定", 210, 11);
    btnBtnOK->OnClick = [this](vcl::TObject* s) { btnBtnOKClick(s); };
    btnCancel = NewButton(this, pnl_bottom, "btnCancel", "取消", 306, 11);
    btnCancel->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrCancel); };
    mobileHint_ = std::make_unique<TEditPlaceholder>(edtMobile, "请输入手机号", 0);
}

void Tfrm_GetTxmmOnline::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("获取通行密码");
    mobileHint_->Restore();
}

void Tfrm_GetTxmmOnline::btnBtnOKClick(vcl::TObject*) {
    frame::Trace("begin Tfrm_GetZXMMOnline.btnBtnOKClick ");
    try {
        auto ui = frame::UIService();
        const std::string mobile = rtl::Trim(mobileHint_->Value());
        const std::string name = rtl::Trim(edtName->Text());
        const std::string job = rtl::Trim(cbbJob->Text());
        if (mobile.empty()) ui->MessageBox("手机号码不允许为空！");
        else if (!IsElevenDigits(mobile)) ui->MessageBox("请输入正确的手机号码！");
        else if (name.empty()) ui->MessageBox("姓名不允许为空！");
        else if (job.empty()) ui->MessageBox("职位不允许为空！");
        else {
            std::string message;
            if (TGetZcbmOnLine().ReqZcbm(TaxNo, RegionCode, mobile, name, name, job, message)) {
                ui->MessageBox("通行密码短信发送成功！");
                SetModalResult(vcl::mrOk);
            } else {
                ui->MessageBox(message.empty() ? "通行密码短信发送失败，请联系服务商。" : message);
            }
        }
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("Tfrm_GetZXMMOnline.btnBtnOKClick err :") + e.what());
    }
    frame::Trace("end Tfrm_GetZXMMOnline.btnBtnOKClick");
}

void ShowGetTxmmOnline(const std::string& taxNo, const std::string& regionCode) {
    vcl::Owned<Tfrm_GetTxmmOnline> dlg(controls::Tfrm_CustomDlgNew::Create<Tfrm_GetTxmmOnline>(nullptr));
    dlg->TaxNo = taxNo;
    dlg->RegionCode = regionCode;
    dlg->ShowModal();
}

}  // namespace company
