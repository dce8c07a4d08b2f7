#pragma once
// Tfrm_GetTxmmOnline ("获取通行密码"): mobile number, name and job of the
// person who asks for a company's pass-password by SMS.

#include <memory>
#include <string>

#include <xphollin/XPHollin.h>

#include "company/DialogParts.h"
#include "controls/f_CustomDlgNew.h"

namespace company {

// The mobile edit's key rule: digits, control keys, the comma and the hyphen.
bool IsMobileEditKey(char32_t key);

class Tfrm_GetTxmmOnline : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_GetTxmmOnline(vcl::TComponent* AOwner);

    xphollin::TXPHolinEditEx* edtMobile = nullptr;
    xphollin::TXPHolinEditEx* edtName = nullptr;
    xphollin::TXPHollinComboBoxEx* cbbJob = nullptr;
    xphollin::TModalSpeedButton* btnBtnOK = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;

    std::string TaxNo;
    std::string RegionCode;

    void btnBtnOKClick(vcl::TObject* Sender = nullptr);

protected:
    void FormCreate(vcl::TObject* Sender) override;

private:
    std::unique_ptr<TEditPlaceholder> mobileHint_;
};

// Shows the dialog modally for the company and its six-digit region code.
void ShowGetTxmmOnline(const std::string& taxNo, const std::string& regionCode);

}  // namespace company
