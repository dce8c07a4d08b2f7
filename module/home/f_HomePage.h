#pragma once
// Tfrm_HomePage: the agent's first screen, registered under "B1001-01": the
// declaration overview of one tax period. Three rings count the companies
// that declared VAT, financial statements and corporate income tax; the grid
// lists the companies (all, general or small-scale taxpayers, one tab each)
// with one column per declaration kind. From a row the agent enters the
// company's online declaration, refreshes its states or opens its risk
// warnings. The top bar changes the period and runs the batch actions
// (approved information, declaration states, feedback).
//
// The module keeps a single home page: EnsureHomePage makes one when there
// is none (or the last one was destroyed) and the page forgets itself when
// it is destroyed.

#include <string>

#include <modulelib/ModuleLib.h>
#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/GDIplusCake.h"
#include "controls/VSTGridViewer.h"
#include "controls/f_KSBaseForm.h"
#include "frame/ViewDataModel.h"
#include "home/HomePageRules.h"

namespace controls {
class TfrmProgressBar;
}

namespace company {
class Tfrm_CompanyList;
}

namespace home {

inline constexpr const char* kHomePageFuncCode = "B1001-01";
// The application type of a tax firm (the host's "appType"); a setting,
// "individuation"/"TaxFirmAppType", with this value by default.
inline constexpr const char* kDefaultTaxFirmAppType = "KSSWS0000001";

// The counters of one ring: the panel, the ring and its two numbers.
struct TChartPanel {
    vcl::TPanel* Panel = nullptr;
    vcl::TPanel* Inner = nullptr;
    vcl::TLabel* Title = nullptr;
    controls::TGDIplusCakeKestra* Chart = nullptr;
    vcl::TPanel* Ysb = nullptr;
    vcl::TPanel* Wsb = nullptr;
    vcl::TLabel* YsbCount = nullptr;
    vcl::TLabel* WsbCount = nullptr;
};

class Tfrm_HomePage : public controls::Tf_frmKSBase {
public:
    explicit Tfrm_HomePage(vcl::TComponent* AOwner);

    // ---- components ----
    vcl::TPanel* pnlTop = nullptr;
    vcl::TLabel* xfLblSsq = nullptr;
    vcl::TComboBox* cbbSsq = nullptr;
    vcl::TPanel* pnlHelp = nullptr;
    vcl::TLabel* lblHelp = nullptr;
    vcl::TImage* imgHelp = nullptr;
    xphollin::TModalSpeedButton* btnUpdateHdxx = nullptr;
    xphollin::TModalSpeedButton* btnGetResponse = nullptr;
    xphollin::TModalSpeedButton* btnSyncSbState = nullptr;
    vcl::TPanel* pnlbody = nullptr;
    TChartPanel zzs, cwbb, qysds;  // pnlzzs, pnlcwbb, pnlqysds
    vcl::TPanel* pnlzzs = nullptr;
    vcl::TPanel* pnlcwbb = nullptr;
    vcl::TPanel* pnlqysds = nullptr;
    vcl::TPanel* pnlTabs = nullptr;
    vcl::TPanel* btnQb = nullptr;
    vcl::TPanel* btnYB = nullptr;
    vcl::TPanel* btnXGM = nullptr;
    vcl::TShape* shpqb = nullptr;
    vcl::TShape* shpYB = nullptr;
    vcl::TShape* shpXGM = nullptr;
    vcl::TLabel* lbl1 = nullptr;
    vcl::TPanel* pnlCompanyList = nullptr;
    xphollin::TModalSpeedButton* BtnSearch = nullptr;
    vcl::TPanel* pnlData = nullptr;
    vcl::TPanel* pnlQb = nullptr;
    vcl::TPanel* pnlList = nullptr;
    vcl::TPanel* pnlListXGM = nullptr;
    vcl::TPanel* pnlNoQy = nullptr;
    vcl::TTimer* tmLumaz = nullptr;
    vcl::TTimer* tmrAutoImport = nullptr;

    // ---- state ----
    controls::TVSTGridViewer* FGridAll = nullptr;
    controls::TVSTGridViewer* FGridYB = nullptr;
    controls::TVSTGridViewer* FGridXGM = nullptr;
    controls::TVSTGridViewer* FCurGrid = nullptr;
    std::string FColumnsJson;  // the lists' columns, as the page was made
    company::Tfrm_CompanyList* FCompanyPicker = nullptr;
    frame::TViewSsqInfo FSsqInfo;
    std::string FMaxSsq;
    std::string FCurSsq;
    std::string FQylx = "all";
    TTabSwitch FSwitch;
    rtl::ComPtr<servicelib::ISuperObject> FHoverRow;
    int FHoverKind = 0;  // 0 none, 1 company name, 2 "进入", 3 "刷新", 4 risk warning
    std::string FFxyjUrl;
    int FFeedbackCount = 0;
    bool FInitDone = false;
    bool FAfterShowPending = true;
    // The values of the period combo, beside its captions.
    std::vector<std::string> SsqValues;

    // ---- overview (declaration overview) ----
    void btnQbClick(vcl::TObject* Sender = nullptr);
    void btnYBClick(vcl::TObject* Sender = nullptr);
    void btnXGMClick(vcl::TObject* Sender = nullptr);
    void cbbSsqChange(vcl::TObject* Sender = nullptr);
    void BtnSearchClick(vcl::TObject* Sender = nullptr);
    // The "details" JSON text of the reply, "" on failure.
    std::string LoadOverview();
    // The same with the rows as they came (none on failure).
    rtl::ComPtr<servicelib::ISuperArray> LoadOverviewRows();
    void LoadCompanyNames();
    void LoadCurrentSsq();
    void FillSsqCombo();
    void SetFeedbackCount(int count);
    void LayoutPanels();
    void ShowChartStat(TChartPanel& chart, servicelib::ISuperObject* item);
    // The combo's value ("" when nothing is chosen).
    std::string SsqValue() const;
    // The qylist filter of the picker.
    std::string CompanyFilterText() const;

    // ---- a row ----
    void DoVSTMouseMove(int x, int y);
    void DoVSTClick();
    void EnterSubSys(servicelib::ISuperObject* row);
    void RefreshSbData(servicelib::ISuperObject* row);
    void ShowRiskWarning(servicelib::ISuperObject* row);
    // The column list of the three grids.
    std::string ColumnsJson() const;

    // ---- start-up ----
    void tmInitTimer(vcl::TObject* Sender = nullptr);
    void tmLumazTimer(vcl::TObject* Sender = nullptr);
    void tmrAutoImportTimer(vcl::TObject* Sender = nullptr);
    void pnlHelpClick(vcl::TObject* Sender = nullptr);
    void OnAppFuncRequest(const std::string& json);
    void OnCompaniesChanged();
    void OnDeclarationsChanged();
    void SendFunctionSwitches(bool withLhb);
    void RunGuides();
    bool ForcedUpdateIdle() const;

    // ---- batch actions ----
    void btnUpdateHdxxClick(vcl::TObject* Sender = nullptr);
    void btnSyncSbStateClick(vcl::TObject* Sender = nullptr);
    void btnGetResponseClick(vcl::TObject* Sender = nullptr);
    // The outcome of the last batch (tests read it).
    TBatchOutcome LastBatch;

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormDestroy(vcl::TObject* Sender) override;
    void FormResize(vcl::TObject* Sender) override;
    void FormShow(vcl::TObject* Sender);

private:
    controls::TVSTGridViewer* EnsureGrid(controls::TVSTGridViewer*& grid, vcl::TPanel* host);
    void InitGrid(controls::TVSTGridViewer* grid);
    void SelectTab(vcl::TPanel* tab);
    void ShowTab(const std::string& qylx, vcl::TPanel* tab, controls::TVSTGridViewer* grid);
    void BuildChart(TChartPanel& c, const char* name, const char* title, vcl::TColor used, const char* key);
    void OpenAddCompany(const std::string& taxNo);
    void SetHint(vcl::TPanel* panel, const std::string& key, const std::string& general);
    std::string TaxFirmAppType() const;
    rtl::ComPtr<modulelib::IFunNavigation> FGuide;
};

// The module's home page, or nullptr when none exists.
Tfrm_HomePage* HomePage();
// The home page, created with `owner` when none exists (main thread, or a
// worker through the host main frame).
Tfrm_HomePage* EnsureHomePage(vcl::TComponent* owner);

// The progress of a batch shown in a progress window: its steps drawn at
// most every few milliseconds (and the first and last), messages processed
// then, the window's close button read as cancel.
TBatchProgress ProgressBarSteps(controls::TfrmProgressBar& bar);

// Tfrm_LoadHDWarn's caller: the hints and the details of partial failures.
void ShowLoadHDWarn(const std::string& hint1, const std::string& hint2, const std::string& details);

}  // namespace home
