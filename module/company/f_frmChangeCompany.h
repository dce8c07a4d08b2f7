#pragma once
// Switching the current company: the change-company dialog Tfrm_ChangeCompany
// lists the agent's other companies, the user searches and picks one, and the
// current-company service makes it current.

#include <string>

#include <rtl/Interface.h>
#include <servicelib/SuperObject.h>
#include <xphollin/XPHollin.h>

#include "controls/VSTGridViewer.h"
#include "controls/f_CustomDlgNew.h"

namespace company {

class Tfrm_ChangeCompany : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_ChangeCompany(vcl::TComponent* AOwner);

    xphollin::TXPHollinLabel* XPHollinLabel1 = nullptr;
    xphollin::TXPHolinEditEx* edtSH = nullptr;
    xphollin::TXPHollinLabel* XPHollinLabel2 = nullptr;
    xphollin::TXPHolinEditEx* edtQYMC = nullptr;
    xphollin::TModalSpeedButton* BtnSearch = nullptr;
    vcl::TPanel* pnlData = nullptr;
    vcl::TPanel* pnlList = nullptr;
    xphollin::TModalSpeedButton* btnOK = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;
    xphollin::TModalSpeedButton* btnAddCompany = nullptr;
    xphollin::TModalSpeedButton* btnSearchRealName = nullptr;

    controls::TVSTGridViewer* GridViewer = nullptr;
    // The last query result ({details: rows}).
    rtl::ComPtr<servicelib::ISuperObject> Data;
    vt::TVirtualNode* FocusedNode = nullptr;
    // The chosen company's tax number, read by the switch flow.
    std::string SelectedTaxNo;
    // JSON text of the last real-name status result ("" until one was loaded).
    std::string RealNameData;

    // The agent's companies but the current one, filtered by tax number and
    // name, their states marked and ordered; false (after a message) when the
    // query failed.
    static bool QueryCompany(const std::string& taxNo, const std::string& name,
                             rtl::ComPtr<servicelib::ISuperObject>& data);
    // Loads the rows of `data` into the grid.
    void ShowData(servicelib::ISuperObject* data);
    bool DoChangeCompany(const controls::TVSTRow& row);

    void BtnSearchClick(vcl::TObject* Sender = nullptr);
    void btnOKClick(vcl::TObject* Sender = nullptr);
    void btnAddCompanyClick(vcl::TObject* Sender = nullptr);
    void btnSearchRealNameClick(vcl::TObject* Sender = nullptr);
    void DoVstDblClick(vcl::TObject* Sender = nullptr);

protected:
    void FormCreate(vcl::TObject* Sender) override;

private:
    vcl::TPoint lastMouse_;
};

// The switch flow of the ChangeCompany export: true when the current company
// was changed. A failing list query ends it without a dialog; a failing
// switch shows the service's message and the dialog again with its rows; the
// answer "NoMessage" ends it quietly with false.
bool ShowChangeCompanyDialog();

// Whether a VAT state is listed in the red-state setting (SBZT/COLOR_RED): the
// setting is a list separated by commas, semicolons or blanks, and the state
// must equal one of its items ("1" is not red for "10,11"); an empty state is
// never red.
bool IsRedState(const std::string& zzszt, const std::string& colorRed);
// Marks each row's state text with ":red" (listed), ":green" (others) or
// nothing ("-2"), then orders the rows stably: state "0", then "1", then the
// rest. Returns the ordered rows as a new array.
rtl::ComPtr<servicelib::ISuperArray> MarkAndOrderStates(servicelib::ISuperArray* rows, const std::string& colorRed);
// Every row's smzt := "— —", then rows whose sh is in the real-name result
// ({details: [{sh, sfsm, bsr}]}) take its sfsm as smzt and its bsr.
void MergeRealNameStates(servicelib::ISuperArray* rows, servicelib::ISuperObject* realName);
// The dialog's column list, with or without the real-name column.
std::string ChangeCompanyColumnsJson(bool realNameGS);

}  // namespace company
