#pragma once
// Tfrm_ConfirmDlg: the yes/no question with a note and a check box that the
// module asks at exit, and ShowConfirmDialog, which shows it modally.

#include <string>

#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

namespace frame {

class Tfrm_ConfirmDlg : public vcl::TForm {
public:
    explicit Tfrm_ConfirmDlg(vcl::TComponent* AOwner);

    vcl::TLabel* lblTitle = nullptr;    // the question
    vcl::TLabel* lblDetail = nullptr;   // the note
    vcl::TCheckBox* chk = nullptr;
    vcl::TButton* btnYes = nullptr;     // "是", modal result 1
    vcl::TButton* btnNo = nullptr;      // "否", modal result 2
};

struct TConfirmAnswer {
    bool Yes = false;
    // The box's state, reported only with Yes.
    bool Checked = false;
};

TConfirmAnswer ShowConfirmDialog(const std::string& question, const std::string& note,
                                 const std::string& checkCaption);

}  // namespace frame
