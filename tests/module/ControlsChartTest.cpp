// The ring charts, the floating progress figure and the rich label.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Testing.h>

#include "controls/GDIplusCake.h"
#include "controls/ProgressCake.h"
#include "controls/RichLabel.h"
#include "controls/TaskWindows.h"
#include "controls/f_Pbar.h"
#include "support/Snap.h"
#include "support/TestHost.h"

using namespace controls;
using vcl::RGB;
using vcl::TColor;

namespace {

using kstest::At;
using kstest::Snap;

// A pixel passes only when it is fully opaque and each colour channel lies within the tolerance.
// With the default of 3, a red of 236 matches 233 and 237 does not, and a half-transparent pixel
// fails however close its colour is.
bool Near(QColor c, int r, int g, int b, int tolerance = 3) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance && c.alpha() == 255;
}

// Writes a colour as "r,g,b a&lt;alpha>" for failure messages, so a pixel that fails only because
// of its alpha can be told from one with the wrong colour.
std::string Rgb(QColor c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue()) + " a" +
           std::to_string(c.alpha());
}

// The form is blue, so a pixel the chart leaves unpainted reads as blue. At 120 pixels against the
// chart's default 100 it also leaves a strip to the right and below for checking that nothing is
// drawn outside. The form must stay declared before the chart, because the chart's initialiser
// takes it as owner.
struct CakeFixture : ::testing::Test {
    vcl::Owned<vcl::TForm> form{vcl::Create<vcl::TForm>(nullptr)};
    TGDIplusCakeKestra* cake = vcl::Create<TGDIplusCakeKestra>(form.get());
    void SetUp() override {
        form->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
        form->SetBounds(0, 0, 120, 120);
        form->SetColor(RGB(0, 0, 255));
        cake->SetParent(form.get());
    }
};

TEST_F(CakeFixture, DefaultsAndClamps) {
    EXPECT_EQ(cake->Width(), 100);
    EXPECT_EQ(cake->Height(), 100);
    EXPECT_EQ(cake->ColorUsed(), TColor(0x008000));
    EXPECT_EQ(cake->ColorNoUsed(), TColor(0xC0C0C0));
    EXPECT_EQ(cake->RingSize(), 15);
    EXPECT_EQ(cake->Prompt(), "总计");
    EXPECT_EQ(cake->PromptOffset(), 20);
    // Each row is a setter, its getter, the value put in and the value expected back. Position is
    // held to 0..100, and the ring to between a tenth and a third of the width: at 100 pixels, 80
    // becomes 33 and 5 becomes 10. Both offsets stop at 50. Pointers to TGDIplusCake members
    // convert to the derived class, so one table serves both.
    struct Case {
        const char* name;
        void (TGDIplusCakeKestra::*set)(int);
        int (TGDIplusCakeKestra::*get)() const;
        int value, expect;
    } cases[] = {
        {"position above 100", &TGDIplusCake::SetPosition, &TGDIplusCake::Position, 150, 100},
        {"position below 0", &TGDIplusCake::SetPosition, &TGDIplusCake::Position, -5, 0},
        {"position inside", &TGDIplusCake::SetPosition, &TGDIplusCake::Position, 42, 42},
        {"ring above a third", &TGDIplusCake::SetRingSize, &TGDIplusCake::RingSize, 80, 33},
        {"ring below a tenth", &TGDIplusCake::SetRingSize, &TGDIplusCake::RingSize, 5, 10},
        {"ring inside", &TGDIplusCake::SetRingSize, &TGDIplusCake::RingSize, 20, 20},
        {"prompt offset above half", &TGDIplusCakeKestra::SetPromptOffset, &TGDIplusCakeKestra::PromptOffset, 70, 50},
        {"prompt offset below 0", &TGDIplusCakeKestra::SetPromptOffset, &TGDIplusCakeKestra::PromptOffset, -3, 0},
        {"total offset above half", &TGDIplusCakeKestra::SetTotalOffset, &TGDIplusCakeKestra::TotalOffset, 51, 50},
    };
    TGDIplusCakeKestra& target = *cake;
    for (const auto& c : cases) {
        (target.*c.set)(c.value);
        EXPECT_EQ((target.*c.get)(), c.expect) << c.name;
    }
    // The range follows the width at the time of setting (the home page's 98-pixel rings).
    cake->SetBounds(0, 0, 98, 98);
    // At 98 pixels the tenth is 98 / 10 = 9 in whole numbers, so 9 is kept. At the earlier width
    // of 100 the same call would have been raised to 10.
    cake->SetRingSize(9);
    EXPECT_EQ(cake->RingSize(), 9);
}

TEST_F(CakeFixture, RingPixelsAtZeroQuarterAndFull) {
    // An empty prompt and a one-point total keep text away from the sampled pixels, above all the
    // centre at 50,50.
    cake->SetPrompt("");
    cake->SetTotalFontSize(1);
    cake->SetColorUsed(RGB(255, 0, 0));
    cake->SetColorNoUsed(RGB(0, 255, 0));
    cake->SetColorCenter(RGB(255, 255, 255));
    // Ring points by clock position (100-pixel control, ring 15): 1:30, 7:30, 12, 6.
    const int x130 = 78, y130 = 21, x730 = 21, y730 = 78;
    // The fill runs clockwise from twelve. 25 is 90 degrees, which covers 1:30 (45 degrees) but
    // not six o'clock. 60 is 216 degrees, which passes six (180) but stops short of 7:30 (225).
    // The point just left of twelve comes last, so of these four positions only 100 colours it.
    struct Case {
        int position;
        TColor at130, at730, top, bottom;
    } cases[] = {
        {0, RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 255, 0)},
        {25, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 255, 0)},
        {60, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 255, 0), RGB(255, 0, 0)},
        {100, RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)},
    };
    for (const auto& c : cases) {
        cake->SetPosition(c.position);
        const QImage img = Snap(*form);
        const std::string at = "at " + std::to_string(c.position);
        EXPECT_EQ(At(img, x130, y130), c.at130) << at;
        EXPECT_EQ(At(img, x730, y730), c.at730) << at;
        EXPECT_EQ(At(img, 40, 4), c.top) << at << " just left of twelve";
        EXPECT_EQ(At(img, 50, 92), c.bottom) << at;
        EXPECT_EQ(At(img, 50, 50), RGB(255, 255, 255)) << at << " inner disc";
        EXPECT_EQ(At(img, 1, 1), RGB(0, 0, 255)) << at << " outside the drawing rectangle";
        EXPECT_EQ(At(img, 110, 110), RGB(0, 0, 255)) << at << " outside the control";
    }
    // A wider ring leaves a smaller disc.
    cake->SetRingSize(30);
    // The position is still 100 from the last row, so the whole ring is in the used colour. The
    // point 25 pixels above the centre lay in the disc with a ring of 15 (radius about 35) and
    // lies in the ring now that the disc has shrunk to about 20. The point 10 pixels above the
    // centre stays in the disc.
    const QImage img = Snap(*form);
    EXPECT_EQ(At(img, 50, 25), RGB(255, 0, 0));
    EXPECT_EQ(At(img, 50, 40), RGB(255, 255, 255));
}

TEST_F(CakeFixture, TotalAboveAndPromptBelow) {
    cake->Font().SetName("微软雅黑");
    cake->SetRingSize(10);
    cake->SetTotal(88);
    cake->SetTotalFontColor(RGB(255, 0, 0));
    cake->SetPromptFontColor(RGB(255, 0, 255));
    cake->SetTotalFontSize(24);
    cake->SetPromptFontSize(16);
    // Finds a text's height by averaging the rows of the pixels that have exactly its colour.
    // Blended edge pixels do not count, which is why the two texts get pure and different colours.
    // It returns -1 when no pixel matches, and the lower bounds below then fail.
    auto centreOf = [&](QColor want) {
        const QImage img = Snap(*form);
        long sum = 0, n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (QColor(img.pixel(x, y)) == want) {
                    sum += y;
                    ++n;
                }
        return n ? static_cast<int>(sum / n) : -1;
    };
    const int total = centreOf(Qt::red), prompt = centreOf(Qt::magenta);
    EXPECT_GT(total, 20);
    EXPECT_LT(total, 45) << "the number sits above the middle";
    EXPECT_GT(prompt, 55) << "the prompt sits below the middle";
    // The picture is taken afresh on each call of centreOf, so the new offset shows in the next
    // measurement. The 4 pixels of slack allow for digits that do not fill their line box evenly.
    cake->SetTotalOffset(0);
    EXPECT_NEAR(centreOf(Qt::red), 50, 4) << "without an offset the number is centred";
}

// ---- progress figure -------------------------------------------------------------

struct FigureFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the progress figure goes first, while the other
    // window and the host still exist. That order matters because freeing a figure that is showing
    // enables the other windows again.
    kstest::TestHost hostEnv;
    vcl::Owned<vcl::TForm> other{vcl::Create<vcl::TForm>(nullptr)};
    std::unique_ptr<TProgressCake> cake = std::make_unique<TProgressCake>();
    // The attribute lets both windows count as shown without appearing on a screen. The other
    // window is shown up front so that there is a visible, enabled window whose input can be taken
    // away.
    void SetUp() override {
        other->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
        other->Show();
        cake->Form()->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    }
    // Reads the figure's own picture and not a snapshot of the form, so the alpha values survive
    // and transparent areas can be checked.
    QColor Px(int x, int y) const { return cake->Image().pixelColor(x, y); }
    bool OtherEnabled() const { return other->Widget()->isEnabled(); }
};

// Deliberately loose, because the arc is a gradient and its exact colour depends on the place. The
// grey of the unfilled ring, 233 in each channel, fails on red and blue.
bool RingGreen(QColor c) { return c.alpha() == 255 && c.green() > 170 && c.red() < 120 && c.blue() < 120; }

TEST_F(FigureFixture, WindowAndGeometry) {
    TfrmProgressCake* f = cake->Form();
    EXPECT_EQ(f->Caption(), "进度饼");
    EXPECT_EQ(f->BorderStyle(), vcl::TFormBorderStyle::bsNone);
    EXPECT_EQ(f->FormStyle(), vcl::TFormStyle::fsStayOnTop);
    EXPECT_EQ(f->Position(), vcl::TPosition::poScreenCenter);
    EXPECT_EQ(f->Width(), 500);
    EXPECT_EQ(f->Height(), 300);
    EXPECT_FALSE(f->Showing()) << "hidden until first shown";
    EXPECT_EQ(cake->FigureRect(), QRectF(150, 10, 200, 200));
    EXPECT_EQ(cake->RingWidth(), 40);
    EXPECT_EQ(cake->StartMarkCentre(), QPointF(250, 30));
    // The marks ride on the middle of the ring: the figure's centre is 250,110 and the radius is
    // 100 less half the ring width of 40, so 80. A position of 25 is a quarter turn clockwise and
    // gives 250 + 80 = 330 at height 110. 0 and 100 land on the same point.
    struct Case {
        int position;
        QPointF centre;
    } cases[] = {{0, {250, 30}}, {25, {330, 110}}, {50, {250, 190}}, {75, {170, 110}}, {100, {250, 30}}};
    for (const auto& c : cases) {
        const QPointF p = cake->EndMarkCentre(c.position);
        EXPECT_NEAR(p.x(), c.centre.x(), 1e-9) << c.position;
        EXPECT_NEAR(p.y(), c.centre.y(), 1e-9) << c.position;
    }
}

TEST_F(FigureFixture, SetProgressClampsAndRedrawsOnlyOnChange) {
    // The rows run in order and each builds on the state left by the one before. A position is
    // clamped before it is compared, so -5 becomes 0 and equals the stored 0. Position and hint
    // each cause their own redraw, so changing both counts 2.
    struct Case {
        int position;
        const char* hint;
        int stored, redraws;
    } cases[] = {
        {-5, "", 0, 0},       // nothing changed: no drawing (the first showing draws)
        {150, "", 100, 1},    // position changed
        {150, "", 100, 0},    // same again
        {100, "备份中", 100, 1},  // hint changed
        {42, "其他", 42, 2},     // both changed
        {42, "其他", 42, 0},
    };
    // Gets the first showing, which draws the figure, out of the way, so that the counts in the
    // loop come from changes alone.
    cake->SetProgress(0, "");
    ASSERT_TRUE(cake->Form()->Showing()) << "SetProgress shows a hidden window";
    for (const auto& c : cases) {
        // The count only grows over the figure's life, so each row compares the difference and not
        // the total.
        const int before = cake->RedrawCount();
        cake->SetProgress(c.position, c.hint);
        EXPECT_EQ(cake->Position(), c.stored) << c.position;
        EXPECT_EQ(cake->Hint(), c.hint);
        EXPECT_EQ(cake->RedrawCount() - before, c.redraws) << c.position << " " << c.hint;
        EXPECT_TRUE(cake->Form()->Showing());
    }
    EXPECT_TRUE(OtherEnabled()) << "SetProgress alone takes no input away";
}

TEST_F(FigureFixture, PixelsAtZeroQuarterAndFull) {
    const QColor finished(25, 212, 32), start(65, 186, 99);
    cake->SetProgress(0, "");
    ASSERT_FALSE(cake->Image().isNull());
    EXPECT_TRUE(cake->Image().hasAlphaChannel());
    EXPECT_TRUE(cake->Form()->Layered());
    // All six points lie more than 100 pixels from the centre at 250,110, outside the ring. The
    // last one is in the hint's area, which stays clear because the hint is empty.
    for (QPoint p : {QPoint(2, 2), QPoint(497, 297), QPoint(140, 110), QPoint(250, 5), QPoint(360, 110),
                     QPoint(250, 250)})
        EXPECT_EQ(Px(p.x(), p.y()).alpha(), 0) << p.x() << "," << p.y() << " stays transparent";
    // At 0: grey ring, pale disc, the end mark on top of the start mark.
    EXPECT_TRUE(Near(Px(330, 110), 233, 233, 233)) << Rgb(Px(330, 110));
    EXPECT_TRUE(Near(Px(250, 190), 233, 233, 233));
    EXPECT_TRUE(Near(Px(200, 110), 254, 254, 254, 2)) << "inner disc " << Rgb(Px(200, 110));
    EXPECT_TRUE(Near(Px(250, 30), finished.red(), finished.green(), finished.blue())) << Rgb(Px(250, 30));
    // This point is 9 pixels above the mark's centre, on its rim. The wide tolerance of 25 leaves
    // room for blending with the neighbouring colours.
    EXPECT_TRUE(Near(Px(250, 21), 255, 255, 255, 25)) << "white rim " << Rgb(Px(250, 21));

    // At 25: the arc covers twelve to three, the end mark sits at three o'clock.
    cake->SetProgress(25, "");
    // 306,53 lies 56 right and 57 up from the centre, on the middle of the ring at 45 degrees.
    // That is position 12.5, well inside the filled quarter.
    EXPECT_TRUE(RingGreen(Px(306, 53))) << Rgb(Px(306, 53));
    EXPECT_TRUE(Near(Px(330, 110), finished.red(), finished.green(), finished.blue())) << Rgb(Px(330, 110));
    EXPECT_TRUE(Near(Px(330, 101), 255, 255, 255, 25)) << Rgb(Px(330, 101));
    EXPECT_TRUE(Near(Px(250, 190), 233, 233, 233));
    EXPECT_TRUE(Near(Px(193, 53), 233, 233, 233)) << "ten thirty stays grey";
    // With the end mark moved away to three o'clock, the start mark underneath is visible in its
    // own colour.
    EXPECT_TRUE(Near(Px(250, 30), start.red(), start.green(), start.blue())) << Rgb(Px(250, 30));

    // At 100: a full ring, the end mark solid in the finished colour.
    cake->SetProgress(100, "");
    for (QPoint p : {QPoint(306, 53), QPoint(250, 190), QPoint(170, 110), QPoint(193, 53)})
        EXPECT_TRUE(RingGreen(Px(p.x(), p.y()))) << p.x() << "," << p.y() << " " << Rgb(Px(p.x(), p.y()));
    // The same rim point that was white at position 0 now has the finished colour.
    EXPECT_TRUE(Near(Px(250, 21), finished.red(), finished.green(), finished.blue())) << Rgb(Px(250, 21));
    // The arc runs from the start colour at the top toward the end colour at the bottom.
    EXPECT_LT(Px(250, 15).red(), Px(250, 205).red());
    EXPECT_GT(Px(250, 15).blue(), Px(250, 205).blue());
    // The layered window must hold the very picture the figure last drew; otherwise the screen
    // would lag behind Image().
    EXPECT_EQ(cake->Form()->LayeredImage(), cake->Image());
}

TEST_F(FigureFixture, PercentageAndHint) {
    // Counts the pixels in a rectangle that satisfy a test. QRect's right and bottom are the last
    // column and row inside it, hence the loops that include them: a left of 200 and a width of
    // 100 run from 200 to 299.
    auto count = [&](QRect r, auto pred) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += pred(Px(x, y)) ? 1 : 0;
        return n;
    };
    // The percentage's text colour, with a narrow tolerance. The ring's grey of 233 and the disc's
    // 254 are far outside it, so the count sees only the text.
    auto grey = [](QColor c) { return Near(c, 104, 104, 104, 2); };
    auto black = [](QColor c) { return c.alpha() == 255 && c.red() < 40 && c.green() < 40 && c.blue() < 40; };
    // A bluish, fairly opaque pixel. Its red must exceed 120 while black text needs less than 40,
    // so no pixel counts as both.
    auto shadow = [](QColor c) { return c.alpha() > 200 && c.red() > 120 && c.red() < 180 && c.blue() > 180; };
    auto painted = [](QColor c) { return c.alpha() != 0; };
    // The square lies around the figure's centre; its corners reach into the ring, whose colours
    // the grey test rejects. The band starts below the figure's lower edge at 210 and runs to the
    // last row of the window.
    const QRect disc(200, 60, 100, 100), band(0, 215, 500, 85);

    cake->SetProgress(42, "");
    EXPECT_GT(count(disc, grey), 100) << "the percentage is drawn in the disc";
    EXPECT_EQ(count(band, painted), 0) << "an empty hint draws nothing";
    EXPECT_TRUE(cake->HintBox().isEmpty());

    cake->SetProgress(42, "正在备份企业数据");
    EXPECT_GT(count(band, black), 20);
    EXPECT_GT(count(band, shadow), 5) << "the pale shadow shows beside the text";
    // A top of at least 220 and a height of at most 80 keep the hint within the 300-pixel window.
    const QRect box = cake->HintBox();
    EXPECT_GT(box.left(), 0);
    EXPECT_GE(box.top(), 220);
    EXPECT_LE(box.height(), 80);
    EXPECT_LT(box.width(), 500);

    // A hint wider than the window stays inside it, as does its box.
    std::string wide;
    // Makes 120 characters, far more than fit in 500 pixels, to force the limits on the box.
    for (int i = 0; i < 60; ++i) wide += "备份";
    cake->SetProgress(42, wide);
    const QRect big = cake->HintBox();
    EXPECT_EQ(big.left(), 0);
    EXPECT_LE(big.width(), 500);
    EXPECT_LE(big.height(), 80);
    EXPECT_GE(big.top(), 220);
    EXPECT_GT(count(QRect(0, 215, 500, 85), black), 200);
}

TEST_F(FigureFixture, ShowAndHideTakeAndGiveBackInput) {
    vcl::Owned<vcl::TForm> off(vcl::Create<vcl::TForm>(nullptr));
    off->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    off->Show();
    // Disabled before the figure appears. The figure must remember which windows it disabled
    // itself, since enabling every window on hiding would wrongly wake this one.
    off->Widget()->setEnabled(false);

    // Unlike SetProgress, ShowProgress disables the other windows. Its own window has to stay
    // enabled.
    cake->ShowProgress();
    EXPECT_TRUE(cake->Form()->Showing());
    EXPECT_FALSE(OtherEnabled());
    EXPECT_TRUE(cake->Form()->Widget()->isEnabled());
    EXPECT_GE(cake->RedrawCount(), 1) << "showing draws the figure";
    {
        // Another progress window during the figure: counted together.
        TProcBar bar("备份", "正在备份");
        // Now two progress windows hold the input. Hiding the figure releases one hold, so the
        // other window stays disabled until the bar is destroyed at the end of this block.
        bar.Start(10);
        cake->HideProgress();
        EXPECT_FALSE(cake->Form()->Showing());
        EXPECT_FALSE(OtherEnabled()) << "the progress bar still runs";
    }
    EXPECT_TRUE(OtherEnabled());
    EXPECT_FALSE(off->Widget()->isEnabled()) << "a window disabled before stays disabled";

    // Freed while shown (the module unloads): the windows come back too.
    cake->ShowProgress();
    EXPECT_FALSE(OtherEnabled());
    cake.reset();
    EXPECT_TRUE(OtherEnabled());
    // A count of 0 shows that freeing the figure released its hold as well as enabling the
    // windows.
    EXPECT_EQ(TTaskWindows::Count(), 0);
}

TEST(ProgressCakeShared, MadeOnFirstUseFreedAtUnload) {
    // The shared figure outlives a single test, so any earlier one is freed first to start from a
    // known state.
    FreeProgressCake();
    EXPECT_FALSE(ProgressCakeMade());
    TProgressCake& a = ProgressCake();
    EXPECT_TRUE(ProgressCakeMade());
    EXPECT_EQ(&a, &ProgressCake());
    a.SetProgress(10, "第一步");
    // The reference taken above is dead from here on. The next call of ProgressCake() builds a new
    // object, which is why the position is 0 again and why one more free is needed at the end.
    FreeProgressCake();
    EXPECT_FALSE(ProgressCakeMade());
    EXPECT_EQ(ProgressCake().Position(), 0) << "a new one starts afresh";
    FreeProgressCake();
}

// ---- rich label ------------------------------------------------------------------

struct RichFixture : ::testing::Test {
    vcl::Owned<vcl::TForm> form{vcl::Create<vcl::TForm>(nullptr)};
    vcl::TPanel* panel = vcl::Create<vcl::TPanel>(form.get());
    void SetUp() override {
        form->SetBounds(0, 0, 400, 200);
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 300, 40);
    }
    // Name and size are set together because the tests compare measured text, and a piece left in
    // another font would have a different width and height.
    static void Yahei(vcl::TFont& f, int size) {
        f.SetName("微软雅黑");
        f.SetSize(size);
    }
};

TEST_F(RichFixture, LayoutSumsWidthsAndTakesTheTallest) {
    auto* label = vcl::Create<TRichLabel>(panel);
    EXPECT_EQ(label->Parent(), panel) << "a windowed owner becomes the parent";
    Yahei(label->Font(), 9);
    // An item built with a label joins it at once, as the count of 2 below shows. One built with
    // nullptr belongs to no label until AddItem, which returns its index.
    auto* a = new TRichItem(label);
    a->SetText("申报");
    auto* b = new TRichItem(label);
    Yahei(b->Font, 20);
    EXPECT_EQ(label->ItemCount(), 2);
    // An index past either end gives null and does not throw, so callers have to test the result.
    EXPECT_EQ(label->Item(2), nullptr);
    EXPECT_EQ(label->Item(-1), nullptr);
    b->SetText("12");
    // The width is the sum of the pieces plus 5 pixels. The height is that of the tallest piece
    // plus 1.
    EXPECT_EQ(label->Width(), a->TextWidth() + b->TextWidth() + 5);
    EXPECT_EQ(label->Height(), b->TextHeight() + 1);
    EXPECT_GT(b->TextHeight(), a->TextHeight());

    // An item added taller than the label makes it taller at once.
    auto* c = new TRichItem(nullptr);
    Yahei(c->Font, 28);
    c->SetText("高");
    const int before = label->Height();
    EXPECT_EQ(label->AddItem(c), 2);
    EXPECT_GT(label->Height(), before);
    // Growing through AddItem gives exactly the new item's text height, without the extra pixel
    // that the layout after SetText adds.
    EXPECT_EQ(label->Height(), c->TextHeight());

    // Kept within the parent, then 5 pixels more.
    panel->SetBounds(0, 0, 40, 20);
    // The new text brings on a layout against the smaller panel. The pieces need far more than 40
    // pixels, so the width is held to 40 and the 5 are added, giving 45. The height is held to the
    // panel's 20 with nothing added.
    a->SetText("北京星河商贸有限公司");
    EXPECT_EQ(label->Width(), 45);
    EXPECT_EQ(label->Height(), 20);
    label->Clear();
    EXPECT_EQ(label->ItemCount(), 0);
}

TEST_F(RichFixture, CutsBetweenCharactersWithEllipsis) {
    auto* label = vcl::Create<TRichLabelCtrl>(form.get(), panel);
    Yahei(label->Font(), 10);
    const std::string caption = "北京星河商贸有限公司第三分公司";
    label->SetCaption(caption);
    auto* extra = new TRichItem(label);
    extra->SetText("后面的内容");
    const QString full = QString::fromStdString(caption);
    // The caption is item 0 and the extra text item 1. At 400 pixels both fit and give two runs.
    // At the other widths the caption itself is cut, so the second piece is not drawn at all.
    struct Case {
        int width;
        bool cut;
    } cases[] = {{400, false}, {120, true}, {60, true}, {30, true}};
    for (const auto& c : cases) {
        // Sets the width directly, in place of the one the label worked out from its pieces, so
        // that each row can force its own cut.
        label->SetBounds(0, 0, c.width, label->Height());
        const auto runs = label->Runs();
        ASSERT_FALSE(runs.empty());
        if (!c.cut) {
            EXPECT_EQ(runs.size(), 2u);
            EXPECT_EQ(runs[0].Text, caption);
            EXPECT_EQ(runs[1].X, label->Item(0)->TextWidth());
            continue;
        }
        ASSERT_EQ(runs.size(), 1u) << "drawing stops at the cut piece";
        const QString shown = QString::fromStdString(runs[0].Text);
        ASSERT_TRUE(shown.endsWith("...")) << runs[0].Text;
        // Removes the three dots, leaving the part of the caption that was kept. It must be a true
        // beginning of the caption, with no character lost or altered.
        const QString kept = shown.chopped(3);
        EXPECT_TRUE(full.startsWith(kept)) << runs[0].Text;
        EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter)) << "no half character";
        EXPECT_LE(label->MeasureWidth(runs[0].Text, label->Item(0)->Font), c.width);
        // One more character would not have fitted.
        const std::string more = full.left(kept.size() + 1).toStdString() + "...";
        EXPECT_GT(label->MeasureWidth(more, label->Item(0)->Font), c.width) << c.width;
    }
    // A cut later piece starts where the earlier ones end.
    label->SetBounds(0, 0, label->Item(0)->TextWidth() + 20, label->Height());
    const auto runs = label->Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].X, label->Item(0)->TextWidth());
    EXPECT_TRUE(QString::fromStdString(runs[1].Text).endsWith("..."));
}

TEST_F(RichFixture, VerticalAlignmentOfPieces) {
    auto* label = vcl::Create<TRichLabel>(panel);
    auto* tall = new TRichItem(label);
    Yahei(tall->Font, 24);
    tall->SetText("高");
    const uint8_t aligns[] = {0, 1, 2};
    // The tall first piece fixes the label's height, and three equal small pieces follow, one for
    // each VAlign value: 0 for top, 1 for middle, 2 for bottom.
    for (uint8_t a : aligns) {
        auto* item = new TRichItem(label);
        Yahei(item->Font, 9);
        item->VAlign = a;
        item->SetText("低");
    }
    const auto runs = label->Runs();
    ASSERT_EQ(runs.size(), 4u);
    // The free height beside a small piece. The middle position halves it in whole numbers, so 21
    // spare pixels would put the piece at 10. Item 1 can stand for all three because they share
    // font and text.
    const int diff = label->Height() - label->Item(1)->TextHeight();
    EXPECT_EQ(runs[1].Y, 0);
    EXPECT_EQ(runs[2].Y, diff / 2);
    EXPECT_EQ(runs[3].Y, diff);
}

TEST_F(RichFixture, CaptionCountAndSelection) {
    auto* tab = vcl::Create<TRichLabelCtrl>(form.get(), panel);
    EXPECT_EQ(tab->Parent(), panel);
    Yahei(tab->Font(), 9);
    tab->SetCaption("已反馈  ");
    ASSERT_EQ(tab->ItemCount(), 1);
    EXPECT_EQ(tab->Item(0)->Text(), "已反馈  ");
    // The second call must replace the number inside the existing bracket group. Appending a group
    // each time would leave seven items instead of four.
    tab->SetCount(3);
    tab->SetCount(7);
    ASSERT_EQ(tab->ItemCount(), 4) << "one bracket group";
    const char* texts[] = {"已反馈  ", "( ", "7", " )"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tab->Item(i)->Text(), texts[i]) << i;
    for (int i = 1; i < 4; ++i) EXPECT_EQ(tab->Item(i)->Font.Color(), vcl::clRed) << i;
    // Of the three red pieces, the number is underlined and the opening bracket before it is not.
    EXPECT_TRUE(tab->Item(2)->Font.Style() & vcl::fsUnderline);
    EXPECT_FALSE(tab->Item(1)->Font.Style() & vcl::fsUnderline);
    EXPECT_EQ(tab->Count(), 7);
    int width = 0;
    for (int i = 0; i < 4; ++i) width += tab->Item(i)->TextWidth();
    EXPECT_EQ(tab->Width(), width + 5);

    // A count of 0 from the start still shows its brackets.
    auto* fresh = vcl::Create<TRichLabelCtrl>(form.get(), panel);
    fresh->SetCaption("全部  ");
    fresh->SetCount(0);
    ASSERT_EQ(fresh->ItemCount(), 4);
    EXPECT_EQ(fresh->Item(2)->Text(), "0");

    // The label's font may hold a system colour constant, so it is resolved to real RGB before the
    // comparison. After the highlight is taken off, the item holds clBlack itself and compares
    // directly.
    EXPECT_EQ(vcl::ColorToRGB(tab->Item(0)->Font.Color()), vcl::clBlack) << "the label's own colour";
    // Selecting also turns the highlight on, which paints the caption red. Switching the highlight
    // off is enough to bring the black back.
    tab->SetSelected(true);
    EXPECT_TRUE(tab->Highlight());
    EXPECT_EQ(tab->Item(0)->Font.Color(), vcl::clRed);
    tab->SetHighlight(false);
    EXPECT_EQ(tab->Item(0)->Font.Color(), vcl::clBlack);
    // A new caption goes into item 0 in place, and the three count pieces stay.
    tab->SetCaption("未反馈  ");
    EXPECT_EQ(tab->Item(0)->Text(), "未反馈  ");
    EXPECT_EQ(tab->ItemCount(), 4);

    int clicks = 0;
    // Adds 1 only when the sender is the label itself, so a click reported for another object
    // would leave the count at 0.
    tab->OnClick = [&](vcl::TObject* s) { clicks += s == tab; };
    form->Widget()->setAttribute(Qt::WA_DontShowOnScreen, true);
    form->Show();
    vcl::testing::Click(*tab);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RichFixture, PaintsPiecesInTheirColours) {
    // White behind the text keeps the background out of both colour tests: it fails the black test
    // on red and the red test on green.
    form->SetColor(vcl::clWhite);
    panel->SetColor(vcl::clWhite);
    auto* tab = vcl::Create<TRichLabelCtrl>(form.get(), panel);
    Yahei(tab->Font(), 12);
    tab->SetCaption("全部");
    tab->SetCount(5);
    const QImage img = Snap(*form);
    bool black = false, red = false;
    // The label's own coordinates are used directly on the form's picture, which works because
    // panel and label both sit at 0,0. The end of the caption divides the two searches: dark
    // pixels count to its left and red ones to its right, and one match is enough for each.
    for (int y = 0; y < tab->Height(); ++y)
        for (int x = 0; x < tab->Width(); ++x) {
            const QColor c(img.pixel(x, y));
            if (x < tab->Item(0)->TextWidth()) black |= c.red() < 60 && c.green() < 60;
            else red |= c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(black) << "the caption in black";
    EXPECT_TRUE(red) << "the count in red";
}

}  // namespace
