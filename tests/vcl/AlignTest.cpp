#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace vcl;

namespace vcl {
void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height() << ")";
}
}  // namespace vcl

namespace {

struct Child {
    TAlign align;
    TRect bounds;  // before aligning
    bool visible = true;
};

struct AlignCase {
    const char* name;
    int borderWidth;
    TBevelCut bevelOuter;
    int bevelWidth;
    std::vector<Child> children;  // in creation order
    std::vector<TRect> expected;  // per child, after aligning in a 400 x 300 host
};

class AlignTable : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignTable, PlacesChildrenInVclOrder) {
    const AlignCase& c = GetParam();
    Owned<TForm> form(Create<TForm>(nullptr));
    auto* host = new TPanel(form.get());
    host->SetParent(form.get());
    host->SetBevelOuter(c.bevelOuter);
    host->SetBevelWidth(c.bevelWidth);
    host->SetBorderWidth(c.borderWidth);
    host->SetBounds(0, 0, 400, 300);
    std::vector<TPanel*> panels;
    // As when a form resource is read: align once, after all children are in.
    host->DisableAlign();
    for (const Child& ch : c.children) {
        auto* p = new TPanel(form.get());
        p->SetBoundsRect(ch.bounds);
        p->SetVisible(ch.visible);
        p->SetParent(host);
        p->SetAlign(ch.align);
        panels.push_back(p);
    }
    host->EnableAlign();
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(panels[i]->BoundsRect(), c.expected[i]) << c.name << ", child " << i;
    // Another pass (a resize to the same size) changes nothing.
    host->Realign();
    for (size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(panels[i]->BoundsRect(), c.expected[i]) << c.name;
}

const TAlign T = TAlign::alTop, B = TAlign::alBottom, L = TAlign::alLeft, R = TAlign::alRight, C = TAlign::alClient,
             N = TAlign::alNone;

INSTANTIATE_TEST_SUITE_P(
    Cases, AlignTable,
    ::testing::Values(
        AlignCase{"top then client", 0, TBevelCut::bvNone, 1,
                  {{T, Bounds(5, 5, 10, 30)}, {C, Bounds(0, 0, 10, 10)}},
                  {Bounds(0, 0, 400, 30), Bounds(0, 30, 400, 270)}},
        AlignCase{"client created first still takes what is left", 0, TBevelCut::bvNone, 1,
                  {{C, Bounds(0, 0, 10, 10)}, {L, Bounds(0, 0, 50, 10)}, {T, Bounds(0, 0, 10, 30)}},
                  {Bounds(50, 30, 350, 270), Bounds(0, 30, 50, 270), Bounds(0, 0, 400, 30)}},
        AlignCase{"all five sides: top and bottom span, left and right between",
                  0,
                  TBevelCut::bvNone,
                  1,
                  {{R, Bounds(0, 0, 60, 10)}, {L, Bounds(0, 0, 50, 10)}, {B, Bounds(0, 0, 10, 20)},
                   {T, Bounds(0, 0, 10, 30)}, {C, Bounds(0, 0, 10, 10)}},
                  {Bounds(340, 30, 60, 250), Bounds(0, 30, 50, 250), Bounds(0, 280, 400, 20), Bounds(0, 0, 400, 30),
                   Bounds(50, 30, 290, 250)}},
        AlignCase{"two tops stack by position, not by creation", 0, TBevelCut::bvNone, 1,
                  {{T, Bounds(0, 100, 10, 10)}, {T, Bounds(0, 0, 10, 20)}},
                  {Bounds(0, 20, 400, 10), Bounds(0, 0, 400, 20)}},
        AlignCase{"two bottoms: the lower one sits at the edge", 0, TBevelCut::bvNone, 1,
                  {{B, Bounds(0, 250, 10, 10)}, {B, Bounds(0, 280, 10, 20)}},
                  {Bounds(0, 270, 400, 10), Bounds(0, 280, 400, 20)}},
        AlignCase{"two lefts and two rights by position", 0, TBevelCut::bvNone, 1,
                  {{L, Bounds(90, 0, 30, 10)}, {L, Bounds(0, 0, 20, 10)}, {R, Bounds(300, 0, 15, 10)},
                   {R, Bounds(380, 0, 25, 10)}},
                  {Bounds(20, 0, 30, 300), Bounds(0, 0, 20, 300), Bounds(360, 0, 15, 300), Bounds(375, 0, 25, 300)}},
        AlignCase{"border width and bevel shrink the client rect", 5, TBevelCut::bvRaised, 2,
                  {{T, Bounds(0, 0, 10, 20)}, {C, Bounds(0, 0, 10, 10)}},
                  {Bounds(7, 7, 386, 20), Bounds(7, 27, 386, 266)}},
        AlignCase{"a hidden aligned child takes no room", 0, TBevelCut::bvNone, 1,
                  {{T, Bounds(0, 0, 10, 40), false}, {C, Bounds(0, 0, 10, 10)}},
                  {Bounds(0, 0, 10, 40), Bounds(0, 0, 400, 300)}},
        AlignCase{"unaligned children keep their bounds", 0, TBevelCut::bvNone, 1,
                  {{N, Bounds(12, 13, 14, 15)}, {T, Bounds(0, 0, 10, 10)}},
                  {Bounds(12, 13, 14, 15), Bounds(0, 0, 400, 10)}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return "case" + std::to_string(info.index); });

TEST(Align, ParentResizeRealignsAndAnchorsFollow) {
    Owned<TForm> form(Create<TForm>(nullptr));
    auto* host = new TPanel(form.get());
    host->SetParent(form.get());
    host->SetBevelOuter(TBevelCut::bvNone);
    host->SetBounds(0, 0, 400, 300);
    auto* bottom = new TPanel(form.get());
    bottom->SetParent(host);
    bottom->SetHeight(40);
    bottom->SetAlign(TAlign::alBottom);
    auto* right = new TPanel(form.get());
    right->SetParent(host);
    right->SetBounds(300, 10, 50, 20);
    right->SetAnchors(akTop | akRight);
    auto* wide = new TPanel(form.get());
    wide->SetParent(host);
    wide->SetBounds(10, 50, 100, 20);
    wide->SetAnchors(akLeft | akTop | akRight | akBottom);

    host->SetBounds(0, 0, 500, 400);
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 360, 500, 40));
    EXPECT_EQ(right->BoundsRect(), Bounds(400, 10, 50, 20));
    EXPECT_EQ(wide->BoundsRect(), Bounds(10, 50, 200, 120));
}

TEST(Align, CustomAlignAsksTheParent) {
    Owned<TForm> form(Create<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 100);
    auto* p = new TPanel(form.get());
    form->OnAlignPosition = [](TWinControl*, TControl*, TRect& r) { r = Bounds(3, 4, 5, 6); };
    p->SetParent(form.get());
    p->SetAlign(TAlign::alCustom);
    EXPECT_EQ(p->BoundsRect(), Bounds(3, 4, 5, 6));
}

TEST(Align, ResizeEventsFireForAlignedChildren) {
    Owned<TForm> form(Create<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 100);
    auto* p = new TPanel(form.get());
    int resized = 0;
    p->OnResize = [&](TObject*) { ++resized; };
    p->SetParent(form.get());
    p->SetAlign(TAlign::alClient);
    EXPECT_EQ(resized, 1);
    form->SetBounds(0, 0, 300, 100);
    EXPECT_EQ(resized, 2);
    EXPECT_EQ(p->Width(), 300);
}

}  // namespace

namespace {

TEST(Align, NothingAlignsWhileLoadingAndLoadedAlignsOnce) {
    Owned<TForm> form(Create<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 100);
    form->BeginLoading();
    auto* client = new TPanel(form.get());
    auto* top = new TPanel(form.get());
    client->SetParent(form.get());
    client->SetAlign(TAlign::alClient);
    top->SetParent(form.get());
    top->SetBounds(0, 0, 10, 25);
    top->SetAlign(TAlign::alTop);
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 185, 41));  // untouched while reading
    form->EndLoading();
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 200, 25));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 25, 200, 75));
}

}  // namespace

namespace {

TEST(Align, TheControlBeingAlignedGoesFirstAmongEqualPositions) {
    Owned<TForm> form(Create<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 300);
    auto* first = new TPanel(form.get());
    first->SetParent(form.get());
    first->SetBounds(0, 0, 10, 30);
    first->SetAlign(TAlign::alTop);
    // A second top panel made at run time with Top 0 goes above the first...
    auto* second = new TPanel(form.get());
    second->SetParent(form.get());
    second->SetBounds(0, 0, 10, 40);
    second->SetAlign(TAlign::alTop);
    EXPECT_EQ(second->BoundsRect(), Bounds(0, 0, 200, 40));
    EXPECT_EQ(first->BoundsRect(), Bounds(0, 40, 200, 30));
    // ...and one placed below the others stays below.
    auto* third = new TPanel(form.get());
    third->SetParent(form.get());
    third->SetBounds(0, 1000, 10, 20);
    third->SetAlign(TAlign::alTop);
    EXPECT_EQ(third->BoundsRect(), Bounds(0, 70, 200, 20));
    // Bottom panels tied on their bottom edge: the later one sits at the edge.
    form->DisableAlign();
    auto* b1 = new TPanel(form.get());
    auto* b2 = new TPanel(form.get());
    for (TPanel* b : {b1, b2}) {
        b->SetParent(form.get());
        b->SetBounds(0, 280, 10, 20);
        b->SetAlign(TAlign::alBottom);
    }
    form->EnableAlign();
    EXPECT_EQ(b2->BoundsRect(), Bounds(0, 280, 200, 20));
    EXPECT_EQ(b1->BoundsRect(), Bounds(0, 260, 200, 20));
}

}  // namespace
