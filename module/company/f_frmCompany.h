#pragma once
// Tf_frmKSCompany: the agent's page of client companies ("客户信息",
// function code "B1001-06-04"). It lists every client company in a grid and
// is where companies are searched, opened, added, deleted, exported and
// annotated (memo columns), and where the real-name functions start.

#include <string>

#include <vcl/Dialogs.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Menus.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "company/CompanyListRules.h"
#include "controls/VSTGridViewer.h"
#include "controls/f_KSBaseForm.h"

namespace company {

class Tfrm_CompanyList;

inline constexpr const char* kCompanyFuncCode = "B1001-06-04";

// "IsFrmCompany" while a company list is open, "IsNoFrmCompany" after it
// closed, empty before the first one; the automatic data import reads it.
extern std::string CompanyFormState;

// The width file under the application folder.
inline constexpr const char* kCompanyWidthFile = "configs\\CompanyWidth.ini";

class Tf_frmKSCompany : public controls::Tf_frmKSBase {
public:
    explicit Tf_frmKSCompany(vcl::TComponent* AOwner);

    vcl::TPanel* pnlClient = nullptr;
    vcl::TPanel* pnlTop = nullptr;
    vcl::TPanel* pnlCompany = nullptr;
    vcl::TLabel* lbl1 = nullptr;
    xphollin::TXPHollinComboBoxEx* cbxQYMC = nullptr;
    xphollin::TModalSpeedButton* BtnSearch = nullptr;
    vcl::TPanel* pnlCompanyList = nullptr;
    vcl::TPanel* Panel2 = nullptr;
    xphollin::TModalSpeedButton* btnTaxChange = nullptr;
    vcl::TPanel* Panel3 = nullptr;
    xphollin::TModalSpeedButton* btnOuter = nullptr;
    xphollin::TModalSpeedButton* BtnAdds = nullptr;
    xphollin::TModalSpeedButton* BtnDel = nullptr;
    xphollin::TModalSpeedButton* BtnMemo = nullptr;
    xphollin::TModalSpeedButton* btnBatchRealName = nullptr;
    vcl::TPanel* pnlbody = nullptr;
    vcl::TPanel* pnlData = nullptr;
    vcl::TPanel* pnlList = nullptr;
    vcl::TPanel* Panel1 = nullptr;
    vcl::TLabel* lbLeft = nullptr;
    vcl::TLabel* lbCenter = nullptr;
    vcl::TApplicationEvents* ApplicationEvents1 = nullptr;
    vcl::TSaveDialog* DigSaveExcel = nullptr;
    vcl::TPopupMenu* pmAdd = nullptr;
    vcl::TMenuItem* BtnAdd = nullptr;
    vcl::TMenuItem* BtnBatchAdd = nullptr;
    vcl::TPopupMenu* pm_Copy = nullptr;
    vcl::TMenuItem* N1 = nullptr;
    vcl::TMenuItem* N2 = nullptr;
    vcl::TPopupMenu* pmRealName = nullptr;
    vcl::TMenuItem* btnIsRealName = nullptr;
    vcl::TMenuItem* btnBatchSmzRegister = nullptr;
    vcl::TMenuItem* btnBatchSmz = nullptr;
    vcl::TMenuItem* N3 = nullptr;

    bool FirstLoadDone = false;
    controls::TVSTGridViewer* GridViewer = nullptr;
    Tfrm_CompanyList* CompanyPicker = nullptr;
    std::string EditOldValue;
    std::string EditTaxNo;
    vt::TVirtualNode* EditNode = nullptr;
    std::string EditColumn;
    int32_t MemoEditState = 100;
    // Tax number the add dialog starts with; the home page sets it around BtnAddClick.
    std::string PresetTaxNo;
    int32_t CellAction = 0;

    // The handlers the page's controls run (public: the home page and the
    // change-company dialog call some of them).
    void BtnSearchClick(vcl::TObject* Sender = nullptr);
    void BtnModifyClick(vcl::TObject* Sender = nullptr);
    void BtnAddClick(vcl::TObject* Sender = nullptr);
    void BtnBatchAddClick(vcl::TObject* Sender = nullptr);
    void BtnDelClick(vcl::TObject* Sender = nullptr);
    void BtnMemoClick(vcl::TObject* Sender = nullptr);
    void btnOuterClick(vcl::TObject* Sender = nullptr);
    void btnTaxChangeClick(vcl::TObject* Sender = nullptr);
    void btnBatchRealNameClick(vcl::TObject* Sender = nullptr);
    void btnBatchSmzClick(vcl::TObject* Sender = nullptr);
    void btnBatchSmzRegisterClick(vcl::TObject* Sender = nullptr);
    void btnIsRealNameClick(vcl::TObject* Sender = nullptr);
    void N1Click(vcl::TObject* Sender = nullptr);
    void N2Click(vcl::TObject* Sender = nullptr);
    void N3Click(vcl::TObject* Sender = nullptr);
    void pm_CopyPopup(vcl::TObject* Sender = nullptr);
    void InitComponts();
    void ReloadAfterChange();
    void tmInitTimer(vcl::TObject* Sender = nullptr);

    // Cell actions of the tree at a client point: the move decides the action
    // and the cursor, the click runs it, the release starts a memo edit.
    void TreeMouseMove(int x, int y);
    void TreeClick();
    void TreeMouseUp(int x, int y);
    void TreeEdited(vt::TVirtualNode* node, vt::TColumnIndex column);

    // The full path of the width file.
    std::string WidthFilePath() const;

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action) override;
    void FormResize(vcl::TObject* Sender) override;
    void FormShow(vcl::TObject* Sender);
    void ShowTableTitle();
    void SaveColumnWidths();
    // Memo titles typed in Latin letters keep their case in the header (the
    // column list is lower-cased as it is read).
    void ApplyMemoCaptions(const TMemoSettings& memo);
};

}  // namespace company
