#pragma once
// The start-up prompt to confirm the agency's tax handler: name and mobile
// number in Tfrm_DataSafeSetPhone, the number confirmed by an SMS code (or,
// after three code requests, saved without one, which the back end keeps as
// not verified). A save sets the user setting [DataSafeSetPhone] isShow = 1,
// so the prompt is not repeated.

#include <memory>
#include <string>

#include <rtl/SysUtils.h>
#include <xphollin/XPHollin.h>

#include "company/DialogParts.h"
#include "controls/f_CustomDlgNew.h"
#include "frame/ViewDataModel.h"

namespace company {

class TViewBsyInfo : public frame::TViewDataModel {
    RTL_DECLARE_CLASSINFO(TViewBsyInfo)
public:
    using TViewDataModel::TViewDataModel;
    std::string id, gw, name, address, mobile, validatecode, phone, email;
};

// Whether the agent's companies call for the prompt: a tax number beginning
// with "1301" or "911301", case ignored.
bool NeedsBsyPhonePrompt(const std::vector<std::string>& taxNos);
// A server text without the leading time stamp: when the trimmed text begins
// with today's date ("yyyy-mm-dd"), its first 19 characters are dropped.
std::string StripLogTime(const std::string& text);
// Whether the platform's test address (setting [WEBHOST] PlatformTestUrl)
// answers a GET within two seconds with a body that is not empty.
bool TestServerReachable();

class Tfrm_DataSafeSetPhone : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_DataSafeSetPhone(vcl::TComponent* AOwner);

    xphollin::TXPHolinEditEx* edtBsyName = nullptr;
    xphollin::TXPHolinEditEx* edtPhone = nullptr;
    xphollin::TXPHolinEditEx* edtValidCode = nullptr;
    xphollin::TModalSpeedButton* btnGetValidCode = nullptr;
    xphollin::TModalSpeedButton* btnSave = nullptr;
    xphollin::TXPHollinLabel* lblSkipStep = nullptr;
    std::unique_ptr<TCodeButton> Code;

    int CodeRequests() const { return requests_; }
    void btnGetValidCodeClick(vcl::TObject* Sender = nullptr);
    void btnSaveClick(vcl::TObject* Sender = nullptr);
    void lblSkipStepClick(vcl::TObject* Sender = nullptr);
    // The phone edit's text, "" while it shows its placeholder.
    std::string Phone() const { return phoneHint_->Value(); }

protected:
    void FormCreate(vcl::TObject* Sender) override;

private:
    bool ValidateBsyInput(bool withCode);
    bool SaveBsyInfo(bool withCode, std::string& error);
    void Save(bool withCode);

    std::string loadedName_, loadedAddress_, loadedMobile_;
    int requests_ = 0;
    std::unique_ptr<TEditPlaceholder> phoneHint_;
};

void CheckBsyPhonePrompt();

}  // namespace company
