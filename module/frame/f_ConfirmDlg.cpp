/*
 * Builds a small yes/no form in code and runs it for one question. The constructor lays out the
 * controls and ties each button to a modal result; ShowConfirmDialog fills in the texts, shows the
 * form and turns the result into an answer. The form is made anew for each call, so neither texts
 * nor a tick carry over.
 */
#include "frame/f_ConfirmDlg.h"

namespace frame {

namespace {

constexpr vcl::TModalResult kResultYes = 1;
constexpr vcl::TModalResult kResultNo = 2;

}  // namespace

Tfrm_ConfirmDlg::Tfrm_ConfirmDlg(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("frm_ConfirmDlg");
    SetCaption("确认信息");
    SetBorderStyle(vcl::TFormBorderStyle::bsDialog);
    SetPosition(vcl::TPosition::poScreenCenter);
    SetBounds(0, 0, 420, 210);

    lblTitle = new vcl::TLabel(this);
    lblTitle->SetName("lblTitle");
    lblTitle->SetParent(this);
    lblTitle->SetBounds(24, 20, 372, 24);
    lblTitle->SetWordWrap(true);

    lblDetail = new vcl::TLabel(this);
    lblDetail->SetName("lblDetail");
    lblDetail->SetParent(this);
    lblDetail->SetBounds(24, 52, 372, 48);
    lblDetail->SetWordWrap(true);

    chk = new vcl::TCheckBox(this);
    chk->SetName("chk");
    chk->SetParent(this);
    chk->SetBounds(24, 112, 372, 22);

    btnYes = new vcl::TButton(this);
    btnYes->SetName("btnYes");
    btnYes->SetParent(this);
    btnYes->SetCaption("是");
    btnYes->SetBounds(220, 150, 80, 28);
    btnYes->ModalResult = kResultYes;
    // Enter presses this button, and Esc presses btnNo through its Cancel property.
    btnYes->Default = true;

    btnNo = new vcl::TButton(this);
    btnNo->SetName("btnNo");
    btnNo->SetParent(this);
    btnNo->SetCaption("否");
    btnNo->SetBounds(316, 150, 80, 28);
    btnNo->ModalResult = kResultNo;
    btnNo->Cancel = true;
}

TConfirmAnswer ShowConfirmDialog(const std::string& question, const std::string& note,
                                 const std::string& checkCaption) {
    auto dlg = vcl::MakeOwned<Tfrm_ConfirmDlg>(nullptr);
    dlg->lblTitle->SetCaption(question);
    dlg->lblDetail->SetCaption(note);
    dlg->chk->SetCaption(checkCaption);
    TConfirmAnswer answer;
    // A modal result other than 1 counts as no, and a tick is reported only together with yes:
    // ticking the box and pressing 否 gives false for both.
    answer.Yes = dlg->ShowModal() == kResultYes;
    answer.Checked = answer.Yes && dlg->chk->Checked();
    return answer;
}

}  // namespace frame
