// The virtual string tree: lazy nodes, stable sorting that keeps the
// selection with its nodes, check boxes and exclusive radio buttons, header
// clicks, frozen leading columns and the edit-link life cycle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

#include <vcl/Forms.h>
#include <vcl/Testing.h>
#include <virtualtree/VirtualTrees.h>

namespace {

using namespace vt;
using vcl::Create;
using vcl::Owned;
using vcl::TForm;

// A shown form with a tree of `rows` top-level nodes in `cols` columns whose
// texts are "r<row>c<col>" (the row being the node's datum).
struct Fixture {
    Owned<TForm> form{Create<TForm>(nullptr)};
    TVirtualStringTree* tree = nullptr;
    int inits = 0;
    int texts = 0;
    std::vector<intptr_t> keys;  // sort key per datum

    explicit Fixture(uint32_t rows, int cols = 3, int width = 400, int height = 300) {
        form->SetBounds(0, 0, width, height);
        tree = new TVirtualStringTree(form.get());
        tree->SetParent(form.get());
        tree->SetAlign(vcl::TAlign::alClient);
        for (int c = 0; c < cols; ++c) {
            auto* col = tree->Header().Columns().Add();
            col->SetText("c" + std::to_string(c));
            col->SetWidth(120);
        }
        tree->Header().SetOptions(tree->Header().Options() | hoVisible);
        tree->OnInitNode = [this](TObject*, TVirtualNode*, TVirtualNode* n, TVirtualNodeInitStates&) {
            ++inits;
            n->Data = reinterpret_cast<void*>(static_cast<intptr_t>(n->Index));
        };
        tree->OnGetText = [this](TObject*, TVirtualNode* n, TColumnIndex c, TVSTTextType, std::string& s) {
            ++texts;
            s = "r" + std::to_string(reinterpret_cast<intptr_t>(n->Data)) + "c" + std::to_string(c);
        };
        tree->SetRootNodeCount(rows);
        form->Show();
        vcl::testing::ProcessEvents();
    }
    void Paint() {
        tree->View()->viewport()->repaint();
        vcl::testing::ProcessEvents();
    }
    intptr_t DatumAt(uint32_t i) { return reinterpret_cast<intptr_t>(tree->RootNode()->Children.at(i)->Data); }
    void ClickAt(int x, int y, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* vp = tree->View()->viewport();
        QPointF p(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, p, vp->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, m);
        QApplication::sendEvent(vp, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, vp->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, m);
        QApplication::sendEvent(vp, &release);
    }
};

TEST(VirtualTree, OnlyShownNodesAreInitialisedAndAsked) {
    Fixture f(100000);
    f.Paint();
    EXPECT_EQ(f.tree->RootNodeCount(), 100000u);
    EXPECT_GT(f.inits, 0);
    EXPECT_LT(f.inits, 100) << "a node costs nothing until it is shown";
    EXPECT_LT(f.texts, 600);
    // Scrolling to the end initialises the nodes shown there, not the ones between.
    f.tree->SetOffsetY(-(f.tree->RangeY() - f.tree->ClientAreaHeight()));
    f.Paint();
    EXPECT_LT(f.inits, 200);
    EXPECT_EQ(f.tree->GetText(f.tree->RootNode()->Children.back(), 1), "r99999c1");
    EXPECT_EQ(f.tree->RangeY(), 100000 * f.tree->DefaultNodeHeight());
}

TEST(VirtualTree, SortIsStableInBothDirectionsAndSelectionStaysWithItsNodes) {
    Fixture f(6);
    f.keys = {2, 1, 2, 0, 1, 2};  // by datum
    f.tree->SetSelectionOptions(toMultiSelect);
    f.tree->OnCompareNodes = [&](TObject*, TVirtualNode* a, TVirtualNode* b, TColumnIndex, int& r) {
        intptr_t ka = f.keys[static_cast<size_t>(reinterpret_cast<intptr_t>(a->Data))];
        intptr_t kb = f.keys[static_cast<size_t>(reinterpret_cast<intptr_t>(b->Data))];
        r = ka < kb ? -1 : ka > kb ? 1 : 0;
    };
    f.tree->SetSelected(f.tree->RootNode()->Children[2], true);  // datum 2
    f.tree->SetSelected(f.tree->RootNode()->Children[3], true);  // datum 3
    struct Case {
        TSortDirection dir;
        std::vector<intptr_t> order;
    };
    for (const Case& c : {Case{TSortDirection::sdAscending, {3, 1, 4, 0, 2, 5}},
                          Case{TSortDirection::sdDescending, {0, 2, 5, 1, 4, 3}}}) {
        f.tree->SortTree(0, c.dir);
        std::vector<intptr_t> got;
        for (uint32_t i = 0; i < 6; ++i) {
            got.push_back(f.DatumAt(i));
            EXPECT_EQ(f.tree->RootNode()->Children[i]->Index, i);
        }
        EXPECT_EQ(got, c.order);
        std::vector<intptr_t> sel;
        for (TVirtualNode* n = f.tree->GetFirstSelected(); n; n = f.tree->GetNextSelected(n))
            sel.push_back(reinterpret_cast<intptr_t>(n->Data));
        std::sort(sel.begin(), sel.end());
        EXPECT_EQ(sel, (std::vector<intptr_t>{2, 3}));
        EXPECT_EQ(f.tree->SelectedCount(), 2u);
        // Qt's selection agrees with the nodes' states.
        EXPECT_EQ(f.tree->View()->selectionModel()->selectedRows().size(), 2);
    }
}

TEST(VirtualTree, ChecksAskOnCheckingAndRadioButtonsAreExclusive) {
    Fixture f(4);
    f.tree->SetMiscOptions(toCheckSupport);
    auto& ch = f.tree->RootNode()->Children;
    for (auto* n : ch) f.tree->SetCheckType(n, TCheckType::ctRadioButton);
    std::vector<std::pair<uint32_t, TCheckState>> asked;
    bool allow = true;
    int checked = 0;
    f.tree->OnChecking = [&](TObject*, TVirtualNode* n, TCheckState& s, bool& allowed) {
        asked.push_back({n->Index, s});
        allowed = allow;
    };
    f.tree->OnChecked = [&](TObject*, TVirtualNode*) { ++checked; };
    EXPECT_TRUE(f.tree->SetCheckState(ch[1], TCheckState::csCheckedNormal));
    EXPECT_TRUE(f.tree->SetCheckState(ch[3], TCheckState::csCheckedNormal));
    EXPECT_EQ(f.tree->CheckState(ch[1]), TCheckState::csUncheckedNormal) << "radio siblings are exclusive";
    EXPECT_EQ(f.tree->CheckState(ch[3]), TCheckState::csCheckedNormal);
    allow = false;
    EXPECT_FALSE(f.tree->SetCheckState(ch[0], TCheckState::csCheckedNormal));
    EXPECT_EQ(f.tree->CheckState(ch[0]), TCheckState::csUncheckedNormal);
    EXPECT_EQ(f.tree->CheckState(ch[3]), TCheckState::csCheckedNormal) << "a refused check changes nothing";
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(checked, 2);

    // A click on a box toggles it through the same path and leaves the selection alone.
    allow = true;
    for (auto* n : ch) f.tree->SetCheckType(n, TCheckType::ctCheckBox);
    f.Paint();
    TRect cell = f.tree->GetDisplayRect(ch[2], 0);
    THitInfo hit{};
    int cx = -1;
    for (int x = cell.Left; x < cell.Right && cx < 0; ++x) {
        hit = f.tree->GetHitTestInfoAt(x, cell.Top + cell.Height() / 2);
        if (hit.HitPositions & hiOnItemCheckbox) cx = x;
    }
    ASSERT_GE(cx, 0);
    EXPECT_EQ(hit.HitNode, ch[2]);
    f.ClickAt(cx + 2, cell.Top + cell.Height() / 2);
    EXPECT_EQ(f.tree->CheckState(ch[2]), TCheckState::csCheckedNormal);
    EXPECT_EQ(f.tree->SelectedCount(), 0u);
    // A click on the text selects and reports the column.
    std::vector<TColumnIndex> clicks;
    f.tree->OnColumnClick = [&](TObject*, TColumnIndex c, TShiftState) { clicks.push_back(c); };
    TRect c1 = f.tree->GetDisplayRect(ch[1], 1);
    f.ClickAt(c1.Left + 20, c1.Top + 3);
    EXPECT_TRUE(f.tree->Selected(ch[1]));
    EXPECT_EQ(clicks, (std::vector<TColumnIndex>{1}));
}

TEST(VirtualTree, HeaderClicksReportOnlyClickableColumns) {
    Fixture f(3);
    auto* c1 = f.tree->Header().Columns()[1];
    c1->SetOptions(c1->Options() & ~coAllowClick);
    std::vector<TColumnIndex> got;
    f.tree->OnHeaderClick = [&](TVTHeader*, TVTHeaderHitInfo hi) { got.push_back(hi.Column); };
    QHeaderView* h = f.tree->View()->header();
    for (int col : {0, 1, 2}) {
        QPointF p(h->sectionViewportPosition(col) + 30, 5);
        QMouseEvent press(QEvent::MouseButtonPress, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, h->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(h->viewport(), &release);
    }
    EXPECT_EQ(got, (std::vector<TColumnIndex>{0, 2}));
}

TEST(VirtualTree, FixedLeadingColumnsStayWhileScrolledSideways) {
    Fixture f(50, 6, 300, 200);
    auto& cols = f.tree->Header().Columns();
    cols[0]->SetOptions(cols[0]->Options() | coFixed);
    cols[2]->SetOptions(cols[2]->Options() | coFixed);  // not leading: scrolls
    f.tree->UpdateFixedColumns();
    EXPECT_EQ(cols.FixedCount(), 1);
    auto overlay = [&]() -> QTreeView* {
        for (auto* v : f.tree->View()->findChildren<QTreeView*>())
            if (v->isVisible()) return v;
        return nullptr;
    };
    EXPECT_EQ(overlay(), nullptr) << "nothing to cover while unscrolled";
    f.tree->SetOffsetX(-200);
    vcl::testing::ProcessEvents();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->width(), 120);
    EXPECT_FALSE(overlay()->header()->isSectionHidden(0));
    EXPECT_TRUE(overlay()->header()->isSectionHidden(2));
    f.tree->SetOffsetY(-90);
    EXPECT_EQ(overlay()->verticalScrollBar()->value(), 90);
    f.tree->SetOffsetX(0);
    EXPECT_EQ(overlay(), nullptr);
}

struct RecordingLink : IVTEditLink {
    std::vector<std::string>* log;
    bool endOk = true;
    explicit RecordingLink(std::vector<std::string>* l) : log(l) {}
    bool PrepareEdit(TVirtualStringTree*, TVirtualNode* n, TColumnIndex c) override {
        log->push_back("prepare " + std::to_string(n->Index) + "/" + std::to_string(c));
        return true;
    }
    bool BeginEdit() override { return log->push_back("begin"), true; }
    bool EndEdit() override { return log->push_back("end"), endOk; }
    bool CancelEdit() override { return log->push_back("cancel"), true; }
    TRect GetBounds() override { return {}; }
    void SetBounds(TRect r) override { log->push_back(r.IsEmpty() ? "bounds empty" : "bounds"); }
};

TEST(VirtualTree, EditLinkLifeCycle) {
    Fixture f(5);
    std::vector<std::string> log;
    std::shared_ptr<RecordingLink> last;
    f.tree->OnCreateEditor = [&](TObject*, TVirtualNode*, TColumnIndex, std::shared_ptr<IVTEditLink>& link) {
        last = std::make_shared<RecordingLink>(&log);
        link = last;
    };
    int edited = 0;
    f.tree->OnEdited = [&](TObject*, TVirtualNode*, TColumnIndex) { ++edited; };
    auto* n = f.tree->RootNode()->Children[3];
    ASSERT_TRUE(f.tree->EditNode(n, 1));
    EXPECT_TRUE(f.tree->IsEditing());
    last->endOk = false;
    EXPECT_FALSE(f.tree->EndEditNode()) << "an editor that refuses to end stays open";
    EXPECT_TRUE(f.tree->IsEditing());
    last->endOk = true;
    EXPECT_TRUE(f.tree->EndEditNode());
    EXPECT_FALSE(f.tree->IsEditing());
    EXPECT_EQ(edited, 1);
    ASSERT_TRUE(f.tree->EditNode(n, 2));
    f.tree->CancelEditNode();
    EXPECT_EQ(edited, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"prepare 3/1", "bounds", "begin", "end", "end", "prepare 3/2", "bounds", "begin",
                                             "cancel"}));
}

}  // namespace
