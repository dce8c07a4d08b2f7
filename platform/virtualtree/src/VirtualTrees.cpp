/*
 * Builds a virtual tree grid on QTreeView: rows are small nodes held by the tree, while their
 * text, child counts and initial state are asked from the owner's events when first needed. The
 * node pointer travels inside the QModelIndex, so model, delegate, views and public methods reach
 * the same node without a lookup. Selection and expansion are changed through the Qt view, whose
 * signals then update the node flags and fire the owner's events. Column and header setters store
 * their value and call back into the tree, which pushes it into the header view. A second view on
 * the same model and selection model repeats the fixed columns while the content is scrolled
 * sideways.
 */
#include "virtualtree/VirtualTrees.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

#include <vcl/WidgetHost.h>

namespace vt {

namespace {

// Carries over Shift, Ctrl and Alt; other modifiers, such as the keypad one, are dropped.
vcl::TShiftState ShiftOf(Qt::KeyboardModifiers m) {
    vcl::TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= vcl::ssShift;
    if (m & Qt::ControlModifier) s |= vcl::ssCtrl;
    if (m & Qt::AltModifier) s |= vcl::ssAlt;
    return s;
}

// TRect has an exclusive right and bottom edge, while QRect::right() is the last pixel inside.
// Left 10 with width 5 must give Right 15, where QRect::right() would return 14, so the edges are
// computed from the size.
TRect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Side of the square check box in pixels. Painting and hit testing both get it through CheckRect.
constexpr int kCheckSize = 13;
// Inset in pixels on the left and right of cell text and header captions, and on the left of the
// check box.
constexpr int kMargin = 4;

}  // namespace

// ---------------------------------------------------------------------------
namespace detail {

// Presents the node tree to Qt. The hidden root node FRoot stands for the invalid index, so
// top-level nodes have an invalid parent index as Qt expects, and NodeOf and IndexOf undo each
// other apart from the column.
class TreeModel final : public QAbstractItemModel {
public:
    explicit TreeModel(TVirtualStringTree* tree) : FTree(tree) {}

    // Trusts the pointer stored in the index, so an index must not outlive its node. Clear frees
    // the node blocks inside a model reset for this reason.
    TVirtualNode* NodeOf(const QModelIndex& i) const {
        return i.isValid() ? static_cast<TVirtualNode*>(i.internalPointer()) : &FTree->FRoot;
    }
    // Uses the node's Index as the row. That works as long as Index equals the node's position in
    // its parent's Children, which code that adds or reorders nodes has to maintain.
    QModelIndex IndexOf(TVirtualNode* n, int column = 0) const {
        if (!n || n == &FTree->FRoot) return {};
        return createIndex(static_cast<int>(n->Index), column, n);
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        TVirtualNode* p = NodeOf(parent);
        // The children must exist before the bounds check below, or a node that was not opened yet
        // would reject row 0.
        if (p != &FTree->FRoot) FTree->EnsureChildren(p);
        if (row < 0 || column < 0 || column >= columnCount({}) || static_cast<size_t>(row) >= p->Children.size()) return {};
        return createIndex(row, column, p->Children[static_cast<size_t>(row)]);
    }
    // The result is in column 0, because child rows hang from the first column of their parent.
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid()) return {};
        return IndexOf(NodeOf(child)->Parent);
    }
    // Asking for the count is what fills the tree: the first call for a node may fire OnInitNode
    // and then OnInitChildren. Owner code can therefore run inside a Qt layout pass.
    int rowCount(const QModelIndex& parent) const override {
        if (parent.column() > 0) return 0;
        TVirtualNode* p = NodeOf(parent);
        if (p != &FTree->FRoot) {
            FTree->EnsureInitialized(p);
            if (!(p->States & vsHasChildren)) return 0;
            FTree->EnsureChildren(p);
        }
        return static_cast<int>(p->Children.size());
    }
    // At least one column is reported, so a tree without defined columns still shows its text.
    // ColumnOf turns that stand-alone column 0 into NoColumn.
    int columnCount(const QModelIndex&) const override { return std::max(1, FTree->FHeader.FColumns.Count()); }
    bool hasChildren(const QModelIndex& parent) const override {
        if (parent.column() > 0) return false;
        TVirtualNode* p = NodeOf(parent);
        if (p == &FTree->FRoot) return !p->Children.empty();
        // The view asks this of every row while it lays them out: answered
        // without initialising; a node that turns out to have children once
        // it is shown lays the view out again.
        return (p->States & vsHasChildren) != 0;
    }
    // Serves text for Qt's own queries, such as type-ahead search. Colours, fonts and check boxes
    // are not offered as roles because the delegate draws them from the node.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::DisplayRole) return QString::fromStdString(FTree->GetText(NodeOf(index), ColumnOf(index)));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    TColumnIndex ColumnOf(const QModelIndex& i) const { return FTree->FHeader.FColumns.Count() ? i.column() : NoColumn; }

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::changePersistentIndexList;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::endResetModel;
    using QAbstractItemModel::persistentIndexList;

private:
    // Not owned. The tree creates the model and gives it to its view as a child.
    TVirtualStringTree* FTree;
};

// Paints every cell through the tree's painting events.
class TreeDelegate final : public QStyledItemDelegate {
public:
    explicit TreeDelegate(TVirtualStringTree* tree) : FTree(tree) {}

    // The width of 50 applies when no column is defined. The height is the same for the whole
    // tree, which matches the uniform row heights set on the view.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        auto* c = FTree->FHeader.FColumns.Items(index.column());
        return QSize(c ? c->Width() : 50, FTree->FNodeHeight);
    }

    // Draws in layers without calling the base class: cell colour, selection, the owner's cell
    // event, check box, text, grid lines. Later layers cover earlier ones, so the order decides
    // what the owner can paint over.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        TVirtualStringTree* t = FTree;
        TVirtualNode* n = t->FModel->NodeOf(index);
        // Must come before the check type and flags are read, since the owner may set them in
        // OnInitNode.
        t->EnsureInitialized(n);
        const TColumnIndex col = t->FModel->ColumnOf(index);
        const TRect cell = ToRect(option.rect);
        painter->save();
        // Keeps drawing done by the owner's events from spilling into neighbouring cells.
        painter->setClipRect(option.rect);
        TCanvas canvas(painter, painter->device());
        TVirtualTreeColumn* c = t->FHeader.FColumns.Items(col);
        // The column's own colour counts once coParentColor is off, which SetColor takes care of.
        canvas.Brush.Color = (c && !(c->Options() & coParentColor)) ? c->Color() : t->Color();
        canvas.FillRect(cell);
        // Read from the node flag that the selectionChanged handler maintains, not from the state
        // in option.
        const bool selected = (n->States & vsSelected) && !(t->FPaint & toHideSelection);
        if (selected) {
            canvas.Brush.Color = t->View()->hasFocus() ? t->FColors.FocusedSelectionColor : t->FColors.UnfocusedSelectionColor;
            canvas.FillRect(cell);
        }
        // The text is laid out in whatever the event leaves in this rectangle, while the check box
        // is placed from the full cell.
        TRect content = cell;
        if (t->OnBeforeCellPaint)
            vcl::Fire("OnBeforeCellPaint", t->OnBeforeCellPaint, t, canvas, n, col, TVTCellPaintMode::cpmPaint, cell, content);
        TRect textRect = content;
        // Without defined columns the single cell counts as the main one while MainColumn is 0.
        if (col == t->FHeader.MainColumn || (col == NoColumn && t->FHeader.MainColumn == 0)) {
            if (n->CheckType != TCheckType::ctNone && (t->FMisc & toCheckSupport)) {
                const TRect box = t->CheckRect(cell);
                QStyleOptionButton o;
                o.rect = ToQRect(box);
                o.state = QStyle::State_Enabled;
                o.state |= n->CheckState == TCheckState::csCheckedNormal ? QStyle::State_On
                         : n->CheckState == TCheckState::csMixedNormal   ? QStyle::State_NoChange
                                                                         : QStyle::State_Off;
                o.palette = t->View()->palette();
                t->View()->style()->drawPrimitive(n->CheckType == TCheckType::ctRadioButton ? QStyle::PE_IndicatorRadioButton
                                                                                           : QStyle::PE_IndicatorCheckBox,
                                                  &o, painter, t->View());
                // For a cell starting at 0 the box spans 4 to 17, so the text area starts at 19
                // and, with the margin added below, the text itself at 23.
                textRect.Left = box.Right + 2;
            }
        }
        canvas.Font = t->Font();
        // Set before OnPaintText, so the handler has the last word on the text colour. The canvas
        // is local to this call, and a font changed there does not reach the next cell.
        if (selected) canvas.Font.SetColor(t->FColors.SelectionTextColor);
        if (t->OnPaintText) vcl::Fire("OnPaintText", t->OnPaintText, t, canvas, n, col, TVSTTextType::ttNormal);
        const std::string text = t->GetText(n, col);
        if (!text.empty()) {
            unsigned flags = vcl::DT_SINGLELINE | vcl::DT_VCENTER | vcl::DT_NOPREFIX | vcl::DT_END_ELLIPSIS;
            const vcl::TAlignment a = c ? c->Alignment() : vcl::TAlignment::taLeftJustify;
            if (a == vcl::TAlignment::taCenter) flags |= vcl::DT_CENTER;
            else if (a == vcl::TAlignment::taRightJustify) flags |= vcl::DT_RIGHT;
            TRect r = textRect;
            r.Left += kMargin;
            r.Right -= kMargin;
            // A clear brush lets the cell colour or selection show through behind the letters.
            canvas.Brush.Style = vcl::TBrushStyle::bsClear;
            canvas.DrawText(text, r, flags);
            canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
        }
        canvas.Pen.Color = t->FColors.GridLineColor;
        canvas.Pen.Style = t->LineStyle == TVTLineStyle::lsSolid ? vcl::TPenStyle::psSolid : vcl::TPenStyle::psDot;
        if (t->FPaint & toShowHorzGridLines) {
            // Bottom is exclusive, so the last pixel row of the cell is Bottom - 1: a cell from 0
            // to 18 gets its line at 17. The vertical line uses Right - 1 for the same reason.
            canvas.MoveTo(cell.Left, cell.Bottom - 1);
            canvas.LineTo(cell.Right, cell.Bottom - 1);
        }
        if (t->FPaint & toShowVertGridLines) {
            canvas.MoveTo(cell.Right - 1, cell.Top);
            canvas.LineTo(cell.Right - 1, cell.Bottom);
        }
        painter->restore();
    }

private:
    TVirtualStringTree* FTree;
};

// Header that paints its sections through the tree's canvas and events. Qt's section clicks are
// switched off, and a click is worked out from press and release so that the end of a column
// resize does not count as one.
class HeaderView final : public QHeaderView {
public:
    HeaderView(TVirtualStringTree* tree, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), FTree(tree) {
        setSectionsClickable(false);
        setSectionsMovable(false);
        setStretchLastSection(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Column widths may go down to 0, so Qt's style-dependent minimum must not raise them.
        setMinimumSectionSize(0);
    }
    // QTreeView takes the header's height from this hint, which is how TVTHeader::SetHeight takes
    // effect.
    QSize sizeHint() const override { return QSize(QHeaderView::sizeHint().width(), FTree->FHeader.FHeight); }
    bool Frozen = false;

protected:
    // Fills the whole strip first, so the area to the right of the last section also has the
    // header colour.
    void paintEvent(QPaintEvent* e) override {
        {
            // The enclosing block ends this painter before the base class opens its own; a widget
            // can have one active painter at a time.
            QPainter p(viewport());
            p.fillRect(viewport()->rect(), vcl::ToQColor(vcl::ColorToRGB(FTree->FHeader.FBackground)));
        }
        QHeaderView::paintEvent(e);
    }
    // Draws background, caption and sort glyph in that order. The owner can take over the
    // background; for a defined column the caption and glyph are drawn here either way.
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        TVirtualStringTree* t = FTree;
        TVTHeader& h = t->FHeader;
        TVirtualTreeColumn* c = h.FColumns.Items(logical);
        painter->save();
        TCanvas canvas(painter, painter->device());
        THeaderPaintInfo info;
        info.TargetCanvas = &canvas;
        info.Column = c;
        info.PaintRectangle = ToRect(rect);
        info.IsDownIndex = logical == FPressed;
        THeaderPaintElements elements = 0;
        // With hoOwnerDraw the owner states which elements it wants to draw. The background flag
        // is the one acted on, and without it or without a draw handler the standard background is
        // used.
        if ((h.FOptions & hoOwnerDraw) && t->OnHeaderDrawQueryElements)
            vcl::Fire("OnHeaderDrawQueryElements", t->OnHeaderDrawQueryElements, &h, info, elements);
        if ((elements & hpeBackground) && t->OnAdvancedHeaderDraw) {
            vcl::Fire("OnAdvancedHeaderDraw", t->OnAdvancedHeaderDraw, &h, info, THeaderPaintElements(hpeBackground));
        } else {
            canvas.Brush.Color = h.FBackground;
            canvas.FillRect(info.PaintRectangle);
            vcl::DrawEdge(canvas, info.PaintRectangle, vcl::BDR_RAISEDINNER, vcl::BF_RIGHT | vcl::BF_BOTTOM);
        }
        if (c) {
            canvas.Font = h.FFont;
            canvas.Brush.Style = vcl::TBrushStyle::bsClear;
            const bool glyph = (h.FOptions & hoShowSortGlyphs) && h.FSortColumn == logical;
            unsigned flags = vcl::DT_SINGLELINE | vcl::DT_VCENTER | vcl::DT_NOPREFIX | vcl::DT_END_ELLIPSIS;
            if (c->Alignment() == vcl::TAlignment::taCenter) flags |= vcl::DT_CENTER;
            else if (c->Alignment() == vcl::TAlignment::taRightJustify) flags |= vcl::DT_RIGHT;
            TRect r = info.PaintRectangle;
            r.Left += kMargin;
            r.Right -= kMargin;
            const bool below = c->SortGlyphLayout == TSortGlyphLayout::sgBelowCaption;
            // Room for the glyph is taken from the caption before it is drawn, so a long caption
            // ends in an ellipsis instead of running under a glyph beside it.
            if (glyph && below) r.Bottom -= 6;
            if (glyph && !below) r.Right -= 12;
            canvas.DrawText(c->Text(), r, flags);
            if (glyph) {
                // Width of the caption as shown, limited to the space it has, so that a glyph
                // below the caption is centred on the visible text. A left-aligned caption at 4
                // that is 40 wide puts the glyph at 24; a right-aligned one ending at 96 puts it
                // at 76.
                const int tw = std::min(canvas.TextWidth(c->Text()), std::max(0, r.Width()));
                int cx;
                if (below) {
                    cx = (flags & vcl::DT_CENTER) ? (r.Left + r.Right) / 2
                       : (flags & vcl::DT_RIGHT)  ? r.Right - tw / 2
                                                  : r.Left + tw / 2;
                } else {
                    // The middle of the 12 pixels cut off above. In a section from 0 to 100,
                    // r.Right is 100 - 4 - 12 = 84, so the glyph is centred at 90 and spans 86 to
                    // 94.
                    cx = r.Right + 6;
                }
                const int cy = below ? info.PaintRectangle.Bottom - 6 : (info.PaintRectangle.Top + info.PaintRectangle.Bottom) / 2;
                canvas.Brush.Style = vcl::TBrushStyle::bsSolid;
                canvas.Brush.Color = vcl::clGray;
                canvas.Pen.Color = vcl::clGray;
                // Ascending draws the triangle pointing up, descending pointing down.
                if (h.FSortDirection == TSortDirection::sdAscending)
                    canvas.Polygon({{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}});
                else
                    canvas.Polygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}});
            }
        }
        painter->restore();
    }
    // Records the section and button before the base class runs, so that a section resize during
    // the drag finds FPressed set and is noted by NoteResize.
    void mousePressEvent(QMouseEvent* e) override {
        FPressed = logicalIndexAt(e->position().toPoint());
        FPressPos = e->position().toPoint();
        FResized = false;
        FButton = e->button();
        QHeaderView::mousePressEvent(e);
        viewport()->update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QHeaderView::mouseReleaseEvent(e);
        const int pressed = FPressed;
        // Cleared before the click is fired, so a column width changed by the click handler is not
        // taken for a drag.
        FPressed = -1;
        viewport()->update();
        const QPoint p = e->position().toPoint();
        // A click needs press and release on the same section with the same button and no resize
        // in between.
        if (FResized || pressed < 0 || logicalIndexAt(p) != pressed || e->button() != FButton) return;
        TVirtualTreeColumn* c = FTree->FHeader.FColumns.Items(pressed);
        if (!c || !(c->Options() & coAllowClick) || !(c->Options() & coEnabled)) return;
        TVTHeaderHitInfo hit;
        hit.Column = pressed;
        hit.Button = FButton == Qt::RightButton ? vcl::TMouseButton::mbRight
                   : FButton == Qt::MiddleButton ? vcl::TMouseButton::mbMiddle
                                                 : vcl::TMouseButton::mbLeft;
        hit.Shift = ShiftOf(e->modifiers());
        hit.X = p.x();
        hit.Y = p.y();
        // Stays last: the handler may change columns or more, and nothing here is used after it
        // returns.
        vcl::Fire("OnHeaderClick", FTree->OnHeaderClick, &FTree->FHeader, hit);
    }

public:
    // Called when a section changes size. It counts while a button is held on a section, so widths
    // set by code at other times leave no trace.
    void NoteResize() {
        if (FPressed >= 0) FResized = true;
    }

private:
    TVirtualStringTree* FTree;
    // Logical index of the section under the current press, or -1 when there is none.
    int FPressed = -1;
    QPoint FPressPos;
    bool FResized = false;
    Qt::MouseButton FButton = Qt::NoButton;
};

// Serves as both the main view and the fixed column overlay. Work meant for the main one alone,
// such as firing OnScroll, is guarded by comparing this with Tree->FView.
class TreeView : public QTreeView {
public:
    TreeView() {
        // Lets Qt measure one row and reuse its height, which keeps large trees fast. It relies on
        // sizeHint giving the same height for all rows.
        setUniformRowHeights(true);
        setFrameShape(QFrame::NoFrame);
        // Scroll bar values are then pixels rather than rows, which OffsetX, OffsetY and the
        // overlay's scroll coupling depend on.
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setAllColumnsShowFocus(true);
        setIndentation(18);
        setExpandsOnDoubleClick(true);
        setItemsExpandable(true);
    }
    // Null before the tree sets it and again from BeforeDestruction on, so events that arrive
    // during teardown fall through to QTreeView.
    TVirtualStringTree* Tree = nullptr;
    using QTreeView::updateGeometries;

protected:
    // A press inside a check box toggles it and stops there, leaving selection and focus alone.
    // Another left press on a cell is remembered so that the release can decide whether it was a
    // click.
    void mousePressEvent(QMouseEvent* e) override {
        FCheckClick = false;
        FPress = QModelIndex();
        if (Tree && e->button() == Qt::LeftButton) {
            const QPoint p = e->position().toPoint();
            QModelIndex i = indexAt(p);
            if (i.isValid()) {
                TVirtualNode* n = Tree->FModel->NodeOf(i);
                const TColumnIndex col = Tree->FModel->ColumnOf(i);
                if ((Tree->FMisc & toCheckSupport) && n->CheckType != TCheckType::ctNone &&
                    (col == Tree->FHeader.MainColumn || col == NoColumn) &&
                    Tree->CheckRect(ToRect(visualRect(i))).Contains({p.x(), p.y()})) {
                    // Set before the check events fire, so the matching release is swallowed as
                    // well.
                    FCheckClick = true;
                    // A mixed box becomes checked, as does an unchecked one; a checked one becomes
                    // unchecked.
                    Tree->SetCheckState(n, n->CheckState == TCheckState::csCheckedNormal ? TCheckState::csUncheckedNormal
                                                                                          : TCheckState::csCheckedNormal);
                    e->accept();
                    return;
                }
                FPress = i;
            }
        }
        QTreeView::mousePressEvent(e);
    }
    // Fires OnColumnClick when the left button comes up over the same cell it went down on, after
    // Qt has done its own handling.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (FCheckClick) {
            FCheckClick = false;
            e->accept();
            return;
        }
        // The base class emits signals whose slots may destroy this widget, so the members below
        // are read after checking that it still exists.
        QPointer<QWidget> alive(this);
        QTreeView::mouseReleaseEvent(e);
        if (!alive || !Tree || e->button() != Qt::LeftButton || !FPress.isValid()) return;
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid() && i.row() == FPress.row() && i.column() == FPress.column() && i.parent() == FPress.parent())
            vcl::Fire("OnColumnClick", Tree->OnColumnClick, Tree, Tree->FModel->ColumnOf(i), ShiftOf(e->modifiers()));
    }
    // With toEditable a left double click on a cell opens the editor and replaces the usual expand
    // or collapse. Otherwise Qt's behaviour stays.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (Tree && (Tree->FMisc & toEditable) && e->button() == Qt::LeftButton) {
            QModelIndex i = indexAt(e->position().toPoint());
            if (i.isValid()) {
                Tree->EditNode(Tree->FModel->NodeOf(i), Tree->FModel->ColumnOf(i));
                e->accept();
                return;
            }
        }
        QTreeView::mouseDoubleClickEvent(e);
    }
    // F2 edits and Space toggles the check of the focused node, both ahead of Qt, which would use
    // Space for the selection. Keys that do not apply go on to the base class.
    void keyPressEvent(QKeyEvent* e) override {
        if (Tree) {
            TVirtualNode* f = Tree->FFocusedNode;
            if (e->key() == Qt::Key_F2 && f && (Tree->FMisc & toEditable)) {
                // A negative focused column stands for a tree without columns, and editing then
                // takes column 0.
                Tree->EditNode(f, Tree->FFocusedColumn < 0 ? 0 : Tree->FFocusedColumn);
                e->accept();
                return;
            }
            if (e->key() == Qt::Key_Space && f && f->CheckType != TCheckType::ctNone && (Tree->FMisc & toCheckSupport)) {
                Tree->SetCheckState(f, f->CheckState == TCheckState::csCheckedNormal ? TCheckState::csUncheckedNormal
                                                                                      : TCheckState::csCheckedNormal);
                e->accept();
                return;
            }
        }
        QTreeView::keyPressEvent(e);
    }
    void scrollContentsBy(int dx, int dy) override {
        QTreeView::scrollContentsBy(dx, dy);
        // The overlay scrolls together with the main view; without this test one movement would be
        // reported twice.
        if (!Tree || this != Tree->FView) return;
        // The overlay appears or disappears as the horizontal position leaves or reaches 0, so it
        // is checked on each scroll.
        Tree->ShowFrozenOverlay();
        if (dx || dy) vcl::Fire("OnScroll", Tree->OnScroll, Tree, dx, dy);
    }
    void resizeEvent(QResizeEvent* e) override {
        QTreeView::resizeEvent(e);
        // The overlay's height is taken from the viewport and has to follow it.
        if (Tree && this == Tree->FView) Tree->ShowFrozenOverlay();
    }

private:
    bool FCheckClick = false;
    // Cell of the last left press outside a check box. Being persistent, it follows its row if the
    // tree is sorted between press and release, and becomes invalid if the row goes away.
    QPersistentModelIndex FPress;
};

}  // namespace detail

// ---------------------------------------------------------------------------
void TVirtualTreeColumn::SetText(const std::string& s) {
    FText = s;
    if (FTree) FTree->ColumnChanged(this);
}
// Negative widths become 0. The section resize this causes comes back through sectionResized with
// the width already stored here, is recognised as equal and ends there, so OnColumnResize is not
// fired.
void TVirtualTreeColumn::SetWidth(int w) {
    if (w < 0) w = 0;
    if (w == FWidth) return;
    FWidth = w;
    if (FTree) FTree->ColumnChanged(this);
}
void TVirtualTreeColumn::SetAlignment(vcl::TAlignment a) {
    FAlignment = a;
    if (FTree) FTree->ColumnChanged(this);
}
void TVirtualTreeColumn::SetColor(TColor c) {
    FColor = c;
    // Without this the delegate would go on painting the tree's colour instead of the new one.
    FOptions &= ~coParentColor;
    if (FTree) FTree->ColumnChanged(this);
}
void TVirtualTreeColumn::SetOptions(TVTColumnOptions o) {
    FOptions = o;
    if (FTree) FTree->ColumnChanged(this);
}
// Position in the unscrolled content: the sum of the visible widths before this column. With
// widths 50, 30 (hidden) and 20, the column at index 3 starts at 70.
int TVirtualTreeColumn::Left() const {
    int x = 0;
    if (!FTree) return 0;
    const auto& cols = FTree->Header().Columns();
    for (int i = 0; i < FIndex; ++i)
        if (cols.Items(i)->Visible()) x += cols.Items(i)->Width();
    return x;
}

// The returned column stays owned by the list. It is held by pointer, so its address survives
// later Add calls and ends with Clear.
TVirtualTreeColumn* TVirtualTreeColumns::Add() {
    auto c = std::make_unique<TVirtualTreeColumn>();
    c->FTree = FTree;
    c->FIndex = Count();
    TVirtualTreeColumn* raw = c.get();
    FItems.push_back(std::move(c));
    // Must follow push_back, because the tree compares the new column count with the header's
    // sections.
    if (FTree) FTree->ColumnsChanged();
    return raw;
}
// Column pointers handed out earlier are invalid afterwards.
void TVirtualTreeColumns::Clear() {
    FItems.clear();
    if (FTree) FTree->ColumnsChanged();
}
// Out-of-range indexes, negative ones included, give null; callers depend on this when they pass a
// column that may not exist.
TVirtualTreeColumn* TVirtualTreeColumns::Items(int i) const {
    return i >= 0 && i < Count() ? FItems[static_cast<size_t>(i)].get() : nullptr;
}
int TVirtualTreeColumns::TotalWidth() const {
    int w = 0;
    for (const auto& c : FItems)
        if (c->Visible()) w += c->Width();
    return w;
}
// Counts the unbroken run of fixed columns from the left: fixed, fixed, normal, fixed gives 2.
// Hidden columns in the run count too, and ShowFrozenOverlay leaves their width out.
int TVirtualTreeColumns::FixedCount() const {
    int n = 0;
    for (const auto& c : FItems) {
        if (!(c->Options() & coFixed)) break;
        ++n;
    }
    return n;
}

// A new height moves the viewport, so this goes through HeaderChanged, whereas colour and sort
// changes need a repaint alone.
void TVTHeader::SetHeight(int h) {
    FHeight = std::max(0, h);
    if (FTree) FTree->HeaderChanged();
}
void TVTHeader::SetOptions(TVTHeaderOptions o) {
    FOptions = o;
    if (FTree) FTree->HeaderChanged();
}
void TVTHeader::SetBackground(TColor c) {
    FBackground = c;
    Invalidate();
}
void TVTHeader::SetFont(const vcl::TFont& f) {
    FFont = f;
    if (FTree) FTree->HeaderChanged();
}
void TVTHeader::SetSortColumn(TColumnIndex c) {
    FSortColumn = c;
    Invalidate();
}
void TVTHeader::SetSortDirection(TSortDirection d) {
    FSortDirection = d;
    Invalidate();
}
// Repaints both headers. The overlay's one exists once the overlay has been needed for the first
// time.
void TVTHeader::Invalidate() {
    if (FTree && FTree->FHeaderView) FTree->FHeaderView->viewport()->update();
    if (FTree && FTree->FFrozenHeader) FTree->FFrozenHeader->viewport()->update();
}

// ---------------------------------------------------------------------------
TVirtualStringTree::TVirtualStringTree(vcl::TComponent* AOwner)
    : TWinControl(AOwner, new vcl::ScrollWidgetHost<detail::TreeView>()) {
    FColor = vcl::clWindow;
    // Until these two back pointers are set, header and column setters store values without
    // reaching the views.
    FHeader.FTree = this;
    FHeader.FColumns.FTree = this;
    FView = static_cast<detail::TreeView*>(static_cast<QTreeView*>(static_cast<QWidget*>(Widget())));
    FView->Tree = this;
    FModel = new detail::TreeModel(this);
    // The model, and likewise the delegate below, becomes a child of the view and is deleted with
    // it.
    FModel->setParent(FView);
    FDelegate = new detail::TreeDelegate(this);
    FDelegate->setParent(FView);
    FHeaderView = new detail::HeaderView(this, FView);
    FView->setHeader(FHeaderView);
    // Creates the selection model that the connections below attach to, so it has to come first.
    // Setting another model on the view later would leave them bound to the old selection model.
    FView->setModel(FModel);
    FView->setItemDelegate(FDelegate);
    // Stays hidden until the header options include hoVisible and HeaderChanged applies them.
    FHeaderView->setVisible(false);
    QObject::connect(FHeaderView, &QHeaderView::sectionResized, FView, [this](int logical, int, int size) {
        FHeaderView->NoteResize();
        TVirtualTreeColumn* c = FHeader.FColumns.Items(logical);
        // A width set from code is already stored in the column when the signal arrives. Stopping
        // here keeps the column, the overlay and OnColumnResize from answering an echo.
        if (!c || c->FWidth == size) return;
        c->FWidth = size;
        if (FFrozen && logical < FFrozen->header()->count()) FFrozen->header()->resizeSection(logical, size);
        ShowFrozenOverlay();
        vcl::Fire("OnColumnResize", OnColumnResize, &FHeader, logical);
    });
    QObject::connect(FView->selectionModel(), &QItemSelectionModel::selectionChanged, FView,
                     [this](const QItemSelection& sel, const QItemSelection& desel) {
                         // While SetChildOrder clears and restores the selection around a reorder,
                         // the node flags are already right and must not change.
                         if (FSyncingSelection) return;
                         TVirtualNode* changed = nullptr;
                         for (const auto& range : desel)
                             for (int r = range.top(); r <= range.bottom(); ++r) {
                                 TVirtualNode* p = FModel->NodeOf(range.parent());
                                 // A range may still name rows that its parent no longer has; they
                                 // are skipped.
                                 if (static_cast<size_t>(r) >= p->Children.size()) continue;
                                 TVirtualNode* n = p->Children[static_cast<size_t>(r)];
                                 // Testing the flag first keeps FSelectedCount equal to the number
                                 // of flagged nodes touched here, even when ranges mention a row
                                 // twice.
                                 if (n->States & vsSelected) {
                                     n->States &= ~vsSelected;
                                     --FSelectedCount;
                                     if (!changed) changed = n;
                                 }
                             }
                         for (const auto& range : sel)
                             for (int r = range.top(); r <= range.bottom(); ++r) {
                                 TVirtualNode* p = FModel->NodeOf(range.parent());
                                 if (static_cast<size_t>(r) >= p->Children.size()) continue;
                                 TVirtualNode* n = p->Children[static_cast<size_t>(r)];
                                 if (!(n->States & vsSelected)) {
                                     n->States |= vsSelected;
                                     ++FSelectedCount;
                                     // A newly selected node takes precedence over a deselected
                                     // one. Moving the selection from A to B first records A, then
                                     // finds A unselected and replaces it with B, so OnChange
                                     // names B.
                                     if (!changed || !(changed->States & vsSelected)) changed = n;
                                 }
                             }
                         SelectionChangedByView(changed);
                     });
    QObject::connect(FView->selectionModel(), &QItemSelectionModel::currentChanged, FView,
                     [this](const QModelIndex& cur, const QModelIndex&) {
                         // The focus fields are written here for mouse, keyboard and
                         // SetFocusedNode alike, before the event, so the handler sees the new
                         // focus.
                         FFocusedNode = cur.isValid() ? FModel->NodeOf(cur) : nullptr;
                         FFocusedColumn = cur.isValid() ? FModel->ColumnOf(cur) : NoColumn;
                         vcl::Fire("OnFocusChanged", OnFocusChanged, this, FFocusedNode, FFocusedColumn);
                     });
    QObject::connect(FView, &QTreeView::expanded, FView, [this](const QModelIndex& i) {
        TVirtualNode* n = FModel->NodeOf(i);
        // The flag is the record of what was already reported, so a repeated signal neither
        // expands the overlay again nor fires OnExpanded twice.
        if (n->States & vsExpanded) return;
        n->States |= vsExpanded;
        // The overlay answers with its own expanded signal, which asks the main view to expand a
        // row that is already open, and the exchange ends.
        if (FFrozen) FFrozen->expand(i);
        vcl::Fire("OnExpanded", OnExpanded, this, n);
    });
    QObject::connect(FView, &QTreeView::collapsed, FView, [this](const QModelIndex& i) {
        TVirtualNode* n = FModel->NodeOf(i);
        if (!(n->States & vsExpanded)) return;
        n->States &= ~vsExpanded;
        if (FFrozen) FFrozen->collapse(i);
        vcl::Fire("OnCollapsed", OnCollapsed, this, n);
    });
    FView->setRootIsDecorated(true);
    ApplyColor();
    ApplyFont();
    SetBounds(0, 0, 200, 100);
}

TVirtualStringTree::~TVirtualStringTree() = default;

void TVirtualStringTree::BeforeDestruction() {
    // The editor is let go without EndEdit or CancelEdit, so no editing events fire during
    // destruction.
    FEditLink.reset();
    // Both views are cut off before the base class continues, so late events no longer reach the
    // tree.
    if (FView) FView->Tree = nullptr;
    if (FFrozen) FFrozen->Tree = nullptr;
    TWinControl::BeforeDestruction();
}

QTreeView* TVirtualStringTree::View() const { return FView; }
QWidget* TVirtualStringTree::ChildHost() const { return FView ? FView->viewport() : Widget(); }

void TVirtualStringTree::ApplyColor() {
    TWinControl::ApplyColor();
    if (!FView) return;
    QPalette pal = FView->palette();
    // Item views fill their empty area with the Base role, so the area below the last row follows
    // the control's colour.
    pal.setColor(QPalette::Base, vcl::ToQColor(vcl::ColorToRGB(Color())));
    FView->setPalette(pal);
    FView->viewport()->setPalette(pal);
}
void TVirtualStringTree::ApplyFont() {
    TWinControl::ApplyFont();
    if (FView) FView->viewport()->update();
}

// ---- nodes -----------------------------------------------------------------
TVirtualNode* TVirtualStringTree::NewNode(TVirtualNode* parent, uint32_t index) {
    if (FBlocks.empty() || FBlockUsed == FBlockSize) {
        // Nodes come from blocks of 256, 512, 1024 and so on up to 65536, so 1000 nodes take three
        // blocks with 232 used in the last. Blocks do not move when more are added, which keeps
        // node pointers valid, and they are released together in Clear.
        FBlockSize = FBlocks.empty() ? 256 : std::min<size_t>(FBlockSize * 2, 65536);
        FBlocks.push_back(std::make_unique<TVirtualNode[]>(FBlockSize));
        FBlockUsed = 0;
    }
    TVirtualNode* n = &FBlocks.back()[FBlockUsed++];
    n->Parent = parent;
    n->Index = index;
    // Top-level nodes have level 0, and their children 1.
    n->Level = parent == &FRoot ? 0 : static_cast<uint16_t>(parent->Level + 1);
    ++FTotal;
    return n;
}

uint32_t TVirtualStringTree::RootNodeCount() const { return static_cast<uint32_t>(FRoot.Children.size()); }

// Adds nodes at the end or cuts them from the end; the remaining nodes keep their address and
// index. The memory of cut nodes stays in its block until Clear.
void TVirtualStringTree::SetRootNodeCount(uint32_t count) {
    const uint32_t old = RootNodeCount();
    if (count == old) return;
    if (count == 0) {
        // Going to 0 also releases the node memory, which the shrinking branch below does not.
        Clear();
        return;
    }
    if (count > old) {
        // Qt wants the first and last row inclusive: growing from 2 to 5 announces rows 2 to 4,
        // and shrinking from 5 to 2 names the same rows. The vector may change only between the
        // begin and end calls.
        FModel->beginInsertRows({}, static_cast<int>(old), static_cast<int>(count) - 1);
        FRoot.Children.reserve(count);
        for (uint32_t i = old; i < count; ++i) FRoot.Children.push_back(NewNode(&FRoot, i));
        FModel->endInsertRows();
    } else {
        FModel->beginRemoveRows({}, static_cast<int>(count), static_cast<int>(old) - 1);
        for (uint32_t i = count; i < old; ++i) {
            TVirtualNode* n = FRoot.Children[i];
            if (n->States & vsSelected) --FSelectedCount;
            if (FFocusedNode && (FFocusedNode == n || FFocusedNode->Parent == n)) FFocusedNode = nullptr;
        }
        FRoot.Children.resize(count);
        FModel->endRemoveRows();
    }
}

// Drops all nodes, so every node pointer held by the caller becomes invalid. Columns and options
// stay.
void TVirtualStringTree::Clear() {
    // The open editor refers to a node that is about to be freed, so it is closed first.
    if (FEditLink) CancelEditNode();
    FModel->beginResetModel();
    FRoot.Children.clear();
    FRoot.Children.shrink_to_fit();
    FBlocks.clear();
    // With no block left, the next node starts again from a block of 256.
    FBlockUsed = FBlockSize = 0;
    FTotal = 0;
    // A model reset empties Qt's selection without sending selectionChanged, so the count is put
    // back by hand, as are the focus fields.
    FSelectedCount = 0;
    FFocusedNode = nullptr;
    FFocusedColumn = NoColumn;
    FModel->endResetModel();
}

// Asks the owner for the node's initial state. EnsureInitialized calls it on first use and
// ReinitNode calls it again for nodes that had it before.
void TVirtualStringTree::InitNode(TVirtualNode* n) {
    // Set before the event, so a handler that asks for this node's text or children does not start
    // the initialisation again.
    n->States |= vsInitialized;
    TVirtualNodeInitStates init = 0;
    // The handler starts from the current setting, so one that leaves the states alone does not
    // lose the children.
    if (n->States & vsHasChildren) init |= ivsHasChildren;
    if (OnInitNode) vcl::Fire("OnInitNode", OnInitNode, this, n->Parent == &FRoot ? nullptr : n->Parent, n, init);
    const bool had = (n->States & vsHasChildren) != 0;
    if (init & ivsHasChildren) n->States |= vsHasChildren;
    else n->States &= ~vsHasChildren;
    // A change here alters the expand mark of the row, which the view has already laid out. This
    // can run inside painting or a row count query, so the layout signals wait for the event loop,
    // and one pending timer covers many nodes.
    if (had != ((n->States & vsHasChildren) != 0) && !FRelayoutPending) {
        FRelayoutPending = true;
        // With the view as context, the timer is dropped if the view is destroyed first.
        QTimer::singleShot(0, FView, [this] {
            FRelayoutPending = false;
            emit FModel->layoutAboutToBeChanged();
            emit FModel->layoutChanged();
        });
    }
    if (init & ivsDisabled) n->States |= vsDisabled;
}

// Null and the root are accepted and ignored, so callers need not test for them.
void TVirtualStringTree::EnsureInitialized(TVirtualNode* n) {
    if (n && n != &FRoot && !(n->States & vsInitialized)) InitNode(n);
}

// Null or the root means the whole top level, and with recursive also the children below it.
void TVirtualStringTree::ReinitNode(TVirtualNode* n, bool recursive) {
    if (!n || n == &FRoot) {
        for (TVirtualNode* c : FRoot.Children) ReinitNode(c, recursive);
        return;
    }
    // A node that was never initialised is left alone; it will be asked at its first use anyway.
    if (n->States & vsInitialized) InitNode(n);
    if (recursive)
        for (TVirtualNode* c : n->Children) ReinitNode(c, true);
    InvalidateNode(n);
}

// Creates the child nodes once, with the count the owner gives in OnInitChildren.
void TVirtualStringTree::EnsureChildren(TVirtualNode* n) {
    if (n == &FRoot || (n->States & vsChildrenInitialized)) return;
    EnsureInitialized(n);
    // Leaves before vsChildrenInitialized is set, so a node that is given children later through
    // SetHasChildren still gets its OnInitChildren call.
    if (!(n->States & vsHasChildren)) return;
    // Set ahead of the event, so a handler that asks for this node's child count does not fire it
    // again.
    n->States |= vsChildrenInitialized;
    uint32_t count = 0;
    if (OnInitChildren) vcl::Fire("OnInitChildren", OnInitChildren, this, n, count);
    n->Children.reserve(count);
    for (uint32_t i = 0; i < count; ++i) n->Children.push_back(NewNode(n, i));
}

// Not a passive query: the first call for a node may fire OnInitNode and OnInitChildren and create
// the nodes. Null means the root.
uint32_t TVirtualStringTree::ChildCount(TVirtualNode* n) {
    if (!n) n = &FRoot;
    EnsureChildren(n);
    return n->ChildCount();
}

void TVirtualStringTree::SetChildCount(TVirtualNode* n, uint32_t count) {
    if (!n || n == &FRoot) {
        SetRootNodeCount(count);
        return;
    }
    EnsureInitialized(n);
    // The count given here replaces the owner's answer; without the flag OnInitChildren would add
    // its nodes on top.
    n->States |= vsChildrenInitialized;
    const uint32_t old = n->ChildCount();
    // Has to be set before the rows are announced, because rowCount reports 0 for a node without
    // this flag.
    if (count > 0) n->States |= vsHasChildren;
    if (count == old) return;
    const QModelIndex pi = FModel->IndexOf(n);
    if (count > old) {
        FModel->beginInsertRows(pi, static_cast<int>(old), static_cast<int>(count) - 1);
        for (uint32_t i = old; i < count; ++i) n->Children.push_back(NewNode(n, i));
        FModel->endInsertRows();
    } else {
        FModel->beginRemoveRows(pi, static_cast<int>(count), static_cast<int>(old) - 1);
        for (uint32_t i = count; i < old; ++i)
            if (n->Children[i]->States & vsSelected) --FSelectedCount;
        n->Children.resize(count);
        FModel->endRemoveRows();
    }
}

// Setting the flag promises children without creating them; EnsureChildren makes them when the
// view or a caller first asks.
void TVirtualStringTree::SetHasChildren(TVirtualNode* n, bool v) {
    if (!n || n == &FRoot) return;
    if (v) n->States |= vsHasChildren;
    else n->States &= ~vsHasChildren;
    InvalidateNode(n);
}

// Leaves vsExpanded to the handlers of the view's expanded and collapsed signals, which also fire
// the events.
void TVirtualStringTree::SetExpanded(TVirtualNode* n, bool v) {
    if (!n || n == &FRoot) return;
    const QModelIndex i = FModel->IndexOf(n);
    if (v) FView->expand(i);
    else FView->collapse(i);
}

TVirtualNode* TVirtualStringTree::GetFirst() { return FRoot.Children.empty() ? nullptr : FRoot.Children.front(); }

// Walks depth first through nodes that already exist and initialises nothing, so unopened branches
// are passed over. With A holding B and C, followed by D, the order is A, B, C, D.
TVirtualNode* TVirtualStringTree::GetNext(TVirtualNode* n) {
    if (!n) return nullptr;
    if (!n->Children.empty()) return n->Children.front();
    // Climbs until an ancestor has a next sibling. From C above, it goes up to A and then on to D;
    // reaching the root ends the walk with null.
    while (n && n != &FRoot) {
        TVirtualNode* p = n->Parent;
        if (n->Index + 1 < p->Children.size()) return p->Children[n->Index + 1];
        n = p;
    }
    return nullptr;
}

// Unlike GetNext, this creates the children if needed. Null gives the first top-level node.
TVirtualNode* TVirtualStringTree::GetFirstChild(TVirtualNode* n) {
    if (!n) n = &FRoot;
    EnsureChildren(n);
    return n->Children.empty() ? nullptr : n->Children.front();
}

TVirtualNode* TVirtualStringTree::GetNextSibling(TVirtualNode* n) {
    if (!n || n == &FRoot) return nullptr;
    TVirtualNode* p = n->Parent;
    return n->Index + 1 < p->Children.size() ? p->Children[n->Index + 1] : nullptr;
}

TVirtualNode* TVirtualStringTree::GetFirstSelected() {
    // Spares the walk over the whole tree when nothing is selected.
    if (!FSelectedCount) return nullptr;
    for (TVirtualNode* n = GetFirst(); n; n = GetNext(n))
        if (n->States & vsSelected) return n;
    return nullptr;
}

// Continues in the order of GetNext. Null in gives null out.
TVirtualNode* TVirtualStringTree::GetNextSelected(TVirtualNode* n) {
    for (n = GetNext(n); n; n = GetNext(n))
        if (n->States & vsSelected) return n;
    return nullptr;
}

// Goes through the selection model, so the node flag, the count and OnChange follow from its
// signal. Calls that would change nothing return early.
void TVirtualStringTree::SetSelected(TVirtualNode* n, bool v) {
    if (!n || n == &FRoot || Selected(n) == v) return;
    // The view's single selection mode governs user input and not calls on the selection model, so
    // the old selection is removed here.
    if (v && !(FSelection & toMultiSelect)) FView->selectionModel()->clearSelection();
    FView->selectionModel()->select(FModel->IndexOf(n),
                                    (v ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TVirtualStringTree::ClearSelection() { FView->selectionModel()->clearSelection(); }

// Selects the top level as one range, which stays cheap for any number of rows. Without
// toMultiSelect nothing happens.
void TVirtualStringTree::SelectAll(bool) {
    if (FRoot.Children.empty() || !(FSelection & toMultiSelect)) return;
    QItemSelection s(FModel->IndexOf(FRoot.Children.front()), FModel->IndexOf(FRoot.Children.back()));
    FView->selectionModel()->select(s, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Runs of consecutive siblings as one selection.
QItemSelection TVirtualStringTree::RunsOf(std::vector<TVirtualNode*> nodes) const {
    // Sorting puts siblings next to each other in row order. The order between different parents
    // does not matter; it just groups them.
    std::sort(nodes.begin(), nodes.end(), [](TVirtualNode* a, TVirtualNode* b) {
        return a->Parent != b->Parent ? a->Parent < b->Parent : a->Index < b->Index;
    });
    QItemSelection sel;
    // A selection range has one parent and unbroken rows, so each run becomes one range: siblings
    // with indexes 7, 2, 3, 4 give 2 to 4 and 7. This keeps large selections to few ranges.
    size_t i = 0;
    while (i < nodes.size()) {
        size_t j = i;
        while (j + 1 < nodes.size() && nodes[j + 1]->Parent == nodes[j]->Parent && nodes[j + 1]->Index == nodes[j]->Index + 1) ++j;
        sel.select(FModel->IndexOf(nodes[i]), FModel->IndexOf(nodes[j]));
        i = j + 1;
    }
    return sel;
}

// Replaces the selection in one step, so the owner gets one change rather than one for each node.
void TVirtualStringTree::SelectNodes(const std::vector<TVirtualNode*>& nodes) {
    FView->selectionModel()->select(RunsOf(nodes), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Moves the focus without touching the selection. Null gives an invalid index, which clears the
// focus.
void TVirtualStringTree::SetFocusedNode(TVirtualNode* n) {
    FView->selectionModel()->setCurrentIndex(FModel->IndexOf(n), QItemSelectionModel::NoUpdate);
}

// OnChange names the node whose selection changed (the first newly selected one).
void TVirtualStringTree::SelectionChangedByView(TVirtualNode* changed) {
    vcl::Fire("OnChange", OnChange, this, changed);
}

// ---- checks ----------------------------------------------------------------
void TVirtualStringTree::SetCheckType(TVirtualNode* n, TCheckType t) {
    if (!n || n == &FRoot) return;
    n->CheckType = t;
    InvalidateNode(n);
}

// False means that OnChecking refused the change. A state that is already set returns true without
// events, and null or the root also returns true.
bool TVirtualStringTree::SetCheckState(TVirtualNode* n, TCheckState s) {
    if (!n || n == &FRoot) return true;
    EnsureInitialized(n);
    if (n->CheckState == s) return true;
    // A copy for the handler, which may put another state in its place; the value it leaves is
    // what gets stored.
    TCheckState state = s;
    bool allowed = true;
    if (OnChecking) vcl::Fire("OnChecking", OnChecking, this, n, state, allowed);
    if (!allowed) return false;
    ChangeCheck(n, state);
    vcl::Fire("OnChecked", OnChecked, this, n);
    return true;
}

// Stores the state without asking or telling the owner; SetCheckState wraps the events around it.
void TVirtualStringTree::ChangeCheck(TVirtualNode* n, TCheckState s) {
    n->CheckState = s;
    if (n->CheckType == TCheckType::ctRadioButton && s == TCheckState::csCheckedNormal) {
        // Checking one radio button unchecks the other radio buttons under the same parent.
        // OnChecking and OnChecked are not fired for them.
        for (TVirtualNode* sib : n->Parent->Children)
            if (sib != n && sib->CheckType == TCheckType::ctRadioButton && sib->CheckState != TCheckState::csUncheckedNormal) {
                sib->CheckState = TCheckState::csUncheckedNormal;
                InvalidateNode(sib);
            }
    }
    InvalidateNode(n);
}

// Painting, mouse presses and hit testing share this, so the box reacts where it is drawn. In a
// cell 100 wide and 18 high at 0,0 it spans 4,2 to 17,15. In a centred column without caption it
// starts at (100 - 13) / 2 = 43 instead.
TRect TVirtualStringTree::CheckRect(const TRect& cell) const {
    int left = cell.Left + kMargin;
    auto* c = FHeader.FColumns.Items(FHeader.MainColumn);
    if (c && c->Alignment() == vcl::TAlignment::taCenter && c->Text().empty())
        left = cell.Left + (cell.Width() - kCheckSize) / 2;
    const int top = cell.Top + (cell.Height() - kCheckSize) / 2;
    return {left, top, left + kCheckSize, top + kCheckSize};
}

// ---- sorting ---------------------------------------------------------------
void TVirtualStringTree::Sort(TVirtualNode* node, TColumnIndex column, TSortDirection direction, bool doInit) {
    TVirtualNode* p = node ? node : &FRoot;
    // Lets the owner fill in nodes that were not shown yet, so the comparison finds their data.
    if (doInit)
        for (TVirtualNode* n : p->Children) EnsureInitialized(n);
    if (!OnCompareNodes || p->Children.size() < 2) return;
    // Works on a copy: during the comparisons the node list and the indexes still agree, and
    // handlers may query the tree.
    std::vector<TVirtualNode*> order = p->Children;
    const bool asc = direction == TSortDirection::sdAscending;
    // Nodes that compare equal keep their present order, so sorting by one column and then another
    // keeps the first as the secondary order. Both directions use a strict test, because treating
    // equal nodes as less would break the sort's requirements.
    std::stable_sort(order.begin(), order.end(), [&](TVirtualNode* a, TVirtualNode* b) {
        int r = 0;
        OnCompareNodes(this, a, b, column, r);
        return asc ? r < 0 : r > 0;
    });
    SetChildOrder(p, std::move(order));
}

// Puts the children of a node into the given order, which must hold the same nodes; just the count
// is checked, and a different count is ignored. Null means the top level.
void TVirtualStringTree::SetChildOrder(TVirtualNode* node, std::vector<TVirtualNode*> order) {
    TVirtualNode* p = node ? node : &FRoot;
    auto& ch = p->Children;
    if (order.size() != ch.size()) return;
    // The selection is kept by node, not by row.
    std::vector<TVirtualNode*> selected;
    if (FSelectedCount) {
        for (TVirtualNode* n : ch)
            if (n->States & vsSelected) selected.push_back(n);
    }
    emit FModel->layoutAboutToBeChanged();
    // Read after the signal above, since views may create further persistent indexes while they
    // answer it.
    const QModelIndexList before = FModel->persistentIndexList();
    // From here to the end the selection handler is off, so flags and count stay and OnChange does
    // not report a mere move.
    FSyncingSelection = true;
    if (!selected.empty()) FView->selectionModel()->clearSelection();
    ch = std::move(order);
    // IndexOf takes the row from Index, so the renumbering must be done before the new indexes are
    // built.
    for (uint32_t i = 0; i < ch.size(); ++i) ch[i]->Index = i;
    QModelIndexList after;
    after.reserve(before.size());
    // The old index still carries its node pointer, and the node knows its new row. If a node
    // moves from row 0 to row 2, its index in column 1 goes from (0,1) to (2,1). Indexes below
    // other parents map to themselves.
    for (const QModelIndex& i : before) after.push_back(FModel->IndexOf(FModel->NodeOf(i), i.column()));
    FModel->changePersistentIndexList(before, after);
    emit FModel->layoutChanged();
    if (!selected.empty()) FView->selectionModel()->select(RunsOf(selected), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    FSyncingSelection = false;
}

// Orders the top level; the order within child lists is left as it is.
void TVirtualStringTree::SortTree(TColumnIndex column, TSortDirection direction, bool doInit) {
    Sort(nullptr, column, direction, doInit);
}

// ---- look ------------------------------------------------------------------
void TVirtualStringTree::SetDefaultNodeHeight(int h) {
    if (h < 1 || h == FNodeHeight) return;
    FNodeHeight = h;
    // The view keeps the row height it measured, so a repaint alone would not pick up the new one.
    FView->doItemsLayout();
    if (FFrozen) FFrozen->doItemsLayout();
}

void TVirtualStringTree::SetMiscOptions(TVTOptions o) {
    FMisc = o;
    FView->viewport()->update();
}
void TVirtualStringTree::SetPaintOptions(TVTOptions o) {
    FPaint = o;
    FView->setRootIsDecorated((o & toShowRoot) != 0);
    if (FFrozen) FFrozen->setRootIsDecorated((o & toShowRoot) != 0);
    FView->viewport()->update();
}
// The view's mode covers mouse and keyboard, while SetSelected and SelectAll test the option
// themselves.
void TVirtualStringTree::SetSelectionOptions(TVTOptions o) {
    FSelection = o;
    FView->setSelectionMode((o & toMultiSelect) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TVirtualStringTree::SetScrollBarsVisible(bool v) {
    FScrollBars = v;
    const auto policy = v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    FView->setHorizontalScrollBarPolicy(policy);
    FView->setVerticalScrollBarPolicy(policy);
}

// Skipped between BeginUpdate and EndUpdate, because the last EndUpdate repaints the view anyway.
void TVirtualStringTree::InvalidateNode(TVirtualNode* n) {
    // The whole client area: repaints coalesce, and finding one row's place
    // would cost more than painting the few rows on screen.
    if (!n || n == &FRoot || FUpdateCount) return;
    FView->viewport()->update();
    if (FFrozen && FFrozen->isVisible()) FFrozen->viewport()->update();
}

// Calls may be nested; the outermost pair switches painting off and on again.
void TVirtualStringTree::BeginUpdate() {
    if (FUpdateCount++ == 0) FView->setUpdatesEnabled(false);
}
void TVirtualStringTree::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count cannot fall below zero.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) {
        FView->setUpdatesEnabled(true);
        FView->viewport()->update();
        FHeaderView->viewport()->update();
    }
}

void TVirtualStringTree::ColumnsChanged() {
    auto& cols = FHeader.FColumns;
    const int have = FHeaderView->count();
    // The same minimum of one as in columnCount, so going from no columns to one does not reset
    // the model.
    const int want = std::max(1, cols.Count());
    if (have != want) {
        // Makes the header and views read the new number of columns.
        FModel->beginResetModel();
        FModel->endResetModel();
        FSelectedCount = 0;
        // The reset emptied Qt's selection without a signal, so the node flags are cleared here to
        // match it.
        for (TVirtualNode* n = GetFirst(); n; n = GetNext(n)) n->States &= ~vsSelected;
    }
    // Runs after the reset, when the header has a section for each column to take its width and
    // options.
    for (int i = 0; i < cols.Count(); ++i) ColumnChanged(cols.Items(i));
    UpdateFixedColumns();
}

void TVirtualStringTree::ColumnChanged(TVirtualTreeColumn* c) {
    // A column without a section yet is skipped; ColumnsChanged comes back to it once the header
    // has caught up.
    if (!c || c->FIndex >= FHeaderView->count()) return;
    if (FHeaderView->sectionSize(c->FIndex) != c->FWidth) FHeaderView->resizeSection(c->FIndex, c->FWidth);
    FHeaderView->setSectionHidden(c->FIndex, !c->Visible());
    // The user can drag a section when both the column and the header permit it.
    FHeaderView->setSectionResizeMode(c->FIndex, (c->Options() & coResizable) && (FHeader.FOptions & hoColumnResize)
                                                     ? QHeaderView::Interactive
                                                     : QHeaderView::Fixed);
    FHeaderView->viewport()->update();
    FView->viewport()->update();
    if (FFrozen) UpdateFixedColumns();
}

void TVirtualStringTree::HeaderChanged() {
    FHeaderView->setVisible((FHeader.FOptions & hoVisible) != 0);
    // The view reads the header's height hint again and moves its viewport to fit.
    FView->updateGeometries();
    FHeaderView->viewport()->update();
    // The resize mode depends on a header option as well, so it is worked out again for the
    // columns.
    for (int i = 0; i < FHeader.FColumns.Count(); ++i) ColumnChanged(FHeader.FColumns.Items(i));
    if (FFrozen) UpdateFixedColumns();
}

// Gives the overlay's header the same widths as the main one and hides the sections outside the
// leading fixed run. Without an overlay it goes straight to checking whether one is needed.
void TVirtualStringTree::UpdateFixedColumns() {
    if (FFrozen) {
        auto& cols = FHeader.FColumns;
        const int fixed = cols.FixedCount();
        for (int i = 0; i < FFrozen->header()->count(); ++i) {
            auto* c = cols.Items(i);
            FFrozen->header()->setSectionHidden(i, !(c && i < fixed && c->Visible()));
            if (c) FFrozen->header()->resizeSection(i, c->Width());
        }
        FFrozen->header()->setVisible(FHeaderView->isVisible());
    }
    ShowFrozenOverlay();
}

// The fixed columns are drawn a second time by an overlay view over the
// scrolled ones, shown only while the content is moved sideways.
void TVirtualStringTree::ShowFrozenOverlay() {
    if (!FView) return;
    auto& cols = FHeader.FColumns;
    const int fixed = cols.FixedCount();
    int width = 0;
    for (int i = 0; i < fixed; ++i)
        if (cols.Items(i)->Visible()) width += cols.Items(i)->Width();
    // Unscrolled, the fixed columns are already in their place and no copy is needed.
    const bool need = fixed > 0 && width > 0 && FView->horizontalScrollBar()->value() > 0;
    if (!need) {
        if (FFrozen && FFrozen->isVisible()) FFrozen->hide();
        return;
    }
    // Created on first need and then kept, being hidden and shown as the scroll position changes.
    if (!FFrozen) {
        FFrozen = new detail::TreeView();
        FFrozen->setParent(FView);
        FFrozen->Tree = this;
        FFrozenHeader = new detail::HeaderView(this, FFrozen);
        FFrozenHeader->Frozen = true;
        FFrozen->setHeader(FFrozenHeader);
        FFrozen->setModel(FModel);
        // With a shared selection model, a selection or focus made in either view shows in both
        // and is reported once. It must follow setModel, which installs a selection model of its
        // own.
        FFrozen->setSelectionModel(FView->selectionModel());
        FFrozen->setItemDelegate(FDelegate);
        // Keyboard input stays with the main view, also after a click on the overlay.
        FFrozen->setFocusPolicy(Qt::NoFocus);
        FFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FFrozen->setRootIsDecorated(FView->rootIsDecorated());
        FFrozen->setIndentation(FView->indentation());
        FFrozen->setSelectionMode(FView->selectionMode());
        // The scroll bars drive each other. This does not loop, because a scroll bar sends no
        // signal when set to the value it already has.
        QObject::connect(FView->verticalScrollBar(), &QScrollBar::valueChanged, FFrozen->verticalScrollBar(), &QScrollBar::setValue);
        QObject::connect(FFrozen->verticalScrollBar(), &QScrollBar::valueChanged, FView->verticalScrollBar(), &QScrollBar::setValue);
        // A click on the overlay's expand mark is passed to the main view, whose handlers set the
        // flag and fire the events.
        QObject::connect(FFrozen, &QTreeView::expanded, FView, [this](const QModelIndex& i) { FView->expand(i); });
        QObject::connect(FFrozen, &QTreeView::collapsed, FView, [this](const QModelIndex& i) { FView->collapse(i); });
        // Expansion belongs to a view and not to the model, so nodes opened earlier are opened
        // again here.
        for (TVirtualNode* n = GetFirst(); n; n = GetNext(n))
            if (n->States & vsExpanded) FFrozen->expand(FModel->IndexOf(n));
        // This calls ShowFrozenOverlay again, but FFrozen is set by now, so the inner call skips
        // the creation and goes on to the placement.
        UpdateFixedColumns();
    }
    const int headerH = FHeaderView->isVisible() ? FHeaderView->height() : 0;
    // Covers the header and the rows from the left edge, and leaves the main horizontal scroll bar
    // free.
    FFrozen->setGeometry(0, 0, width, headerH + FView->viewport()->height());
    FFrozen->verticalScrollBar()->setValue(FView->verticalScrollBar()->value());
    if (!FFrozen->isVisible()) FFrozen->show();
    FFrozen->raise();
}

// ---- geometry --------------------------------------------------------------
int TVirtualStringTree::OffsetX() const { return -FView->horizontalScrollBar()->value(); }
// Offsets are negated scroll positions: content moved up by 40 pixels gives -40, and
// SetOffsetY(-40) returns to that place. The scroll bar limits values to its range.
int TVirtualStringTree::OffsetY() const { return -FView->verticalScrollBar()->value(); }
void TVirtualStringTree::SetOffsetX(int x) { FView->horizontalScrollBar()->setValue(-x); }
void TVirtualStringTree::SetOffsetY(int y) { FView->verticalScrollBar()->setValue(-y); }

// Height of the rows that expansion brings into view, counted from the nodes. Ten top-level nodes,
// one of them open with 5 children, at height 18 give 15 * 18 = 270.
int TVirtualStringTree::RangeY() const {
    uint64_t rows = 0;
    std::vector<const TVirtualNode*> stack{&FRoot};
    while (!stack.empty()) {
        const TVirtualNode* p = stack.back();
        stack.pop_back();
        rows += p->Children.size();
        for (const TVirtualNode* c : p->Children)
            if ((c->States & vsExpanded) && !c->Children.empty()) stack.push_back(c);
    }
    // The product is formed in 64 bits and capped at the largest int, so 150 million rows of 18
    // pixels give 2147483647 instead of a negative number.
    return static_cast<int>(std::min<uint64_t>(rows * static_cast<uint64_t>(FNodeHeight), 0x7FFFFFFF));
}

int TVirtualStringTree::ClientAreaWidth() const { return FView->viewport()->width(); }
int TVirtualStringTree::ClientAreaHeight() const { return FView->viewport()->height(); }

// Takes viewport coordinates. Off the rows it returns a default THitInfo; on a row it reports the
// check box if the point is inside it, and the label otherwise.
THitInfo TVirtualStringTree::GetHitTestInfoAt(int x, int y) {
    THitInfo hit;
    const QModelIndex i = FView->indexAt(QPoint(x, y));
    if (!i.isValid()) return hit;
    hit.HitNode = FModel->NodeOf(i);
    hit.HitColumn = FModel->ColumnOf(i);
    hit.HitPositions = hiOnItem | hiOnItemLabel;
    EnsureInitialized(hit.HitNode);
    if (hit.HitNode->CheckType != TCheckType::ctNone && (FMisc & toCheckSupport) &&
        (hit.HitColumn == FHeader.MainColumn || hit.HitColumn == NoColumn) &&
        CheckRect(ToRect(FView->visualRect(i))).Contains({x, y}))
        hit.HitPositions = hiOnItem | hiOnItemCheckbox;
    return hit;
}

// A negative column asks for the whole row across the viewport. A node the view has no place for,
// such as one under a collapsed parent, gives an empty rectangle.
TRect TVirtualStringTree::GetDisplayRect(TVirtualNode* n, TColumnIndex column) {
    const QModelIndex i = FModel->IndexOf(n, column < 0 ? 0 : column);
    QRect r = FView->visualRect(i);
    if (!r.isValid()) return {};
    if (column < 0) r = QRect(0, r.top(), FView->viewport()->width(), r.height());
    return ToRect(r);
}

void TVirtualStringTree::ScrollIntoView(TVirtualNode* n) { FView->scrollTo(FModel->IndexOf(n)); }

// ---- editing ---------------------------------------------------------------
bool TVirtualStringTree::EditNode(TVirtualNode* n, TColumnIndex column) {
    if (!n || n == &FRoot) return false;
    // A running edit has to finish first; if its editor refuses, the new edit does not start.
    if (FEditLink && !EndEditNode()) return false;
    if (!OnCreateEditor) return false;
    std::shared_ptr<IVTEditLink> link;
    vcl::Fire("OnCreateEditor", OnCreateEditor, this, n, column, link);
    if (!link) return false;
    bool ok = false;
    // Unless PrepareEdit returns true, ok stays false and the tree keeps no trace of this editor.
    vcl::SafeCall("EditNode", [&] { ok = link->PrepareEdit(this, n, column); });
    if (!ok) return false;
    // Stored before BeginEdit, so an editor that ends or cancels at once finds itself registered.
    FEditLink = link;
    FEditNode = n;
    FEditColumn = column;
    vcl::SafeCall("EditNode", [&] {
        // Scrolling comes first, because the rectangle for the editor depends on where the row
        // then is.
        ScrollIntoView(n);
        link->SetBounds(GetDisplayRect(n, column));
        link->BeginEdit();
    });
    return true;
}

// Returns false when nothing is being edited or when the editor refuses to end; in the second case
// it stays open.
bool TVirtualStringTree::EndEditNode() {
    if (!FEditLink) return false;
    // Moved out for the length of the call: if EndEdit leads back here, for instance through a
    // loss of focus, the inner call finds no editor and returns. The local pointer also keeps the
    // editor alive.
    std::shared_ptr<IVTEditLink> link = std::move(FEditLink);
    bool ok = false;
    vcl::SafeCall("EndEditNode", [&] { ok = link->EndEdit(); });
    if (!ok) {
        FEditLink = link;
        return false;
    }
    TVirtualNode* n = FEditNode;
    // Cleared before OnEdited, so the handler can open the next editor without its node being
    // wiped afterwards.
    FEditNode = nullptr;
    InvalidateNode(n);
    vcl::Fire("OnEdited", OnEdited, this, n, FEditColumn);
    FView->setFocus();
    return true;
}

// Ends the edit without firing OnEdited. The link is moved out first for the same reason as in
// EndEditNode.
void TVirtualStringTree::CancelEditNode() {
    if (!FEditLink) return;
    std::shared_ptr<IVTEditLink> link = std::move(FEditLink);
    FEditNode = nullptr;
    vcl::SafeCall("CancelEditNode", [&] { link->CancelEdit(); });
    FView->setFocus();
}

// Feeds a key to the view as if it had been typed, so F2 and Space take the same path as in
// keyPressEvent. sendEvent delivers at once, which is why the events may live on the stack.
void TVirtualStringTree::PerformKey(uint16_t vk, TShiftState shift) {
    Qt::KeyboardModifiers m;
    if (shift & vcl::ssShift) m |= Qt::ShiftModifier;
    if (shift & vcl::ssCtrl) m |= Qt::ControlModifier;
    if (shift & vcl::ssAlt) m |= Qt::AltModifier;
    QKeyEvent press(QEvent::KeyPress, vcl::QtKeyFromVirtualKey(vk), m);
    QApplication::sendEvent(FView, &press);
    QKeyEvent release(QEvent::KeyRelease, vcl::QtKeyFromVirtualKey(vk), m);
    QApplication::sendEvent(FView, &release);
}

// Asks the owner on each call and keeps no copy, so new data shows at the next repaint. Without a
// handler, or for null and the root, the text is empty.
std::string TVirtualStringTree::GetText(TVirtualNode* n, TColumnIndex column) {
    if (!n || n == &FRoot) return {};
    EnsureInitialized(n);
    std::string s;
    if (OnGetText) vcl::Fire("OnGetText", OnGetText, this, n, column, TVSTTextType::ttNormal, s);
    return s;
}

}  // namespace vt
