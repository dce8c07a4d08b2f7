#pragma once
// Tfrm_TaxBackupInfo ("数据备份与恢复", function code "B1001-06-02"): the
// agent's companies with the time of their last data extraction; extracting
// the local declaration data of a checked company into a folder through the
// backup service, restoring one company's data from an extracted file, the
// synchronisation with the portable edition (f_KestraDataSync.h) and the
// one-step data-management tool (ShowDataBackupForm).
//
// The tool is started with an argument vector, never through a shell; the
// service's parameter text must have the expected form (options "/Name" or
// "/Name=value", values quoted where they hold blanks) or nothing is started.

#include <cstdint>
#include <string>
#include <vector>

#include <servicelib/Restful.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Menus.h>
#include <vcl/StdCtrls.h>
#include <win/Windows.h>
#include <xphollin/XPHollin.h>

#include "controls/VSTGridViewer.h"
#include "controls/f_KSBaseForm.h"

namespace company {
class Tfrm_CompanyList;
}

namespace frame {

inline constexpr const char* kTaxBackupInfoFuncCode = "B1001-06-02";
inline constexpr const char* kDataToolFile = "QNDataMgrTools.exe";
// A folder's drive with less free space than this asks before an extraction.
inline constexpr uint64_t kBackupFreeSpaceThreshold = 1024ull * 1024 * 1024;

// The column list of the grid.
extern const char* const kTaxBackupColumns;

class Tfrm_TaxBackupInfo : public controls::Tf_frmKSBase {
public:
    explicit Tfrm_TaxBackupInfo(vcl::TComponent* AOwner);

    vcl::TPanel* pnlTop = nullptr;
    xphollin::TXPHollinButton* btnExtract = nullptr;
    xphollin::TXPHollinButton* btnRestore = nullptr;
    xphollin::TXPHollinButton* btnSync = nullptr;
    xphollin::TXPHollinButton* btnOneStep = nullptr;
    vcl::TPanel* pnlSearch = nullptr;
    xphollin::TXPHollinLabel* lblCompany = nullptr;
    vcl::TPanel* pnlCompanyBox = nullptr;
    xphollin::TXPHollinButton* btnQuery = nullptr;
    vcl::TPanel* pnlGrid = nullptr;
    controls::TVSTGridViewer* Grid = nullptr;
    vcl::TPopupMenu* pmSync = nullptr;
    vcl::TMenuItem* miVuskToKestra = nullptr;
    vcl::TMenuItem* miKestraToVusk = nullptr;
    vcl::TTimer* tmLoad = nullptr;
    company::Tfrm_CompanyList* CompanyBox = nullptr;

    // Load list ("查询"): the companies whose name holds the box's text.
    void LoadList();
    // The company box from the company service.
    void LoadCompanyBox();
    void Extract();
    void Restore();
    void OneStep();
    // The tax numbers of the checked rows.
    std::vector<std::string> CheckedTaxNos();
    std::string CheckedName();
    // True when the synchronisation button is offered.
    static bool SyncOffered();

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormShow(vcl::TObject* Sender);
    void RowChecked(vt::TVirtualNode* node);
    void UpdateButtons();
};

// The tool's parameter text as an argument vector; false when it is not of
// the expected form.
bool SplitToolParams(const std::string& text, std::vector<std::string>& args);

// The exported entry point's work: starts the data-management tool of the
// application folder with the information service's parameter.
bool ShowDataBackupForm(win::HWND hostWindow);

// The progress callback of the backup and restore services: type, HintMsg,
// CurIndex and Total update the progress view; a question ("question") is
// asked and answered with {"SelectResult": "true"/"false"}.
rtl::ComPtr<servicelib::IRestfulCallback> NewDataProgressCallback();

}  // namespace frame
