#pragma once
// Tfrm_InputPass: the host asks for a company's pass-password. The entry is
// stored for the company through the platform's company register (kept
// enciphered there, apart from any option); an empty entry is refused.

#include <string>

#include <xphollin/XPHollin.h>

#include "controls/f_CustomDlgNew.h"

namespace company {

class Tfrm_InputPass : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_InputPass(vcl::TComponent* AOwner);

    vcl::TLabel* Lbl_nsr = nullptr;
    vcl::TLabel* lblDesc = nullptr;
    xphollin::TXPHolinEditEx* edtPass = nullptr;
    xphollin::TModalSpeedButton* btnGetValidCode = nullptr;
    xphollin::TModalSpeedButton* sBtnOK = nullptr;
    vcl::TLabel* Label5 = nullptr;
    vcl::TLabel* Label7 = nullptr;
    vcl::TLabel* lbl_phone = nullptr;
    vcl::TLabel* lbl_mmhint = nullptr;

    std::string Word = "通行密码";
    std::string Nsr;
    std::string Nsrmc;

    void sBtnOKClick(vcl::TObject* Sender = nullptr);
    void btnGetValidCodeClick(vcl::TObject* Sender = nullptr);

protected:
    void FormShow(vcl::TObject* Sender) override;
};

// The export's work: shows the dialog for the parameters nsr and nsrmc; true
// when it closed with OK. Otherwise writeBack gets the parameter text
// "result=nothing".
bool ShowInputTXMMPassForm(const std::string& params, std::string& writeBack);

}  // namespace company
