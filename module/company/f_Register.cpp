#include "company/f_Register.h"

#include <rtl/SysUtils.h>

#include "company/CompanyDialogs.h"
#include "controls/BalloonPopup.h"
#include "frame/AmountText.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ParamStrings.h"
#include "frame/ServiceLib.h"

namespace company {

namespace {
constexpr int kNoCodeNeeded = 80412123;
constexpr int kCodeSeconds = 60;

std::string RegisterUrl() { return frame::KestraServiceUrl("registerGuid.svr"); }

// Result and message of a registration operation; a failed call gives -1 and its error text.
struct TRegReply {
    int64_t Result = -1;
    std::string Message;
};

TRegReply RegCall(const servicelib::TNameValues& pairs, const char* paramKey) {
    TRegReply out;
    auto r = frame::Restful()->Get(RegisterUrl(), pairs);
    if (!r->Succeeded()) {
        out.Message = r->ErrorText();
        return out;
    }
    auto data = r->Data() ? r->Data() : frame::SO();
    out.Result = data->Exists("Result") ? data->I("Result") : -1;
    out.Message = frame::GetParamValue(data->S(paramKey), "ResultMsgStr");
    return out;
}

}  // namespace

bool NameKeyAllowed(const std::string& text, char32_t key, int limit, bool inBytes) {
    const bool printable = key == U' ' || (key >= U'0' && key <= U'9') || (key >= U'a' && key <= U'z') ||
                           (key >= U'A' && key <= U'Z') || key >= 160;
    if (!printable) return true;
    return (inBytes ? rtl::ByteLength(text) : rtl::Length(text)) < limit;
}

bool IsPhoneNumber(const std::string& text) { return IsElevenDigits(text); }

// ---- Tfrm_RegBase ----

Tfrm_RegBase::Tfrm_RegBase(vcl::TComponent* AOwner) : controls::Tfrm_Custom(AOwner) {
    SetBounds(0, 0, 560, 320);
    ModuleToolbar->SetVisible(false);  // a page of the wizard has no tool bar
    pnlTitle = new vcl::TPanel(this);
    pnlTitle->SetName("pnlTitle");
    pnlTitle->SetParent(this);
    pnlTitle->SetAlign(vcl::TAlign::alTop);
    pnlTitle->SetHeight(40);
    pnlTitle->SetBevelOuter(vcl::TBevelCut::bvNone);
    lblTitle = NewLabel(this, pnlTitle, "lblTitle", "", 20, 10, 400, 22);
}

void Tfrm_RegBase::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_Custom::FormCreate(Sender);
    auto r = frame::Restful()->Get(RegisterUrl(), {"command", "RegNeedValidate"});
    if (!r->Succeeded()) {
        frame::UIService()->InfoBox(r->ErrorText());
        NeedCode = true;
    } else {
        NeedCode = !r->Data() || !r->Data()->Exists("RegNeedValidate") || r->Data()->B("RegNeedValidate");
    }
}

void Tfrm_RegBase::SetPageTitle(const std::string& text) { lblTitle->SetCaption(text); }

// ---- Tfrm_RegSelect ----

Tfrm_RegSelect::Tfrm_RegSelect(vcl::TComponent* AOwner) : Tfrm_RegBase(AOwner) {
    SetName("frm_RegSelect");
    SetCaption("选择身份");
    SetPageTitle("请选择您的身份");
    rbGrdl = new xphollin::TXPHollinRadioButton(this);
    rbGrdl->SetName("rbGrdl");
    rbGrdl->SetParent(this);
    rbGrdl->SetCaption("  我是个人代理");
    rbGrdl->SetBounds(80, 80, 160, 26);
    NewLabel(this, this, "lblGrdl", "(兼职会计)", 250, 84, 160);
    rbJgdl = new xphollin::TXPHollinRadioButton(this);
    rbJgdl->SetName("rbJgdl");
    rbJgdl->SetParent(this);
    rbJgdl->SetCaption("  我是代理机构员工");
    rbJgdl->SetBounds(80, 130, 160, 26);
    NewLabel(this, this, "lblJgdl", "(事务所、财务公司)", 250, 134, 160);
    rbJgdl->SetChecked(true);
    rbGrdl->OnClick = [this](vcl::TObject*) {
        if (rbGrdl->Checked()) rbJgdl->SetChecked(false);
    };
    rbJgdl->OnClick = [this](vcl::TObject*) {
        if (rbJgdl->Checked()) rbGrdl->SetChecked(false);
    };
}

// ---- Tfrm_RegBsy ----

Tfrm_RegBsy::Tfrm_RegBsy(vcl::TComponent* AOwner) : Tfrm_RegBsy(AOwner, 0) {
    SetName("frm_RegBsy");
    SetCaption("办税员信息");
    SetPageTitle("办税员信息");
    NewLabel(this, this, "lblGw", "岗位：", 80, 56, 100);
    NewLabel(this, this, "lblGwValue", "超级管理员", 180, 56, 200);
    NewLabel(this, this, "lblYhdm", "用户代码：", 80, 88, 100);
    NewLabel(this, this, "lblYhdmValue", "admin", 180, 88, 200);
}

Tfrm_RegBsy::Tfrm_RegBsy(vcl::TComponent* AOwner, int) : Tfrm_RegBase(AOwner) {
    const int y = 120;
    NewLabel(this, this, "lblName", "姓名：", 80, y + 4, 100);
    edtName = NewEdit(this, this, "edtName", 180, y, 200, 26);
    KeepOneLine(edtName);
    edtName->OnKeyPress = [this](vcl::TObject*, char32_t& key) {
        if (!NameKeyAllowed(edtName->Text(), key, NameLimitBytes, true)) key = 0;
    };
    NewLabel(this, this, "lblPhone", "手机：", 80, y + 38, 100);
    edtPhone = NewEdit(this, this, "edtPhone", 180, y + 34, 200, 26);
    edtPhone->OnKeyPress = [](vcl::TObject*, char32_t& key) {
        if (!IsPhoneKey(key)) key = 0;
    };
    lblValidCode = NewLabel(this, this, "lblValidCode", "验证码：", 80, y + 72, 100);
    lblValidCodeStar = NewLabel(this, this, "lblValidCodeStar", "*", 70, y + 72, 10);
    edtValidCode = NewEdit(this, this, "edtValidCode", 180, y + 68, 100, 26, 6);
    btnGetValidCode = NewButton(this, this, "btnGetValidCode", "获取验证码", 290, y + 68, 90, 26);
    btnGetValidCode->OnClick = [this](vcl::TObject* s) { btnGetValidCodeClick(s); };
    Code = std::make_unique<TCodeButton>(this, btnGetValidCode, kCodeSeconds);
    phoneHint_ = std::make_unique<TEditPlaceholder>(edtPhone, "请输入手机号码", 11);
    phoneHint_->Restore();
}

void Tfrm_RegBsy::ShowCodeRow(bool v) {
    for (vcl::TControl* c : {static_cast<vcl::TControl*>(lblValidCode), static_cast<vcl::TControl*>(lblValidCodeStar),
                             static_cast<vcl::TControl*>(edtValidCode)})
        c->SetVisible(v);
}

void Tfrm_RegBsy::ShowPage() {
    phoneHint_->Restore();
    Code->tmrClick->SetInterval(kCodeSeconds * 1000);
    Code->ClearLock();
    btnGetValidCode->SetVisible(NeedCode);
    ShowCodeRow(NeedCode);
}

void Tfrm_RegBsy::btnGetValidCodeClick(vcl::TObject*) {
    RunHandler("Tfrm_RegBsy.btnGetValidCodeClick", [&] {
        auto ui = frame::UIService();
        const std::string phone = rtl::Trim(Phone());
        if (phone.empty()) {
            ui->MessageBox("手机号码不能为空。");
            edtPhone->SetFocus();
            return;
        }
        if (!IsPhoneNumber(phone)) {
            ui->MessageBox("手机号码输入不正确，请重新输入。");
            edtPhone->SetFocus();
            return;
        }
        if (Code->Locked()) {
            ui->MessageBox(rtl::Format("%d秒内只能获取一次验证码。", {kCodeSeconds}));
            return;
        }
        Code->StartClick();
        const TRegReply r = RegCall({"command", "SendRegisterCode", "Phone", phone}, "Param");
        if (r.Result == 0) {
            Code->Lock();
            ShowCodeRow(true);
        } else if (r.Result == kNoCodeNeeded) {
            ShowCodeRow(false);
            edtValidCode->SetText(frame::ReadSysConfig("SysCofig", "RegPlaceholderCode", "000000"));
        } else {
            ShowCodeRow(true);
            ui->MessageBox(!r.Message.empty() ? r.Message : "验证码获取失败，请稍后重试。");
        }
    });
}

bool Tfrm_RegBsy::CheckClerk() {
    auto ui = frame::UIService();
    const std::string name = rtl::Trim(edtName->Text());
    const std::string phone = rtl::Trim(Phone());
    auto refuse = [&](vcl::TWinControl* field, const std::string& message) {
        ui->MessageBox(message);
        field->SetFocus();
        return false;
    };
    if (name.empty()) return refuse(edtName, "请输入办税员姓名。");
    if (rtl::ByteLength(name) > NameLimitBytes) return refuse(edtName, rtl::Format("办税员姓名最长%d个字符，请重新输入。", {NameLimitBytes}));
    if (phone.empty()) return refuse(edtPhone, "手机号码不能为空。");
    if (!IsPhoneNumber(phone)) return refuse(edtPhone, "手机号码输入不正确，请重新输入。");
    if (NeedCode && edtValidCode->Visible() && rtl::Trim(edtValidCode->Text()).empty())
        return refuse(edtValidCode, "请输入验证码。");
    return true;
}

int Tfrm_RegBsy::Commit() {
    int result = -1;
    frame::TFuncTrace trace("Tfrm_RegBsy.Commit");
    try {
        if (!CheckClerk()) return -1;
        TWaitText wait("请稍候，正在发送请求...");
        auto data = frame::SO();
        data->SetS("Phone", rtl::Trim(Phone()));
        data->SetS("ValidateCode", rtl::Trim(edtValidCode->Text()));
        data->SetS("BsyName", frame::RemoveLineBreaks(rtl::Trim(edtName->Text())));
        data->SetS("Yhdm", "admin");
        const TRegReply r =
            RegCall({"command", "RegisterBsy", "AppVerType", "1", "data", data->AsJSon(false, true)}, "FuncParams");
        if (r.Result == 0) result = 0;
        else frame::UIService()->MessageBox("办税员信息注册失败。" + r.Message);
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_RegBsy.Commit]") + e.what());
    }
    return result;
}

// ---- Tfrm_RegDljg ----

Tfrm_RegDljg::Tfrm_RegDljg(vcl::TComponent* AOwner) : Tfrm_RegBsy(AOwner, 1) {
    SetName("frm_RegDljg");
    SetCaption("代理机构信息");
    SetPageTitle("代理机构信息");
    if (auto* l = dynamic_cast<vcl::TLabel*>(FindComponent("lblName"))) l->SetCaption("办税员姓名：");
    NewLabel(this, this, "lblDljgCode", "代理机构代码：", 80, 56, 100);
    edtDljgCode = NewEdit(this, this, "edtDljgCode", 180, 52, 200, 26, 25);
    edtDljgCode->OnKeyPress = [](vcl::TObject*, char32_t& key) {
        if (key >= U'a' && key <= U'z') key = key - U'a' + U'A';
        else if (key > 128) key = 0;
    };
    edtDljgCode->OnChange = [this](vcl::TObject*) {
        const std::string text = edtDljgCode->Text();
        const std::string clean = rtl::UpperCase(frame::RemoveLineBreaks(text));
        if (clean != text) edtDljgCode->SetText(clean);
    };
    imgHint = new xphollin::TXPHollinImage(this);
    imgHint->SetName("imgHint");
    imgHint->SetParent(this);
    imgHint->SetBounds(388, 56, 20, 20);
    imgHint->OnMouseEnter = [this](vcl::TObject*) {
        auto& balloon = controls::BalloonPopup();
        balloon.Timeout = 60000;
        balloon.ShowBelow("填写提示",
                          "请输入代理机构税号（如有代理机构代码，请输入该代码）。\r\n若有问题请咨询" +
                              frame::ServiceHotline(),
                          0, imgHint->Parent()->Handle());
    };
    imgHint->OnMouseLeave = [](vcl::TObject*) { controls::BalloonPopup().Close(); };
    NewLabel(this, this, "lblDljgName", "代理机构名称：", 80, 90, 100);
    edtDljgName = NewEdit(this, this, "edtDljgName", 180, 86, 200, 26);
    KeepOneLine(edtDljgName);
    edtDljgName->OnKeyPress = [this](vcl::TObject*, char32_t& key) {
        if (!NameKeyAllowed(AgencyName(), key, 40, false)) key = 0;
    };
    nameHint_ = std::make_unique<TEditPlaceholder>(edtDljgName, "代理机构全称", 80);
    nameHint_->Restore();
}

void Tfrm_RegDljg::ShowAgencyPage() {
    ShowPage();
    nameHint_->Restore();
}

int Tfrm_RegDljg::Commit() {
    int result = -1;
    frame::TFuncTrace trace("Tfrm_RegDljg.Commit");
    try {
        auto ui = frame::UIService();
        const std::string code = rtl::Trim(edtDljgCode->Text());
        const std::string name = rtl::Trim(AgencyName());
        auto refuse = [&](vcl::TWinControl* field, const std::string& message) {
            ui->MessageBox(message);
            field->SetFocus();
            return -1;
        };
        if (code.empty()) return refuse(edtDljgCode, "请输入代理机构代码。");
        if (rtl::ByteLength(code) < 6) return refuse(edtDljgCode, "代理机构代码长度至少6位。");
        if (name.empty()) return refuse(edtDljgName, "请输入代理机构名称。");
        if (rtl::Length(name) > 40) return refuse(edtDljgName, rtl::Format("代理机构名称最长%d个字，请重新输入。", {40}));
        if (!CheckClerk()) return -1;
        TWaitText wait("请稍候，正在发送请求...");
        auto data = frame::SO();
        data->SetS("DljgCode", code);
        data->SetS("DljgName", name);
        data->SetS("Phone", rtl::Trim(Phone()));
        data->SetS("ValidateCode", rtl::Trim(edtValidCode->Text()));
        data->SetS("BsyName", frame::RemoveLineBreaks(rtl::Trim(edtName->Text())));
        const TRegReply r =
            RegCall({"command", "RegisterDljg", "AppVerType", "2", "data", data->AsJSon(false, true)}, "FuncParams");
        if (r.Result == 0) result = 0;
        else ui->MessageBox(r.Message.empty() ? "代理机构信息注册失败。" : "代理机构信息注册失败，" + r.Message);
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[Tfrm_RegDljg.Commit]") + e.what());
    }
    return result;
}

// ---- Tfrm_Register ----

Tfrm_Register::Tfrm_Register(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_Register");
    SetCaption("注册向导界面");
    SetBounds(0, 0, 580, 440);
    btnPrior = NewButton(this, pnl_bottom, "btnPrior", "<上一步", 290, 11);
    btnPrior->OnClick = [this](vcl::TObject* s) { btnPriorClick(s); };
    btnNext = NewButton(this, pnl_bottom, "btnNext", "下一步>", 380, 11);
    btnNext->OnClick = [this](vcl::TObject* s) { btnNextClick(s); };
    btnCancel = NewButton(this, pnl_bottom, "btnCancel", "取消", 470, 11);
    btnCancel->OnClick = [this](vcl::TObject*) { SetModalResult(vcl::mrCancel); };
}

template <class T>
T* Tfrm_Register::Dock(T*& page) {
    if (!page) {
        page = controls::Tfrm_Custom::Create<T>(this);
        page->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
        page->SetParent(pnl_client);
        page->SetAlign(vcl::TAlign::alClient);
    }
    return page;
}

void Tfrm_Register::FormShow(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormShow(Sender);
    SetTitle("注册向导界面");
    SetPage(0);
}

void Tfrm_Register::SetPage(int page) {
    page_ = page;
    vcl::TForm* shown = page == 0 ? static_cast<vcl::TForm*>(Dock(select_))
                        : page == 1 ? static_cast<vcl::TForm*>(Dock(bsy_))
                                    : static_cast<vcl::TForm*>(Dock(dljg_));
    for (vcl::TForm* f : {static_cast<vcl::TForm*>(select_), static_cast<vcl::TForm*>(bsy_), static_cast<vcl::TForm*>(dljg_)})
        if (f && f != shown) f->Hide();
    shown->Show();
    pnl_client->Realign();
    if (page == 1) bsy_->ShowPage();
    if (page == 2) {
        controls::BalloonPopup().Close();
        dljg_->ShowAgencyPage();
    }
    btnPrior->SetVisible(page != 0);
    btnNext->SetVisible(true);
    btnCancel->SetVisible(true);
}

void Tfrm_Register::btnNextClick(vcl::TObject*) {
    RunHandler("Tfrm_Register.btnNextClick", [&] {
        struct TEnable {
            vcl::TControl* c;
            ~TEnable() { c->SetEnabled(true); }
        } enable{btnNext};
        btnNext->SetEnabled(false);
        if (page_ == 0) {
            SetPage(select_->rbGrdl->Checked() ? 1 : 2);
            return;
        }
        const int committed = page_ == 1 ? bsy_->Commit() : dljg_->Commit();
        if (committed == 0) SetModalResult(1);
    });
}

void Tfrm_Register::btnPriorClick(vcl::TObject*) {
    if (page_ == 1 || page_ == 2) SetPage(0);
}

vcl::TModalResult ShowRegisterWizard() {
    vcl::TModalResult result = vcl::mrCancel;
    RunHandler("ShowRegisterWizard", [&] {
        vcl::Owned<Tfrm_Register> dlg(controls::Tfrm_CustomDlgNew::Create<Tfrm_Register>(nullptr));
        result = dlg->ShowModal();
    });
    return result;
}

}  // namespace company
