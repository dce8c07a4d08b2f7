#pragma once
// TfrmCompanyEdit ("企业设置"): one client company's basic information, its
// read-only tax-bureau information with the e-tax real-name account, the
// change of its pass-password and its five memo fields. Every editable field
// is saved; the e-tax password is sent only when it was changed, and an
// empty new pass-password is refused.

#include <string>
#include <vector>

#include <vcl/ExtCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomDlgNew.h"

namespace company {

class TfrmCompanyEdit : public controls::Tfrm_CustomDlgNew {
public:
    explicit TfrmCompanyEdit(vcl::TComponent* AOwner);

    enum TTab { tabBaseInfo, tabGsInfo, tabModifyTxmm, tabMemo, tabCount };

    vcl::TPanel* HeaderPanels[tabCount] = {};  // pnlTabBaseInfo, pnlTabGsInfo, pnlTabModifyTxmm, pnlTabMemo
    vcl::TPanel* Pages[tabCount] = {};         // tsTabBaseInfo, tsTabGsInfo, tsTabModifyTxmm, tsTabMemo
    // basic information
    xphollin::TXPHolinEditEx *edtQYMC = nullptr, *edtSH = nullptr, *edtZCDZ = nullptr, *EdtYYDZ = nullptr,
                             *edtLXDH = nullptr, *edtFDDB = nullptr, *EdtTel = nullptr, *EdtLXR = nullptr,
                             *EdtZIP = nullptr, *EdtEmail = nullptr, *EdtCWFZR = nullptr, *EdtCZHM = nullptr,
                             *EdtSMR = nullptr, *EdtSQR = nullptr;
    // tax-bureau information (read-only) and the real-name account
    std::vector<std::pair<xphollin::TXPHolinEditEx*, std::string>> GsEdits;  // edit, GSIDX_ key
    vcl::TLabel* lblRealNameZh = nullptr;
    xphollin::TXPHolinEditEx *edtRealNameZh = nullptr, *edtRealNameMm = nullptr;
    // pass-password
    xphollin::TXPHolinEditEx *edtsh2 = nullptr, *edtQYMC2 = nullptr, *edtPass0 = nullptr, *edtPass1 = nullptr,
                             *edtPass2 = nullptr;
    // memos
    vcl::TLabel* lblBz[5] = {};
    xphollin::TXPHolinEditEx* edtMemo[5] = {};
    xphollin::TModalSpeedButton* BtnSave = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;

    // Fills the dialog from the company's record (base data with its
    // tax-bureau block under "gsinfo" or given apart).
    void LoadCompany(const std::string& baseJson, const std::string& gsJson);
    TTab ActiveTab() const { return active_; }
    // A click on a header: refused with a message while there are unsaved changes.
    void TabClick(TTab tab);
    bool Modified() const { return modified_; }
    void BtnSaveClick(vcl::TObject* Sender = nullptr);

protected:
    void FormCreate(vcl::TObject* Sender) override;

private:
    void LayOutHeaders();
    void LayOutMemos();
    xphollin::TXPHolinEditEx* Field(vcl::TWinControl* page, const std::string& name, const std::string& caption,
                                    int column, int row, bool editable, int maxLength = 0);

    TTab active_ = tabBaseInfo;
    bool modified_ = false;
    bool loading_ = false;
    std::string taxNo_;
    std::string loadedZh_;
    // 0 none, 1 SBSubappCode 67, 2 RealName_GS, 3 RealName_SZ, 4 RealName_HB (the last one set wins)
    int realNameKind_ = 0;
};

// Digits and Backspace (the mobile edit); digits, "-", "/" and Backspace (the telephone edit).
bool IsMobileKey(char32_t key);
bool IsTelephoneKey(char32_t key);

}  // namespace company
