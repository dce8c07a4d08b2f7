#pragma once
// Tf_frmKSBase: the base of the module's list pages, with the menu
// parameters (FuncParams) and the first-load timer tmInit. The unit also
// holds the process-wide registry of function codes and page-form classes
// that menu dispatch uses.

#include <functional>
#include <string>
#include <vector>

#include "controls/f_CustomFormEx.h"

namespace controls {

class Tf_frmKSBase : public Tfrm_CustomEx {
public:
    explicit Tf_frmKSBase(vcl::TComponent* AOwner);

    // The parameter text the host passed with the menu function. Setting a
    // text that differs (case-sensitively) from the stored one first calls
    // FuncParamsChanged(old, new), then stores it; an equal text does nothing.
    const std::string& FuncParams() const { return FFuncParams; }
    void SetFuncParams(const std::string& value);

    // Disabled, 10 ms: descendants run their first loading step on it after
    // the form has been shown.
    vcl::TTimer* tmInit = nullptr;

protected:
    // Called before a new FuncParams value is stored; nothing here.
    virtual void FuncParamsChanged(const std::string& OldValue, const std::string& NewValue) {}
    void FormCreate(vcl::TObject* Sender) override;
    void FormDestroy(vcl::TObject* Sender) override;

private:
    std::string FFuncParams;
};

// ---- function-code registry ----------------------------------------------

// A page-form class: its name (for logs) and how to make one with an owner.
// Create goes through Tfrm_Custom::Create, so it is two-phase and may be
// called from a worker thread.
struct TFormClass {
    std::string ClassName;
    std::function<Tf_frmKSBase*(vcl::TComponent* AOwner)> Create;
    explicit operator bool() const { return static_cast<bool>(Create); }
};

template <class T>
TFormClass FormClassOf(const std::string& className) {
    static_assert(std::is_base_of_v<Tf_frmKSBase, T>);
    return TFormClass{className, [](vcl::TComponent* AOwner) -> Tf_frmKSBase* {
                          return Tfrm_Custom::Create<T>(AOwner);
                      }};
}

// Registers a class under a function code (codes compare without regard to
// case). An existing code gets the new class in place; a new code is
// appended. Returns the entry's index. An empty code or a class without a
// creator throws std::invalid_argument and changes nothing.
int RegisterFuncForm(const std::string& code, const TFormClass& formClass);
// The class registered for the code, or an empty TFormClass.
TFormClass FindFuncForm(const std::string& code);
// The registered codes, in registration order.
std::vector<std::string> RegisteredFuncCodes();

// A unit registers its page forms at module load with a static object:
//   const controls::TFuncFormRegistration kReg{"B1001-03", controls::FormClassOf<T>("T")};
struct TFuncFormRegistration {
    TFuncFormRegistration(const std::string& code, const TFormClass& formClass) {
        RegisterFuncForm(code, formClass);
    }
};

}  // namespace controls
