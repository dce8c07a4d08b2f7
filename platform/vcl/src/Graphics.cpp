/*
 * Emulates a Windows-style drawing layer on top of Qt: colours, fonts, a canvas, bitmaps and
 * pictures. Canvas drawing runs through Paint, which puts the current clip, pen, brush, raster
 * mode and font on a QPainter and then calls a lambda; the exception is SetPixel on an image,
 * which writes the pixel directly. Colours stay TColor values until ToQColor resolves them, and
 * fonts stay plain fields until ToQFont builds a QFont for drawing or measuring. A bitmap owns
 * both its QImage and a canvas pointing at that image, so drawing on the canvas changes the
 * bitmap. A picture holds one graphic at a time and reports replacement through OnChange.
 */
#include "vcl/Graphics.h"

#include <QBrush>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace vcl {

// ---------------------------------------------------------------------------
// Colours

namespace {

// RGB values of COLOR_* 0..30 (the standard Windows palette), as $00BBGGRR.
constexpr TColor kSysColors[31] = {
    RGB(0xC8, 0xC8, 0xC8),  // 0 scroll bar
    RGB(0x00, 0x00, 0x00),  // 1 background
    RGB(0x99, 0xB4, 0xD1),  // 2 active caption
    RGB(0xBF, 0xCD, 0xDB),  // 3 inactive caption
    RGB(0xF0, 0xF0, 0xF0),  // 4 menu
    RGB(0xFF, 0xFF, 0xFF),  // 5 window
    RGB(0x64, 0x64, 0x64),  // 6 window frame
    RGB(0x00, 0x00, 0x00),  // 7 menu text
    RGB(0x00, 0x00, 0x00),  // 8 window text
    RGB(0x00, 0x00, 0x00),  // 9 caption text
    RGB(0xB4, 0xB4, 0xB4),  // 10 active border
    RGB(0xF4, 0xF7, 0xFC),  // 11 inactive border
    RGB(0xAB, 0xAB, 0xAB),  // 12 app work space
    RGB(0x33, 0x99, 0xFF),  // 13 highlight
    RGB(0xFF, 0xFF, 0xFF),  // 14 highlight text
    RGB(0xF0, 0xF0, 0xF0),  // 15 button face
    RGB(0xA0, 0xA0, 0xA0),  // 16 button shadow
    RGB(0x6D, 0x6D, 0x6D),  // 17 grey text
    RGB(0x00, 0x00, 0x00),  // 18 button text
    RGB(0x00, 0x00, 0x00),  // 19 inactive caption text
    RGB(0xFF, 0xFF, 0xFF),  // 20 button highlight
    RGB(0x69, 0x69, 0x69),  // 21 3D dark shadow
    RGB(0xE3, 0xE3, 0xE3),  // 22 3D light
    RGB(0x00, 0x00, 0x00),  // 23 info text
    RGB(0xFF, 0xFF, 0xE1),  // 24 info background
    RGB(0x00, 0x00, 0x00),  // 25 (unused)
    RGB(0x00, 0x66, 0xCC),  // 26 hot light
    RGB(0xB9, 0xD1, 0xEA),  // 27 gradient active caption
    RGB(0xD7, 0xE4, 0xF2),  // 28 gradient inactive caption
    RGB(0x33, 0x99, 0xFF),  // 29 menu highlight
    RGB(0xF0, 0xF0, 0xF0),  // 30 menu bar
};

struct ColorIdent {
    TColor value;
    const char* name;
};

// Both lookups walk this table from the top, so if two names had the same value, the upper one
// would be the name written out.
constexpr ColorIdent kColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

}  // namespace

// A negative value is a system colour whose low byte indexes kSysColors: $FF00000F is negative,
// its low byte is 15, and the result is button face. An index of 31 or more gives black. Other
// values come back unchanged.
TColor ColorToRGB(TColor c) {
    if (c < 0) {
        unsigned index = static_cast<unsigned>(c) & 0xFFu;
        return index < 31 ? kSysColors[index] : clBlack;
    }
    return c;
}

QColor ToQColor(TColor c) {
    // These two must be tested before ColorToRGB, because they stand for no colour at all and
    // become fully transparent.
    if (c == clNone || c == clDefault) return QColor(0, 0, 0, 0);
    TColor v = ColorToRGB(c);
    return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

// Only a fully transparent colour maps to clNone; partial alpha is dropped. A clDefault that went
// through ToQColor therefore comes back as clNone.
TColor FromQColor(const QColor& c) {
    if (c.alpha() == 0) return clNone;
    return RGB(c.red(), c.green(), c.blue());
}

// On a miss color is left untouched, so callers must look at the result before they read it.
bool IdentToColor(const std::string& ident, TColor& color) {
    for (const auto& e : kColorIdents)
        if (SameName(ident, e.name)) {
            color = e.value;
            return true;
        }
    return false;
}

bool ColorToIdent(TColor color, std::string& ident) {
    for (const auto& e : kColorIdents)
        if (e.value == color) {
            ident = e.name;
            return true;
        }
    return false;
}

// Colours without a name are written as eight hex digits in $00BBGGRR order: RGB(0x12, 0x34, 0x56)
// gives "$00563412". StringToColor reads both forms back.
std::string ColorToString(TColor color) {
    std::string ident;
    if (ColorToIdent(color, ident)) return ident;
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%.8X", static_cast<unsigned>(color));
    return buf;
}

// Accepts a colour name, a decimal number with an optional sign, or hex after "$" or "0x".
// Anything else throws std::invalid_argument.
TColor StringToColor(const std::string& text) {
    TColor c;
    if (IdentToColor(text, c)) return c;
    std::string s = text;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    bool neg = false;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches an empty string as well as a sign or prefix with no digits after it, such as "-" or
    // "$".
    if (i >= s.size()) throw std::invalid_argument("'" + text + "' is not a valid colour");
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        int d;
        char ch = s[i];
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else throw std::invalid_argument("'" + text + "' is not a valid colour");
        v = v * base + d;
        // Checking after each digit keeps v within 32 bits before the next multiplication, so a
        // digit string of any length cannot overflow the 64-bit accumulator.
        if (v > 0xFFFFFFFFull) throw std::invalid_argument("'" + text + "' is not a valid colour");
    }
    // Hex may use all 32 bits, since system colours are written that way, as in "$FF00000F". A
    // plain decimal this large would silently turn into a negative system colour, so it is
    // refused.
    if (base == 10 && !neg && v > 0x7FFFFFFFull) throw std::invalid_argument("'" + text + "' is not a valid colour");
    auto u = static_cast<uint32_t>(v);
    // A negative decimal is the other spelling of a system colour: "-16777201" has the same bits
    // as $FF00000F.
    return neg ? -static_cast<TColor>(u) : static_cast<TColor>(u);
}

// ---------------------------------------------------------------------------
// Fonts

std::string SubstituteFontName(const std::string& name) {
    static const char* const cjk[] = {"微软雅黑", "Microsoft YaHei", "宋体", "SimSun", "新宋体", "NSimSun",
                                      "黑体", "SimHei", "楷体", "仿宋", "幼圆", "YouYuan"};
    for (const char* n : cjk)
        if (name == n || SameName(name, n)) return "WenQuanYi Micro Hei";
    static const char* const latin[] = {"Tahoma", "Verdana", "Arial", "MS Sans Serif", "Segoe UI", "MS Shell Dlg 2"};
    for (const char* n : latin)
        if (SameName(name, n)) return "DejaVu Sans";
    if (SameName(name, "Courier New")) return "DejaVu Sans Mono";
    // An unchanged name tells ToQFont that no substitute is known, and it then adds a fallback
    // family.
    return name;
}

namespace {
// Computes a * b / c rounded to nearest, with halves away from zero. The product is 64-bit so that
// it cannot overflow before the division. c must be positive, because the sign of the rounding
// term is chosen from the product alone.
int MulDiv(int a, int b, int c) {
    long long p = static_cast<long long>(a) * b;
    long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}
}  // namespace

TFont::TFont() = default;
// OnChange is left out on purpose of the list: a copy takes the look of the font but not the
// listener of its source.
TFont::TFont(const TFont& o)
    : FName(o.FName), FHeight(o.FHeight), FStyle(o.FStyle), FColor(o.FColor), FCharset(o.FCharset),
      FPitch(o.FPitch), FOrientation(o.FOrientation) {}
// Keeps this font's own OnChange and calls it once after all fields are set, so a listener never
// sees a half-copied font. It fires even when the values were already equal.
TFont& TFont::operator=(const TFont& o) {
    if (this != &o) {
        FName = o.FName;
        FHeight = o.FHeight;
        FStyle = o.FStyle;
        FColor = o.FColor;
        FCharset = o.FCharset;
        FPitch = o.FPitch;
        FOrientation = o.FOrientation;
        Changed();
    }
    return *this;
}
bool operator==(const TFont& a, const TFont& b) {
    return a.FName == b.FName && a.FHeight == b.FHeight && a.FStyle == b.FStyle && a.FColor == b.FColor &&
           a.FCharset == b.FCharset && a.FPitch == b.FPitch && a.FOrientation == b.FOrientation;
}
void TFont::Changed() {
    if (OnChange) OnChange();
}
// Like the other setters, this one notifies only on a real change, so a listener that sets the
// same value again does not cause endless calls.
void TFont::SetName(const std::string& v) {
    if (v != FName) { FName = v; Changed(); }
}
void TFont::SetHeight(int v) {
    if (v != FHeight) { FHeight = v; Changed(); }
}
// Points and pixels are related at 96 dpi, and a size in points is stored as a negative height.
// SetSize(8) stores -11 (768 / 72 rounded), and Size() turns -11 back into 8 (792 / 96 rounded).
int TFont::Size() const { return -MulDiv(FHeight, 72, 96); }
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, 96, 72)); }
void TFont::SetStyle(TFontStyles v) {
    if (v != FStyle) { FStyle = v; Changed(); }
}
void TFont::SetColor(TColor v) {
    if (v != FColor) { FColor = v; Changed(); }
}
void TFont::SetCharset(TFontCharset v) {
    if (v != FCharset) { FCharset = v; Changed(); }
}
void TFont::SetPitch(TFontPitch v) {
    if (v != FPitch) { FPitch = v; Changed(); }
}
void TFont::SetOrientation(int v) {
    if (v != FOrientation) { FOrientation = v; Changed(); }
}

// Gives the em size in pixels that Qt wants. A negative height already is the em size with its
// sign flipped, zero selects a default of 11, and a positive height of 16 gives 13.
int TFont::PixelSize() const {
    if (FHeight < 0) return -FHeight;
    if (FHeight == 0) return 11;
    // A positive height is the cell height; the em is about its 4/5 part.
    return std::max(1, MulDiv(FHeight, 4, 5));
}

// Builds a new QFont on each call from the current fields. Orientation is not part of it;
// DrawAlignedText applies that by rotating the painter.
QFont TFont::ToQFont() const {
    QFont f;
    const std::string sub = SubstituteFontName(FName);
    if (sub != FName) {
        // A Windows name stands for an installed family. Glyphs it lacks (the
        // Chinese of a label in DejaVu Sans) come from the system's fallbacks
        // for their script, looked up once at the first missing glyph; with a
        // list of families every font engine would look them up as it loads.
        f.setFamily(QString::fromStdString(sub));
    } else {
        // A family we do not know may be missing here: the Chinese face is
        // named after it.
        f.setFamilies({QString::fromStdString(FName), QStringLiteral("WenQuanYi Micro Hei")});
    }
    f.setPixelSize(PixelSize());
    f.setBold(FStyle & fsBold);
    f.setItalic(FStyle & fsItalic);
    f.setUnderline(FStyle & fsUnderline);
    f.setStrikeOut(FStyle & fsStrikeOut);
    if (FPitch == TFontPitch::fpFixed) f.setFixedPitch(true);
    // Antialiasing is switched off here as well as by the render hints in Paint, so that measuring
    // and drawing use the same unsmoothed font.
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// ---------------------------------------------------------------------------
// Canvas

TCanvas::TCanvas() = default;
// The image is borrowed, not owned, and must outlive the canvas.
TCanvas::TCanvas(QImage* image) : FImage(image) {}
// Painter and device are borrowed too. The painter must be active whenever something is drawn; the
// device only supplies a size to ClipRect.
TCanvas::TCanvas(QPainter* painter, QPaintDevice* device) : FPainter(painter), FDevice(device) {}
TCanvas::~TCanvas() = default;

QPen TCanvas::MakePen() const {
    if (Pen.Style == TPenStyle::psClear) return QPen(Qt::NoPen);
    QPen p(ToQColor(Pen.Color));
    // Widths of zero or less are drawn as one pixel.
    p.setWidth(Pen.Width <= 1 ? 1 : Pen.Width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    switch (Pen.Style) {
        case TPenStyle::psDash: p.setStyle(Qt::DashLine); break;
        case TPenStyle::psDot: p.setStyle(Qt::DotLine); break;
        case TPenStyle::psDashDot: p.setStyle(Qt::DashDotLine); break;
        case TPenStyle::psDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
        // Solid and inside-frame pens both end up here as solid lines.
        default: p.setStyle(Qt::SolidLine); break;
    }
    return p;
}

QBrush TCanvas::MakeBrush() const {
    // A bitmap with pixels takes precedence over style and colour, even over bsClear. A bitmap
    // that is still empty is ignored.
    if (Brush.Bitmap && !Brush.Bitmap->Image().isNull()) return QBrush(QPixmap::fromImage(Brush.Bitmap->Image()));
    QColor c = ToQColor(Brush.Color);
    switch (Brush.Style) {
        case TBrushStyle::bsClear: return QBrush(Qt::NoBrush);
        case TBrushStyle::bsHorizontal: return QBrush(c, Qt::HorPattern);
        case TBrushStyle::bsVertical: return QBrush(c, Qt::VerPattern);
        case TBrushStyle::bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
        case TBrushStyle::bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
        case TBrushStyle::bsCross: return QBrush(c, Qt::CrossPattern);
        case TBrushStyle::bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
        default: return QBrush(c);
    }
}

// Prepares a painter and runs fn on it before returning, so lambdas may capture locals by
// reference. With neither a painter nor a non-null image, fn is never called. On an image, a
// QPainter is open while fn runs, and Qt allows one active painter per image, so fn must draw
// through its argument and not call drawing methods of the same canvas.
void TCanvas::Paint(const std::function<void(QPainter&)>& fn, bool usePen, bool useBrush) {
    auto run = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        if (FClip) p.setClipRect(QRect(FClip->Left, FClip->Top, FClip->Width(), FClip->Height()));
        // Pen, brush, raster mode and font are set before fn runs, so fn can still override each
        // of them, as LineTo and CopyRect do.
        p.setPen(usePen ? MakePen() : QPen(Qt::NoPen));
        p.setBrush(useBrush ? MakeBrush() : QBrush(Qt::NoBrush));
        if (Pen.Mode == TPenMode::pmXor) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (Pen.Mode == TPenMode::pmNot) p.setCompositionMode(QPainter::RasterOp_NotDestination);
        p.setFont(Font.ToQFont());
        fn(p);
    };
    if (FPainter) {
        // The borrowed painter belongs to someone else, so its state is saved and put back around
        // each call. The image branch needs no such step because its painter is temporary.
        FPainter->save();
        run(*FPainter);
        FPainter->restore();
    } else if (FImage && !FImage->isNull()) {
        QPainter p(FImage);
        run(p);
    }
}

// Gives outside helpers such as GradientFillCanvas a painter set up with the canvas's pen, brush,
// clip and mode.
void TCanvas::WithPainter(const std::function<void(QPainter&)>& fn) {
    Paint(fn, true, true);
}

void TCanvas::BresenhamLine(QPainter& p, TPoint a, TPoint b) {
    // Every pixel from a up to, but not including, b.
    int dx = std::abs(b.X - a.X), sx = a.X < b.X ? 1 : -1;
    int dy = -std::abs(b.Y - a.Y), sy = a.Y < b.Y ? 1 : -1;
    // err tracks the distance from the ideal line, with dy kept negative. From (0,0) to (3,1), dx
    // is 3, dy is -1 and err starts at 2; the loop collects (0,0), (1,0) and (2,1) and stops on
    // reaching (3,1). Equal end points collect nothing.
    int err = dx + dy;
    int x = a.X, y = a.Y;
    QPolygon pts;
    while (!(x == b.X && y == b.Y)) {
        pts << QPoint(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    if (!pts.isEmpty()) p.drawPoints(pts);
}

// Draws from the pen position and then moves it to (x, y). The move happens with a clear pen too,
// so chained calls keep their geometry.
void TCanvas::LineTo(int x, int y) {
    TPoint from = FPenPos, to{x, y};
    if (Pen.Style != TPenStyle::psClear) {
        Paint(
            [&](QPainter& p) {
                // Thin solid lines are plotted point by point to get the exact pixels and to leave
                // out the end point. Wide or dashed lines are left to Qt.
                if (Pen.Width <= 1 && (Pen.Style == TPenStyle::psSolid || Pen.Style == TPenStyle::psInsideFrame)) {
                    QPen pen(ToQColor(Pen.Color));
                    pen.setWidth(1);
                    p.setPen(pen);
                    BresenhamLine(p, from, to);
                } else {
                    p.drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
                }
            },
            true, false);
    }
    FPenPos = to;
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    // Each segment leaves out its end point and the next one begins there, so a joint between thin
    // solid segments is drawn once. With pmXor a second pass over it would erase it. A single
    // point only moves the pen.
    MoveTo(points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
    // Polyline draws the last point as LineTo does not.
    const TPoint& last = points.back();
    if (points.size() > 1 && Pen.Style != TPenStyle::psClear)
        Paint([&](QPainter& p) { p.drawPoint(last.X, last.Y); }, true, false);
}

// Right and Bottom are exclusive: a rectangle from 0 to 10 fills pixels 0 to 9.
void TCanvas::FillRect(const TRect& r) {
    if (r.IsEmpty()) return;
    Paint([&](QPainter& p) { p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), MakeBrush()); }, false, true);
}

// Draws a one-pixel border with the brush, not the pen. The far edges sit at Right - 1 and Bottom
// - 1, because those sides are exclusive.
void TCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty()) return;
    Paint(
        [&](QPainter& p) {
            QBrush b = MakeBrush();
            p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), b);
            p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), b);
            p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), b);
            p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), b);
        },
        false, true);
}

// Paints fill and border itself with fillRect, which is why it asks Paint for neither pen nor
// brush. The border grows inwards, so the result never exceeds the given bounds.
void TCanvas::Rectangle(int l, int t, int r, int b) {
    if (r <= l || b <= t) return;
    Paint(
        [&](QPainter& p) {
            int pw = Pen.Style == TPenStyle::psClear ? 0 : std::max(1, Pen.Width);
            if (Brush.Style != TBrushStyle::bsClear || Brush.Bitmap)
                p.fillRect(QRect(l, t, r - l, b - t), MakeBrush());
            if (pw > 0) {
                QBrush pb(ToQColor(Pen.Color));
                // Each pass draws one ring, a pixel further in. The extra conditions stop when the
                // rings meet: a 4 by 4 rectangle with a pen of width 5 gets two rings, at offsets
                // 0 and 1.
                for (int i = 0; i < pw && l + i < r - i && t + i < b - i; ++i) {
                    p.fillRect(QRect(l + i, t + i, r - l - 2 * i, 1), pb);
                    p.fillRect(QRect(l + i, b - 1 - i, r - l - 2 * i, 1), pb);
                    p.fillRect(QRect(l + i, t + i, 1, b - t - 2 * i), pb);
                    p.fillRect(QRect(r - 1 - i, t + i, 1, b - t - 2 * i), pb);
                }
            }
        },
        false, false);
}

void TCanvas::Ellipse(int l, int t, int r, int b) {
    // Qt's outline with a one-pixel pen reaches one pixel beyond the width and height of its
    // rectangle. Subtracting 1 keeps it within the exclusive right and bottom sides.
    Paint([&](QPainter& p) { p.drawEllipse(QRect(l, t, r - l - 1, b - t - 1)); }, true, true);
}

// cx and cy are the full width and height of the corner ellipse, while Qt takes radii, hence the
// halves.
void TCanvas::RoundRect(int l, int t, int r, int b, int cx, int cy) {
    Paint([&](QPainter& p) { p.drawRoundedRect(QRect(l, t, r - l - 1, b - t - 1), cx / 2.0, cy / 2.0); }, true, true);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    QPolygon poly;
    for (auto& pt : points) poly << QPoint(pt.X, pt.Y);
    Paint([&](QPainter& p) { p.drawPolygon(poly); }, true, true);
}

// Measures with the font alone, so it works without an image or painter. The height is that of the
// font and does not depend on the text; an empty string has width 0 but still a full height.
TSize TCanvas::TextExtent(const std::string& text) const {
    QFontMetrics fm(Font.ToQFont());
    return {fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
}
int TCanvas::TextWidth(const std::string& text) const { return TextExtent(text).cx; }
int TCanvas::TextHeight(const std::string& text) const { return TextExtent(text).cy; }

namespace {
// Draws s with its reference point at (x, y) as the TA_* flags place it, in
// the font's direction; the opaque background follows the text.
void DrawAlignedText(QPainter& p, int x, int y, const QString& s, unsigned align, int orientation,
                     const QColor* background, const QColor& color) {
    QFontMetrics fm(p.font());
    int w = fm.horizontalAdvance(s);
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the combined
    // value has to be compared in full and tested first. For a text 40 wide, dx is -20 centred,
    // -40 right-aligned and 0 left-aligned.
    int dx = (align & TA_CENTER) == TA_CENTER ? -w / 2 : (align & TA_RIGHT) ? -w : 0;
    int top = (align & TA_BASELINE) == TA_BASELINE ? -fm.ascent() : (align & TA_BOTTOM) ? -fm.height() : 0;
    p.save();
    p.translate(x, y);
    // Orientation counts tenths of a degree anticlockwise, while Qt turns clockwise for positive
    // angles. 900 becomes rotate(-90), and the text runs upwards. Rotating after the translation
    // makes (x, y) the pivot.
    if (orientation != 0) p.rotate(-orientation / 10.0);
    if (background) p.fillRect(QRect(dx, top, w, fm.height()), *background);
    p.setPen(color);
    // Qt expects the baseline here, so the ascent is added to the top edge. With TA_BASELINE the
    // two cancel and the baseline lies on y itself.
    p.drawText(dx, top + fm.ascent(), s);
    p.restore();
}
}  // namespace

void TCanvas::TextOut(int x, int y, const std::string& text) {
    QString s = QString::fromStdString(text);
    Paint(
        [&](QPainter& p) {
            QColor bg = ToQColor(Brush.Color);
            // Only a clear brush leaves out the background; the other styles put the plain brush
            // colour behind the text, without their pattern.
            DrawAlignedText(p, x, y, s, TextAlign, Font.Orientation(), Brush.Style != TBrushStyle::bsClear ? &bg : nullptr,
                            ToQColor(Font.Color()));
        },
        false, false);
    // Windows moves the pen only with TA_UPDATECP; keep the advance for callers that chain texts.
    FPenPos = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
    QString s = QString::fromStdString(text);
    Paint(
        [&](QPainter& p) {
            QRect qr(r.Left, r.Top, r.Width(), r.Height());
            // The whole rectangle is filled, not just the area behind the text, so DrawAlignedText
            // gets no background below.
            if (Brush.Style != TBrushStyle::bsClear) p.fillRect(qr, ToQColor(Brush.Color));
            // If the canvas has a clip, Paint has already installed it, and it must be narrowed
            // rather than replaced; otherwise the text could show outside it.
            p.setClipRect(qr, FClip ? Qt::IntersectClip : Qt::ReplaceClip);
            DrawAlignedText(p, x, y, s, TextAlign, Font.Orientation(), nullptr, ToQColor(Font.Color()));
        },
        false, false);
}

// Lays out text in r according to the DT_* flags and returns its height. With DT_CALCRECT it draws
// nothing and instead moves r.Right and r.Bottom to fit the text; without it r is left as it was.
int TCanvas::DrawText(const std::string& text, TRect& r, unsigned flags) {
    QString s = QString::fromStdString(text);
    if (!(flags & DT_NOPREFIX)) {
        // "&x" underlines x in Windows; here the ampersand is dropped, "&&" is one "&".
        QString out;
        for (int i = 0; i < s.size(); ++i) {
            // Skipping the ampersand and then copying the next character unseen handles both
            // cases: "&File" gives "File" and "A && B" gives "A & B". An ampersand at the very end
            // has nothing to mark and stays.
            if (s[i] == '&' && i + 1 < s.size()) {
                ++i;
            }
            out += s[i];
        }
        s = out;
    }
    QFont font = Font.ToQFont();
    QFontMetrics fm(font);
    int align = 0;
    if (flags & DT_CENTER) align |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT) align |= Qt::AlignRight;
    else align |= Qt::AlignLeft;
    // Vertical centring and bottom alignment take effect only with DT_SINGLELINE, which also turns
    // off word wrap.
    bool single = flags & DT_SINGLELINE;
    if (single && (flags & DT_VCENTER)) align |= Qt::AlignVCenter;
    else if (single && (flags & DT_BOTTOM)) align |= Qt::AlignBottom;
    else align |= Qt::AlignTop;
    bool wrap = (flags & DT_WORDBREAK) && !single;
    if (wrap) align |= Qt::TextWordWrap;
    if (flags & DT_EXPANDTABS) align |= Qt::TextExpandTabs;
    // Line breaks become spaces, and a carriage return simply disappears, so "a\r\nb" is laid out
    // as "a b".
    if (single) s.replace('\n', ' ').remove('\r');

    if (flags & DT_CALCRECT) {
        // Heights are whole lines of the font's cell height, as Windows reports them.
        if (!wrap) {
            // Without wrapping, the width is that of the longest line. Splitting an empty string
            // yields one empty line, so its height is still one line.
            int w = 0, lines = 0;
            for (const QString& line : s.split('\n')) {
                w = std::max(w, fm.horizontalAdvance(line));
                ++lines;
            }
            r.Right = r.Left + w;
            r.Bottom = r.Top + lines * fm.height();
            return lines * fm.height();
        }
        // The box is made extremely tall so that only the width limits the layout; it is at least
        // 1 wide even for an empty r.
        QRect br = fm.boundingRect(QRect(0, 0, std::max(1, r.Width()), 1 << 20), align, s);
        // Recovers the number of lines from the measured height. If the line spacing were 16 and
        // the box 46 high, 2.875 would round to 3 lines.
        int lines = std::max(1, static_cast<int>(std::lround(br.height() / static_cast<double>(fm.lineSpacing()))));
        // The result never gets wider than the space offered, even when a single long word sticks
        // out.
        r.Right = r.Left + (s.isEmpty() ? 0 : std::min(br.width(), std::max(1, r.Width())));
        r.Bottom = r.Top + lines * fm.height();
        return lines * fm.height();
    }
    if ((flags & DT_END_ELLIPSIS) && !wrap) s = fm.elidedText(s, Qt::ElideRight, r.Width());
    // Set inside the lambda, so it stays 0 when the canvas has nothing to draw on.
    int height = 0;
    Paint(
        [&](QPainter& p) {
            QRect qr(r.Left, r.Top, r.Width(), r.Height());
            if (!(flags & DT_NOCLIP)) p.setClipRect(qr, FClip ? Qt::IntersectClip : Qt::ReplaceClip);
            p.setPen(ToQColor(Font.Color()));
            QRect br;
            p.drawText(qr, align, s, &br);
            height = br.height();
        },
        false, false);
    return height;
}

void DrawText(TCanvas& canvas, const std::string& text, TRect& r, unsigned flags) { canvas.DrawText(text, r, flags); }

void TCanvas::Draw(int x, int y, const TGraphic& g) {
    if (g.Empty()) return;
    Paint([&](QPainter& p) { p.drawImage(QPoint(x, y), g.Image()); }, false, false);
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& g) {
    if (g.Empty() || r.IsEmpty()) return;
    Paint([&](QPainter& p) { p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), g.Image()); }, false, false);
}

// Reads only from a canvas that has an image; a source that has just a painter cannot be read, and
// nothing is copied. The pixels are first taken into a separate image, so both canvases may be the
// same and the areas may overlap.
void TCanvas::CopyRect(const TRect& dest, TCanvas& from, const TRect& source) {
    if (!from.FImage || from.FImage->isNull()) return;
    // Negative extents mirror, as StretchBlt does.
    QImage part = from.FImage->copy(QRect(std::min(source.Left, source.Right), std::min(source.Top, source.Bottom),
                                          std::abs(source.Width()), std::abs(source.Height())));
    // Reversed sides on both source and destination cancel out. A source from 10 to 0 drawn to a
    // destination from 0 to 10 is mirrored; with both reversed it is not.
    bool mirrorH = (source.Width() < 0) != (dest.Width() < 0);
    bool mirrorV = (source.Height() < 0) != (dest.Height() < 0);
    if (mirrorH || mirrorV) part = part.mirrored(mirrorH, mirrorV);
    QRect dr(std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom), std::abs(dest.Width()),
             std::abs(dest.Height()));
    Paint(
        [&](QPainter& p) {
            // Replaces the mode chosen by Paint, so the pixels overwrite the destination, alpha
            // included, whatever Pen.Mode says.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(dr, part);
        },
        false, false);
}

// Returns clNone outside the image, and also for a canvas that draws through a painter only.
TColor TCanvas::Pixel(int x, int y) const {
    if (!FImage || x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height()) return clNone;
    QRgb v = FImage->pixel(x, y);
    return RGB(qRed(v), qGreen(v), qBlue(v));
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    if (FImage) {
        if (x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height()) return;
        // No painter is involved on this path, so the clip has to be checked by hand.
        if (FClip && !FClip->Contains({x, y})) return;
        QColor q = ToQColor(c);
        // Alpha is forced to 255, which makes the pixel opaque in a 32-bit image as well.
        FImage->setPixel(x, y, qRgba(q.red(), q.green(), q.blue(), 255));
        return;
    }
    Paint(
        [&](QPainter& p) {
            p.setPen(ToQColor(c));
            p.drawPoint(x, y);
        },
        false, false);
}

void TCanvas::SetClipRect(const TRect& r) { FClip = r; }
void TCanvas::ResetClip() { FClip.reset(); }
// Reports the clip set by the caller if there is one, otherwise the full area of the image or
// device, otherwise an empty rectangle.
TRect TCanvas::ClipRect() const {
    if (FClip) return *FClip;
    if (FImage) return {0, 0, FImage->width(), FImage->height()};
    if (FDevice) return {0, 0, FDevice->width(), FDevice->height()};
    return {};
}

void GradientFillCanvas(TCanvas& canvas, TColor start, TColor end, const TRect& r, TGradientDirection dir) {
    if (r.IsEmpty()) return;
    // System colours must be resolved first; otherwise their index byte would be blended as if it
    // were a red value.
    TColor a = ColorToRGB(start), b = ColorToRGB(end);
    int n = dir == TGradientDirection::gdVertical ? r.Height() : r.Width();
    canvas.WithPainter([&](QPainter& p) {
        for (int i = 0; i < n; ++i) {
            // Dividing by n - 1 makes the first strip exactly the start colour and the last
            // exactly the end colour: 0 to 255 over 4 strips gives 0, 85, 170, 255. A single strip
            // takes the start colour, which also avoids a division by zero.
            auto mix = [&](int ca, int cb) { return n <= 1 ? ca : ca + (cb - ca) * i / (n - 1); };
            QColor c(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
            if (dir == TGradientDirection::gdVertical) p.fillRect(QRect(r.Left, r.Top + i, r.Width(), 1), c);
            else p.fillRect(QRect(r.Left + i, r.Top, 1, r.Height()), c);
        }
    });
}

// Draws up to two nested one-pixel bands, outer before inner. Where both the raised and the sunken
// bit of a band are set, raised wins.
void DrawEdge(TCanvas& canvas, const TRect& rect, unsigned edge, unsigned flags) {
    // A working copy that shrinks after each band; the caller's rectangle is not changed.
    TRect r = rect;
    auto band = [&](TColor topLeft, TColor bottomRight) {
        canvas.WithPainter([&](QPainter& p) {
            if (flags & BF_TOP) p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), ToQColor(topLeft));
            if (flags & BF_LEFT) p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), ToQColor(topLeft));
            // Bottom and right are drawn after top and left, so the corners they share take the
            // bottom-right colour.
            if (flags & BF_BOTTOM) p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), ToQColor(bottomRight));
            if (flags & BF_RIGHT) p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), ToQColor(bottomRight));
        });
        // Only sides that were drawn move inwards. With all four flags, a band on 0..20 leaves
        // 1..19 for the next one, while a side without its flag keeps its place.
        if (flags & BF_TOP) ++r.Top;
        if (flags & BF_LEFT) ++r.Left;
        if (flags & BF_BOTTOM) --r.Bottom;
        if (flags & BF_RIGHT) --r.Right;
    };
    if (edge & BDR_RAISEDOUTER) band(cl3DLight, cl3DDkShadow);
    else if (edge & BDR_SUNKENOUTER) band(clBtnShadow, clBtnHighlight);
    if (edge & BDR_RAISEDINNER) band(clBtnHighlight, clBtnShadow);
    else if (edge & BDR_SUNKENINNER) band(cl3DDkShadow, cl3DLight);
}

// ---------------------------------------------------------------------------
// Bitmaps and pictures

namespace {
// Both formats store blue first in memory on little-endian machines, so code walking a ScanLine
// finds B, G, R and, for 32 bits, alpha.
QImage::Format QtFormat(TPixelFormat pf) {
    return pf == TPixelFormat::pf32bit ? QImage::Format_ARGB32 : QImage::Format_BGR888;
}
}  // namespace

// The canvas keeps the address of FImage, so later code may assign a new value to FImage but the
// member itself must stay where it is.
TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>(&FImage)) {}
TBitmap::TBitmap(int w, int h, TPixelFormat pf) : TBitmap() {
    FFormat = pf;
    SetSize(w, h);
}
// Starting from the default constructor gives the copy a canvas on its own image. Copying the
// canvas pointer would tie it to the source.
TBitmap::TBitmap(const TBitmap& o) : TBitmap() { *this = o; }
// Copies pixels, format and transparency settings. The canvas with its pen, brush and font stays
// as it was.
TBitmap& TBitmap::operator=(const TBitmap& o) {
    if (this != &o) {
        FImage = o.FImage.copy();
        FFormat = o.FFormat;
        Transparent = o.Transparent;
        TransparentColor = o.TransparentColor;
    }
    return *this;
}
TBitmap::~TBitmap() = default;

// Resizes while keeping the old pixels at the top left; a smaller size cuts them off. Negative
// sizes count as 0. New area in a pf32bit bitmap is fully transparent instead of white.
void TBitmap::SetSize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == Width() && h == Height() && !FImage.isNull()) return;
    QImage n(w, h, QtFormat(FFormat));
    // New area is white, as a fresh Windows bitmap canvas is.
    n.fill(FFormat == TPixelFormat::pf32bit ? qRgba(0, 0, 0, 0) : qRgb(255, 255, 255));
    if (!FImage.isNull()) {
        QPainter p(&n);
        // Source mode copies alpha as it is; the default mode would blend the old pixels with the
        // fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, FImage);
    }
    FImage = n;
}

// Device and 8-bit formats are stored as 24-bit. Going from 32 to 24 bits discards alpha. On an
// empty bitmap only the format is noted, for the next SetSize.
void TBitmap::SetPixelFormat(TPixelFormat pf) {
    if (pf == TPixelFormat::pfDevice || pf == TPixelFormat::pf8bit) pf = TPixelFormat::pf24bit;
    if (pf == FFormat) return;
    FFormat = pf;
    if (!FImage.isNull()) FImage = FImage.convertToFormat(QtFormat(pf));
}

// The pointer goes straight into the image and is good only until the image is replaced, as
// SetSize, SetPixelFormat and Assign may do. Qt pads rows to 4 bytes, so each row should be
// fetched by its own index.
uint8_t* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= Height()) throw std::out_of_range("Scan line index out of range");
    return FImage.scanLine(y);
}
const uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= Height()) throw std::out_of_range("Scan line index out of range");
    return FImage.constScanLine(y);
}

// The source decides the pixel format: 32 bits if it has an alpha channel, 24 if not, whatever the
// bitmap used before.
void TBitmap::Assign(const QImage& image) {
    FFormat = image.hasAlphaChannel() ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
    FImage = image.convertToFormat(QtFormat(FFormat));
}

void TBitmap::LoadFromFile(const std::string& path) {
    QImage img;
    // Loads into a temporary image first, so a failed load leaves the old contents intact.
    if (!img.load(QString::fromStdString(path))) throw std::runtime_error("Cannot load bitmap " + path);
    Assign(img);
}

void TBitmap::SaveToFile(const std::string& path) const {
    if (!FImage.save(QString::fromStdString(path))) throw std::runtime_error("Cannot save bitmap " + path);
}

// Starts fully transparent. The image is kept as ARGB32, where colour is not multiplied by alpha,
// so colour and alpha can be changed separately.
TPngImage::TPngImage(int w, int h) : FImage(w, h, QImage::Format_ARGB32) { FImage.fill(0); }

void TPngImage::Assign(const QImage& image) { FImage = image.convertToFormat(QImage::Format_ARGB32); }

void TPngImage::LoadFromFile(const std::string& path) {
    QImage img;
    if (!img.load(QString::fromStdString(path))) throw std::runtime_error("Cannot load PNG image " + path);
    Assign(img);
}

void TPngImage::LoadFromData(const std::string& bytes) {
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        throw std::runtime_error("Invalid PNG data");
    Assign(img);
}

void TPngImage::SaveToFile(const std::string& path) const {
    if (!FImage.save(QString::fromStdString(path), "PNG")) throw std::runtime_error("Cannot save PNG image " + path);
}

uint8_t* TPngImage::ScanLine(int y) {
    if (y < 0 || y >= Height()) throw std::out_of_range("Scan line index out of range");
    return FImage.scanLine(y);
}
// Unlike ScanLine, the per-pixel methods do not check their arguments: x and y must lie inside the
// image.
uint8_t TPngImage::Alpha(int x, int y) const { return static_cast<uint8_t>(qAlpha(FImage.pixel(x, y))); }
void TPngImage::SetAlpha(int x, int y, uint8_t a) {
    QRgb v = FImage.pixel(x, y);
    FImage.setPixel(x, y, qRgba(qRed(v), qGreen(v), qBlue(v), a));
}
TColor TPngImage::Pixel(int x, int y) const {
    QRgb v = FImage.pixel(x, y);
    return RGB(qRed(v), qGreen(v), qBlue(v));
}
// Changes the colour and keeps the alpha, so a transparent pixel stays invisible until SetAlpha
// raises it.
void TPngImage::SetPixel(int x, int y, TColor c) {
    QColor q = ToQColor(c);
    FImage.setPixel(x, y, qRgba(q.red(), q.green(), q.blue(), qAlpha(FImage.pixel(x, y))));
}
// Scales the image to r, and with the default raster mode blends it by its alpha over what is
// already there.
void TPngImage::Draw(TCanvas& canvas, const TRect& r) const {
    canvas.WithPainter([&](QPainter& p) { p.drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), FImage); });
}
// Blends the source area into dest at (x, y) without scaling; transparent pixels leave dest as it
// was.
void TPngImage::DrawPartInto(TPngImage& dest, int x, int y, const TRect& source) const {
    QPainter p(&dest.FImage);
    p.drawImage(QPoint(x, y), FImage, QRect(source.Left, source.Top, source.Width(), source.Height()));
}

TPicture::TPicture(const TPicture& o) : TObject() { *this = o; }
// Clones the graphic through Assign and keeps this picture's own OnChange, which is then called.
TPicture& TPicture::operator=(const TPicture& o) {
    if (this != &o) Assign(o.FGraphic.get());
    return *this;
}

void TPicture::LoadFromFile(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    // The format is asked for before read() moves through the file, because the image alone does
    // not tell which format it came from.
    QByteArray fmt = reader.format();
    QImage img = reader.read();
    if (img.isNull()) throw std::runtime_error("Cannot load picture " + path + ": " + reader.errorString().toStdString());
    // A PNG file always becomes a TPngImage, even without transparency. Other formats do so only
    // if they have alpha; the rest become a TBitmap.
    if (fmt == "png" || img.hasAlphaChannel()) {
        auto png = std::make_unique<TPngImage>();
        png->Assign(img);
        FGraphic = std::move(png);
    } else {
        auto bmp = std::make_unique<TBitmap>();
        bmp->Assign(img);
        FGraphic = std::move(bmp);
    }
    Changed();
}

void TPicture::SaveToFile(const std::string& path) const {
    if (!FGraphic) throw std::runtime_error("Empty picture");
    FGraphic->SaveToFile(path);
}

void TPicture::Assign(const TGraphic* g) {
    // The clone is made before the old graphic is released, so g may be the very graphic this
    // picture holds. Null empties the picture.
    FGraphic = g ? g->Clone() : nullptr;
    Changed();
}

void TPicture::Clear() {
    FGraphic.reset();
    Changed();
}

// Makes sure the picture holds a TBitmap: another graphic is converted and replaced for good, and
// an empty picture gets an empty bitmap. OnChange is not called. The reference lasts until the
// graphic is next replaced or cleared.
TBitmap& TPicture::Bitmap() {
    auto* b = dynamic_cast<TBitmap*>(FGraphic.get());
    if (!b) {
        auto n = std::make_unique<TBitmap>();
        if (FGraphic) n->Assign(FGraphic->Image());
        b = n.get();
        FGraphic = std::move(n);
    }
    return *b;
}

void TPicture::Changed() {
    if (OnChange) OnChange();
}

}  // namespace vcl
