#pragma once
// TfrmCompanyBatch: many companies at once, from a filled workbook template
// or from the local data of another installation or of the portable
// edition; the results per company, the failure workbook and the result
// log. The company list, the change-company dialog, the start-up import and
// the data migration page open it.

#include <memory>
#include <string>
#include <vector>

#include <servicelib/SuperObject.h>
#include <vcl/Dialogs.h>
#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "company/CompanyBatchRules.h"
#include "controls/VSTGridViewer.h"
#include "controls/f_CustomDlgNew.h"

namespace company {

// The company operations over the company service, the restore service and
// the module data folders of this installation.
std::unique_ptr<IBatchOps> NewServiceBatchOps();

class TfrmCompanyBatch : public controls::Tfrm_CustomDlgNew {
public:
    // ops: the operations the batches use (nullptr: the services').
    explicit TfrmCompanyBatch(vcl::TComponent* AOwner, std::unique_ptr<IBatchOps> ops = nullptr);

    void SetAutoImport(bool v) { FAutoImport = v; }
    void SetRestoreMode(bool v) { FRestoreMode = v; }
    // "1": the companies of a local folder; "2": the template page; anything
    // else: the portable edition's folders.
    bool SetSource(const std::string& kind, const std::string& folder);
    bool LoadFolderCompanies(const std::string& folder);
    // The restore list of an older program's folder: its companies that the
    // agent does not have, or has without data. True when any remain.
    bool PrepareRestoreList(const std::string& folder);
    const std::vector<TLocalRow>& RestoreRows() const { return FRestoreRows; }
    int BatchMode() const { return FBatchMode; }
    const TBatchOptions& Options() const { return FOptions; }

    vcl::TPanel* pnlExcel = nullptr;
    vcl::TPanel* pnlLists = nullptr;
    vcl::TPanel* pnlSearchTitle = nullptr;
    vcl::TLabel* lblTitle = nullptr;
    vcl::TLabel* lblStep2 = nullptr;
    xphollin::TXPHolinEditEx* edtImportFile = nullptr;
    xphollin::TXPHolinEditEx* edtSH = nullptr;
    xphollin::TXPHolinEditEx* edtQYMC = nullptr;
    vcl::TLabel* lblChooseExcel = nullptr;
    vcl::TLabel* XPHollinLabel1 = nullptr;
    vcl::TLabel* XPHollinLabel3 = nullptr;
    vcl::TLabel* Label8 = nullptr;
    vcl::TLabel* Label9 = nullptr;
    vcl::TLabel* Label10 = nullptr;
    xphollin::TModalSpeedButton* btnNext = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;
    xphollin::TModalSpeedButton* btnQhdhzc = nullptr;
    xphollin::TModalSpeedButton* btnSave = nullptr;
    xphollin::TModalSpeedButton* BtnSearch = nullptr;
    vcl::TOpenDialog* OpenDialog1 = nullptr;
    vcl::TSaveDialog* SaveDialog1 = nullptr;
    vcl::TTimer* tmr = nullptr;
    controls::TVSTGridViewer* grid = nullptr;

    void btnNextClick(vcl::TObject* Sender = nullptr);
    void lblChooseExcelClick(vcl::TObject* Sender = nullptr);
    void DownloadTemplateClick(vcl::TObject* Sender = nullptr);
    void BtnSearchClick(vcl::TObject* Sender = nullptr);
    void btnSaveClick(vcl::TObject* Sender = nullptr);
    void tmrTimer(vcl::TObject* Sender = nullptr);

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormShow(vcl::TObject* Sender) override;
    void ImportFromExcel(const std::string& file);
    void StartBatchAdd();
    void MarkNewCompanies();
    void ShowListPage(bool lists);
    bool DetectPortable(bool all);
    bool LoadRows(std::vector<TLocalRow> rows);
    rtl::ComPtr<servicelib::ISuperArray> RowsArray(const std::vector<TLocalRow>& rows) const;

    std::unique_ptr<IBatchOps> FOps;
    TBatchOptions FOptions;
    int FBatchMode = 0;
    bool FAutoImport = false;
    bool FRestoreMode = false;
    bool FResults = false;
    std::string FPortableName;
    std::vector<TLocalRow> FAllRows;  // the full list, before a search
    std::vector<std::string> FAccountTaxNos;
    std::vector<TLocalRow> FRestoreRows;
};

// The warning of the restore offer: the companies found, OK (1) or cancel (2).
class Tfrm_TransferWarning : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_TransferWarning(vcl::TComponent* AOwner);
    vcl::TLabel* lblCaption = nullptr;
    vcl::TMemo* mmoQyList = nullptr;
    xphollin::TModalSpeedButton* btnBtnOK = nullptr;
    xphollin::TModalSpeedButton* sBtnCancle = nullptr;

protected:
    void FormCreate(vcl::TObject* Sender) override;
};

// After a restore: an open company list is asked through the platform
// manager to open its function again, so that it reloads. True when asked.
bool ReloadOpenCompanyList();

}  // namespace company
