// PNG state-image buttons and the drop-shadow frame of borderless forms.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <vcl/Forms.h>

#include "controls/f_QlixImageButton.h"
#include "controls/f_ShadowFrame.h"

using namespace controls;

namespace {

vcl::TPngImage Solid(int w, int h, QColor c) {
    vcl::TPngImage png(w, h);
    png.Image().fill(c);
    return png;
}

struct ButtonFixture : ::testing::Test {
    vcl::Owned<vcl::TForm> form{vcl::Create<vcl::TForm>(nullptr)};
    TPNGImageButtonEx* btn = vcl::Create<TPNGImageButtonEx>(form.get());
    vcl::TPngImage img = Solid(10, 10, QColor(255, 0, 0, 240)), over = Solid(10, 10, Qt::green),
                   down = Solid(10, 10, Qt::blue), up = Solid(10, 10, Qt::yellow);
    void SetUp() override { btn->SetParent(form.get()); }
    void Perform(win::UINT msg, int x = 5, int y = 5) { btn->Perform(msg, 0, vcl::MakeLParam(x, y)); }
    QRgb Shown() const { return btn->CurrentPng() && !btn->CurrentPng()->Empty() ? btn->CurrentPng()->Image().pixel(1, 1) : 0; }
};

TEST_F(ButtonFixture, PictureByStateTable) {
    btn->SetPngImg(img);
    btn->SetPngOver(over);
    btn->SetPngDown(down);
    struct Step {
        const char* name;
        win::UINT msg;
        int x;
        const vcl::TPngImage* expect;
    } steps[] = {
        {"enter shows over", vcl::CM_MOUSEENTER, 5, &over},
        {"press shows down", win::WM_LBUTTONDOWN, 5, &down},
        {"release inside without PngUp shows over", win::WM_LBUTTONUP, 5, &over},
        {"leave shows the normal picture", vcl::CM_MOUSELEAVE, 5, &img},
        {"press again", win::WM_LBUTTONDOWN, 5, &down},
        {"release outside keeps the pressed picture", win::WM_LBUTTONUP, 80, &down},
    };
    for (const auto& s : steps) {
        Perform(s.msg, s.x);
        EXPECT_EQ(Shown(), s.expect->Image().pixel(1, 1)) << s.name;
    }
    btn->SetPngUp(up);
    Perform(win::WM_LBUTTONUP);
    EXPECT_EQ(Shown(), up.Image().pixel(1, 1)) << "PngUp comes first after a click";
}

TEST_F(ButtonFixture, OnlyNormalPictureShowsInEveryState) {
    btn->SetPngImg(img);
    int enters = 0;
    btn->OnMouseEnter = [&](vcl::TObject*) { ++enters; };
    for (win::UINT msg : std::initializer_list<win::UINT>{vcl::CM_MOUSEENTER, win::WM_LBUTTONDOWN, win::WM_LBUTTONUP, vcl::CM_MOUSELEAVE}) {
        Perform(msg);
        EXPECT_EQ(btn->CurrentPng(), &btn->PngImg()) << msg;
    }
    EXPECT_EQ(enters, 1) << "the event fires after the picture step";
}

TEST_F(ButtonFixture, DisabledPictureIsFaded) {
    btn->SetPngImg(img);
    btn->SetEnabled(false);
    ASSERT_FALSE(btn->PngDisabled().Empty());
    EXPECT_EQ(btn->CurrentPng(), &btn->PngDisabled());
    EXPECT_EQ(btn->PngDisabled().Alpha(3, 3), 240 / 3);
    EXPECT_EQ(qAlpha(btn->RenderImage().pixel(3, 3)), 80);
    btn->SetEnabled(true);
    EXPECT_EQ(btn->CurrentPng(), &btn->PngImg());
    EXPECT_EQ(qAlpha(btn->RenderImage().pixel(3, 3)), 240);
    // A palette picture is copied unchanged.
    vcl::TPngImage indexed;
    QImage pal(4, 4, QImage::Format_Indexed8);
    pal.setColorTable({qRgba(1, 2, 3, 90)});
    pal.fill(0);
    indexed.Image() = pal;
    EXPECT_EQ(FadedPng(indexed).Image().pixel(0, 0), pal.pixel(0, 0));
}

TEST_F(ButtonFixture, NinePartStretchKeepsEnds) {
    // 20 wide: 5 red, 10 green, 5 blue columns.
    vcl::TPngImage pic(20, 10);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 10; ++y)
            pic.Image().setPixel(x, y, x < 5 ? qRgb(255, 0, 0) : x < 15 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
    btn->SetBounds(0, 0, 100, 10);
    btn->SetPngImg(pic);
    btn->SetStretch(true);
    btn->SetFixedWidth(5);
    QImage out = btn->RenderImage();
    EXPECT_EQ(out.pixel(4, 5), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(5, 5), qRgb(0, 255, 0)) << "the unscaled end is exactly 5 wide";
    EXPECT_EQ(out.pixel(94, 5), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(95, 5), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(99, 5), qRgb(0, 0, 255));
    // Fixed size 0 stretches the whole picture.
    btn->SetFixedWidth(0);
    out = btn->RenderImage();
    EXPECT_EQ(out.pixel(24, 5), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(26, 5), qRgb(0, 255, 0));
    // Tile repeats; Stretch wins when both are set.
    btn->SetStretch(false);
    btn->SetTile(true);
    out = btn->RenderImage();
    EXPECT_EQ(out.pixel(22, 5), qRgb(255, 0, 0));
    btn->SetStretch(true);
    EXPECT_EQ(btn->RenderImage().pixel(22, 5), qRgb(255, 0, 0) /* stretched whole: 22*20/100 = 4 */);
    EXPECT_EQ(btn->RenderImage().pixel(40, 5), qRgb(0, 255, 0));
    // AutoSize takes the picture's size.
    btn->SetStretch(false);
    btn->SetAutoSize(true);
    btn->SetPngImg(Solid(33, 21, Qt::red));
    EXPECT_EQ(btn->Width(), 33);
    EXPECT_EQ(btn->Height(), 21);
}

TEST_F(ButtonFixture, GroupExclusivityAmongSiblings) {
    auto* b2 = vcl::Create<TPNGImageButtonEx>(form.get());
    b2->SetParent(form.get());
    auto* other = vcl::Create<TPNGImageButtonEx>(form.get());
    other->SetParent(form.get());
    auto* panel = vcl::Create<vcl::TCustomControl>(form.get());
    panel->SetParent(form.get());
    auto* elsewhere = vcl::Create<TPNGImageButtonEx>(form.get());
    elsewhere->SetParent(panel);
    btn->SetGroupIndex(1);
    b2->SetGroupIndex(1);
    other->SetGroupIndex(2);
    elsewhere->SetGroupIndex(1);
    other->SetDown(true);
    elsewhere->SetDown(true);
    btn->SetDown(true);
    b2->SetDown(true);
    EXPECT_FALSE(btn->Down());
    EXPECT_TRUE(b2->Down());
    EXPECT_TRUE(other->Down()) << "another group";
    EXPECT_TRUE(elsewhere->Down()) << "another parent";
    // Without a group, buttons go down together.
    btn->SetGroupIndex(0);
    b2->SetGroupIndex(0);
    btn->SetDown(true);
    EXPECT_TRUE(b2->Down());
}

TEST_F(ButtonFixture, CaptionPlacement) {
    btn->SetBounds(0, 0, 120, 30);
    btn->Font().SetName("微软雅黑");
    btn->Font().SetHeight(-14);
    btn->Font().SetColor(vcl::clBlack);
    btn->SetCaption("保存");
    form->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    form->SetBounds(0, 0, 140, 40);
    form->SetColor(vcl::clWhite);
    auto darkColumns = [&] {
        QWidget* w = form->Widget();
        w->setAttribute(Qt::WA_DontShowOnScreen, true);
        w->show();
        QCoreApplication::processEvents();
        QImage img = w->grab().toImage();
        int first = -1, last = -1;
        for (int x = 0; x < 120; ++x)
            for (int y = 0; y < 30; ++y)
                if (qGray(img.pixel(x, y)) < 128) {
                    if (first < 0) first = x;
                    last = x;
                }
        return std::pair{first, last};
    };
    btn->SetAlignment(vcl::TAlignment::taLeftJustify);
    auto left = darkColumns();
    btn->SetAlignment(vcl::TAlignment::taRightJustify);
    auto right = darkColumns();
    btn->SetAlignment(vcl::TAlignment::taCenter);
    auto centre = darkColumns();
    EXPECT_LE(left.first, 5);
    EXPECT_GE(right.second, 112);
    EXPECT_NEAR((centre.first + centre.second) / 2, 60, 4);
    btn->SetCaptionOffsetX(10);
    auto moved = darkColumns();
    EXPECT_NEAR(moved.first, centre.first + 10, 1);
}

// ---- drop shadow ---------------------------------------------------------------

struct ShadowFixture : ::testing::Test {
    vcl::Owned<vcl::TForm> form{vcl::Create<vcl::TForm>(nullptr)};
    TFormShadow* shadow = nullptr;
    void SetUp() override {
        form->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
        form->SetBounds(100, 100, 200, 120);
        shadow = vcl::Create<TFormShadow>(form.get());
        shadow->SetForm(form.get());
    }
    void Show() {
        form->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
        form->Show();
    }
};

TEST_F(ShadowFixture, TemplateIsBlurredAndPremultiplied) {
    const QImage& t = shadow->Template();
    ASSERT_EQ(t.width(), 135);
    EXPECT_EQ(qAlpha(t.pixel(0, 0)), 0) << "the far corner is clear";
    EXPECT_EQ(qAlpha(t.pixel(2, 65)), 0);
    // Toward the edge of the white square the alpha rises.
    EXPECT_GT(qAlpha(t.pixel(15, 65)), qAlpha(t.pixel(13, 65)));
    EXPECT_GT(qAlpha(t.pixel(15, 65)), 0);
    EXPECT_EQ(qRed(t.pixel(15, 65)), 0) << "black shadow, premultiplied";
    EXPECT_EQ(qAlpha(t.pixel(65, 65)), 0) << "inside the band it is transparent";
    // Row 16 is still in the band (y < 17), column 16 is not (x < 16).
    EXPECT_GT(qAlpha(t.pixel(65, 16)), 0);
    // A coloured shadow is premultiplied by the alpha.
    vcl::Owned<TFormShadow> red(vcl::Create<TFormShadow>(nullptr));
    red->SetShadowColor(vcl::clRed);
    const QRgb p = red->Template().pixel(15, 65);
    EXPECT_EQ(qRed(p), qAlpha(p) * 255 / 255);
    EXPECT_EQ(qBlue(p), 0);
}

TEST_F(ShadowFixture, ComposedImageFromTemplate) {
    shadow->SetActive(true);
    Show();
    shadow->Follow();
    shadow->Timer()->Timer();  // the deferred refresh
    const QImage& img = shadow->ShadowImage();
    ASSERT_EQ(img.size(), QSize(232, 152));
    const QImage& t = shadow->Template();
    EXPECT_EQ(img.pixel(10, 10), t.pixel(10, 10)) << "top-left corner";
    EXPECT_EQ(img.pixel(231, 0), t.pixel(134, 0)) << "top-right corner";
    EXPECT_EQ(img.pixel(5, 151), t.pixel(5, 134)) << "bottom-left corner";
    EXPECT_EQ(img.pixel(100, 12), t.pixel(65, 12)) << "top band from column 65";
    EXPECT_EQ(img.pixel(100, 140), t.pixel(65, 135 - 17 + (140 - 135))) << "bottom band";
    EXPECT_EQ(img.pixel(10, 80), t.pixel(10, 65)) << "left band from row 65";
    EXPECT_EQ(img.pixel(220, 80), t.pixel(135 - 17 + (220 - 215), 65)) << "right band, 17 columns";
    EXPECT_EQ(qAlpha(img.pixel(116, 76)), 0) << "the interior is transparent";
    EXPECT_EQ(shadow->Left(), 84);
    EXPECT_EQ(shadow->Top(), 84);
    EXPECT_EQ(shadow->Timer()->Interval(), 5000u) << "then the watchdog";
}

TEST_F(ShadowFixture, RebuildOnResizeNotOnMove) {
    shadow->SetActive(true);
    Show();
    shadow->Follow();
    shadow->Timer()->Timer();
    const int built = shadow->RebuildCount();
    form->SetBounds(150, 130, 200, 120);
    shadow->Follow();
    EXPECT_FALSE(shadow->NeedRebuild());
    EXPECT_EQ(shadow->Left(), 134);
    EXPECT_EQ(shadow->RebuildCount(), built);
    form->SetBounds(150, 130, 260, 120);
    shadow->Follow();
    EXPECT_TRUE(shadow->NeedRebuild());
    EXPECT_EQ(shadow->Timer()->Interval(), 200u);
    shadow->Timer()->Timer();
    EXPECT_EQ(shadow->RebuildCount(), built + 1);
    EXPECT_EQ(shadow->ShadowImage().width(), 292);
}

TEST_F(ShadowFixture, HiddenWithTheFormAndWhenMaximised) {
    shadow->SetActive(true);
    Show();
    shadow->Follow();
    EXPECT_TRUE(shadow->ShadowWindow()->isVisible());
    form->SetWindowState(vcl::TWindowState::wsMaximized);
    shadow->Follow();
    EXPECT_FALSE(shadow->ShadowWindow()->isVisible());
    form->SetWindowState(vcl::TWindowState::wsNormal);
    shadow->Follow();
    EXPECT_TRUE(shadow->ShadowWindow()->isVisible());
    form->Hide();
    shadow->Follow();
    EXPECT_FALSE(shadow->ShadowWindow()->isVisible());
    shadow->SetActive(false);
    EXPECT_FALSE(shadow->Following());
}

TEST_F(ShadowFixture, WindowNeverTakesFocusOrTaskBar) {
    const Qt::WindowFlags f = shadow->ShadowWindow()->windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::Tool));
    EXPECT_TRUE(f.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(f.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(shadow->ShadowWindow()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(shadow->ShadowWindow()->isWindow());
}

TEST_F(ShadowFixture, HookFollowsAndDetachesOnFree) {
    EXPECT_TRUE(shadow->Hooked());
    shadow->SetActive(true);
    Show();
    form->SetBounds(300, 300, 200, 120);  // WM_WINDOWPOSCHANGED through the hook
    EXPECT_EQ(shadow->Left(), 284);
    // Detaching gives the form its window procedure back.
    shadow->SetForm(nullptr);
    EXPECT_FALSE(shadow->Hooked());
    form->SetBounds(10, 10, 200, 120);
    EXPECT_EQ(shadow->Left(), 284);
    // A freed form takes the shadow down and detaches it.
    vcl::Owned<TFormShadow> s2(vcl::Create<TFormShadow>(nullptr));
    {
        vcl::Owned<vcl::TForm> f2(vcl::Create<vcl::TForm>(nullptr));
        s2->SetForm(f2.get());
    }
    EXPECT_EQ(s2->Form(), nullptr);
}

TEST_F(ShadowFixture, ShapedFormUsesItsRegion) {
    form->SetWindowRegion({0, 0, 200, 120}, 40, 40);
    shadow->SetActive(true);
    Show();
    shadow->Follow();
    shadow->Timer()->Timer();
    const QImage& img = shadow->ShadowImage();
    ASSERT_EQ(img.size(), QSize(232, 152));
    // Inside the form's rectangle, beside its rounded corner, there is
    // shadow, where a square form would cover it.
    int shaded = 0;
    for (int y = 16; y < 40; ++y)
        for (int x = 16; x < 40; ++x) shaded += qAlpha(img.pixel(x, y)) > 0;
    EXPECT_GT(shaded, 0);
    EXPECT_EQ(qAlpha(img.pixel(116, 76)), 0);
}

}  // namespace
