#include "controls/GDIplusCake.h"

#include <algorithm>

#include <QFont>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace controls {

QPainterPath CenteredTextPath(const QString& text, const QFont& font, const QRectF& box) {
    QPainterPath path;
    if (text.isEmpty()) return path;
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max<qreal>(1, box.width()));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    const qreal top = box.top() + (box.height() - height) / 2;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const QString part = text.mid(line.textStart(), line.textLength()).trimmed();
        if (part.isEmpty()) continue;
        const qreal x = box.left() + (box.width() - line.naturalTextWidth()) / 2;
        path.addText(QPointF(x, top + line.y() + line.ascent()), font, part);
    }
    return path;
}

// ---- ring --------------------------------------------------------------------

TGDIplusCake::TGDIplusCake(vcl::TComponent* AOwner) : vcl::TGraphicControl(AOwner) { SetBounds(0, 0, 100, 100); }

void TGDIplusCake::SetPosition(int v) {
    v = std::clamp(v, 0, 100);
    if (v == FPosition) return;
    FPosition = v;
    Invalidate();
}

void TGDIplusCake::SetColorUsed(vcl::TColor v) {
    FColorUsed = v;
    Invalidate();
}

void TGDIplusCake::SetColorNoUsed(vcl::TColor v) {
    FColorNoUsed = v;
    Invalidate();
}

void TGDIplusCake::SetRingSize(int v) {
    v = std::max(Width() / 10, std::min(v, Width() / 3));
    if (v == FRingSize) return;
    FRingSize = v;
    Invalidate();
}

void TGDIplusCake::SetColorCenter(vcl::TColor v) {
    FColorCenter = v;
    Invalidate();
}

QRectF TGDIplusCake::DrawRect() const { return QRectF(2, 2, ClientWidth() - 4, ClientHeight() - 4); }

void TGDIplusCake::Paint(vcl::TCanvas& canvas) {
    canvas.WithPainter([&](QPainter& p) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        PaintCake(p);
        p.restore();
    });
    vcl::TGraphicControl::Paint(canvas);
}

void TGDIplusCake::PaintCake(QPainter& p) {
    const QRectF r = DrawRect();
    p.setBrush(vcl::ToQColor(FColorNoUsed));
    p.drawEllipse(r);
    if (FPosition > 0) {
        p.setBrush(vcl::ToQColor(FColorUsed));
        // From the top (90 degrees counter-clockwise from three o'clock), clockwise.
        p.drawPie(r, 90 * 16, -FPosition * 360 * 16 / 100);
    }
    p.setBrush(vcl::ToQColor(FColorCenter));
    p.drawEllipse(r.adjusted(FRingSize, FRingSize, -FRingSize, -FRingSize));
}

// ---- ring with a number and a prompt --------------------------------------------

TGDIplusCakeKestra::TGDIplusCakeKestra(vcl::TComponent* AOwner) : TGDIplusCake(AOwner) {}

int TGDIplusCakeKestra::HalfHeightClamp(int v) const { return std::clamp(v, 0, std::max(0, Height() / 2)); }

void TGDIplusCakeKestra::SetPrompt(const std::string& v) {
    FPrompt = v;
    Invalidate();
}

void TGDIplusCakeKestra::SetTotal(int v) {
    FTotal = v;
    Invalidate();
}

void TGDIplusCakeKestra::SetTotalFontSize(int v) {
    FTotalFontSize = v;
    Invalidate();
}

void TGDIplusCakeKestra::SetPromptFontSize(int v) {
    FPromptFontSize = v;
    Invalidate();
}

void TGDIplusCakeKestra::SetPromptFontColor(vcl::TColor v) {
    FPromptFontColor = v;
    Invalidate();
}

void TGDIplusCakeKestra::SetTotalFontColor(vcl::TColor v) {
    FTotalFontColor = v;
    Invalidate();
}

void TGDIplusCakeKestra::SetPromptOffset(int v) {
    FPromptOffset = HalfHeightClamp(v);
    Invalidate();
}

void TGDIplusCakeKestra::SetTotalOffset(int v) {
    FTotalOffset = HalfHeightClamp(v);
    Invalidate();
}

void TGDIplusCakeKestra::PaintCake(QPainter& p) {
    TGDIplusCake::PaintCake(p);
    const QRectF r = DrawRect();
    QFont font(QString::fromStdString(vcl::SubstituteFontName(Font().Name())));
    // Text made into a path, as GDI+ makes it, is the glyphs' outlines as
    // designed: unhinted.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(std::max(1, FTotalFontSize));
    p.setBrush(vcl::ToQColor(FTotalFontColor));
    p.drawPath(CenteredTextPath(QString::number(FTotal), font, r.translated(0, -FTotalOffset)));
    font.setPixelSize(std::max(1, FPromptFontSize));
    p.setBrush(vcl::ToQColor(FPromptFontColor));
    p.drawPath(CenteredTextPath(QString::fromStdString(FPrompt), font, r.translated(0, FPromptOffset)));
}

}  // namespace controls
