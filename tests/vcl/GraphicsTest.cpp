#include "vcl/Graphics.h"

#include <QFontInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vcl;

namespace {

TEST(Color, IdentToColorIgnoresCaseAndRoundTrips) {
    struct Case {
        const char* ident;
        TColor value;
    };
    const Case cases[] = {
        {"clRed", 0x0000FF},       {"CLBLUE", 0xFF0000},      {"clwhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clNone", 0x1FFFFFFF},   {"clBtnFace", static_cast<TColor>(0x8000000F)},
        {"clWindow", static_cast<TColor>(0x80000005)},         {"cl3DDkShadow", static_cast<TColor>(0x80000015)},
        {"clDefault", 0x20000000},
    };
    for (const Case& c : cases) {
        TColor v = 0;
        ASSERT_TRUE(IdentToColor(c.ident, v)) << c.ident;
        EXPECT_EQ(v, c.value) << c.ident;
        std::string back;
        ASSERT_TRUE(ColorToIdent(v, back));
        EXPECT_TRUE(SameName(back, c.ident)) << back;
    }
    TColor untouched = 42;
    EXPECT_FALSE(IdentToColor("clNotAColour", untouched));
    EXPECT_EQ(untouched, 42);
}

TEST(Color, ConversionsBetweenBgrRgbAndText) {
    // 11761988 is the link blue: R 0x44, G 0x79, B 0xB3.
    TColor link = 11761988;
    QColor q = ToQColor(link);
    EXPECT_EQ(q.red(), 0x44);
    EXPECT_EQ(q.green(), 0x79);
    EXPECT_EQ(q.blue(), 0xB3);
    EXPECT_EQ(FromQColor(q), link);
    EXPECT_EQ(RGB(0x44, 0x79, 0xB3), link);

    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(ColorToRGB(clWindow), RGB(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(ColorToRGB(clWindowText), RGB(0, 0, 0));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ToQColor(clNone).alpha(), 0);

    struct Case {
        const char* text;
        TColor value;
    };
    const Case cases[] = {{"clRed", clRed}, {"$00FF8000", 0xFF8000}, {"$F2F2F2", 0xF2F2F2}, {"14677989", 14677989},
                          {"-16777201", static_cast<TColor>(0xFF00000F)}, {"0x10", 16}};
    for (const Case& c : cases) EXPECT_EQ(StringToColor(c.text), c.value) << c.text;
    for (const char* bad : {"", "$", "red", "12ab", "$1FFFFFFFF"}) EXPECT_THROW(StringToColor(bad), std::invalid_argument) << bad;
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
}

TEST(Font, NegativeHeightIsThePixelSizeAndSizeIsPointsAt96Dpi) {
    for (int h : {-12, -13, -15, -20}) {
        TFont f;
        f.SetName("微软雅黑");
        f.SetHeight(h);
        QFont q = f.ToQFont();
        EXPECT_EQ(q.pixelSize(), -h);
        EXPECT_EQ(QFontInfo(q).pixelSize(), -h) << h;
    }
    TFont f;
    f.SetSize(9);
    EXPECT_EQ(f.Height(), -12);
    EXPECT_EQ(f.Size(), 9);
    f.SetHeight(-13);
    EXPECT_EQ(f.Size(), 10);
    EXPECT_EQ(SubstituteFontName("微软雅黑"), "WenQuanYi Micro Hei");
    EXPECT_EQ(SubstituteFontName("宋体"), "WenQuanYi Micro Hei");
    EXPECT_EQ(SubstituteFontName("幼圆"), "WenQuanYi Micro Hei");
    EXPECT_EQ(SubstituteFontName("verdana"), "DejaVu Sans");
    EXPECT_EQ(SubstituteFontName("Marlett"), "Marlett");
    f.SetName("宋体");
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), "WenQuanYi Micro Hei");
    f.SetCharset(GB2312_CHARSET);
    EXPECT_EQ(f.Charset(), 134);
}

// Pixel rules checked on a white 24-bit bitmap.
class CanvasPixels : public ::testing::Test {
protected:
    TBitmap bmp{20, 20, TPixelFormat::pf24bit};
    TCanvas& c = bmp.Canvas();
    bool IsWhite(int x, int y) { return c.Pixel(x, y) == clWhite; }
};

TEST_F(CanvasPixels, LineToLeavesOutTheEndPoint) {
    c.Pen.Color = clBlack;
    c.MoveTo(2, 5);
    c.LineTo(10, 5);
    for (int x = 2; x < 10; ++x) EXPECT_EQ(c.Pixel(x, 5), clBlack) << x;
    EXPECT_TRUE(IsWhite(10, 5));
    EXPECT_TRUE(IsWhite(1, 5));
    EXPECT_EQ(c.PenPos(), Point(10, 5));
    // Vertical and diagonal lines too.
    c.MoveTo(15, 0);
    c.LineTo(15, 4);
    EXPECT_EQ(c.Pixel(15, 3), clBlack);
    EXPECT_TRUE(IsWhite(15, 4));
    c.MoveTo(0, 10);
    c.LineTo(4, 14);
    EXPECT_EQ(c.Pixel(3, 13), clBlack);
    EXPECT_TRUE(IsWhite(4, 14));
}

TEST_F(CanvasPixels, FillRectLeavesOutRightColumnAndBottomRow) {
    c.Brush.Color = clRed;
    c.FillRect(Rect(2, 3, 6, 8));
    EXPECT_EQ(c.Pixel(2, 3), clRed);
    EXPECT_EQ(c.Pixel(5, 7), clRed);
    EXPECT_TRUE(IsWhite(6, 7));
    EXPECT_TRUE(IsWhite(5, 8));
    EXPECT_TRUE(IsWhite(1, 3));
    EXPECT_TRUE(IsWhite(2, 2));
}

TEST_F(CanvasPixels, RectangleFramesInsideAndFillsWithTheBrush) {
    c.Pen.Color = clBlue;
    c.Brush.Color = clLime;
    c.Rectangle(2, 2, 8, 6);
    EXPECT_EQ(c.Pixel(2, 2), clBlue);
    EXPECT_EQ(c.Pixel(7, 5), clBlue);
    EXPECT_EQ(c.Pixel(4, 3), clLime);
    EXPECT_TRUE(IsWhite(8, 5));
    EXPECT_TRUE(IsWhite(7, 6));
    // A clear brush leaves the inside alone.
    c.Brush.Style = TBrushStyle::bsClear;
    c.Rectangle(10, 10, 16, 16);
    EXPECT_EQ(c.Pixel(10, 10), clBlue);
    EXPECT_TRUE(IsWhite(12, 12));
}

TEST_F(CanvasPixels, PixelsRoundTripAndOutsideIsIgnored) {
    c.SetPixel(3, 4, 0x123456);
    EXPECT_EQ(c.Pixel(3, 4), 0x123456);
    c.SetPixel(-1, 4, clBlack);
    c.SetPixel(20, 4, clBlack);
    EXPECT_EQ(c.Pixel(20, 4), clNone);
    // ScanLine of a 24-bit bitmap holds B, G, R.
    const uint8_t* row = bmp.ScanLine(4);
    EXPECT_EQ(row[3 * 3 + 0], 0x12);
    EXPECT_EQ(row[3 * 3 + 1], 0x34);
    EXPECT_EQ(row[3 * 3 + 2], 0x56);
    EXPECT_THROW(bmp.ScanLine(20), std::out_of_range);
}

TEST(Canvas, DrawTextMeasuresWithCalcRectAndWraps) {
    TBitmap bmp(200, 100);
    TCanvas& c = bmp.Canvas();
    c.Font.SetName("微软雅黑");
    c.Font.SetHeight(-13);
    TRect one{0, 0, 200, 0};
    int h1 = c.DrawText("纳税申报", one, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h1, c.TextHeight("纳税申报"));
    EXPECT_EQ(one.Width(), c.TextWidth("纳税申报"));
    EXPECT_GT(one.Width(), 40);  // four CJK glyphs of 13 px

    TRect wrapped{0, 0, 60, 0};
    int h2 = c.DrawText("纳税申报纳税申报纳税申报", wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h2, 3 * c.TextHeight("纳"));
    EXPECT_LE(wrapped.Width(), 60);

    // Drawing centred text leaves the brush area untouched outside the glyphs.
    TRect r{0, 0, 200, 30};
    c.Font.SetColor(clBlack);
    c.DrawText("税", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    bool inked = false;
    for (int x = 90; x < 110; ++x)
        for (int y = 5; y < 25; ++y) inked |= c.Pixel(x, y) != clWhite;
    EXPECT_TRUE(inked);
    EXPECT_EQ(c.Pixel(5, 15), clWhite);
}

TEST(Canvas, CopyRectAndGradient) {
    TBitmap src(10, 10), dst(10, 10);
    src.Canvas().Brush.Color = clRed;
    src.Canvas().FillRect(Rect(0, 0, 5, 10));
    dst.Canvas().CopyRect(Rect(0, 0, 10, 10), src.Canvas(), Rect(0, 0, 10, 10));
    EXPECT_EQ(dst.Canvas().Pixel(4, 4), clRed);
    EXPECT_EQ(dst.Canvas().Pixel(5, 4), clWhite);
    // Negative width mirrors.
    dst.Canvas().CopyRect(Rect(10, 0, 0, 10), src.Canvas(), Rect(0, 0, 10, 10));
    EXPECT_EQ(dst.Canvas().Pixel(9, 4), clRed);
    EXPECT_EQ(dst.Canvas().Pixel(0, 4), clWhite);

    TBitmap g(4, 5);
    GradientFillCanvas(g.Canvas(), clBlack, clWhite, Rect(0, 0, 4, 5), TGradientDirection::gdVertical);
    EXPECT_EQ(g.Canvas().Pixel(2, 0), clBlack);
    EXPECT_EQ(g.Canvas().Pixel(2, 4), clWhite);
    EXPECT_EQ(GetRValue(g.Canvas().Pixel(2, 2)), 127);
}

TEST(Png, AlphaIsKeptThroughSaveAndLoad) {
    TPngImage png(4, 4);
    png.SetPixel(1, 1, clRed);
    png.SetAlpha(1, 1, 128);
    std::string path = ::testing::TempDir() + "/vcl_alpha.png";
    png.SaveToFile(path);
    TPicture pic;
    pic.LoadFromFile(path);
    auto* loaded = dynamic_cast<TPngImage*>(pic.Graphic());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Alpha(1, 1), 128);
    EXPECT_EQ(loaded->Alpha(0, 0), 0);
    EXPECT_EQ(loaded->Pixel(1, 1), clRed);
    EXPECT_THROW(pic.LoadFromFile(path + ".missing"), std::runtime_error);
    EXPECT_EQ(pic.Width(), 4);  // a failed load keeps the picture
}

}  // namespace

namespace {

// Where TextOut puts the text around its reference point, by TextAlign and a
// font rotated to run upwards (a vertical dock caption).
TEST(Canvas, TextAlignAndRotationPlaceTheTextAroundThePoint) {
    struct Ink {
        int left = 1000, top = 1000, right = -1, bottom = -1;
    };
    struct Case {
        unsigned align;
        int orientation;
        // the ink's box relative to the reference point (60, 60): which side it lies on
        bool rightOf, leftOf, below, above;
    };
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 0, true, false, true, false},
        {TA_LEFT | TA_BASELINE, 0, true, false, false, true},
        {TA_RIGHT | TA_BOTTOM, 0, false, true, false, true},
        {TA_LEFT | TA_BASELINE, 900, false, true, false, true},  // reads upward, glyphs left of the baseline
    };
    for (const Case& c : cases) {
        TBitmap bmp(120, 120);
        TCanvas& cv = bmp.Canvas();
        cv.Font.SetName("微软雅黑");
        cv.Font.SetHeight(-16);
        cv.Font.SetColor(clBlack);
        cv.Font.SetOrientation(c.orientation);
        cv.Brush.Style = TBrushStyle::bsClear;
        cv.TextAlign = c.align;
        cv.TextOut(60, 60, "税税");
        Ink ink;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                if (cv.Pixel(x, y) != clWhite) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        ASSERT_GE(ink.right, 0) << c.align;
        const int slack = 2;  // antialiasing is off, but glyph bearings may cross by a pixel
        std::string what = std::to_string(c.align) + "/" + std::to_string(c.orientation);
        if (c.rightOf) { EXPECT_GE(ink.left, 60 - slack) << what; }
        if (c.leftOf) { EXPECT_LE(ink.right, 60 + slack) << what; }
        if (c.below) { EXPECT_GE(ink.top, 60 - slack) << what; }
        if (c.above) { EXPECT_LE(ink.bottom, 60 + slack) << what; }
        if (c.orientation == 900) { EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left) << "runs vertically"; }
    }
}

}  // namespace
