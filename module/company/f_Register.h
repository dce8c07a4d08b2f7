#pragma once
// The registration wizard Tfrm_Register, with which the agent creates an
// account on the service platform: the identity (a personal agent or an
// agency employee), then the tax clerk's or the agency's data with the
// mobile number confirmed by an SMS code when the platform asks for one.
// Shown modally; modal result 1 after a successful registration.
//
// When the platform needs no code the page sends a fixed placeholder code
// (setting [SysCofig] RegPlaceholderCode); the back end decides on its own
// whether a code is needed and accepts the placeholder only then.

#include <memory>
#include <string>

#include <vcl/ExtCtrls.h>
#include <xphollin/XPHollin.h>

#include "company/DialogParts.h"
#include "controls/f_CustomDlgNew.h"
#include "controls/f_CustomForm.h"

namespace company {

// Whether one more key may go into a name edit holding `text`: control keys
// always; printable ones (blank, digits, letters, code 160 and up) only while
// the text is below `limit` (GBK bytes when inBytes, else characters).
bool NameKeyAllowed(const std::string& text, char32_t key, int limit, bool inBytes);
// Exactly eleven characters, all digits.
bool IsPhoneNumber(const std::string& text);

class Tfrm_RegBase : public controls::Tfrm_Custom {
public:
    explicit Tfrm_RegBase(vcl::TComponent* AOwner);
    vcl::TPanel* pnlTitle = nullptr;
    vcl::TLabel* lblTitle = nullptr;
    bool NeedCode = true;  // from RegNeedValidate at creation

protected:
    void FormCreate(vcl::TObject* Sender) override;
    void SetPageTitle(const std::string& text);
};

class Tfrm_RegSelect : public Tfrm_RegBase {
public:
    explicit Tfrm_RegSelect(vcl::TComponent* AOwner);
    xphollin::TXPHollinRadioButton* rbGrdl = nullptr;
    xphollin::TXPHollinRadioButton* rbJgdl = nullptr;
};

// The tax clerk's page; the agency's page adds its own fields.
class Tfrm_RegBsy : public Tfrm_RegBase {
public:
    explicit Tfrm_RegBsy(vcl::TComponent* AOwner);
    xphollin::TXPHolinEditEx* edtName = nullptr;
    xphollin::TXPHolinEditEx* edtPhone = nullptr;
    xphollin::TXPHolinEditEx* edtValidCode = nullptr;
    vcl::TLabel* lblValidCode = nullptr;
    vcl::TLabel* lblValidCodeStar = nullptr;
    xphollin::TModalSpeedButton* btnGetValidCode = nullptr;
    std::unique_ptr<TCodeButton> Code;

    // The phone edit's text, "" while it shows its placeholder.
    std::string Phone() const { return phoneHint_->Value(); }
    void ShowPage();
    void btnGetValidCodeClick(vcl::TObject* Sender = nullptr);
    // 0 when registered, -1 otherwise.
    virtual int Commit();
    bool CodeRowVisible() const { return edtValidCode->Visible(); }

protected:
    // The name, phone and code checks shared by both pages.
    bool CheckClerk();
    void ShowCodeRow(bool v);
    // y of the rows below the page's own ones.
    Tfrm_RegBsy(vcl::TComponent* AOwner, int firstRow);
    int NameLimitBytes = 30;

private:
    std::unique_ptr<TEditPlaceholder> phoneHint_;
};

class Tfrm_RegDljg : public Tfrm_RegBsy {
public:
    explicit Tfrm_RegDljg(vcl::TComponent* AOwner);
    xphollin::TXPHolinEditEx* edtDljgCode = nullptr;
    xphollin::TXPHolinEditEx* edtDljgName = nullptr;
    xphollin::TXPHollinImage* imgHint = nullptr;
    std::string AgencyName() const { return nameHint_->Value(); }
    void ShowAgencyPage();
    int Commit() override;

private:
    std::unique_ptr<TEditPlaceholder> nameHint_;
};

class Tfrm_Register : public controls::Tfrm_CustomDlgNew {
public:
    explicit Tfrm_Register(vcl::TComponent* AOwner);
    xphollin::TModalSpeedButton* btnPrior = nullptr;
    xphollin::TModalSpeedButton* btnNext = nullptr;
    xphollin::TModalSpeedButton* btnCancel = nullptr;

    int Page() const { return page_; }
    void SetPage(int page);
    void btnNextClick(vcl::TObject* Sender = nullptr);
    void btnPriorClick(vcl::TObject* Sender = nullptr);
    Tfrm_RegSelect* SelectPage() { return select_; }
    Tfrm_RegBsy* BsyPage() { return bsy_; }
    Tfrm_RegDljg* DljgPage() { return dljg_; }

protected:
    void FormShow(vcl::TObject* Sender) override;

private:
    template <class T>
    T* Dock(T*& page);

    int page_ = 0;
    Tfrm_RegSelect* select_ = nullptr;
    Tfrm_RegBsy* bsy_ = nullptr;
    Tfrm_RegDljg* dljg_ = nullptr;
};

vcl::TModalResult ShowRegisterWizard();

}  // namespace company
