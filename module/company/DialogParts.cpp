#include "company/DialogParts.h"

#include <cmath>

#include "frame/AmountText.h"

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

void KeepOneLine(vcl::TEdit* edit) {
    edit->OnChange = [edit](vcl::TObject*) {
        const std::string text = edit->Text();
        const std::string clean = frame::RemoveLineBreaks(text);
        if (clean != text) edit->SetText(clean);
    };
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

TCodeButton::TCodeButton(vcl::TComponent* owner, vcl::TControl* button, int seconds)
    : button_(button), seconds_(seconds) {
    tmrClick = new vcl::TTimer(owner);
    tmrClick->SetName("tmrClick");
    tmrClick->SetEnabled(false);
    tmrClick->SetInterval(static_cast<unsigned>(seconds) * 1000u);
    tmrClick->OnTimer = [this](vcl::TObject*) {
        tmrClick->SetEnabled(false);
        locked_ = false;
    };
    tmrValidate = new vcl::TTimer(owner);
    tmrValidate->SetName("tmrValidate");
    tmrValidate->SetEnabled(false);
    tmrValidate->SetInterval(1000);
    tmrValidate->OnTimer = [this](vcl::TObject*) { Tick(); };
}

int TCodeButton::SecondsLeft() const {
    const double left = (until_ - rtl::Now()) * 86400.0;
    if (left <= 0) return 0;
    return std::min(seconds_, static_cast<int>(std::ceil(left - 1e-6)));
}

bool TCodeButton::Locked() const { return locked_ && SecondsLeft() > 0; }

void TCodeButton::ClearLock() { locked_ = false; }

void TCodeButton::StartClick() {
    tmrClick->SetInterval(static_cast<unsigned>(seconds_) * 1000u);
    tmrClick->SetEnabled(false);
    tmrClick->SetEnabled(true);
    until_ = rtl::Now() + seconds_ / 86400.0;
    countdown_ = seconds_;
}

void TCodeButton::Lock() {
    locked_ = true;
    tmrValidate->SetEnabled(true);
    button_->SetEnabled(false);
    button_->SetColor(8882055);
    button_->SetCaption(rtl::Format("剩余%d秒", {countdown_}));
}

void TCodeButton::Tick() {
    countdown_ = SecondsLeft();
    if (countdown_ > 0) {
        button_->SetCaption(rtl::Format("剩余%d秒", {countdown_}));
        return;
    }
    tmrValidate->SetEnabled(false);
    button_->SetEnabled(true);
    button_->SetColor(2008308);
    button_->SetCaption("获取验证码");
    if (OnCountdownEnd) OnCountdownEnd();
}

bool IsPhoneKey(char32_t key) { return (key >= U'0' && key <= U'9') || key == 8 || key == U'.'; }

bool IsElevenDigits(const std::string& text) {
    if (text.size() != 11) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

}  // namespace company
