/*
 * Applies the skinned controls' settings through their vcl base classes, and for the drop button
 * directly to the Qt widget. The combo pairs captions in Items with values in FValues purely by
 * index, so items should be added and cleared through AddItem and ClearAll. A modal button hands
 * its result to the parent form before the click handler runs.
 */
#include "xphollin/XPHollin.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace xphollin {

TXPHolinEdit::TXPHolinEdit(TComponent* AOwner) : vcl::TEdit(AOwner) {}

TXPHollinLabel::TXPHollinLabel(TComponent* AOwner) : vcl::TLabel(AOwner) {}
void TXPHollinLabel::SetHtmlCaption(bool v) {
    FHtml = v;
    SetRichText(v);
    SetCaption(Caption());
}

TXPHollinCheckBox::TXPHollinCheckBox(TComponent* AOwner) : vcl::TCheckBox(AOwner) {}
void TXPHollinCheckBox::SetAlignment(vcl::TAlignment a) {
    FAlignment = a;
    SetAlignmentLeft(a == vcl::TAlignment::taLeftJustify);
}

std::string TXPHollinComboBoxEx::Value() const {
    int i = ItemIndex();
    if (i < 0 || i >= FValues.Count()) return "";
    return FValues.Get(i);
}
bool TXPHollinComboBoxEx::SetValue(const std::string& v) {
    int i = FValues.IndexOf(v);
    // The value list may be longer than the captions; a match beyond the last caption cannot be
    // selected.
    if (i < 0 || i >= const_cast<TXPHollinComboBoxEx*>(this)->Items().Count()) return false;
    SetItemIndex(i);
    return true;
}
void TXPHollinComboBoxEx::AddItem(const std::string& caption, const std::string& value) {
    // Added first, hence the minus one below. With 3 captions and 1 value before the call, two ""
    // are filled in and the new value lands at index 3, beside its caption.
    Items().Add(caption);
    // Keep the two lists the same length even when the values were filled short.
    while (FValues.Count() < Items().Count() - 1) FValues.Add("");
    FValues.Add(value);
}
void TXPHollinComboBoxEx::ClearAll() {
    Clear();
    FValues.Clear();
}
void TXPHollinComboBoxEx::SetShowDropButton(bool v) {
    FShowDropButton = v;
    if (QComboBox* c = ComboBox())
        c->setStyleSheet(v ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
}

TXPHollinPanel::TXPHollinPanel(TComponent* AOwner) : vcl::TPanel(AOwner) { SetBevelOuter(vcl::TBevelCut::bvNone); }

TModalSpeedButton::TModalSpeedButton(TComponent* AOwner) : vcl::TSpeedButton(AOwner) {
    SetFlat(true);
    SetBounds(0, 0, 75, 25);
}
void TModalSpeedButton::SetKind(TModalButtonKind k) {
    FKind = k;
    // mbkCustom leaves ModalResult alone, so a result set by hand survives.
    if (k == TModalButtonKind::mbkOK) ModalResult = vcl::mrOk;
    else if (k == TModalButtonKind::mbkCancel) ModalResult = vcl::mrCancel;
}
void TModalSpeedButton::Click() {
    if (ModalResult != vcl::mrNone)
        if (vcl::TCustomForm* f = vcl::GetParentForm(this)) f->SetModalResult(ModalResult);
    vcl::TSpeedButton::Click();
}

bool TModalSpeedButton::WantsDialogKey(uint16_t vk) const {
    return (FKind == TModalButtonKind::mbkCancel && vk == vcl::VK_ESCAPE) ||
           (FKind == TModalButtonKind::mbkOK && vk == vcl::VK_RETURN);
}

// The cast also accepts the derived TXPHolinEditEx, and gives false for null.
bool IsSkinnedEdit(const vcl::TComponent* c) { return dynamic_cast<const TXPHolinEdit*>(c) != nullptr; }

}  // namespace xphollin
