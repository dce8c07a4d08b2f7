#pragma once
// TfrmCompanyMemo: the titles of the five memo fields of every company and
// which of them the company list shows, stored through the company service.

#include <string>

#include <xphollin/XPHollin.h>

#include "company/CompanyListRules.h"
#include "controls/f_CustomDlgNew.h"

namespace company {

// The characters a memo title may not hold: " % & ' ( ) / [ \ ] _
bool IsMemoFilteredChar(char32_t c);
// The text without them (what typing or pasting leaves in the edit).
std::string StripMemoChars(const std::string& text);

class TfrmCompanyMemo : public controls::Tfrm_CustomDlgNew {
public:
    explicit TfrmCompanyMemo(vcl::TComponent* AOwner);

    xphollin::TXPHollinCheckBox* cbx[5] = {};
    xphollin::TXPHolinEditEx* edtMemo[5] = {};
    xphollin::TModalSpeedButton* btnOK = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;

    // The dialog's titles and check boxes from / into the settings.
    void SetSettings(const TMemoSettings& settings);
    TMemoSettings Settings() const;

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void btnOKClick(vcl::TObject* Sender);
    void btnCancelClick(vcl::TObject* Sender);
};

// Shows the dialog over `settings`: true when the titles were saved (the
// settings then hold the dialog's values); false when cancelled. A failed
// save shows the service's message and keeps the dialog open, so titles that
// were not stored are never applied.
bool ShowCompanyMemo(TMemoSettings& settings);

}  // namespace company
