/*
 * Joins speed buttons and bitmap buttons to their Qt counterparts. A speed button wraps a
 * QToolButton whose clicked signal enters Click, which settles the group state before the base
 * class click runs. Its pressed state lives in the Qt button, not in a field, so Down reads it
 * back from there. A bitmap button builds on TButton and turns its kind into a modal result, a
 * default or cancel role, or the closing of its form.
 */
#include "vcl/Buttons.h"

#include "Guard.h"
#include "Internal.h"
#include "vcl/Forms.h"
#include "vcl/WidgetHost.h"

#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace vcl {

using detail::Guarded;

TSpeedButton::TSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner, new WidgetHost<QToolButton>()) {}
TSpeedButton::TSpeedButton(TComponent* AOwner, QWidget* w) : TGraphicControl(AOwner, w) { Init(); }

void TSpeedButton::Init() {
    ControlStyle &= ~csClickEvents;
    if (auto* b = ToolButton()) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // A click must not take the focus away from the control the user is working in.
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QToolButton::clicked, b, Guarded(this, [this](bool) { Click(); }));
    }
    ApplyFont();
    SetBounds(0, 0, 23, 22);
}

QToolButton* TSpeedButton::ToolButton() const { return dynamic_cast<QToolButton*>(Widget()); }

void TSpeedButton::SetFlat(bool v) {
    FFlat = v;
    if (auto* b = ToolButton()) b->setAutoRaise(v);
}

bool TSpeedButton::Down() const { return ToolButton() && ToolButton()->isChecked(); }

void TSpeedButton::SetDown(bool v) {
    auto* b = ToolButton();
    if (!b) return;
    // A button outside a group cannot be held down; releasing it is still let through.
    if (GroupIndex == 0 && v) return;
    b->setCheckable(GroupIndex != 0);
    b->setChecked(v);
    // Pressing one button releases the parent's other speed buttons of the same group. setChecked
    // does not emit clicked, so no Click runs for them.
    if (v && FParent)
        for (TControl* c : FParent->ControlList())
            if (auto* o = dynamic_cast<TSpeedButton*>(c); o && o != this && o->GroupIndex == GroupIndex && o->ToolButton())
                o->ToolButton()->setChecked(false);
}

void TSpeedButton::SetGlyph(const TBitmap& g) {
    FGlyph = g;
    if (auto* b = ToolButton()) b->setIcon(QIcon(QPixmap::fromImage(g.Image())));
}

void TSpeedButton::TextChanged() {
    if (auto* b = ToolButton()) {
        b->setText(QString::fromStdString(FText));
        b->setToolButtonStyle(FText.empty() ? Qt::ToolButtonIconOnly : FGlyph.Empty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    }
}

void TSpeedButton::ApplyColor() {
    TGraphicControl::ApplyColor();
    if (QWidget* w = Widget()) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Button, ToQColor(Color()));
        detail::SetOwnPalette(w, pal);
        // A flat button is see-through unless it was given a colour of its own.
        w->setAutoFillBackground(!FParentColor);
    }
}

void TSpeedButton::Click() {
    if (GroupIndex != 0) {
        bool down = Down();
        // Qt toggles a checkable button before it emits clicked, so a button found up here was
        // either released by this click or not checkable yet. Without AllowAllUp it is pressed in.
        if (!down && !AllowAllUp) SetDown(true);
    }
    TGraphicControl::Click();
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {}

void TBitBtn::SetKind(TBitBtnKind k) {
    FKind = k;
    switch (k) {
        case TBitBtnKind::bkOK: ModalResult = mrOk; Default = true; break;
        case TBitBtnKind::bkCancel: ModalResult = mrCancel; Cancel = true; break;
        case TBitBtnKind::bkYes: ModalResult = mrYes; break;
        case TBitBtnKind::bkNo: ModalResult = mrNo; break;
        case TBitBtnKind::bkAbort: ModalResult = mrAbort; break;
        case TBitBtnKind::bkRetry: ModalResult = mrRetry; break;
        case TBitBtnKind::bkIgnore: ModalResult = mrIgnore; break;
        case TBitBtnKind::bkAll: ModalResult = mrAll; break;
        // Kinds without a case, bkClose among them, leave ModalResult as it was; bkClose takes
        // effect in Click.
        default: break;
    }
}

void TBitBtn::SetGlyph(const TBitmap& g) {
    FGlyph = g;
    if (auto* b = PushButton()) b->setIcon(QIcon(QPixmap::fromImage(g.Image())));
}

void TBitBtn::Click() {
    // With a parent form, the base click runs first and the form is closed after it, bypassing
    // TButton::Click. Without one, bkClose acts as an ordinary button.
    if (FKind == TBitBtnKind::bkClose) {
        if (TCustomForm* f = GetParentForm(this)) {
            TButtonControl::Click();
            f->Close();
            return;
        }
    }
    TButton::Click();
}

}  // namespace vcl
