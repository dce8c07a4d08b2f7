#pragma once
// TfrmDataTransfer: the data migration page (function "B1001-06-01"). The
// agent picks where the companies and their data come from, the folder of a
// declaration program on this computer or the portable product, and the
// batch company dialog does the work; from it the agent may switch to the
// single-company dialog and back.

#include <string>

#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_KSBaseForm.h"

namespace company {

class TfrmDataTransfer : public controls::Tf_frmKSBase {
public:
    explicit TfrmDataTransfer(vcl::TComponent* AOwner);

    vcl::TLabel* Label1 = nullptr;
    vcl::TPanel* QlixPanel2 = nullptr;
    vcl::TPanel* QlixPanel3 = nullptr;
    vcl::TRadioButton* rbFromLocal = nullptr;
    vcl::TPanel* pnlLocal = nullptr;
    vcl::TLabel* Label2 = nullptr;
    xphollin::TXPHolinEditEx* edtSoft = nullptr;
    vcl::TLabel* lblChooseDir = nullptr;
    vcl::TRadioButton* rbFromVusk = nullptr;
    vcl::TPanel* pnlVusk = nullptr;
    vcl::TLabel* Label3 = nullptr;
    vcl::TLabel* Label4 = nullptr;
    xphollin::TModalSpeedButton* btnNext = nullptr;

    void rbFromLocalClick(vcl::TObject* Sender = nullptr);
    void lblChooseDirClick(vcl::TObject* Sender = nullptr);
    void btnNextClick(vcl::TObject* Sender = nullptr);

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void FormShow(vcl::TObject* Sender);

    std::string FPortableName;
};

// The installation folder of the local declaration program, from the
// registry (the two configured keys, then the platform's own), "" none.
std::string DetectDeclareFolder();

}  // namespace company
