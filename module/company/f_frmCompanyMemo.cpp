#include "company/f_frmCompanyMemo.h"

#include <rtl/SysUtils.h>

#include "company/CompanyDialogs.h"
#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"

namespace company {

namespace {
constexpr vcl::TModalResult kSaved = 1;
constexpr vcl::TModalResult kCancelled = 2;
const char* const kCheckCaptions[5] = {"备注一：", "备注二：", "备注三：", "备注四：", "备注五："};
}  // namespace

bool IsMemoFilteredChar(char32_t c) {
    switch (c) {
    case U'"': case U'%': case U'&': case U'\'': case U'(': case U')': case U'/': case U'[': case U'\\': case U']':
    case U'_':
        return true;
    default:
        return false;
    }
}

std::string StripMemoChars(const std::string& text) {
    std::string out;
    for (char ch : text)  // every filtered character is ASCII, never part of a multi-byte one
        if (!IsMemoFilteredChar(static_cast<unsigned char>(ch))) out += ch;
    return out;
}

TfrmCompanyMemo::TfrmCompanyMemo(vcl::TComponent* AOwner) : controls::Tfrm_CustomDlgNew(AOwner) {
    SetName("frmCompanyMemo");
    SetCaption("修改备注名");
    SetBounds(0, 0, 420, 330);
    for (int k = 0; k < 5; ++k) {
        cbx[k] = new xphollin::TXPHollinCheckBox(this);
        cbx[k]->SetName("cbx" + std::to_string(k + 1));
        cbx[k]->SetParent(pnl_client);
        cbx[k]->SetAlignment(vcl::TAlignment::taLeftJustify);
        cbx[k]->SetCaption(kCheckCaptions[k]);
        cbx[k]->SetBounds(40, 24 + 44 * k, 90, 26);
        edtMemo[k] = new xphollin::TXPHolinEditEx(this);
        edtMemo[k]->SetName("edtMemo" + std::to_string(k + 1));
        edtMemo[k]->SetParent(pnl_client);
        edtMemo[k]->SetBounds(140, 22 + 44 * k, 220, 28);
        edtMemo[k]->SetText(DefaultMemoTitle(k));
        edtMemo[k]->OnKeyPress = [](vcl::TObject*, char32_t& key) {
            if (IsMemoFilteredChar(key)) key = 0;
        };
        // A paste passes no key filter: the text is cleaned as it changes.
        xphollin::TXPHolinEditEx* edit = edtMemo[k];
        edtMemo[k]->OnChange = [edit](vcl::TObject*) {
            const std::string text = edit->Text();
            const std::string clean = StripMemoChars(text);
            if (clean != text) edit->SetText(clean);
        };
    }
    btnOK = NewButton(this, pnl_bottom, "btnOK", "保存", 210, 11, 80, 28);
    btnOK->OnClick = [this](vcl::TObject* s) { btnOKClick(s); };
    btnCancel = NewButton(this, pnl_bottom, "btnCancel", "取消", 306, 11, 80, 28);
    btnCancel->OnClick = [this](vcl::TObject* s) { btnCancelClick(s); };
}

void TfrmCompanyMemo::FormCreate(vcl::TObject* Sender) {
    controls::Tfrm_CustomDlgNew::FormCreate(Sender);
    SetTitle("修改备注名");
    for (auto* e : edtMemo) e->SetMaxLength(20);
}

void TfrmCompanyMemo::SetSettings(const TMemoSettings& s) {
    for (int k = 0; k < 5; ++k) {
        edtMemo[k]->SetText(s.Titles[k]);
        cbx[k]->SetChecked(s.Visible[k]);
    }
}

TMemoSettings TfrmCompanyMemo::Settings() const {
    TMemoSettings s;
    for (int k = 0; k < 5; ++k) {
        s.Titles[k] = rtl::Trim(edtMemo[k]->Text());
        if (s.Titles[k].empty()) s.Titles[k] = DefaultMemoTitle(k);
        s.Visible[k] = cbx[k]->Checked();
    }
    return s;
}

void TfrmCompanyMemo::btnOKClick(vcl::TObject*) {
    try {
        if (rtl::Trim(edtMemo[0]->Text()).empty() || rtl::Trim(edtMemo[1]->Text()).empty()) {
            frame::UIService()->MessageBox("请输入备注名称。");
            return;
        }
        auto body = frame::SO();
        for (int k = 0; k < 5; ++k) body->SetS("memo" + std::to_string(k + 1), edtMemo[k]->Text());
        for (int k = 0; k < 5; ++k) body->SetB("memoVisible" + std::to_string(k + 1), cbx[k]->Checked());
        auto r = frame::Restful()->Post(frame::KestraServiceUrl("taxCompanyInfo.svr"), body.get(), nullptr,
                                        {"type", "memo"});
        if (!r->ErrorText().empty()) frame::UIService()->MessageBox(r->ErrorText());
        if (r->Succeeded()) SetModalResult(kSaved);
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[TfrmCompanyMemo.ModalSpeedButton6Click]") + e.what());
    }
}

void TfrmCompanyMemo::btnCancelClick(vcl::TObject*) { SetModalResult(kCancelled); }

bool ShowCompanyMemo(TMemoSettings& settings) {
    vcl::Owned<TfrmCompanyMemo> dlg(controls::Tfrm_CustomDlgNew::Create<TfrmCompanyMemo>(nullptr));
    dlg->SetSettings(settings);
    const bool saved = dlg->ShowModal() == kSaved;
    if (saved) settings = dlg->Settings();
    return saved;
}

}  // namespace company
