/*
 * Holds a list of images that share one size and one pixel format, and hands them out for
 * painting. Add converts and scales what comes in, so readers can rely on the size without
 * checking it. Changes end in Changed, which fires OnChange. A bad index throws in Image and
 * Delete, but yields an empty result or no drawing in Pixmap, Draw and GetBitmap.
 */
#include "vcl/ImgList.h"

#include <QPainter>

#include <stdexcept>

namespace vcl {

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}

void TImageList::SetWidth(int w) { SetSize(w, FHeight); }
void TImageList::SetHeight(int h) { SetSize(FWidth, h); }
// A real change of size empties the list, because the stored images were scaled to the old size.
// Set the size before adding images.
void TImageList::SetSize(int w, int h) {
    if (w == FWidth && h == FHeight) return;
    FWidth = std::max(1, w);
    FHeight = std::max(1, h);
    FImages.clear();
    Changed();
}

int TImageList::Add(const QImage& image) {
    if (image.isNull()) throw std::invalid_argument("Invalid image");
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // The aspect ratio is not kept: a 32x16 image added to a 16x16 list is squeezed to half its
    // width.
    if (img.width() != FWidth || img.height() != FHeight)
        img = img.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImages.push_back(img);
    Changed();
    return Count() - 1;
}

int TImageList::AddFromFile(const std::string& path) {
    QImage img;
    if (!img.load(QString::fromStdString(path))) throw std::runtime_error("Cannot load image " + path);
    return Add(img);
}

void TImageList::Delete(int index) {
    if (index < 0 || index >= Count()) throw std::out_of_range("Image index out of range");
    FImages.erase(FImages.begin() + index);
    Changed();
}

void TImageList::Clear() {
    FImages.clear();
    Changed();
}

const QImage& TImageList::Image(int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("Image index out of range");
    return FImages[static_cast<size_t>(index)];
}

QPixmap TImageList::Pixmap(int index) const {
    if (index < 0 || index >= Count()) return QPixmap();
    return QPixmap::fromImage(FImages[static_cast<size_t>(index)]);
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
    if (index < 0 || index >= Count()) return;
    QImage img = FImages[static_cast<size_t>(index)];
    if (!enabled) {
        // Grayscale8 has no alpha channel, so the transparency of the original is copied back
        // afterwards; without that step the see-through parts would be painted solid.
        QImage grey = img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
        grey.setAlphaChannel(img.convertToFormat(QImage::Format_Alpha8));
        img = grey;
    }
    canvas.WithPainter([&](QPainter& p) { p.drawImage(QPoint(x, y), img); });
}

bool TImageList::GetBitmap(int index, TBitmap& out) const {
    if (index < 0 || index >= Count()) return false;
    out.Assign(FImages[static_cast<size_t>(index)]);
    return true;
}

void TImageList::Changed() { Fire("OnChange", OnChange, this); }

}  // namespace vcl
