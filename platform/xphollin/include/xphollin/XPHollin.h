#pragma once
// The skinned-control package: thin subclasses of the vcl controls with the
// same property names, plus the few skin settings the forms set. Drawing is
// the vcl controls' own; the skin values are kept so the host can apply them.

#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <string>

namespace xphollin {

using vcl::TColor;
using vcl::TComponent;

// Skin values shared by the skinned controls.
struct TSkinState {
    int SkinStyle = 0;               // the package's visual setting (for example 10)
    TColor BorderColor = vcl::clNone;
    TColor FocusBorderColor = vcl::clNone;
};

class TXPHolinEdit : public vcl::TEdit {
public:
    explicit TXPHolinEdit(TComponent* AOwner);
    TSkinState Skin;
};

class TXPHolinEditEx : public TXPHolinEdit {
public:
    explicit TXPHolinEditEx(TComponent* AOwner) : TXPHolinEdit(AOwner) {}
};

class TXPHollinLabel : public vcl::TLabel {
public:
    explicit TXPHollinLabel(TComponent* AOwner);
    // Captions may carry simple HTML (bold, colour, line breaks).
    bool HtmlCaption() const { return FHtml; }
    void SetHtmlCaption(bool v);
    TSkinState Skin;

private:
    bool FHtml = false;
};

class TXPHollinCheckBox : public vcl::TCheckBox {
public:
    explicit TXPHollinCheckBox(TComponent* AOwner);
    // taLeftJustify puts the caption left of the box.
    vcl::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(vcl::TAlignment a);
    TSkinState Skin;

private:
    vcl::TAlignment FAlignment = vcl::TAlignment::taRightJustify;
};

class TXPHollinRadioButton : public vcl::TRadioButton {
public:
    explicit TXPHollinRadioButton(TComponent* AOwner) : vcl::TRadioButton(AOwner) {}
    TSkinState Skin;
};

// A combo that keeps a value list beside its captions: Value() is the value
// at ItemIndex ("" when nothing is selected or the list is shorter).
class TXPHollinComboBoxEx : public vcl::TComboBox {
public:
    explicit TXPHollinComboBoxEx(TComponent* AOwner) : vcl::TComboBox(AOwner) {}
    vcl::TStringItems& Values() { return FValues; }
    std::string Value() const;
    // Selects the item whose value is v; false (and no change) when none has it.
    bool SetValue(const std::string& v);
    void AddItem(const std::string& caption, const std::string& value);
    void ClearAll();
    // Display setting the forms switch while a covering edit has the focus.
    bool ShowDropButton() const { return FShowDropButton; }
    void SetShowDropButton(bool v);
    TSkinState Skin;

private:
    vcl::TStringItems FValues;
    bool FShowDropButton = true;
};

class TXPHollinListBox : public vcl::TListBox {
public:
    explicit TXPHollinListBox(TComponent* AOwner) : vcl::TListBox(AOwner) {}
    TSkinState Skin;
};

class TXPHollinPanel : public vcl::TPanel {
public:
    explicit TXPHollinPanel(TComponent* AOwner);
    TSkinState Skin;
};

class TXPHollinScrollBar : public vcl::TScrollBar {
public:
    explicit TXPHollinScrollBar(TComponent* AOwner) : vcl::TScrollBar(AOwner) {}
    TColor ThumbColor = vcl::clBtnFace;
    TColor TrackColor = vcl::clBtnHighlight;
    TSkinState Skin;
};

class TXPHollinPageControl : public vcl::TPageControl {
public:
    explicit TXPHollinPageControl(TComponent* AOwner) : vcl::TPageControl(AOwner) {}
    TSkinState Skin;
};

class TXPHollinButton : public vcl::TButton {
public:
    explicit TXPHollinButton(TComponent* AOwner) : vcl::TButton(AOwner) {}
    TSkinState Skin;
};

class TXPHollinImage : public vcl::TImage {
public:
    explicit TXPHollinImage(TComponent* AOwner) : vcl::TImage(AOwner) {}
};

enum class TModalButtonKind { mbkCustom, mbkOK, mbkCancel };

// A flat skinned button that can end a modal form: clicking it sets the
// form's ModalResult (Kind mbkOK gives mrOk, mbkCancel mrCancel) before OnClick.
class TModalSpeedButton : public vcl::TSpeedButton {
public:
    explicit TModalSpeedButton(TComponent* AOwner);
    int ModalResult = vcl::mrNone;
    TModalButtonKind Kind() const { return FKind; }
    void SetKind(TModalButtonKind k);
    // Face colour while pressed (clNone: the normal colour).
    TColor DownColor = vcl::clNone;
    void Click() override;
    // Esc clicks a cancel-kind button, Enter an OK-kind one.
    bool WantsDialogKey(uint16_t vk) const override;
    TSkinState Skin;

private:
    TModalButtonKind FKind = TModalButtonKind::mbkCustom;
};

// The package's PNG picture: decode, draw with alpha, alpha per pixel, draw a
// part into another picture.
using TPNGObject = vcl::TPngImage;

// true for the two skinned edit classes (the forms' input-method rule uses it).
bool IsSkinnedEdit(const vcl::TComponent* c);

}  // namespace xphollin
