#include "company/DialogParts.h"

namespace company {

vcl::TLabel* NewLabel(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name,
                      const std::string& caption, int x, int y, int w, int h) {
    auto* l = new vcl::TLabel(owner);
    l->SetName(name);
    l->SetParent(parent);
    l->SetCaption(caption);
    l->SetBounds(x, y, w, h);
    return l;
}

xphollin::TXPHolinEditEx* NewEdit(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name, int x,
                                  int y, int w, int h, int maxLength) {
    auto* e = new xphollin::TXPHolinEditEx(owner);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(x, y, w, h);
    e->SetText("");
    if (maxLength > 0) e->SetMaxLength(maxLength);
    return e;
}

xphollin::TModalSpeedButton* NewButton(vcl::TComponent* owner, vcl::TWinControl* parent, const std::string& name,
                                       const std::string& caption, int x, int y, int w, int h) {
    auto* b = new xphollin::TModalSpeedButton(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->SetCaption(caption);
    b->SetBounds(x, y, w, h);
    return b;
}

TEditPlaceholder::TEditPlaceholder(vcl::TEdit* edit, std::string text, int maxLength)
    : edit_(edit), text_(std::move(text)), maxLength_(maxLength), color_(edit->Font().Color()) {
    edit_->OnEnter = [this](vcl::TObject*) {
        if (!showing_) return;
        showing_ = false;
        edit_->SetText("");
        edit_->Font().SetColor(color_);
        edit_->SetMaxLength(maxLength_);
    };
    edit_->OnExit = [this](vcl::TObject*) {
        if (edit_->Text().empty()) Restore();
    };
}

void TEditPlaceholder::Restore() {
    edit_->SetMaxLength(0);
    edit_->Font().SetColor(static_cast<vcl::TColor>(0xCCCCCC));
    edit_->SetText(text_);
    showing_ = true;
}

bool TEditPlaceholder::Showing() const { return showing_ && edit_->Text() == text_; }

std::string TEditPlaceholder::Value() const { return Showing() ? std::string() : edit_->Text(); }

bool IsPhoneKey(char32_t key) { return (key >= U'0' && key <= U'9') || key == 8 || key == U'.'; }

bool IsElevenDigits(const std::string& text) {
    if (text.size() != 11) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

}  // namespace company
