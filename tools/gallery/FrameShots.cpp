// Frame styles and gradient shapes of the in-house drawing routines.

#include "Gallery.h"

#include "controls/qlixCommon.h"
#include "controls/qlixGrafx.h"

namespace {

using namespace controls;
using vcl::RGB;

// Writes text without a filled box behind it, then leaves the brush solid for the fills that
// callers do next on the same canvas. The earlier brush style and font are not restored.
void Label(vcl::TCanvas& c, int x, int y, const std::string& text) {
    c.Brush.Style = vcl::TBrushStyle::bsClear;
    gallery::UseFont(c.Font, -12, RGB(0x33, 0x33, 0x33));
    c.TextOut(x, y, text);
    c.Brush.Style = vcl::TBrushStyle::bsSolid;
}

gallery::Register frames("controls-frame-styles", [](const std::string& png) {
    struct Item {
        TFrameStyleEx style;
        const char* caption;
    } items[] = {
        {fsFlat, "平面 fsFlat"},          {fsFlatBold, "粗平面 fsFlatBold"}, {fsFlatRounded, "圆角 fsFlatRounded"},
        {fsGroove, "凹槽 fsGroove"},      {fsBump, "凸棱 fsBump"},           {fsLowered, "凹陷 fsLowered"},
        {fsButtonDown, "按下 fsButtonDown"}, {fsRaised, "凸起 fsRaised"},    {fsButtonUp, "弹起 fsButtonUp"},
        {fsStatus, "状态 fsStatus"},      {fsPopup, "弹出 fsPopup"},         {fsNone, "无边框 fsNone"},
    };
    // Four columns of 170 and three rows of 90, plus a last gap of 10, make 690 x 280.
    vcl::TBitmap bmp(4 * 170 + 10, 3 * 90 + 10);
    auto& c = bmp.Canvas();
    c.Brush.Color = vcl::clBtnFace;
    c.FillRect({0, 0, bmp.Width(), bmp.Height()});
    TFrameColors colors;
    colors.Flat = RGB(0x1E, 0x78, 0xC8);
    colors.Border = RGB(0xB0, 0xC4, 0xDE);
    colors.Control = vcl::clWhite;
    // clBtnFace names a system colour, so it is resolved to its actual RGB value before being
    // handed over as the parent colour.
    colors.Parent = vcl::ColorToRGB(vcl::clBtnFace);
    // The limit of 12 must equal the number of items. Item 5 falls in column 1, row 1, so its cell
    // starts at x = 180, y = 100.
    for (int i = 0; i < 12; ++i) {
        const int x = 10 + (i % 4) * 170, y = 10 + (i / 4) * 90;
        const TRect r{x, y, x + 160, y + 80};
        c.Brush.Color = vcl::clWhite;
        // Returns what is left inside the frame. Only that part is filled afterwards, so the fill
        // cannot cover the frame, and the caption is placed from its corner.
        TRect inner = DrawFrames(c, r, items[i].style, fsNone, 0, kAllSides, 2, colors, false);
        c.Brush.Color = vcl::clWhite;
        c.FillRect(inner);
        Label(c, inner.Left + 8, inner.Top + 28, items[i].caption);
    }
    gallery::Save(bmp, png);
});

gallery::Register gradients("controls-gradients", [](const std::string& png) {
    struct Item {
        TGradientDirection d;
        const char* caption;
    } items[] = {
        {gdDiagonalUp, "对角上 DiagonalUp"},     {gdDiagonalDown, "对角下 DiagonalDown"},
        {gdHorizontalEnd, "水平 HorizontalEnd"}, {gdHorizontalCenter, "水平居中"},
        {gdHorizontalBox, "水平盒 HorizontalBox"}, {gdVerticalEnd, "垂直 VerticalEnd"},
        {gdVerticalCenter, "垂直居中"},          {gdVerticalBox, "垂直盒 VerticalBox"},
        {gdSquareBox, "方盒 SquareBox"},         {gdBigSquareBox, "大方盒 BigSquareBox"},
    };
    // Five columns of 150 and two rows of 110, plus the gap of 10, make 760 x 230.
    vcl::TBitmap bmp(5 * 150 + 10, 2 * 110 + 10);
    auto& c = bmp.Canvas();
    c.Brush.Color = vcl::clWhite;
    c.FillRect({0, 0, bmp.Width(), bmp.Height()});
    // As above, the limit follows the list: item 7 sits in column 2, row 1, at x = 310, y = 120.
    for (int i = 0; i < 10; ++i) {
        const int x = 10 + (i % 5) * 150, y = 10 + (i / 5) * 110;
        FillGradient(c, {x, y, x + 140, y + 80}, items[i].d, vcl::clWhite, RGB(0x2E, 0x7D, 0xD1));
        // The caption stands 4 pixels below the 80-pixel sample, in the strip left free by the row
        // height of 110.
        Label(c, x, y + 84, items[i].caption);
    }
    gallery::Save(bmp, png);
});

}  // namespace
