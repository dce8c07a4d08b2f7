// The in-house panel (client area, frames, painting, enabled bookkeeping,
// frame controller, docking), its dock manager and the scroll panel.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <vcl/Forms.h>
#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>

#include "controls/qlixControls.h"
#include "controls/qlixPanel.h"
#include "support/Snap.h"

using namespace controls;
using vcl::RGB;
using vcl::TColor;

namespace {

using kstest::At;
using kstest::Snap;

// The panel covers columns 10 to 109 and rows 10 to 89 of the form, and the pixel positions in the
// tests below are counted from there. The form owns the panel, so the plain pointer needs no
// clean-up.
struct PanelFixture : ::testing::Test {
    vcl::Owned<vcl::TForm> form{vcl::Create<vcl::TForm>(nullptr)};
    TQlixPanel* panel = nullptr;
    void SetUp() override {
        // Without a window border the client area starts at (0, 0), so form coordinates and image
        // coordinates are the same.
        form->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
        form->SetBounds(0, 0, 200, 150);
        form->SetColor(RGB(0, 128, 0));
        panel = vcl::Create<TQlixPanel>(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 100, 80);
    }
};

TEST_F(PanelFixture, ClientAreaTable) {
    // The margin on a side is outer width + band + inner width. Flat with lowered gives 1 + 2 = 3,
    // and status with bevel 3 and band 1 gives 3 + 1 = 4. BorderSides limits the two frame styles
    // but not the band, which runs all round even with no sides selected.
    struct Case {
        const char* name;
        TFrameStyleEx outer, inner;
        TSides sides;
        int borderWidth, bevelWidth;
        vcl::TRect margins;  // left, top, right, bottom widths
    } cases[] = {
        {"no frame", fsNone, fsNone, kAllSides, 0, 1, {0, 0, 0, 0}},
        {"raised outer", fsRaised, fsNone, kAllSides, 0, 1, {2, 2, 2, 2}},
        {"flat outer, lowered inner", fsFlat, fsLowered, kAllSides, 0, 1, {3, 3, 3, 3}},
        {"border band only", fsNone, fsNone, kAllSides, 4, 1, {4, 4, 4, 4}},
        {"status with bevel 3 and band 1", fsStatus, fsNone, kAllSides, 1, 3, {4, 4, 4, 4}},
        {"raised on top and left", fsRaised, fsNone, sdTop | sdLeft, 0, 1, {2, 2, 0, 0}},
        {"raised without sides", fsRaised, fsNone, 0, 0, 1, {0, 0, 0, 0}},
        {"band without sides still all round", fsRaised, fsNone, 0, 2, 1, {2, 2, 2, 2}},
    };
    // A child aligned to the client area shows whether a frame change also triggers a new layout,
    // and not just a new margin value.
    auto* child = vcl::Create<vcl::TPanel>(form.get());
    child->SetParent(panel);
    child->SetAlign(vcl::TAlign::alClient);
    for (const auto& c : cases) {
        // Both styles are cleared first so that nothing carries over from the previous case. The
        // new ones are set last, after sides and widths already have their final values.
        panel->SetBorderOuter(fsNone);
        panel->SetBorderInner(fsNone);
        panel->SetBorderSides(c.sides);
        panel->SetBorderWidth(c.borderWidth);
        panel->SetBevelWidth(c.bevelWidth);
        panel->SetBorderOuter(c.outer);
        panel->SetBorderInner(c.inner);
        EXPECT_EQ(panel->NonClientMargins(), c.margins) << c.name;
        EXPECT_EQ(panel->ClientWidth(), 100 - c.margins.Left - c.margins.Right) << c.name;
        EXPECT_EQ(child->Width(), panel->ClientWidth()) << c.name << ": the aligned child follows";
        EXPECT_EQ(child->Height(), panel->ClientHeight()) << c.name;
    }
    // A dock site lays its children out inside the frame widths once more.
    panel->SetBorderWidth(0);
    panel->SetBorderSides(kAllSides);
    panel->SetBorderOuter(fsRaised);
    panel->DockSite = true;
    // The raised frame leaves a client area of 96 by 76. AdjustFrameRect takes another 2 off each
    // side, which gives 2, 2, 94, 74.
    vcl::TRect r = panel->ClientRect();
    panel->AdjustFrameRect(r, false);
    EXPECT_EQ(r, (vcl::TRect{2, 2, 94, 74}));
}

TEST_F(PanelFixture, FramesAndCaptionArePainted) {
    panel->SetColor(vcl::clWhite);
    panel->SetFlatColor(RGB(0, 0, 200));
    // Without an adjustment the ring keeps exactly the flat colour, so it can be compared pixel by
    // pixel.
    panel->SetFlatColorAdjustment(0);
    panel->SetBorderOuter(fsFlat);
    QImage img = Snap(*form);
    // Column 10 is the panel's leftmost column and holds the one-pixel frame; the client area
    // starts at column 11.
    EXPECT_EQ(At(img, 10, 50), RGB(0, 0, 200)) << "flat ring";
    EXPECT_EQ(At(img, 11, 50), vcl::clWhite) << "client fill";
    EXPECT_EQ(At(img, 5, 5), RGB(0, 128, 0)) << "the form around it";

    // Transparent: the parent shows through, frames stay.
    panel->SetTransparent(true);
    img = Snap(*form);
    EXPECT_EQ(At(img, 10, 50), RGB(0, 0, 200));
    EXPECT_EQ(At(img, 50, 50), RGB(0, 128, 0));
    panel->SetTransparent(false);

    // Gradient background.
    panel->SetUseGradients(true);
    panel->SetGradientColorStart(vcl::clWhite);
    panel->SetGradientColorStop(vcl::clBlack);
    img = Snap(*form);
    // The panel's last row is 89 and belongs to the flat frame, so the client area ends at row 88.
    EXPECT_EQ(At(img, 50, 88), vcl::clBlack) << "bottom row of the client area in the stop colour";
    panel->SetUseGradients(false);
}

TEST_F(PanelFixture, CaptionAlignmentAndEmbossing) {
    panel->SetColor(vcl::clWhite);
    panel->Font().SetColor(vcl::clBlack);
    panel->Font().SetHeight(-14);
    panel->SetCaption("申报");
    // Returns the first and last rows of the panel that contain a dark pixel, or -1 for both if
    // there is none. A grey limit is used instead of exact black because the edges of the glyphs
    // are smoothed.
    auto darkRows = [&](const QImage& img) {
        int first = -1, last = -1;
        for (int y = 10; y < 90; ++y)
            for (int x = 10; x < 110; ++x)
                if (qGray(img.pixel(x, y)) < 100) {
                    if (first < 0) first = y;
                    last = y;
                }
        return std::pair{first, last};
    };
    panel->SetAlignmentVertical(avTop);
    auto top = darkRows(Snap(*form));
    panel->SetAlignmentVertical(avBottom);
    auto bottom = darkRows(Snap(*form));
    panel->SetAlignmentVertical(avCenter);
    auto centre = darkRows(Snap(*form));
    // Without any text the first row would be -1 and the next check would pass for the wrong
    // reason, so the test stops here in that case.
    ASSERT_GE(top.first, 0);
    EXPECT_LT(top.first, 16);
    EXPECT_GT(bottom.second, 75);
    // The centred text is compared with the other two positions rather than with fixed rows, which
    // would depend on the font in use.
    EXPECT_GT(centre.first, top.first);
    EXPECT_LT(centre.second, bottom.second);

    // Disabled: drawn in the highlight colour one pixel down-right, then in the shadow colour.
    panel->SetEnabled(false);
    QImage img = Snap(*form);
    const TColor shadow = vcl::ColorToRGB(vcl::clBtnShadow);
    int shadowPixels = 0, blackPixels = 0;
    for (int y = 10; y < 90; ++y)
        for (int x = 10; x < 110; ++x) {
            shadowPixels += At(img, x, y) == shadow;
            blackPixels += At(img, x, y) == vcl::clBlack;
        }
    // A minimum is enough, since the number of pixels in the pure shadow colour depends on how the
    // glyphs are smoothed.
    EXPECT_GT(shadowPixels, 10);
    // The font is still black, so a single black pixel would mean that the text was also drawn in
    // its normal colour.
    EXPECT_EQ(blackPixels, 0);
}

TEST_F(PanelFixture, BackgroundPicture) {
    vcl::TPngImage pic(20, 10);
    // At the panel's origin the 20 by 10 picture covers columns 10 to 29 and rows 10 to 19, so
    // (15, 15) lies inside it and (60, 50) well outside.
    pic.Image().fill(QColor(255, 0, 0));
    vcl::TPicture p;
    p.Assign(&pic);
    panel->SetColor(RGB(0, 0, 255));
    panel->SetBackgroundPicture(p);
    QImage img = Snap(*form);
    EXPECT_EQ(At(img, 15, 15), RGB(255, 0, 0)) << "picture at the top-left";
    EXPECT_EQ(At(img, 60, 50), vcl::clWhite) << "the rest is white, not the panel colour";
    panel->SetBackgroundOptions(poStretch);
    img = Snap(*form);
    EXPECT_EQ(At(img, 60, 50), RGB(255, 0, 0)) << "stretched over the client area";
    // This point is next to the panel's far corner, so the picture must be stretched in both
    // directions to reach it.
    EXPECT_EQ(At(img, 108, 88), RGB(255, 0, 0));
}

TEST_F(PanelFixture, EnabledBookkeeping) {
    auto* kept = vcl::Create<vcl::TButton>(form.get());
    kept->SetParent(panel);
    auto* off = vcl::Create<vcl::TButton>(form.get());
    off->SetParent(panel);
    off->SetEnabled(false);
    panel->SetEnabled(false);
    EXPECT_FALSE(kept->Enabled());
    // Disabling the panel records one entry per child, in child order, with the state it had
    // before as the text 1 or 0. Enabling reads these entries back.
    ASSERT_EQ(panel->EnabledStates().size(), 2u);
    EXPECT_EQ(panel->EnabledStates()[0].second, "1");
    EXPECT_EQ(panel->EnabledStates()[1].second, "0");
    auto* late = vcl::Create<vcl::TButton>(form.get());
    late->SetParent(panel);
    // This button has no entry, because it was added after the states were recorded. Switching it
    // off by hand leaves no trace either, so the panel enables it along with itself.
    late->SetEnabled(false);
    panel->SetEnabled(true);
    EXPECT_TRUE(kept->Enabled());
    EXPECT_FALSE(off->Enabled()) << "disabled before, stays disabled";
    EXPECT_TRUE(late->Enabled()) << "added while disabled, enabled with the panel";
    // The tool-control query.
    EXPECT_EQ(panel->Perform(vcl::CM_ISTOOLCONTROL), 1);
    panel->Locked = true;
    EXPECT_EQ(panel->Perform(vcl::CM_ISTOOLCONTROL), 0);
}

TEST_F(PanelFixture, FrameControllerLendsItsLook) {
    auto* ctl = vcl::Create<TQlixFrameController>(form.get());
    ctl->SetParentColor(true);
    // The panel gets a colour of its own first, so that the parent's green afterwards can come
    // from nothing but the controller's ParentColor.
    panel->SetColor(RGB(1, 2, 3));
    panel->SetFrameController(ctl);
    EXPECT_TRUE(panel->ParentColor());
    EXPECT_EQ(panel->Color(), RGB(0, 128, 0)) << "the parent's colour, the controller's Color not sent";

    auto* visible = vcl::Create<TQlixFrameController>(form.get());
    visible->SetColor(RGB(200, 200, 200));
    visible->SetFrameStyle(fsLowered);
    visible->SetFrameSides(sdTop | sdBottom);
    visible->SetFrameColor(RGB(9, 9, 9));
    visible->SetFrameVisible(true);
    panel->SetFrameController(visible);
    // Setting another controller must take the panel off the first one's list, or both would go on
    // sending their settings to it.
    EXPECT_EQ(ctl->ControlCount(), 0) << "unlinked from the old one";
    EXPECT_EQ(panel->BorderOuter(), fsLowered);
    EXPECT_EQ(panel->BorderSides(), TSides(sdTop | sdBottom));
    EXPECT_EQ(panel->FlatColor(), RGB(9, 9, 9));
    // The controller's frame colour is meant to appear as given, so the panel's own adjustment is
    // set to 0.
    EXPECT_EQ(panel->FlatColorAdjustment(), 0);
    EXPECT_EQ(panel->Color(), RGB(200, 200, 200));
    // Highlight and shadow are derived from the new background. Grey 200 has a lightness of 188
    // out of 240; adding 100 goes past the end, so the highlight is white, while the shadow sits
    // 50 below.
    EXPECT_EQ(panel->BorderHighlight(), LightenColor(RGB(200, 200, 200), 100));
    EXPECT_EQ(panel->BorderShadow(), DarkenColor(RGB(200, 200, 200), 50));
    // The panel does not own the controller, so it has to drop its pointer when the controller is
    // freed first.
    visible->Free();
    EXPECT_EQ(panel->FrameController(), nullptr);
}

TEST_F(PanelFixture, OldFrameSidesPropertyIsDropped) {
    panel->SetBorderSides(sdLeft);
    vcl::TReader reader(vcl::TValueWriter().Set({"sdTop", "sdRight"}).Bytes());
    // The stored set is read and thrown away: the reader ends up behind the value, ready for the
    // next property, while BorderSides keeps the left side set above.
    EXPECT_TRUE(panel->ReadOldProperty("FrameSides", reader));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(panel->BorderSides(), TSides(sdLeft));
    vcl::TReader other(vcl::TValueWriter().Boolean(true).Bytes());
    // Transparent is a current property, so this function declines it.
    EXPECT_FALSE(panel->ReadOldProperty("Transparent", other));
}

TEST_F(PanelFixture, DockingIntoAutoSizedPanels) {
    struct AlignCase {
        const char* name;
        vcl::TAlign align;
        // The dropped control is 40 by 30 and the form 200 by 150. Alignment fixes one dimension
        // of the site and the client supplies the other. For the bottom and right sites the
        // position moves too: 150 - 30 = 120 and 200 - 40 = 160.
        int expectLeft, expectTop, expectWidth, expectHeight;
    } table[] = {
        {"top takes the height", vcl::TAlign::alTop, 0, 0, 200, 30},
        {"bottom takes the height and moves up", vcl::TAlign::alBottom, 0, 120, 200, 30},
        {"left takes the width", vcl::TAlign::alLeft, 0, 0, 40, 150},
        {"right takes the width and moves left", vcl::TAlign::alRight, 160, 0, 40, 150},
    };
    for (const auto& c : table) {
        vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
        f->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
        f->SetBounds(0, 0, 200, 150);
        auto* site = vcl::Create<TQlixPanel>(f.get());
        site->SetParent(f.get());
        site->SetAlign(c.align);
        // The site starts with no thickness in the direction it can grow, so its final size comes
        // from the docked control alone.
        if (c.align == vcl::TAlign::alTop || c.align == vcl::TAlign::alBottom) site->SetHeight(0);
        else site->SetWidth(0);
        site->DockSite = true;
        site->SetAutoSize(true);
        auto* client = vcl::Create<vcl::TPanel>(f.get());
        site->DockDrop(client, vcl::Bounds(0, 0, 40, 30));
        EXPECT_EQ(site->Left(), c.expectLeft) << c.name;
        EXPECT_EQ(site->Top(), c.expectTop) << c.name;
        EXPECT_EQ(site->Width(), c.expectWidth) << c.name;
        EXPECT_EQ(site->Height(), c.expectHeight) << c.name;
        // Automatic sizing must still be on after the drop, so that the site can go on adapting to
        // its clients.
        EXPECT_TRUE(site->AutoSize()) << c.name;
        EXPECT_EQ(client->Parent(), site) << c.name;
    }
}

// ---- dock manager ------------------------------------------------------------

TEST(PanelDockManager, CaptionOrientationByAlign) {
    // Sites aligned to the top or bottom put the caption bar at the client's left edge, all others
    // above the client.
    struct Case {
        vcl::TAlign align;
        bool vertical;
    } cases[] = {
        {vcl::TAlign::alNone, false}, {vcl::TAlign::alLeft, false}, {vcl::TAlign::alRight, false},
        {vcl::TAlign::alClient, false}, {vcl::TAlign::alTop, true}, {vcl::TAlign::alBottom, true},
    };
    for (const auto& c : cases) {
        vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
        f->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
        f->SetBounds(0, 0, 300, 200);
        auto* site = vcl::Create<TQlixPanel>(f.get());
        site->SetParent(f.get());
        site->SetBounds(0, 0, 300, 200);
        site->SetAlign(c.align);
        site->DockSite = true;
        auto* client = vcl::Create<vcl::TPanel>(f.get());
        client->SetCaption("企业");
        site->DockDrop(client, vcl::Bounds(0, 0, 100, 100));
        TQlixPanelDockManager* dm = site->DockManager();
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->VerticalCaptions(), c.vertical);
        // The zone includes the caption bar, which takes 14 pixels; the client gets what remains.
        // That is why its position differs from the zone's in one direction only.
        const vcl::TRect zone = dm->ZoneRect(client);
        if (c.vertical) {
            EXPECT_EQ(client->Left(), zone.Left + 14);
            EXPECT_EQ(client->Top(), zone.Top);
        } else {
            EXPECT_EQ(client->Left(), zone.Left);
            EXPECT_EQ(client->Top(), zone.Top + 14);
        }
        // The bar is painted in the inactive colours while the client has no focus.
        QImage img = Snap(*f);
        // Both sample points lie inside the 14-pixel bar, at column 5 of a vertical one and row 12
        // of a horizontal one.
        const int x = c.vertical ? zone.Left + 5 : zone.Left + zone.Width() / 2;
        const int y = c.vertical ? zone.Top + zone.Height() / 2 + 40 : zone.Top + 12;
        EXPECT_EQ(At(img, x, y), vcl::ColorToRGB(vcl::clInactiveCaption)) << int(c.align);
    }
}

TEST(PanelDockManager, HookCaptionsOffAndRestore) {
    vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
    f->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    f->SetBounds(0, 0, 300, 200);
    auto* site = vcl::Create<TQlixPanel>(f.get());
    site->SetParent(f.get());
    site->SetBounds(0, 0, 300, 200);
    site->DockSite = true;
    int seen = 0;
    // The procedure counts a message and then hands it to the panel's own WndProc, so counting
    // does not change how the panel behaves.
    site->WindowProc = [&seen, site](vcl::TMessage& m) {
        ++seen;
        site->WndProc(m);
    };
    auto* dm = site->DockManager();
    EXPECT_TRUE(dm->Hooked());
    site->Perform(win::WM_COMMAND, 0, 0);
    EXPECT_EQ(seen, 1) << "passed on to the saved window procedure";

    // Non-windowed clients count as active; captions off draws the tree's own grabbers.
    auto* client = vcl::Create<vcl::TLabel>(f.get());
    client->SetCaption("客户端");
    site->DockDrop(client, vcl::Bounds(0, 0, 100, 100));
    QImage img = Snap(*f);
    // Row 12 is still inside the 14-pixel bar. A label cannot take the focus, so waiting for focus
    // would leave its bar inactive for good.
    EXPECT_EQ(At(img, 150, 12), vcl::ColorToRGB(vcl::clActiveCaption));
    site->ShowDockClientCaptions = false;
    img = Snap(*f);
    EXPECT_NE(At(img, 150, 12), vcl::ColorToRGB(vcl::clActiveCaption));

    EXPECT_THROW(TQlixPanelDockManager(f.get()), std::invalid_argument) << "only a panel can be the site";
}

TEST(PanelDockManager, DestroyRestoresTheWindowProcedure) {
    vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
    auto* site = vcl::Create<TQlixPanel>(f.get());
    site->SetParent(f.get());
    int seen = 0;
    site->WindowProc = [&seen, site](vcl::TMessage& m) {
        ++seen;
        site->WndProc(m);
    };
    {
        TQlixPanelDockManager dm(site);
        site->Perform(win::WM_MOUSEACTIVATE);
    }
    // The count goes from 1 to 2: the counting procedure gets one call per message, both through
    // the manager and after its destructor has put the procedure back.
    site->Perform(win::WM_MOUSEACTIVATE);
    EXPECT_EQ(seen, 2);
    // The counter is a local variable that goes out of scope before the form does. Replacing the
    // procedure keeps messages sent while the form is destroyed from reaching it.
    site->WindowProc = [site](vcl::TMessage& m) { site->WndProc(m); };
}

// ---- scroll panel ------------------------------------------------------------

TEST(QlixScrollPanelTest, BarsAppearAndChildrenMove) {
    vcl::Owned<vcl::TForm> f(vcl::Create<vcl::TForm>(nullptr));
    f->SetBounds(0, 0, 300, 300);
    auto* sp = vcl::Create<TQlixScrollPanel>(f.get());
    sp->SetParent(f.get());
    sp->SetBounds(0, 0, 200, 100);
    auto* child = vcl::Create<vcl::TPanel>(f.get());
    child->SetParent(sp);
    // At 150 by 60 this child fits into the 200 by 100 panel, so no bar may appear yet.
    child->SetBounds(0, 0, 150, 60);
    EXPECT_FALSE(sp->VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(sp->ClientWidth(), 200);
    auto* far = vcl::Create<vcl::TPanel>(f.get());
    far->SetParent(sp);
    // The child's lower edge is at 300 + 40 = 340, which becomes the range of the vertical bar.
    far->SetBounds(0, 300, 50, 40);
    sp->VertScrollBar().Update();
    EXPECT_TRUE(sp->VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(sp->ClientWidth(), 200 - 17) << "the bar takes its width off the client area";
    EXPECT_EQ(sp->VertScrollBar().Range(), 340);

    // A line scroll, smooth, in four parts with a wait before each.
    std::vector<int> waits;
    // The replacement records each wait instead of pausing, which keeps the test fast and makes
    // the number of steps visible. It is set for the class, not for this one bar.
    TQlixScrollBar::SetSmoothWait([&waits](int ms) { waits.push_back(ms); });
    sp->VertScrollBar().Smooth = true;
    sp->VertScrollBar().SetIncrement(10);
    std::vector<int> tops;
    sp->Perform(win::WM_VSCROLL, vcl::SB_LINEDOWN, 0);
    EXPECT_EQ(waits, (std::vector<int>{10, 10, 10, 10}));
    // Four equal whole parts of 10 are 2 each and reach 8, so the last 2 have to be added or the
    // position would fall short.
    EXPECT_EQ(sp->VertScrollBar().Position(), 10) << "the remainder is applied last";
    // Scrolling moves the children themselves by the negative position: 0 becomes -10 and 300
    // becomes 290.
    EXPECT_EQ(child->Top(), -10);
    EXPECT_EQ(far->Top(), 290);
    // Page down without smoothing, thumb position, clamped at the end.
    sp->VertScrollBar().Smooth = false;
    sp->Perform(win::WM_VSCROLL, vcl::SB_PAGEDOWN, 0);
    // One page moves from 10 to 90, a step of 80, which is less than the panel's height of 100.
    EXPECT_EQ(sp->VertScrollBar().Position(), 90);
    // The thumb position travels in the high word of the parameter. A value of 1000 is beyond the
    // end and is cut to the range minus the visible height.
    sp->Perform(win::WM_VSCROLL, vcl::SB_THUMBPOSITION | (1000u << 16), 0);
    EXPECT_EQ(sp->VertScrollBar().Position(), 340 - sp->ClientHeight());
    sp->Perform(win::WM_VSCROLL, vcl::SB_TOP, 0);
    EXPECT_EQ(child->Top(), 0);
    // The recording function refers to a local vector, so it must be removed before the test
    // returns, or a later smooth scroll would write to a vector that is gone.
    TQlixScrollBar::SetSmoothWait(nullptr);

    // Without AutoScroll the set range rules.
    sp->SetAutoScroll(false);
    // The children still reach down to 340, but with automatic scrolling off they no longer count
    // and the range falls back to 0.
    EXPECT_EQ(sp->VertScrollBar().Range(), 0);
    EXPECT_FALSE(sp->VertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(sp->VertScrollBar().RangeStored());
    sp->VertScrollBar().SetRange(500);
    // A range set by hand cannot be worked out from the children again, so it has to be stored.
    EXPECT_TRUE(sp->VertScrollBar().RangeStored());
    EXPECT_TRUE(sp->VertScrollBar().IsScrollBarVisible());
}

}  // namespace
