#pragma once
// Round progress displays, drawn antialiased. TGDIplusCake is a ring whose
// filled arc, from the top clockwise, shows a percentage; TGDIplusCakeKestra
// adds a number and a prompt in its middle. Every property is kept within
// its range when set, and every change repaints.
//
// Text is drawn as filled outline paths (CenteredTextPath), so it takes the
// same antialiasing as the shapes.

#include <string>

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <vcl/Controls.h>
#include <vcl/Graphics.h>

class QFont;

namespace controls {

class TGDIplusCake : public vcl::TGraphicControl {
public:
    explicit TGDIplusCake(vcl::TComponent* AOwner);

    int Position() const { return FPosition; }
    // Kept within 0..100.
    void SetPosition(int v);
    vcl::TColor ColorUsed() const { return FColorUsed; }
    void SetColorUsed(vcl::TColor v);
    vcl::TColor ColorNoUsed() const { return FColorNoUsed; }
    void SetColorNoUsed(vcl::TColor v);
    int RingSize() const { return FRingSize; }
    // Kept between a tenth and a third of the control's width.
    void SetRingSize(int v);
    vcl::TColor ColorCenter() const { return FColorCenter; }
    void SetColorCenter(vcl::TColor v);

    // Where the ring is drawn: 2 pixels in from the left and top, the client
    // size less 4.
    QRectF DrawRect() const;

protected:
    void Paint(vcl::TCanvas& canvas) override;
    virtual void PaintCake(QPainter& p);

    int FPosition = 0;
    vcl::TColor FColorUsed = 0x008000;
    vcl::TColor FColorNoUsed = 0xC0C0C0;
    int FRingSize = 15;
    vcl::TColor FColorCenter = 0xFFFFFF;
};

class TGDIplusCakeKestra : public TGDIplusCake {
public:
    explicit TGDIplusCakeKestra(vcl::TComponent* AOwner);

    const std::string& Prompt() const { return FPrompt; }
    void SetPrompt(const std::string& v);
    int Total() const { return FTotal; }
    void SetTotal(int v);
    int TotalFontSize() const { return FTotalFontSize; }
    void SetTotalFontSize(int v);
    int PromptFontSize() const { return FPromptFontSize; }
    void SetPromptFontSize(int v);
    vcl::TColor PromptFontColor() const { return FPromptFontColor; }
    void SetPromptFontColor(vcl::TColor v);
    vcl::TColor TotalFontColor() const { return FTotalFontColor; }
    void SetTotalFontColor(vcl::TColor v);
    int PromptOffset() const { return FPromptOffset; }
    // Kept within 0 .. half the control's height.
    void SetPromptOffset(int v);
    int TotalOffset() const { return FTotalOffset; }
    void SetTotalOffset(int v);

protected:
    void PaintCake(QPainter& p) override;
    int HalfHeightClamp(int v) const;

    std::string FPrompt = "总计";
    int FTotal = 0;
    int FTotalFontSize = 30;
    int FPromptFontSize = 30;
    vcl::TColor FPromptFontColor = 0x808080;
    vcl::TColor FTotalFontColor = vcl::clBlack;
    int FPromptOffset = 20;
    int FTotalOffset = 20;
};

// The outline of `text` in `font` (size in pixels), laid out centred
// horizontally and vertically in `box`: lines break between words, or
// between characters where a word does not fit the box's width; the block
// of lines is centred and may run beyond the box's top and bottom.
QPainterPath CenteredTextPath(const QString& text, const QFont& font, const QRectF& box);

}  // namespace controls
