/*
 * Picture buttons remember what they show as a pointer, FCurrent, into their own picture fields.
 * Mouse events and SetEnabled move it through Show, which requests a repaint; Paint then draws the
 * result of RenderImage, and the extended button writes its caption on top. Since the pointer
 * names a field and not its content, replacing a picture that is on screen needs only a repaint.
 * The extended button lets the base pick a picture first and then puts the down picture back while
 * FDown is set.
 */
#include "controls/f_QlixImageButton.h"

#include <algorithm>
#include <stdexcept>

#include <QPainter>

#include <vcl/Menus.h>

namespace controls {

vcl::TPngImage FadedPng(const vcl::TPngImage& png) {
    vcl::TPngImage out(png);
    QImage& img = out.Image();
    if (img.isNull() || img.format() == QImage::Format_Indexed8 || img.format() == QImage::Format_Mono) return out;
    // The loop below reads each scan line as 32-bit QRgb values, so the format has to be fixed
    // first. In this format colour is not premultiplied, so dividing alpha is enough: 255 becomes
    // 85, and 2 becomes 0.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) / 3);
    }
    return out;
}

void DrawNinePart(QImage& target, const QImage& png, int fw, int fh) {
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int W = target.width(), H = target.height(), w = png.width(), h = png.height();
    // Margins are limited to half of the smaller side, so they cannot overlap. With a 30 pixel
    // source, a 12 pixel target and fw 10, fw becomes 6: the target columns are 0, 6, 6, 12 and
    // the empty middle one is skipped below.
    fw = std::clamp(fw, 0, std::min(w, W) / 2);
    fh = std::clamp(fh, 0, std::min(h, H) / 2);
    // Columns and rows of source and target: fixed, stretched, fixed.
    const int sx[4] = {0, fw, w - fw, w}, tx[4] = {0, fw, W - fw, W};
    const int sy[4] = {0, fh, h - fh, h}, ty[4] = {0, fh, H - fh, H};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const QRect src(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            const QRect dst(tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]);
            if (src.isEmpty() || dst.isEmpty()) continue;
            p.drawImage(dst, png, src);
        }
}

vcl::TPngImage TPNGImageButton::LoadPng(const std::string& path) {
    vcl::TPngImage png;
    png.LoadFromFile(path);
    return png;
}

TPNGImageButton::TPNGImageButton(vcl::TComponent* AOwner) : vcl::TGraphicControl(AOwner) {
    SetShowHint(false);
    SetBounds(0, 0, 50, 50);
}

void TPNGImageButton::Show(const vcl::TPngImage* png) {
    // Compares the pointers, not the pictures, so setters that change a picture's content call
    // Changed themselves.
    if (png == FCurrent) return;
    FCurrent = png;
    Invalidate();
}

void TPNGImageButton::SetPngUp(const vcl::TPngImage& v) {
    FPngUp = v;
    Changed();
}
void TPNGImageButton::SetPngOver(const vcl::TPngImage& v) {
    FPngOver = v;
    Changed();
}
void TPNGImageButton::SetPngDown(const vcl::TPngImage& v) {
    FPngDown = v;
    Changed();
}
void TPNGImageButton::SetPngDisabled(const vcl::TPngImage& v) {
    FPngDisabled = v;
    Changed();
}
void TPNGImageButton::SetPngImg(const vcl::TPngImage& v) {
    FPngImg = v;
    // The handler runs before the resize and sees the new picture with the old size.
    if (OnPictureChange) OnPictureChange(this);
    // An empty picture leaves the size alone, so the button does not collapse to nothing.
    if (AutoSize() && FCurrent == &FPngImg && !FPngImg.Empty()) SetBounds(Left(), Top(), FPngImg.Width(), FPngImg.Height());
    Changed();
}

// Setting an equal value causes no repaint. Values are stored unchecked; DrawNinePart limits the
// fixed sizes when it draws.
#define PNGBTN_SETTER(Name, Type, Field) \
    void TPNGImageButton::Set##Name(Type v) { \
        if (v == Field) return;          \
        Field = v;                       \
        Changed();                       \
    }
PNGBTN_SETTER(Stretch, bool, FStretch)
PNGBTN_SETTER(Tile, bool, FTile)
PNGBTN_SETTER(FixedWidth, int, FFixedWidth)
PNGBTN_SETTER(FixedHeight, int, FFixedHeight)
PNGBTN_SETTER(IconOffsetX, int, FIconOffsetX)
PNGBTN_SETTER(IconOffsetY, int, FIconOffsetY)
PNGBTN_SETTER(PopupArrowOffsetX, int, FPopupArrowOffsetX)
PNGBTN_SETTER(PopupArrowOffsetY, int, FPopupArrowOffsetY)
#undef PNGBTN_SETTER

void TPNGImageButton::MouseEnter() {
    if (!FPngOver.Empty() && Enabled()) Show(&FPngOver);
    vcl::TGraphicControl::MouseEnter();
}

void TPNGImageButton::MouseLeave() {
    // A disabled button keeps its disabled picture whatever the mouse does.
    if (Enabled()) Show(&FPngImg);
    vcl::TGraphicControl::MouseLeave();
}

void TPNGImageButton::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
    if (!FPngDown.Empty() && Enabled()) Show(&FPngDown);
    vcl::TGraphicControl::MouseDown(button, shift, x, y);
}

void TPNGImageButton::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
    // Coordinates are relative to the button, so a release outside it leaves the picture as it is.
    // Inside, the first picture that is not empty wins: up, then over, then normal.
    if (Enabled() && x >= 0 && y >= 0 && x < Width() && y < Height())
        Show(!FPngUp.Empty() ? &FPngUp : !FPngOver.Empty() ? &FPngOver : &FPngImg);
    vcl::TGraphicControl::MouseUp(button, shift, x, y);
}

void TPNGImageButton::SetEnabled(bool v) {
    if (v == Enabled()) return;
    vcl::TGraphicControl::SetEnabled(v);
    if (!v) {
        // The faded copy is made only when no disabled picture is set, and is then kept like one
        // that was set.
        if (FPngDisabled.Empty()) FPngDisabled = FadedPng(FPngImg);
        // Cleared so that the equality test in Show cannot skip the repaint.
        FCurrent = nullptr;
        Show(&FPngDisabled);
    } else {
        Show(&FPngImg);
    }
}

void TPNGImageButton::Click() {
    // The click handlers run first, so a menu they assign is already used for this click.
    vcl::TGraphicControl::Click();
    if (vcl::TPopupMenu* menu = PopupMenu()) {
        // The lower left corner of the button, so the menu opens directly beneath it.
        const vcl::TPoint p = ClientToScreen({0, Height()});
        menu->PopupComponent = this;
        menu->Popup(p.X, p.Y);
    }
}

QImage TPNGImageButton::RenderImage() const {
    // A QImage with a side of 0 is null and cannot be painted on, hence at least 1 x 1.
    QImage img(std::max(1, Width()), std::max(1, Height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (FCurrent && !FCurrent->Empty()) {
        const QImage& png = FCurrent->Image();
        if (FStretch) {
            DrawNinePart(img, png, FFixedWidth, FFixedHeight);
        } else if (FTile) {
            QPainter p(&img);
            // The brush pattern starts at the top left corner, so tiles are cut off at the right
            // and bottom.
            p.fillRect(img.rect(), QBrush(png));
        } else {
            QPainter p(&img);
            p.drawImage(0, 0, png);
        }
    }
    // Opened only now because an image takes one active painter at a time; those used for the
    // picture above have ended with their scopes.
    QPainter p(&img);
    if (FIcon.Graphic()) p.drawImage(FIconOffsetX, FIconOffsetY, FIcon.Graphic()->Image());
    if (PopupMenu() && FPopupArrow.Graphic())
        p.drawImage(FPopupArrowOffsetX, FPopupArrowOffsetY, FPopupArrow.Graphic()->Image());
    return img;
}

void TPNGImageButton::Paint(vcl::TCanvas& canvas) {
    const QImage img = RenderImage();
    canvas.WithPainter([&](QPainter& p) { p.drawImage(0, 0, img); });
    vcl::TGraphicControl::Paint(canvas);
}

// ---- extended button --------------------------------------------------------------

TPNGImageButtonEx::TPNGImageButtonEx(vcl::TComponent* AOwner) : TPNGImageButton(AOwner) {}

void TPNGImageButtonEx::SetAlignment(vcl::TAlignment v) {
    if (v == FAlignment) return;
    FAlignment = v;
    Invalidate();
}
void TPNGImageButtonEx::SetCaptionOffsetX(int v) {
    if (v == FCaptionOffsetX) return;
    FCaptionOffsetX = v;
    Invalidate();
}
void TPNGImageButtonEx::SetCaptionOffsetY(int v) {
    if (v == FCaptionOffsetY) return;
    FCaptionOffsetY = v;
    Invalidate();
}
void TPNGImageButtonEx::SetFontSpace(int v) {
    if (v == FFontSpace) return;
    FFontSpace = v;
    Invalidate();
}
void TPNGImageButtonEx::SetGroupIndex(int v) {
    if (v == FGroupIndex) return;
    FGroupIndex = v;
    Invalidate();
}

void TPNGImageButtonEx::SetDown(bool v) {
    if (v == FDown) return;
    FDown = v;
    // Group 0 means no group. The others are released with false, which skips this loop, so the
    // calls do not recurse. Releasing a button directly raises nobody else and may leave its group
    // with none down.
    if (v && FGroupIndex != 0 && Parent())
        for (vcl::TControl* c : Parent()->ControlList())
            if (auto* other = dynamic_cast<TPNGImageButtonEx*>(c); other && other != this && other->FGroupIndex == FGroupIndex)
                other->SetDown(false);
    // A disabled button only records the state and keeps its present picture.
    if (Enabled()) Show(v && !FPngDown.Empty() ? &FPngDown : &FPngImg);
    Invalidate();
}

void TPNGImageButtonEx::MouseLeave() {
    TPNGImageButton::MouseLeave();
    // The base has just switched to the normal picture, which would make a button that is down
    // look released.
    if (FDown && Enabled() && !FPngDown.Empty()) Show(&FPngDown);
}

void TPNGImageButtonEx::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
    TPNGImageButton::MouseUp(button, shift, x, y);
    if (FDown && Enabled() && !FPngDown.Empty()) Show(&FPngDown);
}

void TPNGImageButtonEx::Paint(vcl::TCanvas& canvas) {
    TPNGImageButton::Paint(canvas);
    const std::string text = Caption();
    if (text.empty()) return;
    canvas.Font = Font();
    if (!Enabled()) canvas.Font.SetColor(vcl::clGray);
    const vcl::TSize ext = canvas.TextExtent(text);
    // Spacing goes between characters, hence one less than their number. They are counted after
    // conversion because the string holds UTF-8: a caption of two Chinese characters has 6 bytes
    // but gets one gap.
    const int tw = ext.cx + FFontSpace * std::max(0, static_cast<int>(QString::fromStdString(text).size()) - 1);
    // With a width of 100 and a text of 40, x is 2 for left, 58 for right and 30 for centre,
    // before the caption offset is added.
    int x = FAlignment == vcl::TAlignment::taLeftJustify    ? 2
            : FAlignment == vcl::TAlignment::taRightJustify ? Width() - tw - 2
                                                            : (Width() - tw) / 2;
    const int y = (Height() - ext.cy) / 2 + FCaptionOffsetY;
    x += FCaptionOffsetX;
    // A clear brush keeps the text background from covering the picture.
    canvas.Brush.Style = vcl::TBrushStyle::bsClear;
    if (FFontSpace == 0) {
        canvas.TextOut(x, y, text);
    } else {
        // Letter spacing: each character after the previous one plus the space.
        for (QChar ch : QString::fromStdString(text)) {
            const std::string one = QString(ch).toStdString();
            canvas.TextOut(x, y, one);
            x += canvas.TextWidth(one) + FFontSpace;
        }
    }
    canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
}

}  // namespace controls
