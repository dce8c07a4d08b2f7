#include "company/f_DataSafeSetPhone.h"

#include <modulelib/ModuleLib.h>

#include "company/CompanyDialogs.h"
#include "frame/DebugLog.h"
#include "frame/GlobalSettings.h"
#include "frame/ServiceLib.h"
#include "web/HttpTransport.h"

namespace company {

RTL_IMPLEMENT_CLASSINFO(TViewBsyInfo, frame::TViewDataModel) {
    using T = TViewBsyInfo;
    b.Property("id", &T::id).Property("gw", &T::gw).Property("name", &T::name).Property("address", &T::address);
    b.Property("mobile", &T::mobile).Property("validatecode", &T::validatecode).Property("phone", &T::phone);
    b.Property("email", &T::email);
}

namespace {
constexpr int kNoCodeResult = 80412123;
constexpr const char* kPhoneHint = "请输入手机号码";
}  // namespace

bool NeedsBsyPhonePrompt(const std::vector<std::string>& taxNos) {
    for (const std::string& sh : taxNos)
        if (rtl::StartsText("1301", sh) || rtl::StartsText("911301", sh)) return true;
    return false;
}

std::string StripLogTime(const std::string& text) {
    const std::string trimmed = rtl::Trim(text);
    if (rtl::StartsText(rtl::FormatDateTime("yyyy-mm-dd", rtl::Date()), trimmed)) return rtl::CopyChars(trimmed, 20, 1 << 30);
    return text;
}

bool TestServerReachable() {
    const std::string url = rtl::Trim(frame::ReadSysConfig("WEBHOST", "PlatformTestUrl", ""));
    if (url.empty()) return false;
    web::HttpExchange ex;
    ex.Url = url;
    ex.ConnectTimeoutMs = 2000;
    ex.TotalTimeoutMs = 2000;
    const web::HttpAnswer a = web::Perform(ex);
    return a.Ok() && a.Status >= 200 && a.Status < 300 && !a.Body.empty();
}

Tfrm_DataSafeSetPhone::Tfrm_DataSafeSetPhone(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frm_DataSafeSetPhone");
    SetCaption("数据安全设置");
    SetBounds(0, 0, 460, 300);
    NewLabel(this, pnl_client, "lblInfo", "为了保证您申报信息的安全，请确认办税员信息。", 40, 14, 380);
    NewLabel(this, pnl_client, "lblName", "办税员姓名：", 40, 52, 100);
    NewLabel(this, pnl_client, "lblNameStar", "*", 30, 52, 10);
    edtBsyName = NewEdit(this, pnl_client, "edtBsyName", 140, 48, 200, 28, 30);
    NewLabel(this, pnl_client, "lblPhone", "手机号：", 40, 92, 100);
    NewLabel(this, pnl_client, "lblPhoneStar", "*", 30, 92, 10);
    edtPhone = NewEdit(this, pnl_client, "edtPhone", 140, 88, 200, 28);
    edtPhone->OnKeyPress = [](vcl::TObject*, char32_t& key) {
        if (!IsPhoneKey(key)) key = 0;
    };
    NewLabel(this, pnl_client, "lblCode", "验证码：", 40, 132, 100);
    NewLabel(this, pnl_client, "lblCodeStar", "*", 30, 132, 10);
    edtValidCode = NewEdit(this, pnl_client, "edtValidCode", 140, 128, 100, 28, 6);
    btnGetValidCode = NewButton(this, pnl_client, "btnGetValidCode", "获取验证码", 250, 128, 90, 28);
    btnGetValidCode->OnClick = [this](vcl::TObject* s) { btnGetValidCodeClick(s); };
    lblSkipStep = new xphollin::TXPHollinLabel(this);
    lblSkipStep->SetName("lblSkipStep");
    lblSkipStep->SetParent(pnl_bottom);
    lblSkipStep->SetCaption("跳过此步骤");
    lblSkipStep->SetBounds(20, 16, 90, 20);
    lblSkipStep->SetVisible(false);
    lblSkipStep->OnClick = [this](vcl::TObject* s) { lblSkipStepClick(s); };
    btnSave = NewButton(this, pnl_bottom, "btnSave", "确定", 350, 11);
    btnSave->OnClick = [this](vcl::TObject* s) { btnSaveClick(s); };
    Code = std::make_unique<TCodeButton>(this, btnGetValidCode, 120);
    Code->OnCountdownEnd = [this] {
        if (requests_ == 3) lblSkipStep->SetVisible(true);
    };
    phoneHint_ = std::make_unique<TEditPlaceholder>(edtPhone, kPhoneHint, 11);
}

void Tfrm_DataSafeSetPhone::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("数据安全设置");
    sbtn_Close->SetVisible(false);
    auto r = frame::Restful()->Get(frame::kAgencyInfoUrl, {"type", "bsy"});
    if (r->Succeeded()) {
        TViewBsyInfo info;
        info.FromJson(r->DataText().empty() ? "{}" : r->DataText());
        loadedName_ = info.name;
        loadedAddress_ = info.address;
        loadedMobile_ = info.mobile;
        edtBsyName->SetText(loadedName_);
    } else {
        frame::UIService()->MessageBox("加载办税员信息失败！");
    }
    phoneHint_->Restore();
    Code->ClearLock();
}

void Tfrm_DataSafeSetPhone::btnGetValidCodeClick(vcl::TObject*) {
    RunHandler("Tfrm_DataSafeSetPhone.btnGetValidCodeClick", [&] {
        auto ui = frame::UIService();
        const std::string phone = rtl::Trim(Phone());
        if (phone.empty()) {
            ui->MessageBox("为了您申报安全性，请您输入手机号码。");
            edtPhone->SetFocus();
            return;
        }
        if (!IsElevenDigits(phone)) {
            ui->MessageBox("手机号码输入不正确，请您重新输入。");
            edtPhone->SetFocus();
            return;
        }
        if (Code->Locked()) {
            ui->MessageBox("120秒内只能获取一次验证码。");
            return;
        }
        Code->StartClick();
        ++requests_;
        auto r = frame::Restful()->Get(frame::kAgencyInfoUrl, {"type", "yzm", "mobile", phone});
        const int64_t result = r->Succeeded() ? (r->Data() ? r->Data()->I("Result") : 0) : r->ErrorCode();
        if (r->Succeeded() && result == 0) {
            Code->Lock();
        } else if (result == kNoCodeResult) {
            ui->MessageBox("获取验证码错误，请重新获取。");
            SetModalResult(vcl::mrCancel);
        } else {
            ui->MessageBox("验证码获取失败，请重新获取。");
        }
        if (requests_ == 3) lblSkipStep->SetVisible(true);
    });
}

bool Tfrm_DataSafeSetPhone::ValidateBsyInput(bool withCode) {
    auto ui = frame::UIService();
    const std::string phone = rtl::Trim(Phone());
    if (rtl::Trim(edtBsyName->Text()).empty()) {
        ui->MessageBox("为了您申报安全性，请您输入办税员姓名。");
        edtBsyName->SetFocus();
        return false;
    }
    if (phone.empty()) {
        ui->MessageBox("为了您申报安全性，请您输入手机号码。");
        edtPhone->SetFocus();
        return false;
    }
    if (!IsElevenDigits(phone) || phone[0] != '1' || phone == "11111111111") {
        ui->MessageBox("手机号码输入不正确，请您重新输入。");
        edtPhone->SetFocus();
        return false;
    }
    if (withCode && rtl::Trim(edtValidCode->Text()).empty()) {
        ui->MessageBox("请输入验证码。");
        edtValidCode->SetFocus();
        return false;
    }
    return true;
}

bool Tfrm_DataSafeSetPhone::SaveBsyInfo(bool withCode, std::string& error) {
    TViewBsyInfo info;
    info.name = rtl::Trim(edtBsyName->Text());
    info.address = loadedAddress_;
    info.mobile = rtl::Trim(Phone());
    if (withCode) info.validatecode = rtl::Trim(edtValidCode->Text());
    servicelib::TNameValues pairs = {"type", "bsy", "bsyinfo", info.ToJson()};
    if (!withCode) {
        pairs.push_back("yzm");
        pairs.push_back("NO_YZM");
    }
    auto r = frame::Restful()->Get(frame::kAgencyInfoUrl, pairs);
    if (!r->Succeeded()) {
        error = r->ErrorText();
        return false;
    }
    const std::string result = r->Value("Result");
    if (!result.empty()) {
        error = result;
        return false;
    }
    frame::WriteUserConfig("DataSafeSetPhone", "isShow", "1");
    return true;
}

void Tfrm_DataSafeSetPhone::Save(bool withCode) {
    RunHandler("Tfrm_DataSafeSetPhone.Save", [&] {
        if (!ValidateBsyInput(withCode)) return;
        std::string error;
        if (SaveBsyInfo(withCode, error)) {
            frame::UIService()->MessageBox("保存办税员信息成功。");
            SetModalResult(vcl::mrOk);
        } else {
            frame::UIService()->MessageBox(StripLogTime(error));
        }
    });
}

void Tfrm_DataSafeSetPhone::btnSaveClick(vcl::TObject*) { Save(true); }
void Tfrm_DataSafeSetPhone::lblSkipStepClick(vcl::TObject*) { Save(false); }

void CheckBsyPhonePrompt() {
    RunHandler("CheckBsyPhonePrompt", [&] {
        if (!TestServerReachable()) return;
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "companylist"});
        std::vector<std::string> taxNos;
        if (r->Succeeded() && r->Data())
            if (auto details = r->Data()->A("details"))
                for (int i = 0; i < details->Length(); ++i) taxNos.push_back(details->S(i));
        if (!NeedsBsyPhonePrompt(taxNos)) return;
        modulelib::CloseSplash();
        {
            vcl::Owned<Tfrm_DataSafeSetPhone> dlg(controls::Tfrm_CustomDlgNew::Create<Tfrm_DataSafeSetPhone>(nullptr));
            dlg->ShowModal();
        }
        modulelib::SplashStatus("正在加载页面，请稍候...");
    });
}

}  // namespace company
