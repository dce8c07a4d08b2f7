/*
 * Declares two buttons that carry a bitmap: one a graphic control with access to a QToolButton,
 * the other a TButton with a kind. Flatness and kind are changed through setters, while the layout
 * and group settings are plain public fields, so assigning those runs no code by itself.
 */
#pragma once
// TSpeedButton (flat tool-style button) and TBitBtn (button with a kind and a glyph).

#include "vcl/StdCtrls.h"

class QToolButton;

namespace vcl {

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    bool Flat() const { return FFlat; }
    void SetFlat(bool v);
    bool Down() const;
    void SetDown(bool v);
    int GroupIndex = 0;
    bool AllowAllUp = false;
    // Returns the stored bitmap itself, so drawing on it changes FGlyph without passing through
    // SetGlyph.
    TBitmap& Glyph() { return FGlyph; }
    void SetGlyph(const TBitmap& b);
    TButtonLayout Layout = TButtonLayout::blGlyphLeft;
    void Click() override;
    QToolButton* ToolButton() const;

protected:
    // For derived classes that bring their own widget.
    TSpeedButton(TComponent* AOwner, QWidget* w);
    bool PaintsItself() const override { return false; }
    void TextChanged() override;
    void ApplyColor() override;
    void Init();
    bool FFlat = false;
    TBitmap FGlyph;
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind k);
    TBitmap& Glyph() { return FGlyph; }
    void SetGlyph(const TBitmap& b);
    TButtonLayout Layout = TButtonLayout::blGlyphLeft;
    void Click() override;

protected:
    TBitBtnKind FKind = TBitBtnKind::bkCustom;
    TBitmap FGlyph;
};

}  // namespace vcl
