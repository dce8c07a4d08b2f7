#pragma once
// Tfrm_SaveDlg and ShowSaveDlg: a result viewer whose text can be saved.
// ShowSaveDlg puts the member "detial" of the JSON text into the memo, shows
// the dialog modally and hands back "true" (确定), "false" (取消) or "" (the
// title bar's close button).

#include <string>

#include <vcl/Dialogs.h>
#include <vcl/StdCtrls.h>
#include <xphollin/XPHollin.h>

#include "controls/f_CustomDlgNew.h"

namespace controls {

class Tfrm_SaveDlg : public Tfrm_CustomDlgNew {
public:
    explicit Tfrm_SaveDlg(vcl::TComponent* AOwner);
    vcl::TMemo* Memo = nullptr;
    xphollin::TModalSpeedButton* ModalSpeedButton1 = nullptr;
    xphollin::TModalSpeedButton* btnOk = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;
    vcl::TSaveDialog* SaveDialog1 = nullptr;
    std::string ResultText;

protected:
    void SaveClick();
};

// The current dialog while ShowSaveDlg runs (one at a time), else nullptr.
Tfrm_SaveDlg* CurrentSaveDlg();

// Data in: the JSON text; out: "true", "false" or "".
void ShowSaveDlg(std::string& Data);

}  // namespace controls
