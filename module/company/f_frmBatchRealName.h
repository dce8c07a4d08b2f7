#pragma once
// Real-name accounts of the client companies: Tfrm_BatchRealName binds them
// in bulk (download the company list as a workbook, fill in account and
// password per company, upload it), Tfrm_RealNameType shows which companies
// completed real-name registration.

#include <functional>
#include <string>
#include <vector>

#include <rtl/Interface.h>
#include <servicelib/SuperObject.h>
#include <vcl/Dialogs.h>
#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>
#include <xls/Workbook.h>
#include <xphollin/XPHollin.h>

#include "controls/VSTGridViewer.h"
#include "controls/f_CustomDlgNew.h"

namespace company {

// The list file's headers, row 1 (index 0), columns A to D.
const std::vector<std::string>& RealNameHeaders();
// Whether the first four cells of the row, trimmed, equal the headers in
// their order (letter case ignored).
bool IsRealNameHeader(const std::vector<std::string>& row);

struct TRealNameEntry {
    std::string TaxNo, Name, Account, Password;
};
// The entries of the rows after the header: rows with an empty tax number are
// skipped; every value trimmed.
std::vector<TRealNameEntry> RealNameEntries(const std::vector<std::vector<std::string>>& rows);

// The list file's sheet: headers, then each company's tax number, name and
// account; the password column stays empty in every row, whatever the rows
// hold. Widths A 10000, B to AE 8500; rows 1 to 1001 350 twips high.
xls::TSheetWriter RealNameListSheet(servicelib::ISuperArray* companies);

class Tfrm_BatchRealName : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_BatchRealName(vcl::TComponent* AOwner);

    vcl::TLabel* lblHeading = nullptr;
    vcl::TLabel* lblLoadExcel1 = nullptr;
    vcl::TLabel* lblLoadExcel = nullptr;
    vcl::TLabel* lblChooseExcel = nullptr;
    xphollin::TXPHolinEditEx* edtImportFile = nullptr;
    xphollin::TModalSpeedButton* btnNext = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;
    vcl::TSaveDialog* SaveDialog1 = nullptr;
    vcl::TOpenDialog* OpenDialog1 = nullptr;

    void lblLoadExcelClick(vcl::TObject* Sender = nullptr);
    void lblChooseExcelClick(vcl::TObject* Sender = nullptr);
    void btnNextClick(vcl::TObject* Sender = nullptr);
    void btnCancelClick(vcl::TObject* Sender = nullptr);

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void ImportFromExcel(const std::string& file);
};

class Tfrm_RealNameType : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_RealNameType(vcl::TComponent* AOwner);

    xphollin::TModalSpeedButton* btnBatchSmzRegister = nullptr;
    xphollin::TModalSpeedButton* btnOk = nullptr;
    vcl::TTimer* tmInit = nullptr;
    controls::TVSTGridViewer* GridViewer = nullptr;
    // The rows (JSON text of {details: [...]}) and the register action.
    std::string ListText;
    std::function<void()> OnRegister;

    void tmInitTimer(vcl::TObject* Sender = nullptr);

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormShow(vcl::TObject* Sender) override;
};

// The real-name states of the agent's companies (JSON text of {details: [...]})
// under a wait text; false, after the message `failText`, when they could not
// be read.
bool ReadRealNameStates(const std::string& waitText, const std::string& failText, std::string& dataText);

// Shows the batch dialog modally.
void ShowBatchRealName();
// Shows the status dialog over the rows (JSON text of {details: [...]}) with
// the register action for its button.
void ShowRealNameType(const std::string& listText, std::function<void()> onRegister);

}  // namespace company
