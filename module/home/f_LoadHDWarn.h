#pragma once
// Tfrm_LoadHDWarn: the warning dialog of a batch whose companies partly
// failed: two hint lines, and the details in a memo shown or hidden by a
// button (the dialog grows and shrinks by the memo's height).

#include <string>

#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomDlgNew.h"

namespace home {

class Tfrm_LoadHDWarn : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_LoadHDWarn(vcl::TComponent* AOwner);

    vcl::TPanel* pnlHint = nullptr;
    vcl::TImage* img = nullptr;
    vcl::TLabel* lblHint1 = nullptr;
    vcl::TLabel* lblHint2 = nullptr;
    vcl::TMemo* mmoDetailHints = nullptr;
    xphollin::TModalSpeedButton* btnDetailHints = nullptr;
    xphollin::TModalSpeedButton* sBtnClose = nullptr;

    void btnDetailHintsClick(vcl::TObject* Sender = nullptr);
    void sBtnCloseClick(vcl::TObject* Sender = nullptr);
    // The memo's height while shown.
    static constexpr int kMemoHeight = 160;

protected:
    void FormShow(vcl::TObject* Sender) override;
};

}  // namespace home
