#include "company/f_frmCompanyAdd.h"

#include <modulelib/ModuleLib.h>
#include <rtl/SysUtils.h>
#include <win/Registry.h>

#include "company/CompanyDialogs.h"
#include "company/CompanyOps.h"
#include "company/DialogParts.h"
#include "company/f_frmGetTxmmOnLine.h"
#include "controls/BalloonPopup.h"
#include "frame/AmountText.h"
#include "frame/DBCompany.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"

namespace company {

namespace {
constexpr const char* kRegion4403 = "4403";
constexpr const char* kServicePhones4403 = "0755-83870110、0755-83870111";
constexpr const char* kSmsHint = "2、若您忘记通行密码，可点击上方短信获取通行密码。";
constexpr const char* kPhoneHint = "2、若您忘记了通行密码，请拨打服务电话：";

std::string Individuation(const std::string& key, const std::string& def = "") {
    return frame::ReadSysConfig("individuation", key, def);
}

}  // namespace

TfrmCompanyAdd::TfrmCompanyAdd(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frmCompanyAdd");
    SetCaption("添加被代理企业");
    SetBounds(0, 0, 560, 430);

    pnl_client2 = new vcl::TPanel(this);
    pnl_client2->SetName("pnl_client2");
    pnl_client2->SetParent(pnl_client);
    pnl_client2->SetAlign(vcl::TAlign::alClient);
    pnl_client2->SetBevelOuter(vcl::TBevelCut::bvNone);

    NewLabel(this, pnl_client2, "lblSH", "税号：", 40, 26, 100);
    NewLabel(this, pnl_client2, "lblSHStar", "*", 30, 26, 10);
    edtSH = NewEdit(this, pnl_client2, "edtSH", 140, 22, 260, 28, 40);
    XPHollinImage1 = new xphollin::TXPHollinImage(this);
    XPHollinImage1->SetName("XPHollinImage1");
    XPHollinImage1->SetParent(pnl_client2);
    XPHollinImage1->SetBounds(408, 26, 20, 20);
    XPHollinImage1->OnMouseEnter = [this](vcl::TObject*) {
        controls::BalloonPopup().ShowBelow(
            "提示",
            "有税务登记证的填写税务登记证号，个体工商户请填写业主身份证号。\r\n没有做过税务登记的填写6位区域代码+组织机构代码（即扣缴税款登记证号）",
            0, XPHollinImage1->Parent()->Handle());
    };
    XPHollinImage1->OnMouseLeave = [](vcl::TObject*) { controls::BalloonPopup().Close(); };

    pnlQymc = new vcl::TPanel(this);
    pnlQymc->SetName("pnlQymc");
    pnlQymc->SetParent(pnl_client2);
    pnlQymc->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlQymc->SetBounds(0, 58, 540, 36);
    lblMcHint = NewLabel(this, pnlQymc, "lblMcHint", "*", 30, 8, 10);
    NewLabel(this, pnlQymc, "lblQymc", "单位名称：", 40, 8, 100);
    edtQymc = NewEdit(this, pnlQymc, "edtQymc", 140, 4, 260, 28, 100);

    pnlTxmm = new vcl::TPanel(this);
    pnlTxmm->SetName("pnlTxmm");
    pnlTxmm->SetParent(pnl_client2);
    pnlTxmm->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlTxmm->SetBounds(0, 94, 540, 36);
    lblTxmmStar = NewLabel(this, pnlTxmm, "lblTxmmStar", "*", 30, 8, 10);
    lblTxmm = NewLabel(this, pnlTxmm, "lblTxmm", "通行密码：", 40, 8, 100);
    edtTXMM = NewEdit(this, pnlTxmm, "edtTXMM", 140, 4, 260, 28, 20);
    edtTXMM->SetPasswordChar(U'*');
    btnGetValidCode = NewButton(this, pnlTxmm, "btnGetValidCode", "短信获取通行密码", 408, 4, 120, 28);
    btnGetValidCode->SetVisible(false);
    btnGetValidCode->OnClick = [this](vcl::TObject* s) { btnGetValidCodeClick(s); };

    pnlQyType = new vcl::TPanel(this);
    pnlQyType->SetName("pnlQyType");
    pnlQyType->SetParent(pnl_client2);
    pnlQyType->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlQyType->SetBounds(0, 130, 540, 36);
    rbYb = new xphollin::TXPHollinRadioButton(this);
    rbYb->SetName("rbYb");
    rbYb->SetParent(pnlQyType);
    rbYb->SetCaption("一般纳税人");
    rbYb->SetBounds(140, 6, 120, 24);
    rbXgm = new xphollin::TXPHollinRadioButton(this);
    rbXgm->SetName("rbXgm");
    rbXgm->SetParent(pnlQyType);
    rbXgm->SetCaption("小规模纳税人");
    rbXgm->SetBounds(270, 6, 130, 24);
    rbXgm->SetChecked(true);
    rbYb->OnClick = [this](vcl::TObject* s) { TaxpayerTypeClick(s); };
    rbXgm->OnClick = [this](vcl::TObject* s) { TaxpayerTypeClick(s); };

    pnlHint = new vcl::TPanel(this);
    pnlHint->SetName("pnlHint");
    pnlHint->SetParent(pnl_client2);
    pnlHint->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlHint->SetBounds(0, 176, 540, 130);
    lbl3 = NewLabel(this, pnlHint, "lbl3", "通行密码可有效防止他人盗用您的身份，非法使用软件。", 40, 4, 480);
    lblPrompt1 = NewLabel(this, pnlHint, "lblPrompt1", "1、若您已经使用过本软件，请输入您原先设置的密码。", 40, 30, 480);
    lblPrompt2 = NewLabel(this, pnlHint, "lblPrompt2", "", 40, 56, 480);
    lblPrompt3 = NewLabel(this, pnlHint, "lblPrompt3", "", 40, 82, 480, 44);
    lblPrompt3->SetWordWrap(true);

    pnlData = new vcl::TPanel(this);
    pnlData->SetName("pnlData");
    pnlData->SetParent(pnl_client);
    pnlData->SetAlign(vcl::TAlign::alClient);
    pnlData->SetBevelOuter(vcl::TBevelCut::bvNone);
    pnlData->SetVisible(false);
    NewLabel(this, pnlData, "lblDataTitle", "数据迁移", 40, 16, 200);
    NewLabel(this, pnlData, "lblDataMode", "迁移方式", 40, 46, 200);
    RadBtnSoft = new xphollin::TXPHollinRadioButton(this);
    RadBtnSoft->SetName("RadBtnSoft");
    RadBtnSoft->SetParent(pnlData);
    RadBtnSoft->SetCaption("从本地电脑导入");
    RadBtnSoft->SetBounds(40, 76, 200, 24);
    RadBtnSoft->SetChecked(true);
    auto* softText = NewLabel(this, pnlData, "lblSoftText",
                              "将本机安装的多企业或代理版软件中的数据导入到兰申通中，也可以指定其他安装目录。", 60, 102, 460, 40);
    softText->SetWordWrap(true);
    edtSoft = NewEdit(this, pnlData, "edtSoft", 60, 146, 340, 28);
    XPHollinLabel1 = new xphollin::TXPHollinLabel(this);
    XPHollinLabel1->SetName("XPHollinLabel1");
    XPHollinLabel1->SetParent(pnlData);
    XPHollinLabel1->SetCaption("更改目录");
    XPHollinLabel1->SetBounds(410, 150, 80, 22);
    XPHollinLabel1->OnClick = [this](vcl::TObject* s) { ChangeFolderClick(s); };
    RadBtnVusk = new xphollin::TXPHollinRadioButton(this);
    RadBtnVusk->SetName("RadBtnVusk");
    RadBtnVusk->SetParent(pnlData);
    RadBtnVusk->SetCaption("从凌岳宝导入");
    RadBtnVusk->SetBounds(40, 186, 200, 24);
    auto* vuskText = NewLabel(this, pnlData, "lblVuskText",
                              "如您之前使用的是凌岳宝的多企业版或代理版软件，请直接插入该凌岳宝，软件会自动导入数据。", 60, 212,
                              460, 40);
    vuskText->SetWordWrap(true);
    RadBtnSoft->OnClick = [this](vcl::TObject*) { edtSoft->SetEnabled(RadBtnSoft->Checked()); };
    RadBtnVusk->OnClick = [this](vcl::TObject*) { edtSoft->SetEnabled(!RadBtnVusk->Checked()); };

    BtnSave = NewButton(this, pnl_bottom, "BtnSave", "保存", 260, 11);
    BtnSave->OnClick = [this](vcl::TObject* s) { BtnSaveClick(s); };
    btnCancel = NewButton(this, pnl_bottom, "btnCancel", "取消", 350, 11);
    btnCancel->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrCancel); };
    btnQhpldr = NewButton(this, pnl_bottom, "btnQhpldr", "切换成批量新增", 440, 11, 100);
    btnQhpldr->OnClick = [this](vcl::TObject*) { SetModalResult(kSwitchAddDialog); };

    Timer1 = new vcl::TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetInterval(2000);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](vcl::TObject*) {
        busy_ = false;
        Timer1->SetEnabled(false);
    };

    for (vcl::TEdit* e : {static_cast<vcl::TEdit*>(edtSH), static_cast<vcl::TEdit*>(edtQymc),
                          static_cast<vcl::TEdit*>(edtTXMM)})
        KeepOneLine(e);
}

void TfrmCompanyAdd::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("添加被代理企业");
    pageMode_ = 1;
    region_ = modulelib::GetQNStaticParam("areaCode");
    if (region_ == kRegion4403) {
        lblPrompt2->SetCaption(std::string(kPhoneHint) + kServicePhones4403);
        // The default pass-password is never announced.
        lblPrompt3->SetCaption("3、一般纳税人的通行密码应从澜图汇网络科技有限公司获取。");
    } else {
        lblPrompt2->SetCaption(region_.substr(0, 2) == "62" ? std::string(kSmsHint)
                                                           : std::string(kPhoneHint) + frame::ServiceHotline());
        pnlQymc->SetVisible(false);
    }
    {
        win::TRegistry reg;
        if (reg.OpenKeyReadOnly("\\Software\\Corvane\\QNPortal_MX3.0")) edtSoft->SetText(reg.ReadString("GS_InstalledPath"));
    }
    if (Individuation("AddCompanyPageHint", "0") == "1") {
        lblPrompt2->SetCaption(kSmsHint);
        lblPrompt3->SetCaption("");
    }
    btnGetValidCode->SetVisible(Individuation("AddCompanyPage_GetTXMMToPhone", "0") == "1");
    vuskName_ = Individuation("vusk_name", "reZo");
    StackPanels();
}

void TfrmCompanyAdd::FormShow(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormShow(Sender);
    if (region_ == kRegion4403) rbYb->SetChecked(true);
    else rbXgm->SetChecked(true);
    if (!Individuation("txmm").empty()) {
        // A configured pass-password: it is never asked for.
        lblTxmm->SetVisible(false);
        edtTXMM->SetVisible(false);
        lblTxmmStar->SetVisible(false);
        btnGetValidCode->SetVisible(false);
        pnlTxmm->SetVisible(false);
        pnlQymc->SetVisible(true);
        pnlQyType->SetVisible(true);
        lbl3->SetCaption("温馨提示：");
        lblPrompt1->SetCaption("1、添加前，请确保信息准确。");
        lblPrompt2->SetCaption("2、如有任何其他问题，请拨打服务电话：" + frame::ServiceHotline());
        lblPrompt3->SetCaption("");
    }
    if (region_ == kRegion4403) TaxpayerTypeClick(rbYb);
    StackPanels();
}

void TfrmCompanyAdd::FormDestroy(vcl::TObject* Sender) {
    controls::BalloonPopup().Close();
    controls::Tfrm_CustomDlgNew::FormDestroy(Sender);
}

void TfrmCompanyAdd::StackPanels() {
    int top = 58;
    for (vcl::TPanel* p : {pnlQymc, pnlTxmm, pnlQyType}) {
        if (!p->Visible()) continue;
        p->SetTop(top);
        top += 36;
    }
    pnlHint->SetTop(top + 10);
}

void TfrmCompanyAdd::TaxpayerTypeClick(vcl::TObject*) {
    if (region_ != kRegion4403) return;
    edtQymc->SetText("");
    const bool general = rbYb->Checked();
    pnlQymc->SetVisible(!general);
    lblMcHint->SetVisible(!general);
    StackPanels();
}

void TfrmCompanyAdd::ShowEntryPage() {
    edtSH->SetText("");
    edtTXMM->SetText("");
    pnlData->SetVisible(false);
    pnl_client2->SetVisible(true);
    pnl_client2->BringToFront();
    pageMode_ = 1;
    BtnSave->SetCaption("保存");
}

void TfrmCompanyAdd::BtnSaveClick(vcl::TObject*) {
    RunHandler("TfrmCompanyAdd.BtnSaveClick", [&] {
        controls::BalloonPopup().Close();
        auto ui = frame::UIService();
        if (pageMode_ == 2) {
            Migrate(rtl::Trim(edtSoft->Text()));
            return;
        }
        const std::string taxNo = rtl::UpperCase(rtl::Trim(edtSH->Text()));
        if (taxNo.empty()) {
            ui->MessageBox("请输入被代理企业税号。");
            return;
        }
        if (!TaxNoHasForm(taxNo)) {
            ui->MessageBox("税号应为15至20位数字或大写字母，请重新输入。");
            return;
        }
        std::string pass = Individuation("txmm");
        if (pass.empty()) pass = edtTXMM->Text();
        if (pass.empty()) {
            ui->MessageBox("请输入通行密码。");
            return;
        }
        if (pnlQymc->Visible() && rbXgm->Checked() && rtl::Trim(edtQymc->Text()).empty()) {
            ui->MessageBox("请输入单位名称。");
            return;
        }
        struct TEnable {
            vcl::TControl* c;
            ~TEnable() { c->SetEnabled(true); }
        } enable{BtnSave};
        BtnSave->SetEnabled(false);
        AddOne(taxNo, pass, edtQymc->Text(), rbYb->Checked() ? "YB" : "XGM");
    });
}

void TfrmCompanyAdd::AddOne(const std::string& taxNo, const std::string& pass, const std::string& name,
                            const std::string& type) {
    auto ui = frame::UIService();
    TCompanyAdd add;
    add.TaxNo = taxNo;
    add.PassPassword = pass;
    add.Name = name;
    add.TypeCode = type;
    add.Source = "Append";
    add.AddOne = true;
    std::string error;
    if (!AddCompany(add, error)) {
        if (error.find("NoMessageToAddOne") == std::string::npos) ui->MessageBox(error);
        return;
    }
    taxNo_ = taxNo;
    const std::string question =
        AddSuccessQuestion(HasLocalCompanyData(taxNo), Individuation("AddCompAnyHint") == "1");
    if (ui->ConfirmBox(question)) {
        pnl_client2->SetVisible(false);
        pnlData->SetVisible(true);
        pnlData->BringToFront();
        pageMode_ = 2;
        BtnSave->SetCaption("确定");
        return;
    }
    {
        TWaitText wait("正在下载企业基本信息...");
        auto data = frame::SO();
        data->SetS("sh", taxNo);
        data->SetS("txmm", pass);
        data->SetS("qymc", name);
        data->SetS("qylx", type);
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"),
                                       {"type", "downloadcompanyinfo", "data", data->AsJSon(false, true)});
        if (!r->Succeeded()) frame::ErrorLog(r->ErrorText(), "TfrmCompanyAdd.downloadcompanyinfo");
    }
    AskToContinue();
}

void TfrmCompanyAdd::AskToContinue() {
    const bool more = frame::UIService()->ConfirmBox("是否继续添加企业？");
    ShowEntryPage();
    if (!more) SetModalResult(vcl::mrOk);
}

void TfrmCompanyAdd::Migrate(const std::string& typedFolder) {
    auto ui = frame::UIService();
    std::string folder;
    if (RadBtnVusk->Checked()) {
        folder = FindPortableFolders(false);
        if (folder.empty()) {
            ui->MessageBox(rtl::Format("没有找到%s中对应的数据目录。请确认是否已经插入%s。", {vuskName_, vuskName_}));
            return;
        }
    } else {
        folder = typedFolder;
        if (folder.empty()) {
            ui->MessageBox("请选择软件安装路径。");
            return;
        }
    }
    frame::TDBCompanyList list;
    std::string error;
    frame::GetCompanyFromDB(folder, frame::ModuleSubAppPath(), list, error);
    const frame::TDBCompanyRec* found = nullptr;
    for (const auto& rec : list)
        if (rtl::UpperCase(rtl::Trim(rec->QYSBH)) == rtl::UpperCase(taxNo_)) found = rec.get();
    if (!found) {
        ui->MessageBox("没有找到当前企业的数据。");
        return;
    }
    std::string base, gs, qyid;
    frame::CompanyBaseInfoToJson(found->BaseInfo, base);
    frame::CompanyGsInfoToJson(found->GsInfo, gs);
    frame::GetQYIDFromJson(base, qyid);
    bool ok = RestoreComanpyData(taxNo_, qyid, folder, false, false);
    if (ok) ok = UpdateCompanyInfo(base, gs, error);
    ui->MessageBox(ok ? "恢复数据成功。" : "恢复数据失败。");
    AskToContinue();
}

void TfrmCompanyAdd::btnGetValidCodeClick(vcl::TObject*) {
    RunHandler("TfrmCompanyAdd.btnGetValidCodeClick", [&] {
        const std::string taxNo = rtl::UpperCase(rtl::Trim(edtSH->Text()));
        if (taxNo.empty()) {
            frame::UIService()->MessageBox("请输入被代理企业税号。");
            return;
        }
        if (region_.empty()) {
            frame::UIService()->MessageBox("获取行政区划代码失败，请联系服务商。");
            return;
        }
        ShowGetTxmmOnline(taxNo, PadRegionCode(region_));
    });
}

void TfrmCompanyAdd::ChangeFolderClick(vcl::TObject*) {
    RadBtnSoft->SetChecked(true);
    edtSoft->SetEnabled(true);
    std::string folder = edtSoft->Text();
    if (SelectFolder("选择保存路径", "", folder)) {
        if (!folder.empty() && folder.back() != '/') folder += '/';
        edtSoft->SetText(folder);
    }
}

vcl::TModalResult ShowCompanyAddDialog(const std::string& presetTaxNo) {
    vcl::Owned<TfrmCompanyAdd> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyAdd>(nullptr));
    dlg->edtSH->SetText(presetTaxNo);
    return dlg->ShowModal();
}

}  // namespace company
