#pragma once
// The dialogs the company list and the change-company dialog open that are
// built elsewhere: adding one company, adding many, the company settings,
// the SMS subscription, the real-name registration page. Each is reached
// through one function here.
//
// Not part of this build yet (each logs that it is not available, shows
// nothing and answers "cancelled"): ShowSubscribeDialog.

#include <exception>
#include <string>

#include <rtl/Interface.h>
#include <servicelib/UIService.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <xphollin/XPHollin.h>

#include "frame/DebugLog.h"

namespace company {

// The UI service's wait text for one step, hidden however the step ends.
class TWaitText {
public:
    explicit TWaitText(const std::string& text);
    ~TWaitText();
    TWaitText(const TWaitText&) = delete;
    TWaitText& operator=(const TWaitText&) = delete;

private:
    rtl::ComPtr<servicelib::IProgressView> view_;
};

// A control of a company form, named, in `parent` at the given bounds.
template <class T>
T* NewControl(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name, int left, int top, int width,
              int height) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

// A borderless panel of a company form filling `parent`.
vcl::TPanel* NewClientPanel(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name);

// A button of a company form, the same way.
xphollin::TModalSpeedButton* NewButton(vcl::TComponent* owner, vcl::TWinControl* parent, const char* name,
                                       const char* caption, int left, int top, int width, int height);

// Runs an event handler of a company form in a trace bracket named
// "<form>.<handler>"; an exception is logged with that name and goes no further.
template <class F>
void RunHandler(const std::string& name, F&& body) {
    try {
        frame::TFuncTrace trace(name);
        body();
    } catch (const std::exception& e) {
        frame::ErrorLog("[" + name + "]" + e.what());
    } catch (...) {
        frame::ErrorLog("[" + name + "]unknown exception");
    }
}

// Modal result of the add dialogs asking for the other one.
inline constexpr vcl::TModalResult kSwitchAddDialog = 99;

// TfrmCompanyAdd (f_frmCompanyAdd): one company, the tax-number edit starting
// with presetTaxNo.
vcl::TModalResult ShowCompanyAddDialog(const std::string& presetTaxNo);
// TfrmCompanyBatch: many companies at once (f_frmCompanyBatch.cpp).
vcl::TModalResult ShowCompanyBatchDialog();
// TfrmCompanyEdit (f_frmCompanyEdit) over the company's base data and its tax-bureau and
// local-tax data (JSON texts; "" when not read).
vcl::TModalResult ShowCompanyEditDialog(const std::string& baseJson, const std::string& gsJson,
                                        const std::string& dsJson);
// TfrmSubscribe: the SMS reminder subscription of one company.
vcl::TModalResult ShowSubscribeDialog(const std::string& taxNo, const std::string& name);
// The provincial e-tax site's registration page (the online login's
// GetRegisterUrl) in the web dialog ("实名办税注册", 1030 by 640, without
// button bar or maximise button).
void ShowRealNameRegisterPage();

// Whether the e-tax real-name functions of the provincial tax bureau are on
// (system setting individuation/RealName_GS = "1").
bool RealNameGSOn();

// Whether the automatic data import has finished, successfully or not: its
// state file "KestraTransfer.ini" in the main view's folder, [transfer]
// DataImportStatus 1 (done) or 2 (failed). No file: not finished.
bool AutoImportFinished();

}  // namespace company
