#pragma once
// Colours (TColor as BGR integers with system colours from a fixed table),
// fonts, pens, brushes, the canvas with Windows pixel rules over QPainter,
// bitmaps, PNG images with alpha and pictures.

#include "vcl/Classes.h"
#include "vcl/Types.h"

#include <QColor>
#include <QFont>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;
class QPen;
class QBrush;

namespace vcl {

// ---------------------------------------------------------------------------
// TColor: $00BBGGRR; system colours are 0x80000000 | COLOR_* index.
using TColor = int32_t;

constexpr TColor SysColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clLtGray = 0xC0C0C0;
inline constexpr TColor clDkGray = 0x808080;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clScrollBar = SysColor(0);
inline constexpr TColor clBackground = SysColor(1);
inline constexpr TColor clActiveCaption = SysColor(2);
inline constexpr TColor clInactiveCaption = SysColor(3);
inline constexpr TColor clMenu = SysColor(4);
inline constexpr TColor clWindow = SysColor(5);
inline constexpr TColor clWindowFrame = SysColor(6);
inline constexpr TColor clMenuText = SysColor(7);
inline constexpr TColor clWindowText = SysColor(8);
inline constexpr TColor clCaptionText = SysColor(9);
inline constexpr TColor clActiveBorder = SysColor(10);
inline constexpr TColor clInactiveBorder = SysColor(11);
inline constexpr TColor clAppWorkSpace = SysColor(12);
inline constexpr TColor clHighlight = SysColor(13);
inline constexpr TColor clHighlightText = SysColor(14);
inline constexpr TColor clBtnFace = SysColor(15);
inline constexpr TColor clBtnShadow = SysColor(16);
inline constexpr TColor clGrayText = SysColor(17);
inline constexpr TColor clBtnText = SysColor(18);
inline constexpr TColor clInactiveCaptionText = SysColor(19);
inline constexpr TColor clBtnHighlight = SysColor(20);
inline constexpr TColor cl3DDkShadow = SysColor(21);
inline constexpr TColor cl3DLight = SysColor(22);
inline constexpr TColor clInfoText = SysColor(23);
inline constexpr TColor clInfoBk = SysColor(24);
inline constexpr TColor clHotLight = SysColor(26);
inline constexpr TColor clGradientActiveCaption = SysColor(27);
inline constexpr TColor clGradientInactiveCaption = SysColor(28);
inline constexpr TColor clMenuHighlight = SysColor(29);
inline constexpr TColor clMenuBar = SysColor(30);

// System colours resolve through a fixed table (deterministic tests); other
// values pass unchanged (clNone and clDefault included).
TColor ColorToRGB(TColor c);
// RGB(r, g, b) as Windows builds it: $00BBGGRR.
constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
inline int GetRValue(TColor c) { return c & 0xFF; }
inline int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
inline int GetBValue(TColor c) { return (c >> 16) & 0xFF; }
// clNone and clDefault give a transparent QColor.
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

// "clRed" <-> value, ignoring case. false / "" when unknown.
bool IdentToColor(const std::string& ident, TColor& color);
bool ColorToIdent(TColor color, std::string& ident);
// The identifier, else "$00BBGGRR".
std::string ColorToString(TColor color);
// Identifier, "$hex" or decimal; throws std::invalid_argument otherwise.
TColor StringToColor(const std::string& text);

// ---------------------------------------------------------------------------
enum TFontStyleFlag : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };
using TFontStyles = unsigned;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset GB2312_CHARSET = 134;

// Font names that stand for fonts of another system ("微软雅黑", "宋体", ...)
// map to installed families; others pass unchanged.
std::string SubstituteFontName(const std::string& name);

class TFont {
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);
    void Assign(const TFont& other) { *this = other; }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& v);
    // Negative: em size in pixels; positive: cell height in pixels.
    int Height() const { return FHeight; }
    void SetHeight(int v);
    // Points at 96 dpi: Size = -Height * 72 / 96, rounded.
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v);
    TColor Color() const { return FColor; }
    void SetColor(TColor v);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset v);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch v);
    // Escapement in tenths of a degree (900 = rotated to run upwards).
    int Orientation() const { return FOrientation; }
    void SetOrientation(int v);

    QFont ToQFont() const;
    int PixelSize() const;

    std::function<void()> OnChange;
    friend bool operator==(const TFont& a, const TFont& b);

private:
    void Changed();
    std::string FName = "Tahoma";
    int FHeight = -11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = TFontPitch::fpDefault;
    int FOrientation = 0;
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode { pmCopy, pmNot, pmXor };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
};

class TBitmap;
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    // A pattern that tiles the filled area (not owned).
    TBitmap* Bitmap = nullptr;
};

// DrawText flags.
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
};

// Text alignment of TextOut/TextRect (SetTextAlign): where the reference point lies.
enum : unsigned {
    TA_LEFT = 0x0,
    TA_RIGHT = 0x2,
    TA_CENTER = 0x6,
    TA_TOP = 0x0,
    TA_BOTTOM = 0x8,
    TA_BASELINE = 0x18,
};

class TGraphic;

// A canvas draws on a QImage (bitmaps) or on a widget during its paint.
// Integer coordinates follow Windows: LineTo leaves out its end point,
// FillRect leaves out the right column and the bottom row, Rectangle draws
// its frame inside [Left, Right) x [Top, Bottom). Antialiasing is off except
// inside WithPainter when the caller turns it on.
class TCanvas {
public:
    TCanvas();
    explicit TCanvas(QImage* image);
    // Borrows an active painter (a widget's paint event); `device` for size.
    TCanvas(QPainter* painter, QPaintDevice* device);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    // TA_* flags: the point given to TextOut/TextRect is the text's top (or
    // baseline, or bottom) and left (or centre, or right), in the direction of
    // a rotated font (Font.Orientation) too.
    unsigned TextAlign = TA_LEFT | TA_TOP;

    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }
    void MoveTo(int x, int y) { FPenPos = {x, y}; }
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void Rectangle(int l, int t, int r, int b);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int l, int t, int r, int b);
    void RoundRect(int l, int t, int r, int b, int cx, int cy);
    void Polygon(const std::vector<TPoint>& points);

    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TRect& r, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    TSize TextExtent(const std::string& text) const;
    // Windows DrawText: returns the text height; with DT_CALCRECT measures and
    // updates r (Right/Bottom) without drawing.
    int DrawText(const std::string& text, TRect& r, unsigned flags);

    void Draw(int x, int y, const TGraphic& g);
    void StretchDraw(const TRect& r, const TGraphic& g);
    // Copies `source` of another (image-backed) canvas into `dest`, scaling.
    void CopyRect(const TRect& dest, TCanvas& from, const TRect& source);

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);

    // Clips later drawing to r (until ResetClip).
    void SetClipRect(const TRect& r);
    void ResetClip();
    TRect ClipRect() const;

    // Direct QPainter access for antialiased paths, gradients and rotated text.
    void WithPainter(const std::function<void(QPainter&)>& fn);

    QImage* Image() const { return FImage; }
    void SetImage(QImage* image) { FImage = image; }

private:
    void Paint(const std::function<void(QPainter&)>& fn, bool usePen, bool useBrush);
    QPen MakePen() const;
    QBrush MakeBrush() const;
    void BresenhamLine(QPainter& p, TPoint a, TPoint b);

    QImage* FImage = nullptr;
    QPainter* FPainter = nullptr;
    QPaintDevice* FDevice = nullptr;
    TPoint FPenPos;
    std::optional<TRect> FClip;
};

void DrawText(TCanvas& canvas, const std::string& text, TRect& r, unsigned flags);

enum class TGradientDirection { gdHorizontal, gdVertical };
// Fills r with a linear blend from start to end (per row or column).
void GradientFillCanvas(TCanvas& canvas, TColor start, TColor end, const TRect& r, TGradientDirection dir);

// Edge drawing as DrawEdge with raised/sunken inner/outer edges.
enum : unsigned {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = 0x5,
    EDGE_SUNKEN = 0xA,
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = 0xF,
};
void DrawEdge(TCanvas& canvas, const TRect& r, unsigned edge, unsigned flags);

// ---------------------------------------------------------------------------
class TGraphic : public TObject {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    virtual void LoadFromFile(const std::string& path) = 0;
    virtual void SaveToFile(const std::string& path) const = 0;
    // The picture as an image (with alpha where the graphic has it).
    virtual const QImage& Image() const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    bool Transparent = false;
};

enum class TPixelFormat { pfDevice, pf8bit, pf24bit, pf32bit };

// A bitmap: pf24bit rows hold B,G,R bytes, pf32bit rows B,G,R,A.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int w, int h, TPixelFormat pf = TPixelFormat::pf24bit);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    void SetWidth(int w) { SetSize(w, Height()); }
    void SetHeight(int h) { SetSize(Width(), h); }
    void SetSize(int w, int h);
    TPixelFormat PixelFormat() const { return FFormat; }
    void SetPixelFormat(TPixelFormat pf);
    uint8_t* ScanLine(int y);
    const uint8_t* ScanLine(int y) const;
    TCanvas& Canvas() { return *FCanvas; }
    void LoadFromFile(const std::string& path) override;
    void SaveToFile(const std::string& path) const override;
    const QImage& Image() const override { return FImage; }
    QImage& Image() { return FImage; }
    void Assign(const QImage& image);
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
    TColor TransparentColor = clNone;

private:
    QImage FImage;
    TPixelFormat FFormat = TPixelFormat::pf24bit;
    std::unique_ptr<TCanvas> FCanvas;
};

// A PNG picture kept as 32-bit ARGB with its alpha.
class TPngImage : public TGraphic {
public:
    TPngImage() = default;
    TPngImage(int w, int h);
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    void LoadFromFile(const std::string& path) override;
    void SaveToFile(const std::string& path) const override;
    void LoadFromData(const std::string& bytes);
    const QImage& Image() const override { return FImage; }
    QImage& Image() { return FImage; }
    void Assign(const QImage& image);
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TPngImage>(*this); }
    // Rows of B,G,R,A bytes.
    uint8_t* ScanLine(int y);
    uint8_t Alpha(int x, int y) const;
    void SetAlpha(int x, int y, uint8_t a);
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);
    // Draws with alpha into r of the canvas.
    void Draw(TCanvas& canvas, const TRect& r) const;
    // Copies the part `source` of this picture into dest at (x, y), blending by alpha.
    void DrawPartInto(TPngImage& dest, int x, int y, const TRect& source) const;

private:
    QImage FImage;
};

class TPicture : public TObject {
public:
    TPicture() = default;
    TPicture(const TPicture& other);
    TPicture& operator=(const TPicture& other);
    // PNG files become TPngImage, other formats TBitmap. Throws on failure.
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;
    void Assign(const TGraphic* g);
    void Clear();
    TGraphic* Graphic() const { return FGraphic.get(); }
    // The picture as a bitmap (converted on demand).
    TBitmap& Bitmap();
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }
    std::function<void()> OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};

}  // namespace vcl
