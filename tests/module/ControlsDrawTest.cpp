// Colour adjustment, frame rings and styles, gradients, and the frame
// controller with its settings store, drawn into small bitmaps and sampled.

#include <gtest/gtest.h>

#include <vcl/Forms.h>
#include <vcl/Reader.h>

#include "controls/qlixCommon.h"
#include "controls/qlixGrafx.h"

using namespace controls;
using vcl::RGB;
using vcl::TColor;

namespace {

// None of the colours drawn in the tests below equals this one, so a pixel that still reads as
// kPaper was not touched by the drawing call.
constexpr TColor kPaper = RGB(1, 2, 3);

// The constructor covers the whole bitmap with kPaper, so each test starts from a known
// background. Most tests take a fresh Paper per drawing, because pixels left by an earlier call
// would otherwise pass for the result of the next one.
struct Paper {
    explicit Paper(int w = 12, int h = 10) : bmp(w, h) {
        bmp.Canvas().Brush.Color = kPaper;
        bmp.Canvas().FillRect({0, 0, w, h});
    }
    TColor At(int x, int y) { return bmp.Canvas().Pixel(x, y); }
    int Count(TColor c) {
        // The comparison yields 0 or 1 and is added directly. It is an exact match, so a pixel
        // that is one shade off is not counted.
        int n = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) n += At(x, y) == c;
        return n;
    }
    vcl::TCanvas& C() { return bmp.Canvas(); }
    vcl::TBitmap bmp;
};

TEST(HlsColour, ConversionTable) {
    struct Case {
        const char* name;
        TColor color;
        THLS hls;
    } cases[] = {
        {"black", vcl::clBlack, {0, 0, 0}},
        {"white", vcl::clWhite, {0, 240, 0}},
        {"grey", RGB(128, 128, 128), {0, 120, 0}},
        {"red", vcl::clRed, {0, 120, 240}},
        {"green", vcl::clLime, {80, 120, 240}},
        {"blue", vcl::clBlue, {160, 120, 240}},
        {"button face resolves first", vcl::clBtnFace, ColorToHLS(vcl::ColorToRGB(vcl::clBtnFace))},
    };
    // The last case computes its expectation with the function under test, so it proves just that
    // a system colour is resolved to RGB before the conversion, not the numbers themselves.
    for (const auto& c : cases) EXPECT_EQ(ColorToHLS(c.color), c.hls) << c.name;
    // Hue is divided by 239 on the way back; pure colours come back exact.
    EXPECT_EQ(HLSToColor(0, 120, 240), vcl::clRed);
    // Hue 160 of 239 lies just past pure blue.
    EXPECT_EQ(HLSToColor(160, 120, 240), RGB(4, 0, 255));
    EXPECT_EQ(HLSToColor(0, 0, 0), vcl::clBlack);
    // Hue 239 is the sixth sextant, drawn as the first.
    EXPECT_EQ(HLSToColor(239, 120, 240), vcl::clRed);
}

// The amount is added to the lightness on the 0 to 240 scale and the sum is clamped. Grey 128 has
// lightness 120: with +30 it is 150, and 150 * 255 / 240 = 159.4 gives 159; with -30 it is 90, and
// 95.6 rounds up to 96. Adding 255 or -200 runs past an end and stops at white or black.
TEST(HlsColour, AdjustColorTable) {
    struct Case {
        const char* name;
        TColor color;
        int amount;
        TColor expected;
    } cases[] = {
        {"zero keeps an RGB colour", RGB(10, 20, 30), 0, RGB(10, 20, 30)},
        {"zero keeps a system colour reference", vcl::clBtnShadow, 0, vcl::clBtnShadow},
        {"lighten white stays white", vcl::clWhite, 200, vcl::clWhite},
        {"lightening above 240 stays white", RGB(128, 128, 128), 255, vcl::clWhite},
        {"darken to black", RGB(128, 128, 128), -200, vcl::clBlack},
        {"grey lightened stays grey", RGB(128, 128, 128), 30, RGB(159, 159, 159)},
        {"grey darkened stays grey", RGB(128, 128, 128), -30, RGB(96, 96, 96)},
    };
    for (const auto& c : cases) EXPECT_EQ(AdjustColor(c.color, c.amount), c.expected) << c.name;
    // Any other amount gives an RGB value, never a system colour reference.
    EXPECT_EQ(AdjustColor(vcl::clBtnShadow, 1) & 0xFF000000, 0);
    EXPECT_EQ(LightenColor(vcl::clWhite, 1), vcl::clWhite);
    // DarkenColor takes a positive amount and lowers the lightness by it. Black is already at 0,
    // so the clamp must hold it there; adding the 1 instead would give a very dark grey.
    EXPECT_EQ(DarkenColor(vcl::clBlack, 1), vcl::clBlack);
}

// The first colour goes to the left and top sides, the last one to the right and bottom.
// Rectangles are half-open, so Right and Bottom name the first column and row outside the ring.
TEST(FrameRings, RingSidesAndNoColour) {
    Paper p;
    // Inside the 12 by 10 bitmap this leaves one pixel of paper on every side, which lets the test
    // see a line that lands outside the rectangle.
    const TRect r{1, 1, 11, 9};
    TRect in = DrawRing(p.C(), r, RGB(255, 0, 0), kAllSides, RGB(0, 0, 255));
    EXPECT_EQ(in, (TRect{2, 2, 10, 8}));
    EXPECT_EQ(p.At(1, 5), RGB(255, 0, 0));   // left
    EXPECT_EQ(p.At(5, 1), RGB(255, 0, 0));   // top
    EXPECT_EQ(p.At(10, 5), RGB(0, 0, 255));  // right at Right - 1
    EXPECT_EQ(p.At(5, 8), RGB(0, 0, 255));   // bottom at Bottom - 1
    // Column 11 equals Right and row 9 equals Bottom, so both points lie just outside and must
    // keep the paper colour.
    EXPECT_EQ(p.At(11, 5), kPaper);
    EXPECT_EQ(p.At(5, 9), kPaper);

    Paper q;
    in = DrawRing(q.C(), r, vcl::clNone, kAllSides, RGB(0, 0, 255));
    EXPECT_EQ(in, (TRect{2, 2, 10, 8})) << "the rectangle still shrinks on every side";
    EXPECT_EQ(q.At(1, 5), kPaper);
    EXPECT_EQ(q.At(5, 1), kPaper);
    // clNone suppresses just the sides that use it; the right side has its own colour and is still
    // drawn.
    EXPECT_EQ(q.At(10, 5), RGB(0, 0, 255));

    Paper s;
    in = DrawRings(s.C(), r, RGB(9, 9, 9), sdLeft | sdBottom, 3, RGB(9, 9, 9));
    // Three rings move each selected side by three: Left goes from 1 to 4 and Bottom from 9 to 6.
    // Top and Right are not selected and stay at 1 and 11.
    EXPECT_EQ(in, (TRect{4, 1, 11, 6}));
    // Column 3 belongs to the third ring, after columns 1 and 2, so this fails if fewer rings are
    // drawn than asked for.
    EXPECT_EQ(s.At(3, 3), RGB(9, 9, 9));
    EXPECT_EQ(s.At(5, 1), kPaper) << "no top side";
}

TEST(FrameRings, StyleWidthsAndInnerRectangles) {
    // The loop relies on fsNone and fsFlatRounded being the ends of an unbroken run of
    // enumerators. A style added outside that run would not be tested here.
    for (int s = fsNone; s <= fsFlatRounded; ++s) {
        const auto style = static_cast<TFrameStyleEx>(s);
        // Status and popup frames are as wide as the bevel width passed in, the others have a
        // fixed width. The bevel is 3 here because 1 or 2 could not be told apart from the fixed
        // widths.
        const int expected = style == fsNone ? 0 : style == fsFlat ? 1 : (style == fsStatus || style == fsPopup) ? 3 : 2;
        EXPECT_EQ(FrameStyleWidth(style, 3), expected) << FrameStyleName(style);
        Paper p(20, 20);
        TFrameColors colors;
        // With no inner style and a band of 0, the returned rectangle shows the outer style's
        // width alone.
        const TRect in = DrawFrames(p.C(), {0, 0, 20, 20}, style, fsNone, 0, kAllSides, 3, colors, false);
        EXPECT_EQ(in, (TRect{expected, expected, 20 - expected, 20 - expected})) << FrameStyleName(style);
        // Only the selected sides move in.
        Paper q(20, 20);
        const TRect one = DrawFrames(q.C(), {0, 0, 20, 20}, style, fsNone, 0, sdTop, 3, colors, false);
        EXPECT_EQ(one, (TRect{0, expected, 20, 20})) << FrameStyleName(style);
    }
}

TEST(FrameRings, NothingDrawnForNoneAndNoSides) {
    Paper p;
    const TRect r{0, 0, 12, 10};
    // The three calls draw on the same paper, so the single count at the end covers them all: any
    // stray pixel makes it fall below 120.
    EXPECT_EQ(DrawFrameStyle(p.C(), r, fsNone, kAllSides), r);
    EXPECT_EQ(DrawFrames(p.C(), r, fsNone, fsNone, 0, kAllSides, 1, {}, false), r);
    // Both styles are real ones here, but an empty side set must still switch off the drawing and
    // the shrinking.
    EXPECT_EQ(DrawFrames(p.C(), r, fsRaised, fsFlat, 0, 0, 1, {}, false), r);
    EXPECT_EQ(p.Count(kPaper), 12 * 10);
}

TEST(FrameRings, SystemColourStyles) {
    using namespace vcl;
    // The outer pair is the ring on the rectangle's edge, the inner pair the ring one pixel
    // further in. TL colours the left and top sides, BR the right and bottom.
    struct Case {
        TFrameStyleEx style;
        TColor outerTL, outerBR, innerTL, innerBR;
    } cases[] = {
        {fsLowered, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight},
        {fsButtonDown, clBtnText, clBtnText, clBtnShadow, clBtnShadow},
        {fsRaised, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow},
        {fsButtonUp, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow},
    };
    for (const auto& c : cases) {
        Paper p(12, 12);
        EXPECT_EQ(DrawFrameStyle(p.C(), {0, 0, 12, 12}, c.style, kAllSides), (TRect{2, 2, 10, 10}));
        // Row 5 is well away from the corners, where two sides meet and the colour would depend on
        // the drawing order. Pixels hold RGB values, so the expected system colour is resolved
        // before comparing.
        EXPECT_EQ(p.At(0, 5), ColorToRGB(c.outerTL)) << FrameStyleName(c.style);
        EXPECT_EQ(p.At(11, 5), ColorToRGB(c.outerBR)) << FrameStyleName(c.style);
        EXPECT_EQ(p.At(1, 5), ColorToRGB(c.innerTL)) << FrameStyleName(c.style);
        EXPECT_EQ(p.At(10, 5), ColorToRGB(c.innerBR)) << FrameStyleName(c.style);
        // Frame styles draw their rings and leave the inside alone; filling it is up to the
        // caller.
        EXPECT_EQ(p.At(5, 5), kPaper);
    }
}

TEST(FrameRings, EtchedCornerPixels) {
    using namespace vcl;
    // Both colours are resolved once here, because pixels read back from the bitmap are never
    // system colour references.
    const TColor A = ColorToRGB(clBtnShadow), B = ColorToRGB(clBtnHighlight);
    // fsGroove: A = shadow, B = highlight. All sides: ring B over (L+1,T+1,R,B), ring A over (L,T,R-1,B-1).
    Paper p(10, 10);
    EXPECT_EQ(DrawFrameStyle(p.C(), {0, 0, 10, 10}, fsGroove, kAllSides), (TRect{2, 2, 8, 8}));
    EXPECT_EQ(p.At(0, 0), A);
    // Ring A runs through columns and rows 0 and 8, ring B through 1 and 9. The pixel at (1, 1) is
    // therefore the top left corner of B.
    EXPECT_EQ(p.At(1, 1), B);
    EXPECT_EQ(p.At(9, 5), B);
    EXPECT_EQ(p.At(8, 5), A);
    // Neither ring covers (9, 0): A ends at column 8 and B starts at row 1. The pixel has to be
    // set separately, or a gap of background would show in the corner. The same holds for (0, 9).
    EXPECT_EQ(p.At(9, 0), B) << "top right corner of a frame with its right side";
    EXPECT_EQ(p.At(0, 9), B) << "bottom left corner of a frame with its bottom side";

    // Only the top side: (R-1, T) in A and (L, T+1) in B.
    Paper q(10, 10);
    EXPECT_EQ(DrawFrameStyle(q.C(), {0, 0, 10, 10}, fsGroove, sdTop), (TRect{0, 2, 10, 10}));
    // The same pixel is B in the full frame above. Without a right side no highlight line arrives
    // here, so the top line keeps its own colour to the end.
    EXPECT_EQ(q.At(9, 0), A);
    EXPECT_EQ(q.At(0, 1), B);
    EXPECT_EQ(q.At(0, 0), A);
    EXPECT_EQ(q.At(5, 1), B);
    EXPECT_EQ(q.At(5, 5), kPaper);
}

TEST(FrameRings, RoundedFrameCorners) {
    Paper p(10, 8);
    const TColor c = RGB(200, 0, 0);
    // The outline is one pixel thick, but the frame takes two on each side, because the dots that
    // round the corners sit on the second ring.
    EXPECT_EQ(DrawRoundedFrame(p.C(), {0, 0, 10, 8}, c, kAllSides), (TRect{2, 2, 8, 6}));
    EXPECT_EQ(p.At(0, 0), kPaper);
    EXPECT_EQ(p.At(1, 0), kPaper);
    // With both neighbours present a line leaves two pixels free at each end: the top line of a 10
    // pixel wide frame runs from column 2 to column 7.
    EXPECT_EQ(p.At(2, 0), c);
    EXPECT_EQ(p.At(7, 0), c);
    EXPECT_EQ(p.At(8, 0), kPaper);
    EXPECT_EQ(p.At(0, 2), c);
    EXPECT_EQ(p.At(0, 1), kPaper);
    // The four dots lie one pixel in from each corner: 1 on the near sides, and 10 - 2 = 8 or 8 -
    // 2 = 6 on the far ones. They join the ends of the shortened lines.
    for (auto [x, y] : {std::pair{1, 1}, {8, 1}, {8, 6}, {1, 6}}) EXPECT_EQ(p.At(x, y), c) << x << "," << y;
    // Without the left side the top line reaches the left edge and no dot is set there.
    Paper q(10, 8);
    DrawRoundedFrame(q.C(), {0, 0, 10, 8}, c, sdTop | sdRight);
    EXPECT_EQ(q.At(0, 0), c);
    EXPECT_EQ(q.At(1, 1), kPaper);
    // The top right corner still has both of its sides and keeps its dot, which shows that each
    // corner is decided on its own.
    EXPECT_EQ(q.At(8, 1), c);
}

TEST(FrameRings, FramesWithBandAndFlatColours) {
    TFrameColors colors;
    colors.Border = RGB(0x8E, 0x8E, 0x8E);
    colors.Flat = RGB(100, 100, 100);
    // An adjustment of 0 returns an RGB colour unchanged, so the flat lines can be compared with
    // Flat exactly.
    colors.FlatAdjustment = 0;
    colors.Control = RGB(250, 250, 250);
    // Control and Parent differ from each other and from the paper, so a pixel tells which of them
    // filled it or that nothing did.
    colors.Parent = RGB(0, 128, 0);
    Paper p(20, 20);
    // fsFlat outer, band of 2, fsFlat inner: 1 + 2 + 1.
    EXPECT_EQ(DrawFrames(p.C(), {0, 0, 20, 20}, fsFlat, fsFlat, 2, kAllSides, 1, colors, false),
              (TRect{4, 4, 16, 16}));
    // From the left edge inward: column 0 is the outer flat line, 1 and 2 are the band, 3 is the
    // inner flat line, and 4 is the first column of the returned rectangle, still unpainted.
    EXPECT_EQ(p.At(0, 10), colors.Flat);
    EXPECT_EQ(p.At(1, 10), colors.Border);
    EXPECT_EQ(p.At(2, 10), colors.Border);
    EXPECT_EQ(p.At(3, 10), colors.Flat);
    EXPECT_EQ(p.At(4, 10), kPaper);
    // The flat colour is adjusted.
    colors.FlatAdjustment = 30;
    Paper q(20, 20);
    DrawFrames(q.C(), {0, 0, 20, 20}, fsFlatBold, fsNone, 0, kAllSides, 1, colors, false);
    // Column 1 is the second pixel of the bold line, so this also shows that the adjusted colour
    // fills the full width of 2.
    EXPECT_EQ(q.At(1, 10), AdjustColor(colors.Flat, 30));
    // Rounded, opaque, no band: parent colour in the corner, control colour inside it.
    colors.FlatAdjustment = 0;
    Paper r(20, 20);
    EXPECT_EQ(DrawFrames(r.C(), {0, 0, 20, 20}, fsFlatRounded, fsNone, 0, kAllSides, 1, colors, false),
              (TRect{2, 2, 18, 18}));
    // An opaque control has to paint over the area outside its rounded outline. It uses the
    // parent's colour there so that the corner blends into the surroundings.
    EXPECT_EQ(r.At(0, 0), colors.Parent);
    EXPECT_EQ(r.At(1, 1), colors.Flat) << "the corner dot";
    EXPECT_EQ(r.At(2, 1), colors.Control);
    EXPECT_EQ(r.At(10, 0), colors.Flat);
    // Transparent: the corners stay untouched.
    Paper t(20, 20);
    // The last argument is the transparent flag. The outline is still drawn, but neither the
    // corner nor the space between line and content is filled.
    DrawFrames(t.C(), {0, 0, 20, 20}, fsFlatRounded, fsNone, 0, kAllSides, 1, colors, true);
    EXPECT_EQ(t.At(0, 0), kPaper);
    EXPECT_EQ(t.At(2, 1), kPaper);
    // Popup and status swap highlight and shadow.
    colors.Highlight = RGB(255, 255, 0);
    colors.Shadow = RGB(0, 0, 255);
    Paper u(20, 20);
    // With a bevel of 1 the outer popup frame takes column 0 and the inner status frame column 1.
    // Both use the same two colours, so the opposite order on each edge is what tells the styles
    // apart.
    DrawFrames(u.C(), {0, 0, 20, 20}, fsPopup, fsStatus, 0, kAllSides, 1, colors, false);
    EXPECT_EQ(u.At(0, 10), colors.Highlight);
    EXPECT_EQ(u.At(19, 10), colors.Shadow);
    EXPECT_EQ(u.At(1, 10), colors.Shadow);
    EXPECT_EQ(u.At(18, 10), colors.Highlight);
}

TEST(CreateRotatedFontTest, KeepsFontTurnsIt) {
    vcl::TFont f;
    f.SetName("Verdana");
    f.SetHeight(-11);
    f.SetStyle(vcl::fsBold);
    vcl::TFont r = CreateRotatedFont(f, 90);
    // The angle is given in degrees while Orientation counts tenths of a degree, so 90 becomes
    // 900.
    EXPECT_EQ(r.Orientation(), 900);
    EXPECT_EQ(r.Height(), -11);
    EXPECT_EQ(r.Style(), vcl::TFontStyles(vcl::fsBold));
    // Windows keeps a face name in 32 characters including the terminating zero, so a name of 40
    // is cut to 31.
    f.SetName(std::string(40, 'x'));
    EXPECT_EQ(CreateRotatedFont(f, 0).Name().size(), 31u);
}

// ---- gradients ---------------------------------------------------------------

TEST(Gradient, RunInterpolatesInFixedPoint) {
    // Each channel moves by a fixed step of difference / length, and the fraction is dropped when
    // a colour is read. Red steps by 255 / 4 = 63.75, giving 63 at index 1 and 191 at index 3. The
    // run starts exactly on the first colour and ends one step short of the second.
    const auto run = GradientRun(RGB(0, 0, 0), RGB(255, 10, 100), 4);
    ASSERT_EQ(run.size(), 4u);
    EXPECT_EQ(run[0], RGB(0, 0, 0));
    EXPECT_EQ(run[1], RGB(63, 2, 25));
    EXPECT_EQ(run[3], RGB(191, 7, 75));
    // Falling channels truncate toward zero in the increment.
    EXPECT_EQ(GradientRun(RGB(10, 0, 0), RGB(0, 0, 0), 3)[1], RGB(6, 0, 0));
    // A length of 0 must return an empty run; the step could not be computed, as it divides by the
    // length.
    EXPECT_TRUE(GradientRun(0, 0, 0).empty());
    // A larger colour-step count keeps bands of a minimum run.
    const auto banded = GradientRun(RGB(0, 0, 0), RGB(255, 0, 0), 8, 4);
    // The fourth argument of 4 makes entries 0 to 3 share one colour, and the first change comes
    // at index 4.
    EXPECT_EQ(banded[1], banded[0]);
    EXPECT_EQ(banded[3], banded[0]);
    EXPECT_NE(banded[4], banded[0]);
}

TEST(Gradient, EveryShapeFillsAndEqualColoursAreUniform) {
    // The bounds are the first and last shapes of the enumeration, so this loop relies on the
    // values between them having no gaps.
    for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
        Paper p(40, 30);
        // Equal end colours make every step zero. Whatever path a shape takes, all 1200 pixels
        // must then have exactly this colour, so a gap or an overshoot lowers the count.
        FillGradient(p.C(), {0, 0, 40, 30}, static_cast<TGradientDirection>(d), RGB(10, 200, 30), RGB(10, 200, 30));
        EXPECT_EQ(p.Count(RGB(10, 200, 30)), 40 * 30) << "direction " << d;
        Paper q(40, 30);
        FillGradient(q.C(), {0, 0, 40, 30}, static_cast<TGradientDirection>(d), vcl::clWhite, vcl::clBlack);
        // A blend of white and black has three equal channels, so it can never produce kPaper. Any
        // hit is a pixel that the shape left out.
        EXPECT_EQ(q.Count(kPaper), 0) << "direction " << d;
    }
}

TEST(Gradient, ShapesRunFromStartToStop) {
    const TColor start = RGB(255, 255, 255), stop = RGB(0, 0, 0);
    Paper h(20, 10);
    // In this shape the colour changes from row to row and is constant along a row, with the stop
    // colour at the bottom.
    FillGradient(h.C(), {0, 0, 20, 10}, gdHorizontalEnd, start, stop);
    EXPECT_EQ(h.At(0, 9), stop) << "bottom row";
    EXPECT_EQ(h.At(19, 9), stop) << "copied across";
    EXPECT_EQ(h.At(13, 0), h.At(0, 0));
    // The first row is checked with a loose limit because it need not be the exact start colour.
    EXPECT_GT(vcl::GetRValue(h.At(0, 0)), 200) << "top row toward the start";
    EXPECT_GT(vcl::GetRValue(h.At(0, 3)), vcl::GetRValue(h.At(0, 6)));

    Paper v(10, 20);
    // The same ramp turned by 90 degrees: it changes from column to column, so both ends of column
    // 9 must match.
    FillGradient(v.C(), {0, 0, 10, 20}, gdVerticalEnd, start, stop);
    EXPECT_EQ(v.At(9, 0), stop);
    EXPECT_EQ(v.At(9, 19), stop);
    EXPECT_GT(vcl::GetRValue(v.At(0, 5)), 200);

    // The odd height gives one middle row, 10, with ten rows on either side.
    Paper c(8, 21);
    FillGradient(c.C(), {0, 0, 8, 21}, gdHorizontalCenter, start, stop);
    EXPECT_EQ(c.At(3, 10), stop) << "middle row";
    EXPECT_EQ(c.At(3, 20), start) << "bottom edge";
    EXPECT_GT(vcl::GetRValue(c.At(3, 0)), 200);

    // Odd sizes give a single centre pixel at (10, 10). Column x mirrors to 20 - x, so 2 pairs
    // with 18, and the same goes for rows.
    Paper b(21, 21);
    FillGradient(b.C(), {0, 0, 21, 21}, gdSquareBox, start, stop);
    EXPECT_EQ(b.At(10, 10), stop) << "centre";
    EXPECT_GT(vcl::GetRValue(b.At(0, 0)), 200) << "corner";
    EXPECT_EQ(b.At(2, 5), b.At(18, 5)) << "mirrored left to right";
    EXPECT_EQ(b.At(5, 2), b.At(5, 18)) << "mirrored top to bottom";
}

TEST(Gradient, DiagonalsAreMirrorImages) {
    Paper up(30, 20), down(30, 20);
    FillGradient(up.C(), {0, 0, 30, 20}, gdDiagonalUp, RGB(255, 0, 0), RGB(0, 0, 255));
    FillGradient(down.C(), {0, 0, 30, 20}, gdDiagonalDown, RGB(255, 0, 0), RGB(0, 0, 255));
    // Column x of one drawing matches column 29 - x of the other. Steps of 3 and 4 sample the area
    // without reading every pixel.
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < 30; x += 4) EXPECT_EQ(up.At(x, y), down.At(29 - x, y)) << x << "," << y;
    // The mirror check would also pass if both drawings were a single colour, so this makes sure
    // that there is a gradient at all.
    EXPECT_NE(down.At(0, 0), down.At(29, 19));
    // Drawn at the rectangle's corner.
    Paper off(30, 20);
    // The target is 10 by 10 pixels away from the origin. It catches drawing at (0, 0) and
    // spilling over Right or Bottom, which are exclusive.
    FillGradient(off.C(), {5, 5, 15, 15}, gdDiagonalDown, RGB(255, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(off.At(4, 4), kPaper);
    EXPECT_EQ(off.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(off.At(15, 15), kPaper);
}

// ---- the frame controller ----------------------------------------------------

// A visual control that publishes some of the controller's names.
class TProbe : public vcl::TGraphicControl, public rtl::TPersistent {
    // The controller reaches its controls through published property names, so the probe needs
    // class information. This declaration goes with the RTL_IMPLEMENT_CLASSINFO block below, where
    // the names are registered.
    RTL_DECLARE_CLASSINFO(TProbe)
public:
    using vcl::TGraphicControl::TGraphicControl;
    bool parentColor = false;
    int color = 0;
    // Stays at -1 until a pushed name is recognised.
    int frameStyle = -1;
    std::string sides;
    // Setters append their name even when the value is unchanged, so repeated or needless pushes
    // show up along with their order.
    std::vector<std::string> log;
};
// Each entry gives the name, kind, type name, getter and setter of a property. The names must be
// spelled as the controller asks for them, since a property it cannot find is not pushed.
RTL_IMPLEMENT_CLASSINFO(TProbe, rtl::TPersistent) {
    b.Custom(
        "ParentColor", rtl::TPropKind::Boolean, "Boolean", [](const TProbe& p) { return rtl::TPropValue(p.parentColor); },
        [](TProbe& p, const rtl::TPropValue& v) {
            p.parentColor = v.AsBoolean();
            p.log.push_back("ParentColor");
        });
    b.Custom(
        "Color", rtl::TPropKind::Integer, "TColor", [](const TProbe& p) { return rtl::TPropValue(p.color); },
        [](TProbe& p, const rtl::TPropValue& v) {
            p.color = static_cast<int>(v.AsInteger());
            p.log.push_back("Color");
        });
    b.Custom(
        "FrameStyle", rtl::TPropKind::String, "TFrameStyle",
        [](const TProbe& p) { return rtl::TPropValue(p.frameStyle); },
        [](TProbe& p, const rtl::TPropValue& v) {
            TFrameStyleEx s;
            // The style arrives as an identifier, not a number. An unknown name leaves frameStyle
            // as it was, but the push is still logged below.
            if (FrameStyleFromName(v.AsString(), s)) p.frameStyle = s;
            p.log.push_back("FrameStyle");
        });
    b.Custom(
        "FrameSides", rtl::TPropKind::String, "TSides", [](const TProbe& p) { return rtl::TPropValue(p.sides); },
        [](TProbe& p, const rtl::TPropValue& v) {
            // The set is kept as raw text so that a test can check the exact spelling sent.
            p.sides = v.AsString();
            p.log.push_back("FrameSides");
        });
}

struct ControllerFixture : ::testing::Test {
    // The owner frees the other two, which are therefore plain pointers. It must stay the first
    // member, because the initialisers below already use it.
    vcl::Owned<vcl::TComponent> owner{vcl::Create<vcl::TComponent>(nullptr)};
    TQlixFrameController* ctl = vcl::Create<TQlixFrameController>(owner.get());
    TProbe* probe = vcl::Create<TProbe>(owner.get());
};

TEST_F(ControllerFixture, LinkPushesPublishedNamesOnly) {
    ctl->SetColor(RGB(1, 2, 3));
    // AddControl returns the control's position in the list and at once sends the full set of
    // properties, so a new control takes on the current look without a further call.
    EXPECT_EQ(ctl->AddControl(probe), 0);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"ParentColor", "Color", "FrameSides", "FrameStyle"}));
    EXPECT_EQ(probe->color, RGB(1, 2, 3));
    EXPECT_EQ(probe->frameStyle, fsFlat);
    EXPECT_EQ(probe->sides, "[sdLeft,sdTop,sdRight,sdBottom]");
    probe->log.clear();
    // Adding a linked control again returns its existing position and sends nothing.
    EXPECT_EQ(ctl->AddControl(probe), 0) << "linked once";
    EXPECT_TRUE(probe->log.empty());

    // A plain visual control without published properties is linked and gets nothing.
    auto* plain = vcl::Create<vcl::TGraphicControl>(owner.get());
    EXPECT_EQ(ctl->AddControl(plain), 1);
    ctl->SetFrameStyle(fsRaised);
    // A single change sends just the property concerned, not the whole set. The plain control
    // passes through the same loop without an error.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"FrameStyle"}));
    ctl->RemoveControl(plain);
    ctl->RemoveControl(probe);
    EXPECT_FALSE(ctl->HasControlList()) << "the list goes when it is empty";
}

TEST_F(ControllerFixture, ColourRules) {
    ctl->AddControl(probe);
    // Color follows into FocusColor while they were equal and clears ParentColor.
    ctl->SetParentColor(true);
    probe->log.clear();
    // The new colour also switches ParentColor off, but that side effect must not cause a push of
    // its own.
    ctl->SetColor(RGB(9, 9, 9));
    EXPECT_EQ(ctl->FocusColor(), RGB(9, 9, 9));
    EXPECT_FALSE(ctl->ParentColor());
    EXPECT_EQ(probe->log, (std::vector<std::string>{"Color"})) << "one notice";
    ctl->SetFocusColor(RGB(5, 5, 5));
    // FocusColor was set apart from Color in the line above, so it no longer follows.
    ctl->SetColor(RGB(7, 7, 7));
    EXPECT_EQ(ctl->FocusColor(), RGB(5, 5, 5));
    // ParentColor false sends ParentColor then Color.
    ctl->SetParentColor(true);
    probe->log.clear();
    // The control had its parent's colour until now, so clearing the flag alone is not enough: the
    // controller's own Color has to be sent after it.
    ctl->SetParentColor(false);
    EXPECT_EQ(probe->log, (std::vector<std::string>{"ParentColor", "Color"}));
    // With ParentColor true, code 0 leaves the control's colour alone.
    ctl->SetParentColor(true);
    // The controller never held 42, so finding it unchanged afterwards proves that Color was left
    // out of the notice.
    probe->color = 42;
    probe->log.clear();
    ctl->BeginUpdate();
    ctl->EndUpdate();
    EXPECT_TRUE(probe->parentColor);
    EXPECT_EQ(probe->color, 42);
    // While the colour comes from the parent, the controller's own value has no effect and is not
    // stored.
    EXPECT_FALSE(ctl->StoresColor());
}

TEST_F(ControllerFixture, UpdatesNestAndSendOnce) {
    ctl->AddControl(probe);
    probe->log.clear();
    ctl->BeginUpdate();
    ctl->BeginUpdate();
    // Both changes fall inside the nested update and are held back. The outer EndUpdate then sends
    // all four properties once instead of repeating the two changes one by one.
    ctl->SetFrameStyle(fsLowered);
    ctl->SetColor(RGB(4, 4, 4));
    ctl->EndUpdate();
    EXPECT_TRUE(probe->log.empty()) << "inner EndUpdate sends nothing";
    ctl->EndUpdate();
    EXPECT_EQ(probe->log.size(), 4u) << "one code-0 notice";
    EXPECT_EQ(probe->frameStyle, fsLowered);
    ctl->EndUpdate();  // an extra EndUpdate resets the counter to 0
    // The counter must not go below 0, or the next BeginUpdate would just bring it back to 0 and
    // hold nothing back.
    EXPECT_EQ(ctl->UpdateCount(), 0);

    auto* other = vcl::Create<TQlixFrameController>(owner.get());
    other->SetFrameStyle(fsBump);
    other->SetFrameVisible(true);
    probe->log.clear();
    // Assign copies several settings, yet the controls get one full set of four properties rather
    // than a push per setting.
    ctl->Assign(*other);
    EXPECT_EQ(probe->log.size(), 4u);
    EXPECT_EQ(probe->frameStyle, fsBump);
    EXPECT_TRUE(ctl->FrameVisible());
}

TEST_F(ControllerFixture, HotTrackAndOldProperties) {
    ctl->SetFrameSides(sdTop);
    // Switching hot tracking on overrides two other settings: the frame becomes visible, and the
    // single top side chosen above is replaced by all four.
    ctl->SetFrameHotTrack(true);
    EXPECT_TRUE(ctl->FrameVisible());
    EXPECT_EQ(ctl->FrameSides(), kAllSides);

    // While loading the sides stay as stored.
    auto* loading = vcl::Create<TQlixFrameController>(owner.get());
    // Until EndLoading the setters must take values as they come, because properties arrive one at
    // a time and a side effect could overwrite one that was already read.
    loading->BeginLoading();
    loading->SetFrameSides(sdLeft);
    vcl::TReader flat(vcl::TValueWriter().Boolean(true).Bytes());
    EXPECT_TRUE(loading->ReadOldProperty("FrameFlat", flat));
    vcl::TReader dropped(vcl::TValueWriter().Ident("fsFlat").Bytes());
    EXPECT_TRUE(loading->ReadOldProperty("FrameFlatStyle", dropped));
    // A dropped property still has to be read to its end; otherwise the reader would take the
    // leftover value for the next property.
    EXPECT_TRUE(dropped.AtEnd());
    vcl::TReader unknown(vcl::TValueWriter().Ident("fsNoSuchStyle").Bytes());
    // True means that the name was handled, even though the identifier is unknown and no style is
    // set.
    EXPECT_TRUE(loading->ReadOldProperty("FrameFocusStyle", unknown));
    vcl::TReader other(vcl::TValueWriter().Ident("x").Bytes());
    // False tells the caller that this is not one of the old names.
    EXPECT_FALSE(loading->ReadOldProperty("Caption", other));
    loading->AddControl(probe);
    probe->log.clear();
    loading->EndLoading();
    EXPECT_TRUE(loading->FrameHotTrack());
    EXPECT_TRUE(loading->FrameVisible());
    // A new controller starts with fsFlat, as the first fixture test shows, so fsStatus comes in
    // with the old FrameFlat value.
    EXPECT_EQ(loading->FrameStyle(), fsStatus);
    EXPECT_EQ(loading->FrameHotStyle(), fsLowered) << "the unknown identifier changed nothing";
    // Hot tracking was switched on while loading, so the stored left side is not widened to all
    // sides as it is above.
    EXPECT_EQ(loading->FrameSides(), TSides(sdLeft));
    EXPECT_EQ(probe->log.size(), 4u) << "code 0 once after loading";

    vcl::TReader focus(vcl::TValueWriter().Ident("fsRaised").Bytes());
    EXPECT_TRUE(loading->ReadOldProperty("FrameFocusStyle", focus));
    // The old focus style now sets the hot style.
    EXPECT_EQ(loading->FrameHotStyle(), fsRaised);
    // A value of the wrong type is a read error, not a silent change.
    vcl::TReader wrong(vcl::TValueWriter().Integer(3).Bytes());
    EXPECT_THROW(loading->ReadOldProperty("FrameFlat", wrong), vcl::EReadError);
}

TEST_F(ControllerFixture, RegIniFileIsClearedWhenFreed) {
    auto* store = vcl::Create<TQlixRegIniFile>(owner.get());
    ctl->SetRegIniFile(store);
    // The store is freed ahead of its owner. The controller holds a plain pointer to it and must
    // clear that pointer, or it would refer to a freed object.
    store->Free();
    EXPECT_EQ(ctl->RegIniFile(), nullptr);
}

TEST(QlixRegIniFileTest, OpensThePathByType) {
    // There is no owner component here, so the Owned handle is what frees the store.
    vcl::Owned<TQlixRegIniFile> store(vcl::Create<TQlixRegIniFile>(nullptr));
    EXPECT_EQ(store->IniFile(), nullptr) << "no path";
    const std::string path = ::testing::TempDir() + "qlix_store.ini";
    store->SetPath(path);
    ASSERT_NE(store->IniFile(), nullptr);
    store->IniFile()->WriteString("a", "b", "c");
    EXPECT_EQ(store->Registry(), nullptr);
    // Changing the type makes the ini file unavailable although the path stays the same; one store
    // never offers both kinds at once in this test.
    store->SetPathType(ptRegistry);
    EXPECT_EQ(store->IniFile(), nullptr);
    // The result is ignored, so it does not matter whether the file was ever written to disk.
    std::remove(path.c_str());
}

TEST(SidesText, RoundTrip) {
    // Names are written in the fixed order left, top, right, bottom, whatever order the flags were
    // combined in.
    EXPECT_EQ(SidesToString(sdLeft | sdBottom), "[sdLeft,sdBottom]");
    EXPECT_EQ(SidesToString(0), "[]");
    // Reading is more lenient than writing: spaces after the comma and a different letter case are
    // accepted.
    EXPECT_EQ(SidesFromString("[sdTop, SDRIGHT]"), TSides(sdTop | sdRight));
    EXPECT_EQ(SidesFromString(SidesToString(kAllSides)), kAllSides);
}

}  // namespace
