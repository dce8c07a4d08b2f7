// PNG state-image buttons and the drop-shadow frame.

#include "Gallery.h"

#include <QPainter>
#include <QPainterPath>

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include "controls/f_QlixImageButton.h"
#include "controls/f_ShadowFrame.h"

namespace {

using namespace controls;
using vcl::RGB;

// Draws a rounded box of w by h pixels with a one-pixel edge. The rectangle is inset by half a
// pixel, so at 40 x 36 it runs from 0.5 to 39.5 and from 0.5 to 35.5, and the pen covers whole
// pixel rows instead of smearing over two.
vcl::TPngImage RoundedPng(int w, int h, QColor fill, QColor edge) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
    // The painter must let go of the image before its pixels are converted. Painting is done with
    // premultiplied alpha, while the PNG takes straight alpha, hence the second format.
    p.end();
    vcl::TPngImage png;
    png.Assign(img.convertToFormat(QImage::Format_ARGB32));
    return png;
}

// Lays four buttons, one per state, in the upper row and three ways of filling a button in the
// lower one. With a step of 150 the upper row starts at 10, 160, 310 and 460 and ends at 590,
// inside the form's 620; a fifth state would need a wider form.
gallery::Register buttons("controls-image-buttons", [](const std::string& png) {
    vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
    f->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    f->SetBounds(0, 0, 620, 150);
    f->SetColor(vcl::clWhite);
    struct State {
        const char* caption;
        QColor fill;
        bool enabled;
        bool down;
    } states[] = {
        {"正常", QColor(0x2E, 0x7D, 0xD1), true, false},
        {"悬停", QColor(0x4A, 0x97, 0xE8), true, false},
        {"按下", QColor(0x1C, 0x5F, 0xA8), true, true},
        {"禁用", QColor(0x2E, 0x7D, 0xD1), false, false},
    };
    int x = 10;
    for (const auto& s : states) {
        auto* b = vcl::Create<TPNGImageButtonEx>(f.get());
        b->SetParent(f.get());
        b->SetBounds(x, 15, 130, 36);
        // The hover look comes only from a lighter base picture, as no mouse event is sent. The
        // down and disabled looks are real states, set further on.
        b->SetPngImg(RoundedPng(40, 36, s.fill, s.fill.darker(130)));
        b->SetPngDown(RoundedPng(40, 36, QColor(0x1C, 0x5F, 0xA8), QColor(0x10, 0x40, 0x80)));
        b->SetStretch(true);
        // The fixed margins of 8 are larger than the corner radius of 6, so the round corners stay
        // out of the part that is stretched from 40 to 130 pixels.
        b->SetFixedWidth(8);
        b->SetFixedHeight(8);
        gallery::UseFont(*b, -14, vcl::clWhite);
        b->SetCaption(std::string("申报 · ") + s.caption);
        if (s.down) {
            // A VCL speed button stays down only when it belongs to a group, so the group index is
            // set before Down.
            b->SetGroupIndex(1);
            b->SetDown(true);
        }
        b->SetEnabled(s.enabled);
        x += 150;
    }
    // Nine-part stretch against a plain picture, and a tiled one.
    auto* plain = vcl::Create<TPNGImageButtonEx>(f.get());
    plain->SetParent(f.get());
    plain->SetBounds(10, 75, 200, 36);
    // Stretch is left unset here, so the 40-pixel picture does not fill the 200-pixel button; the
    // dark caption is set to the right, clear of it.
    plain->SetPngImg(RoundedPng(40, 36, QColor(0xF0, 0x8C, 0x1E), QColor(0xB0, 0x60, 0x10)));
    gallery::UseFont(*plain, -13, RGB(0x33, 0x33, 0x33));
    plain->SetCaption("原图（不拉伸）");
    plain->SetAlignment(vcl::TAlignment::taRightJustify);
    auto* nine = vcl::Create<TPNGImageButtonEx>(f.get());
    nine->SetParent(f.get());
    nine->SetBounds(220, 75, 200, 36);
    nine->SetPngImg(RoundedPng(40, 36, QColor(0xF0, 0x8C, 0x1E), QColor(0xB0, 0x60, 0x10)));
    nine->SetStretch(true);
    nine->SetFixedWidth(8);
    nine->SetFixedHeight(8);
    gallery::UseFont(*nine, -13, vcl::clWhite);
    nine->SetCaption("九宫格拉伸");
    auto* tiled = vcl::Create<TPNGImageButtonEx>(f.get());
    tiled->SetParent(f.get());
    tiled->SetBounds(430, 75, 180, 36);
    // A tile of 30 pixels fits the width of 180 exactly six times, so no tile is cut at the right
    // edge.
    tiled->SetPngImg(RoundedPng(30, 36, QColor(0x3C, 0xB3, 0x71), QColor(0x2A, 0x80, 0x50)));
    tiled->SetTile(true);
    gallery::UseFont(*tiled, -13, vcl::clWhite);
    tiled->SetCaption("平铺");
    tiled->SetAlignment(vcl::TAlignment::taRightJustify);
    gallery::Grab(*f, png);
});

gallery::Register shadow("controls-drop-shadow", [](const std::string& png) {
    // The composed shadow image of a 300 x 160 dialog over a light page,
    // with the dialog drawn into its place.
    vcl::Owned<vcl::TForm> dlg(vcl::Create<vcl::TForm>(nullptr));
    dlg->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    dlg->SetBounds(0, 0, 300, 160);
    vcl::Owned<TFormShadow> s(vcl::Create<TFormShadow>(nullptr));
    s->SetForm(dlg.get());
    s->SetActive(true);
    // This must precede Show, or the dialog would appear as a real window on a platform that has a
    // screen.
    dlg->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    dlg->Show();
    s->Follow();
    // The timer's tick is run by hand, since nothing here waits in an event loop for it to fall
    // due.
    s->Timer()->Timer();
    // The page is the dialog plus 16 pixels of shadow and 20 of margin on either side: 300 + 32 +
    // 40 = 372 wide, 160 + 32 + 40 = 232 high. The shadow therefore goes to 20, 20 and the dialog
    // to 36, 36; change these numbers together.
    QImage page(300 + 32 + 40, 160 + 32 + 40, QImage::Format_RGB32);
    page.fill(QColor(0xEE, 0xF2, 0xF7));
    QPainter p(&page);
    p.drawImage(20, 20, s->ShadowImage());
    // The dialog is imitated with a white box and a blue title bar of 35 pixels; its own window is
    // not grabbed.
    p.fillRect(QRect(36, 36, 300, 160), Qt::white);
    p.fillRect(QRect(36, 36, 300, 35), QColor(0x2E, 0x7D, 0xD1));
    QFont font(QString::fromStdString(vcl::SubstituteFontName("微软雅黑")));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(50, 36, 280, 35), Qt::AlignVCenter, "带阴影的对话框");
    p.end();
    vcl::TBitmap bmp;
    bmp.Assign(page);
    gallery::Save(bmp, png);
});

}  // namespace
