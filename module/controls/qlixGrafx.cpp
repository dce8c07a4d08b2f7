/*
 * Paints a rectangle with a two-colour gradient by building it in a 32-bit image and drawing that
 * on the canvas in one go. FillGradient resolves system colours, GradientRun turns a pair of
 * colours into a list with one entry per row, band or diagonal, and a helper for the direction
 * spreads the list over the image. Gradients that run across the width reuse the row code on an
 * image with swapped sides, which is then transposed. Boxes are painted as one quarter and
 * mirrored, and the upward diagonal is the downward one flipped.
 */
#include "controls/qlixGrafx.h"

#include <algorithm>
#include <cstdlib>

#include <QImage>

namespace controls {

using vcl::TColor;

namespace {

// Expects a plain RGB value; a system colour must go through ColorToRGB first, as its low bytes
// hold an index.
QRgb ToRgb(TColor c) { return qRgb(vcl::GetRValue(c), vcl::GetGValue(c), vcl::GetBValue(c)); }

// x1 is exclusive and whatever lies outside the image is clipped. The cast to QRgb needs a 32-bit
// image format.
void FillRow(QImage& img, int y, int x0, int x1, QRgb c) {
    if (y < 0 || y >= img.height()) return;
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = std::max(0, x0); x < std::min(x1, img.width()); ++x) line[x] = c;
}

void FillBox(QImage& img, int x0, int y0, int x1, int y1, QRgb c) {
    for (int y = y0; y < y1; ++y) FillRow(img, y, x0, x1, c);
}

// Rows from the bottom (the first colour) to the top: an 8-pixel column,
// copied across the width by doubling.
void EndRows(QImage& img, const std::vector<TColor>& fromBottom, int firstRow, int step) {
    const int column = std::min(8, img.width());
    for (size_t i = 0; i < fromBottom.size(); ++i)
        FillRow(img, firstRow + step * static_cast<int>(i), 0, column, ToRgb(fromBottom[i]));
    // A width of 50 is filled to 8, 16, 32 and then 50, the last copy being cut to 18 pixels.
    for (int filled = column; filled < img.width(); filled *= 2) {
        const int copy = std::min(filled, img.width() - filled);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            std::copy(line, line + copy, line + filled);
        }
    }
}

QImage Transposed(const QImage& img) {
    QImage out(img.height(), img.width(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) out.setPixel(y, x, img.pixel(x, y));
    return out;
}

// The top-left quarter as nested bands, mirrored into the other three.
void Boxes(QImage& img, TColor start, TColor stop, int xLimit, int yLimit) {
    const int w = img.width(), h = img.height();
    // The quarter includes the middle: for widths 9 and 10 hw is 4, and mirroring takes the last
    // column back to column 0.
    const int hw = (w - 1) / 2, hh = (h - 1) / 2;
    if (start == stop) {
        img.fill(ToRgb(start));
        return;
    }
    const int x0 = std::max(0, hw - xLimit), y0 = std::max(0, hh - yLimit);
    const int n = std::max(x0, y0) + 1;
    // Run from stop to start, so index 0 belongs to the innermost band.
    const std::vector<TColor> colours = GradientRun(stop, start, n);
    const int dx = (x0 * 65536) / n, dy = (y0 * 65536) / n;
    // Band k (1..n) fills what is not yet painted between its corner and the
    // centre; painting the largest first and overwriting gives the same.
    for (int k = n; k >= 1; --k) {
        // Fixed point with 16 fraction bits lets both axes shrink in the same n steps though their
        // lengths differ. For a 9 by 9 image with limits of 0, x0 is 4 and n is 5, and the corners
        // for k from 5 down to 1 are 0, 0, 1, 2 and 3.
        int cx = (x0 * 65536 - k * dx) >> 16, cy = (y0 * 65536 - k * dy) >> 16;
        if (k == n) cx = cy = 0;
        FillBox(img, cx, cy, hw + 1, hh + 1, ToRgb(colours[static_cast<size_t>(k - 1)]));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x <= hw ? x : w - 1 - x, sy = y <= hh ? y : h - 1 - y;
            // Pixels of the source quarter are left alone, so the copies read finished colours.
            if (sx != x || sy != y) img.setPixel(x, y, img.pixel(sx, sy));
        }
}

// Bands along x + y from the top-left corner (start) to the bottom-right (stop).
void DiagonalDown(QImage& img, TColor start, TColor stop) {
    const int w = img.width(), h = img.height();
    if (start == stop) {
        img.fill(ToRgb(start));
        return;
    }
    // x + y runs from 0 to w + h - 2, so an image of 3 by 2 pixels needs 4 colours.
    const std::vector<TColor> colours = GradientRun(start, stop, w + h - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, ToRgb(colours[static_cast<size_t>(x + y)]));
}

}  // namespace

std::vector<TColor> GradientRun(TColor from, TColor to, int n, int colorSteps) {
    std::vector<TColor> out;
    if (n <= 0) return out;
    const TColor a = vcl::ColorToRGB(from), b = vcl::ColorToRGB(to);
    const int fr[3] = {vcl::GetRValue(a), vcl::GetGValue(a), vcl::GetBValue(a)};
    const int tc[3] = {vcl::GetRValue(b), vcl::GetGValue(b), vcl::GetBValue(b)};
    int64_t value[3], inc[3];
    for (int i = 0; i < 3; ++i) {
        value[i] = static_cast<int64_t>(fr[i]) * 65536;
        // Dividing by n puts the last entry one step before the target: 0 to 100 in 4 entries goes
        // 0, 25, 50, 75.
        inc[i] = (static_cast<int64_t>(tc[i]) * 65536 - static_cast<int64_t>(fr[i]) * 65536) / n;
    }
    // A colour is held for at least minRun + 1 entries before a different one replaces it; just
    // the last band may be shorter. A colorSteps of 64 gives 3, so bands of 4 entries or more.
    const int minRun = colorSteps <= 8 ? std::max(0, colorSteps - 1) : 255 / colorSteps;
    TColor band = 0;
    int inBand = 0;
    for (int p = 0; p < n; ++p) {
        const TColor c = vcl::RGB(static_cast<int>(value[0] >> 16), static_cast<int>(value[1] >> 16),
                                  static_cast<int>(value[2] >> 16));
        if (p == 0 || (c != band && inBand > minRun)) {
            band = c;
            inBand = 0;
        }
        ++inBand;
        out.push_back(band);
        for (int i = 0; i < 3; ++i) value[i] += inc[i];
    }
    return out;
}

void FillGradient(vcl::TCanvas& canvas, const vcl::TRect& r, TGradientDirection direction, TColor start, TColor stop,
                  int colorSteps) {
    // The corners may come in either order: sizes are absolute here, and drawing starts from the
    // smaller coordinates.
    const int w = std::abs(r.Right - r.Left), h = std::abs(r.Bottom - r.Top);
    if (w == 0 || h == 0) return;
    vcl::TBitmap bmp(w, h, vcl::TPixelFormat::pf24bit);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToRgb(vcl::ColorToRGB(start)));
    const TColor s = vcl::ColorToRGB(start), e = vcl::ColorToRGB(stop);
    switch (direction) {
        case gdHorizontalEnd: EndRows(img, GradientRun(e, s, h, colorSteps), h - 1, -1); break;
        case gdVerticalEnd: {
            QImage t(h, w, QImage::Format_RGB32);
            EndRows(t, GradientRun(e, s, w, colorSteps), w - 1, -1);
            img = Transposed(t);
            break;
        }
        case gdHorizontalCenter:
        case gdVerticalCenter: {
            const bool horizontal = direction == gdHorizontalCenter;
            const int len = horizontal ? h : w;
            const int mid = len / 2;
            QImage t(horizontal ? w : h, len, QImage::Format_RGB32);
            t.fill(ToRgb(s));
            // From the middle (stop) toward the first edge, then from the far
            // edge (start) toward the middle.
            std::vector<TColor> up = GradientRun(e, s, mid + 1, colorSteps);
            // The two runs cover each row once: for a len of 5, mid is 2, up takes rows 2, 1, 0
            // and down takes rows 4, 3. For a len of 1 this run is empty.
            std::vector<TColor> down = GradientRun(s, e, len - 1 - mid, colorSteps);
            const int column = std::min(8, t.width());
            for (size_t i = 0; i < up.size(); ++i) FillRow(t, mid - static_cast<int>(i), 0, column, ToRgb(up[i]));
            for (size_t i = 0; i < down.size(); ++i)
                FillRow(t, len - 1 - static_cast<int>(i), 0, column, ToRgb(down[i]));
            for (int filled = column; filled < t.width(); filled *= 2) {
                const int copy = std::min(filled, t.width() - filled);
                for (int y = 0; y < t.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(t.scanLine(y));
                    std::copy(line, line + copy, line + filled);
                }
            }
            img = horizontal ? t : Transposed(t);
            break;
        }
        // The limit starts the innermost box about a quarter of the width left of the middle, so
        // its core is a flat bar about half as wide as the image.
        case gdHorizontalBox: Boxes(img, s, e, w / 4, 0); break;
        case gdVerticalBox: Boxes(img, s, e, 0, h / 4); break;
        case gdSquareBox: Boxes(img, s, e, 0, 0); break;
        case gdBigSquareBox: Boxes(img, s, e, w / 4, h / 4); break;
        case gdDiagonalDown: DiagonalDown(img, s, e); break;
        case gdDiagonalUp:
            DiagonalDown(img, s, e);
            img = img.mirrored(true, false);
            break;
    }
    bmp.Assign(img.convertToFormat(QImage::Format_RGB888));
    canvas.Draw(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), bmp);
}

}  // namespace controls
