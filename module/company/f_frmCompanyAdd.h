#pragma once
// TfrmCompanyAdd: the agent adds one client company (tax number,
// pass-password, taxpayer type and, in one region, the name); after a
// successful addition it offers to migrate the company's local data from
// another installation or the portable edition, or else downloads the
// company's basic information. Modal result 99 asks for batch addition.

#include <string>

#include <vcl/ExtCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomDlgNew.h"

namespace company {

class TfrmCompanyAdd : public controls::Tfrm_CustomDlgNew {
public:
    explicit TfrmCompanyAdd(vcl::TComponent* AOwner);

    // Company entry page.
    vcl::TPanel* pnl_client2 = nullptr;
    xphollin::TXPHolinEditEx* edtSH = nullptr;
    xphollin::TXPHollinImage* XPHollinImage1 = nullptr;
    vcl::TPanel* pnlQymc = nullptr;
    xphollin::TXPHolinEditEx* edtQymc = nullptr;
    vcl::TLabel* lblMcHint = nullptr;
    vcl::TPanel* pnlTxmm = nullptr;
    vcl::TLabel* lblTxmm = nullptr;
    vcl::TLabel* lblTxmmStar = nullptr;
    xphollin::TXPHolinEditEx* edtTXMM = nullptr;
    xphollin::TModalSpeedButton* btnGetValidCode = nullptr;
    vcl::TPanel* pnlHint = nullptr;
    vcl::TLabel* lbl3 = nullptr;
    vcl::TLabel* lblPrompt1 = nullptr;
    vcl::TLabel* lblPrompt2 = nullptr;
    vcl::TLabel* lblPrompt3 = nullptr;
    vcl::TPanel* pnlQyType = nullptr;
    xphollin::TXPHollinRadioButton* rbYb = nullptr;
    xphollin::TXPHollinRadioButton* rbXgm = nullptr;
    // Data-migration page.
    vcl::TPanel* pnlData = nullptr;
    xphollin::TXPHollinRadioButton* RadBtnSoft = nullptr;
    xphollin::TXPHolinEditEx* edtSoft = nullptr;
    xphollin::TXPHollinLabel* XPHollinLabel1 = nullptr;
    xphollin::TXPHollinRadioButton* RadBtnVusk = nullptr;
    // Bottom bar.
    xphollin::TModalSpeedButton* BtnSave = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;
    xphollin::TModalSpeedButton* btnQhpldr = nullptr;
    vcl::TTimer* Timer1 = nullptr;

    int PageMode() const { return pageMode_; }
    std::string RegionCode() const { return region_; }

    void BtnSaveClick(vcl::TObject* Sender = nullptr);
    void btnGetValidCodeClick(vcl::TObject* Sender = nullptr);
    void TaxpayerTypeClick(vcl::TObject* Sender = nullptr);
    void ChangeFolderClick(vcl::TObject* Sender = nullptr);

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormShow(vcl::TObject* Sender) override;
    void FormDestroy(vcl::TObject* Sender) override;

private:
    void AddOne(const std::string& taxNo, const std::string& pass, const std::string& name, const std::string& type);
    void Migrate(const std::string& folder);
    void AskToContinue();
    void ShowEntryPage();
    void StackPanels();

    int pageMode_ = 1;
    bool busy_ = false;
    std::string region_;
    std::string vuskName_;
    std::string taxNo_;  // of the company just added
};

}  // namespace company
