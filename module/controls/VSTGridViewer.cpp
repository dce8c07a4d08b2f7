/*
 * Runs a grid made of a main tree, a one-row footer tree and separate scroll bars, all placed by a
 * frame. Column settings and rows live in the viewer, and tree nodes only refer to rows, so the
 * trees are rebuilt from that data when columns or rows are replaced. The trees ask for text,
 * colours and comparisons through handlers that lead back to the viewer. Scrolling, checking and
 * selecting each trigger one another, and busy flags break those loops. Sort keys are cached by
 * column and dropped when rows are loaded, refreshed or edited.
 */
#include "controls/VSTGridViewer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string_view>

#include <QTreeView>

#include <rtl/SysUtils.h>

#include "frame/DebugLog.h"
#include "frame/ServiceLib.h"

namespace controls {

using vt::TColumnIndex;
using vt::TVirtualNode;
using vt::TVirtualStringTree;

namespace {

// A number sort item: the number's bits in an order that unsigned
// comparison keeps, and its node.
struct TNumberItem {
    uint64_t Bits;
    vt::TVirtualNode* Node;
};

// Bits of `d` that compare (unsigned) as `d` compares: ascending, or
// descending when !ascending. -0 and 0 are equal, as they compare. Texts
// that are read as numbers are finite (TryStrToFloat), JSON numbers too.
uint64_t OrderedBits(double d, bool ascending) {
    // Adding the sign test for 0 here matters because -0 has the top bit set and would otherwise
    // sort below 0.
    const uint64_t b = std::bit_cast<uint64_t>(d == 0 ? 0.0 : d);
    // Negative numbers have the top bit set and grow in bits as they fall in value, so all their
    // bits are inverted; the others only get the top bit. 1.0 goes from 0x3FF0000000000000 to
    // 0xBFF0000000000000, and -1.0 from 0xBFF0000000000000 to 0x400FFFFFFFFFFFFF, which is lower.
    const uint64_t k = (b >> 63) ? ~b : b | (uint64_t(1) << 63);
    // Inverting the key, instead of reversing the sorted list, keeps equal rows in their earlier
    // order when descending.
    return ascending ? k : ~k;
}

// Stable least-significant-digit radix sort by Bits, a byte at a time;
// bytes that every item shares are skipped. Equal bits keep their order,
// as std::stable_sort with the numbers' comparison keeps them.
void StableSortByBits(std::vector<TNumberItem>& items) {
    // The loop below reads items[0], so an empty list must leave here.
    if (items.size() < 2) return;
    // All eight tables are filled in one pass. They stay right for the later passes, because
    // moving items does not change how often a byte occurs.
    size_t counts[8][256] = {};
    for (const TNumberItem& i : items)
        for (int d = 0; d < 8; ++d) ++counts[d][(i.Bits >> (8 * d)) & 0xFF];
    std::vector<TNumberItem> other(items.size());
    for (int d = 0; d < 8; ++d) {
        size_t* c = counts[d];
        // If the first item's byte is counted as often as there are items, they all share it and
        // the pass would move nothing.
        if (c[(items[0].Bits >> (8 * d)) & 0xFF] == items.size()) continue;
        size_t at = 0;
        // Turns the counts into start positions: counts 2, 0, 3 become 0, 2, 2.
        for (int b = 0; b < 256; ++b) {
            const size_t n = c[b];
            c[b] = at;
            at += n;
        }
        // Placing from front to back keeps items with the same byte in order. Each pass depends on
        // this, as the order made by the lower bytes must survive it.
        for (const TNumberItem& i : items) other[c[(i.Bits >> (8 * d)) & 0xFF]++] = i;
        // After the swap `items` holds the newest order, so the result is in place however many
        // passes were skipped.
        items.swap(other);
    }
}


constexpr int kBarSize = 17;
constexpr int kCheckBoxSize = 15;
const char* const kMsgyahei = "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91";  // 微软雅黑
const char* const kSongti = "\xE5\xAE\x8B\xE4\xBD\x93";                           // 宋体

vcl::TFont MakeFont(const char* name, int height, vcl::TColor color) {
    vcl::TFont f;
    f.SetName(name);
    f.SetHeight(height);
    f.SetColor(color);
    return f;
}

// Reads "2024-3-5", "2024.03.05", "2024/3/5" and "20240305".
bool ParseDateText(const std::string& s, rtl::TDateTime& out) {
    std::string t = rtl::Trim(s);
    // The length alone does not decide: "2024-3-5" has eight characters too. Only eight digits are
    // split, "20240305" into "2024-03-05".
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        t = t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2);
    std::replace(t.begin(), t.end(), '.', '-');
    std::replace(t.begin(), t.end(), '/', '-');
    return rtl::TryStrToDate(t, out);
}

}  // namespace

// ---------------------------------------------------------------------------
rtl::TPropValue TPropValueObject::GetPropValue(rtl::TPersistent* instance, const std::string& name) {
    // A null instance or an unknown property gives an empty value, which the summaries skip and
    // the cells show as blank.
    if (!instance) return {};
    const rtl::TPropInfo* info = rtl::GetPropInfo(instance, name);
    if (!info) return {};
    rtl::TPropValue v = rtl::GetPropValue(*instance, name);
    // Text held by a TDate property is parsed here so that it counts as a date in the footer. If
    // it does not parse, the value is empty rather than the raw text.
    if (info->ValueTypeName == "TDate" && v.type() == rtl::TPropValue::Type::String) {
        rtl::TDateTime d = 0;
        return ParseDateText(v.AsString(), d) ? rtl::TPropValue::FromDateTime(d) : rtl::TPropValue();
    }
    if (info->ValueTypeName == "TDateTime" && v.type() == rtl::TPropValue::Type::Float)
        return rtl::TPropValue::FromDateTime(v.AsFloat());
    return v;
}

void TPropValueObject::SetPropValue(rtl::TPersistent* instance, const std::string& name, const rtl::TPropValue& value) {
    if (instance) rtl::SetPropValue(*instance, name, value);
}

// ---------------------------------------------------------------------------
TVSTFrame::TVSTFrame(vcl::TComponent* AOwner) : vcl::TPanel(AOwner) {
    SetBevelOuter(vcl::TBevelCut::bvNone);
    SetCaption("");
    FColor = vcl::clWindow;
    ApplyColor();
    FMain = new TVirtualStringTree(this);
    FMain->SetParent(this);
    FFooter = new TVirtualStringTree(this);
    FFooter->SetParent(this);
    FVert = new xphollin::TXPHollinScrollBar(this);
    FVert->SetKind(vcl::TScrollBarKind::sbVertical);
    FVert->SetParent(this);
    FHorz = new xphollin::TXPHollinScrollBar(this);
    FHorz->SetParent(this);
    FCorner = new vcl::TPanel(this);
    FCorner->SetBevelOuter(vcl::TBevelCut::bvNone);
    FCorner->SetParent(this);
    FCheckAll = new xphollin::TXPHollinCheckBox(this);
    FCheckAll->SetCaption("");
    FCheckAll->SetParent(this);
    FCheckAll->SetVisible(false);
    FVert->SetVisible(false);
    FHorz->SetVisible(false);
    FCorner->SetVisible(false);
    for (TVirtualStringTree* t : {FMain, FFooter}) {
        // The trees' own bars are off; FVert and FHorz stand in for them, so that one horizontal
        // bar can move both trees.
        t->SetScrollBarsVisible(false);
        t->SetPaintOptions(vt::toShowHorzGridLines | vt::toShowVertGridLines);
    }
    FMain->SetSelectionOptions(vt::toMultiSelect | vt::toFullRowSelect | vt::toExtendedFocus);
    FFooter->Header().SetOptions(FFooter->Header().Options() & ~vt::hoVisible);
    FFooter->SetPaintOptions(vt::toShowVertGridLines | vt::toHideSelection);
    // The footer only displays values, so it must not take the keyboard from the main tree.
    FFooter->View()->setFocusPolicy(Qt::NoFocus);

    // Bar positions are positive and tree offsets negative: position 40 means offset -40.
    // FBusyBars marks moves made by code, which must not travel back to the trees; FBusyTrees does
    // the same in the other direction.
    FVert->OnChange = [this](vcl::TObject*) {
        if (FBusyBars) return;
        FBusyTrees = true;
        FMain->SetOffsetY(-FVert->Position());
        FBusyTrees = false;
    };
    FHorz->OnChange = [this](vcl::TObject*) {
        if (FBusyBars) return;
        FBusyTrees = true;
        FMain->SetOffsetX(-FHorz->Position());
        FFooter->SetOffsetX(-FHorz->Position());
        FBusyTrees = false;
        PlaceCheckAll();
    };
    // Covers scrolling that starts in the tree itself, for example by keyboard. The bars and the
    // footer follow, and the check box in the header is placed again.
    FMain->OnScroll = [this](vcl::TObject*, int, int) {
        if (FBusyTrees) return;
        FBusyBars = true;
        FVert->SetPosition(-FMain->OffsetY());
        FHorz->SetPosition(-FMain->OffsetX());
        FFooter->SetOffsetX(FMain->OffsetX());
        FBusyBars = false;
        PlaceCheckAll();
    };
    FFooter->OnScroll = [this](vcl::TObject*, int, int) {
        if (FBusyTrees) return;
        FBusyBars = true;
        FHorz->SetPosition(-FFooter->OffsetX());
        FMain->SetOffsetX(FFooter->OffsetX());
        FBusyBars = false;
    };
    FCheckAll->OnClick = [this](vcl::TObject*) {
        if (FSettingCheckAll) return;
        vcl::Fire("OnBeforeSelectAll", OnBeforeSelectAll, this);
        if (OnSelectAllClick) OnSelectAllClick(FCheckAll->Checked());
        vcl::Fire("OnAfterSelectAll", OnAfterSelectAll, this);
    };
    // Opening or closing a row changes the height of the content, so the need for the bars has to
    // be worked out again.
    auto relayout = [this](vcl::TObject*, TVirtualNode*) { LayOut(); };
    FMain->OnExpanded = relayout;
    FMain->OnCollapsed = relayout;
}

// The flag lets the box display a state without running the click handler, which would change the
// checks and selection of all rows.
void TVSTFrame::SetCheckAllChecked(bool v) {
    FSettingCheckAll = true;
    FCheckAll->SetChecked(v);
    FSettingCheckAll = false;
}

void TVSTFrame::SetShowFooter(bool v) {
    FShowFooter = v;
    LayOut();
}

void TVSTFrame::SetFooterRowHeight(int h) {
    // A height of at least 1 is kept, whatever the caller passes.
    FFooterRowHeight = std::max(1, h);
    FFooter->SetDefaultNodeHeight(FFooterRowHeight);
    LayOut();
}

void TVSTFrame::Resize() {
    vcl::TPanel::Resize();
    LayOut();
}

void TVSTFrame::UpdateVertRange() { LayOut(); }
void TVSTFrame::UpdateHorzRange() { LayOut(); }

// The bars show when the rows or columns do not fit; the trees, the footer
// and the bars share the client area.
void TVSTFrame::LayOut() {
    // A resize can call this before the constructor has created the main tree.
    if (!FMain) return;
    const int w = ClientWidth(), h = ClientHeight();
    const int headerH = (FMain->Header().Options() & vt::hoVisible) ? FMain->Header().Height() : 0;
    const int footerH = FShowFooter ? FFooterRowHeight + 2 : 0;
    const int rowH = FMain->DefaultNodeHeight();
    // Counts rows in default heights and allows 2 more pixels for each: a range of 340 with height
    // 34 is 10 rows, so 360. The test also prevents a division by zero.
    const int rowsHeight = rowH > 0 ? FMain->RangeY() / rowH * (rowH + 2) : 0;
    const int colsWidth = FMain->RangeX() + 1;
    bool vert = h - headerH - footerH < rowsHeight;
    // The bars depend on each other. A vertical bar takes 17 pixels of width, which can make the
    // horizontal one necessary, and that one takes 17 pixels of height. Hence the second vertical
    // test; a third round is not needed, since the horizontal bar is already on by then.
    bool horz = w - (vert ? kBarSize : 0) < colsWidth;
    if (horz && !vert) vert = h - headerH - footerH - kBarSize < rowsHeight;
    const int vw = vert ? kBarSize : 0, hh = horz ? kBarSize : 0;
    const int mainH = std::max(0, h - footerH - hh);
    FMain->SetBounds(0, 0, std::max(0, w - vw), mainH);
    FFooter->SetVisible(FShowFooter);
    FFooter->SetBounds(0, mainH, std::max(0, w - vw), footerH);
    // While the bars get new ranges their positions may change. The flag keeps these half-finished
    // values away from the trees, which are brought in line after it is cleared.
    FBusyBars = true;
    FVert->SetVisible(vert);
    if (vert) {
        FVert->SetBounds(w - vw, headerH, vw, std::max(0, mainH - headerH));
        const int range = FMain->RangeY();
        const int page = std::max(1, FMain->ClientAreaHeight());
        FVert->SetPageSize(page);
        // The position is limited to the last full page: range 1000 and page 300 allow at most
        // 700. The highest value is range - 1, as the bar counts from 0.
        FVert->SetParams(std::min(-FMain->OffsetY(), std::max(0, range - page)), 0, std::max(0, range - 1));
        FVert->SetSmallChange(std::max(1, rowH));
        FVert->SetLargeChange(std::max(std::max(1, rowH), range / 10));
    }
    FHorz->SetVisible(horz);
    if (horz) {
        FHorz->SetBounds(0, h - hh, std::max(0, w - vw), hh);
        const int page = std::max(1, FMain->ClientAreaWidth());
        FHorz->SetPageSize(page);
        FHorz->SetParams(std::min(-FMain->OffsetX(), std::max(0, colsWidth - page)), 0, std::max(0, colsWidth - 1));
        const int cols = std::max(1, FMain->Header().Columns().Count());
        FHorz->SetSmallChange(std::max(1, page / cols));
    }
    FCorner->SetVisible(vert && horz);
    if (vert && horz) FCorner->SetBounds(w - vw, h - hh, vw, hh);
    FBusyBars = false;
    // Without a vertical bar the factor 0 sends the rows back to the top. Otherwise content that
    // shrank could stay scrolled out of view with no bar to fetch it.
    FMain->SetOffsetY(-FVert->Position() * (vert ? 1 : 0));
    if (!horz) {
        FMain->SetOffsetX(0);
        FFooter->SetOffsetX(0);
    }
    PlaceCheckAll();
}

void TVSTFrame::PlaceCheckAll() {
    const bool show = FCheckAllVisible && (FMain->Header().Options() & vt::hoVisible);
    FCheckAll->SetVisible(show);
    if (!show) return;
    // The box is centred in the header of the first column: with the fallback width 25 it starts
    // at (25 - 15) / 2 = 5. It lies over the main tree, so it is brought to the front.
    auto* c0 = FMain->Header().Columns().Items(0);
    const int width = c0 ? c0->Width() : 25;
    const int headerH = FMain->Header().Height();
    FCheckAll->SetBounds((width - kCheckBoxSize) / 2, (headerH - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize);
    FCheckAll->BringToFront();
}

// ---------------------------------------------------------------------------
// The grid's handlers on the trees are function objects of these types, so
// that the grid can tell its own handlers from a screen's.
struct GridInitNode {
    TVSTGridViewer* Grid;
    void operator()(vcl::TObject*, TVirtualNode* parent, TVirtualNode* node, vt::TVirtualNodeInitStates& init) const;
};
struct GridGetText {
    TVSTGridViewer* Grid;
    void operator()(vcl::TObject*, TVirtualNode* node, TColumnIndex column, vt::TVSTTextType, std::string& text) const;
};
struct GridCompare {
    TVSTGridViewer* Grid;
    void operator()(vcl::TObject*, TVirtualNode* a, TVirtualNode* b, TColumnIndex column, int& result) const;
};
struct GridHeaderClick {
    TVSTGridViewer* Grid;
    void operator()(vt::TVTHeader*, vt::TVTHeaderHitInfo hit) const;
};

// The in-place editor of one cell.
class TVSTGridViewer::TPropertyEditLink final : public vt::IVTEditLink {
public:
    explicit TPropertyEditLink(TVSTGridViewer* grid) : FGrid(grid) {}
    ~TPropertyEditLink() override {
        // The edit is created without an owner, so the link has to free it.
        if (FEdit) FEdit->Free();
    }
    bool PrepareEdit(TVirtualStringTree* tree, TVirtualNode* node, TColumnIndex column) override {
        FTree = tree;
        FNode = node;
        FColumn = FGrid->FColumns.Items(column);
        // Refuses to edit a node without a row or a column without a model. Node and column are
        // kept as plain pointers, so neither rows nor columns may be rebuilt before the edit has
        // ended.
        if (!FColumn || !FGrid->RowOf(node)) return false;
        FEdit = new xphollin::TXPHolinEdit(nullptr);
        FEdit->SetVisible(false);
        FEdit->SetParent(tree);
        FEdit->SetAlignment(FColumn->Alignment);
        FEdit->SetReadOnly(false);
        FEdit->SetMaxLength(FColumn->ValueType == TValueType::vtTextLength ? kTextLengthMax : kEditMaxLength);
        // Starts from the displayed text, which for a percent column may carry "%"; EditedValue
        // takes it off again.
        FEdit->SetText(tree->GetText(node, column));
        FDecimals = FColumn->ValueType == TValueType::vtPercent ? PercentDecimals(FColumn->FormatFloat) : -1;
        FCaption = FColumn->Display;
        FEdit->OnKeyDown = [this](vcl::TObject*, uint16_t& key, vcl::TShiftState shift) {
            // Copied to a local because the tree is used again after EndEditNode, when this link
            // need not exist any more.
            TVirtualStringTree* t = FTree;
            if (key == vcl::VK_RETURN) {
                key = 0;
                t->EndEditNode();
            } else if (key == vcl::VK_ESCAPE) {
                key = 0;
                t->CancelEditNode();
            } else if ((key == vcl::VK_UP || key == vcl::VK_DOWN) && !(shift & vcl::ssShift)) {
                // Up and Down store the edit and are then handed to the tree to move to another
                // row, but only if the edit could end. The code is saved first, since `key` is set
                // to 0 to keep it from the edit. With Shift held the edit keeps the key.
                const uint16_t k = key;
                key = 0;
                if (t->EndEditNode()) t->PerformKey(k);
            }
        };
        FEdit->OnKeyPress = [this](vcl::TObject*, char32_t& key) {
            if (FColumn->ValueType == TValueType::vtTextLength) {
                if (TextLengthRefuses(key)) key = 0;
            } else if (FColumn->ValueType == TValueType::vtPercent) {
                // Setting `key` to 0 swallows the character. PercentKey may still ask for a caret
                // move, as when a second point is typed.
                const TEditKeyDecision d = PercentKey(FEdit->Text(), FEdit->SelStart(), key, FDecimals);
                if (!d.Accept) {
                    if (d.MoveCaretTo >= 0) FEdit->SetSelStart(d.MoveCaretTo);
                    key = 0;
                }
            }
        };
        FEdit->OnChange = [this](vcl::TObject*) {
            // SetText below raises OnChange again; FClamping ends that second call at once.
            if (FColumn->ValueType != TValueType::vtPercent || FClamping) return;
            const std::string t = FEdit->Text();
            const std::string bounded = ClampPercentText(*FColumn, t);
            if (bounded != t) {
                FClamping = true;
                FEdit->SetText(bounded);
                // Replacing the text loses the caret position, so it goes to the end, where typing
                // continues.
                FEdit->SetSelStart(static_cast<int>(bounded.size()));
                FClamping = false;
            }
        };
        return true;
    }
    bool BeginEdit() override {
        FEdit->Show();
        FEdit->SetFocus();
        FEdit->SelectAll();
        return true;
    }
    bool EndEdit() override {
        // The row is looked up anew. If it is gone, or the column has no name as with the check
        // column, nothing is written and the edit still closes.
        const TVSTRow* row = FGrid->RowOf(FNode);
        if (row && !FColumn->Name.empty()) {
            const std::string value = EditedValue(*FColumn, FEdit->Text());
            // A JSON member is stored as text even if it held a number before. KeyOf and the
            // footer read such text as a number again.
            if (row->Json) row->Json->SetS(FColumn->Name, value);
            else if (row->Object) FGrid->FPropValue->SetPropValue(row->Object, FColumn->Name, rtl::TPropValue(value));
            // The cached keys hold the value from before the edit and would sort the row by it.
            FGrid->FSortKeys.clear();
        }
        FEdit->Hide();
        return true;
    }
    bool CancelEdit() override {
        FEdit->Hide();
        return true;
    }
    vt::TRect GetBounds() override { return FEdit->BoundsRect(); }
    void SetBounds(vt::TRect r) override { FEdit->SetBoundsRect(r); }

private:
    TVSTGridViewer* FGrid;
    TVirtualStringTree* FTree = nullptr;
    TVirtualNode* FNode = nullptr;
    TVSTColumn* FColumn = nullptr;
    xphollin::TXPHolinEdit* FEdit = nullptr;
    int FDecimals = -1;
    bool FClamping = false;
    std::string FCaption;
};

// ---------------------------------------------------------------------------
TVSTGridViewer::TVSTGridViewer(vcl::TComponent* AOwner, vcl::TWinControl* parent) : vcl::TComponent(AOwner) {
    if (!parent) throw rtl::Exception("AParent can not nil!");
    FParentWindow = parent;
    FPropValue = rtl::ComPtr<IPropValueObject>(new TPropValueObject);
    FFrame = new TVSTFrame(nullptr);
    // The frame has no owner but sits in a foreign parent, and either can be destroyed before the
    // grid. The notification lets Notification clear the pointer in that case.
    FFrame->FreeNotification(this);
    parent->FreeNotification(this);
    FFrame->SetParent(parent);
    FFrame->SetAlign(vcl::TAlign::alClient);
    FColors.HeaderColor = vcl::clBtnFace;
    // Two pixels more than the row, matching the footer height LayOut reserves.
    FOptions.FooterHeight = FFrame->FooterRowHeight() + 2;
    TVirtualStringTree* tree = FFrame->MainTree();
    tree->Header().SetOptions(tree->Header().Options() | vt::hoOwnerDraw);
    // Only the background is claimed, so the tree still draws captions and sort arrows, and
    // OnAdvancedHeaderDraw need not.
    tree->OnHeaderDrawQueryElements = [](vt::TVTHeader*, vt::THeaderPaintInfo&, vt::THeaderPaintElements& e) {
        e |= vt::hpeBackground;
    };
    tree->OnAdvancedHeaderDraw = [this](vt::TVTHeader*, vt::THeaderPaintInfo& info, vt::THeaderPaintElements) {
        vcl::TCanvas& c = *info.TargetCanvas;
        if (FStyle == 4) {
            c.Pen.Color = 0xE0E0E0;
            c.Font.SetName(kMsgyahei);
            c.Font.SetSize(9);
            c.Brush.Color = 0xF2F2F2;
            c.Rectangle(info.PaintRectangle);
            vcl::DrawEdge(c, info.PaintRectangle, vcl::BDR_RAISEDINNER, vcl::BF_LEFT | vcl::BF_TOP);
        } else {
            c.Brush.Color = FColors.HeaderColor;
            c.FillRect(info.PaintRectangle);
            vcl::DrawEdge(c, info.PaintRectangle, vcl::BDR_RAISEDINNER, vcl::BF_RIGHT | vcl::BF_BOTTOM);
        }
    };
    tree->OnBeforeCellPaint = [this](vcl::TObject*, vcl::TCanvas& c, TVirtualNode* node, TColumnIndex, vt::TVTCellPaintMode,
                                     vt::TRect cell, vt::TRect&) {
        if (FStyle != 4) return;
        // Only the first of several selected rows is highlighted. FFirstSelected is compared by
        // address, so it is reset wherever the nodes are cleared.
        c.Brush.Color = c.Pen.Color = Style4Background(node->Index, node == FFirstSelected);
        c.FillRect(cell);
    };
    tree->OnPaintText = [this](vcl::TObject*, vcl::TCanvas& c, TVirtualNode* node, TColumnIndex column, vt::TVSTTextType) {
        if (FStyle != 4) return;
        const bool selected = node == FFirstSelected;
        c.Font = MakeFont(kMsgyahei, -12, selected ? kStyle4SelectedText : kStyle4Text);
        c.Font.SetSize(9);
        c.Font.SetPitch(vcl::TFontPitch::fpDefault);
        c.Font.SetCharset(vcl::ANSI_CHARSET);
        TVSTColumn* col = FColumns.Items(column);
        const TVSTRow* row = RowOf(node);
        if (!col || !row) return;
        // Uses the raw value and not the displayed text, because GridCellText cuts the colour mark
        // off.
        c.Font.SetColor(Style4TextColor(*col, RowValue(*row, col->Name), selected));
    };
    tree->OnMouseMove = [this](vcl::TObject*, vcl::TShiftState, int x, int y) {
        TVirtualStringTree* t = Tree();
        const vt::THitInfo hit = t->GetHitTestInfoAt(x, y);
        TVSTColumn* c = FColumns.Items(hit.HitColumn);
        t->SetCursor(c && hit.HitNode ? c->Cursor : vcl::crDefault);
    };
    tree->OnChange = [this](vcl::TObject*, TVirtualNode* node) { MainChange(node); };
    tree->OnChecked = [this](vcl::TObject*, TVirtualNode* node) {
        // Checks changed by the grid itself must not alter the selection; otherwise check,
        // selection and MainChange would call one another in turn.
        if (FBusyChecks || !FOptions.ShowCheckBox) return;
        const bool on = node->CheckState == vt::TCheckState::csCheckedNormal;
        TVirtualStringTree* t = Tree();
        // A radio button stands for one row, so checking it replaces the selection. A check box
        // adds or removes just its own row.
        if (FOptions.CheckType == vt::TCheckType::ctRadioButton && on) t->SelectNodes({node});
        else t->SetSelected(node, on);
    };
    tree->OnKeyDown = [this](vcl::TObject*, uint16_t& key, vcl::TShiftState shift) {
        if (key != 'A' || !(shift & vcl::ssCtrl) || !FOptions.ShowCheckBox || FOptions.CheckType != vt::TCheckType::ctCheckBox)
            return;
        // The flag stops OnChecked from selecting the rows one at a time. `key` is left as it is,
        // so the tree can still handle Ctrl+A itself.
        FBusyChecks = true;
        TVirtualStringTree* t = Tree();
        for (TVirtualNode* n : t->RootNode()->Children) t->SetCheckState(n, vt::TCheckState::csCheckedNormal);
        FBusyChecks = false;
    };
    tree->OnCreateEditor = [this](vcl::TObject*, TVirtualNode*, TColumnIndex, std::shared_ptr<vt::IVTEditLink>& link) {
        link = std::make_shared<TPropertyEditLink>(this);
    };
    tree->OnColumnResize = [this](vt::TVTHeader*, TColumnIndex column) {
        TVirtualStringTree* t = Tree();
        auto* tc = t->Header().Columns().Items(column);
        // A width dragged by the user is kept in the column model, so it survives a rebuild, and
        // is copied to the footer so that the summaries stay below their columns.
        if (TVSTColumn* c = FColumns.Items(column); c && tc) c->Width = tc->Width();
        if (auto* fc = FFrame->FooterTree()->Header().Columns().Items(column); fc && tc) fc->SetWidth(tc->Width());
        FFrame->LayOut();
    };
    TVirtualStringTree* footer = FFrame->FooterTree();
    footer->OnGetText = [this](vcl::TObject*, TVirtualNode*, TColumnIndex column, vt::TVSTTextType, std::string& text) {
        // A column outside the computed values, -1 included, shows nothing.
        text = column >= 0 && static_cast<size_t>(column) < FFooterValues.size() ? FFooterValues[static_cast<size_t>(column)] : "";
    };
    footer->OnPaintText = [this](vcl::TObject*, vcl::TCanvas& c, TVirtualNode*, TColumnIndex, vt::TVSTTextType) {
        c.Font = FStyle == 4 ? MakeFont(kMsgyahei, -12, kStyle4Text) : MakeFont(kSongti, -13, vcl::clBlack);
        c.Font.SetSize(9);
    };
    FFrame->OnSelectAllClick = [this](bool checked) { SelectAllClick(checked); };
    // Both calls reach the tree through the frame, so they must come after its creation.
    InstallMainHandlers(true);
    InstallSortHandlers();
}

TVSTGridViewer::~TVSTGridViewer() {
    // The parent may live on, so it must forget this grid before the grid is gone.
    if (FParentWindow) FParentWindow->RemoveFreeNotification(this);
    if (FFrame) {
        FFrame->RemoveFreeNotification(this);
        TVSTFrame* f = FFrame;
        // Cleared before Free, so that code running during the frame's destruction finds no frame
        // instead of a half-destroyed one.
        FFrame = nullptr;
        f->Free();
    }
}

void TVSTGridViewer::Notification(vcl::TComponent* c, vcl::TOperation op) {
    vcl::TComponent::Notification(c, op);
    if (op != vcl::TOperation::opRemove) return;
    // Whichever of the two goes first, its pointer becomes null and the destructor does not touch
    // it.
    if (c == FFrame) FFrame = nullptr;
    if (c == FParentWindow) FParentWindow = nullptr;
}

void TVSTGridViewer::ShowMessage(const std::string& text) { frame::UIService()->MessageBox(text); }

// ---- columns -----------------------------------------------------------------
int TVSTGridViewer::InitColumnsByJson(const std::string& text) {
    frame::TFuncTrace trace("TVSTGridViewer.InitColumnsByJson");
    try {
        FColumns.Clear();
        // Keys and values alike are matched in lower case.
        FColumnJson = frame::SOService()->SO(rtl::LowerCase(text));
        if (!FColumnJson) {
            ShowMessage("\xE6\xA0\xBC\xE5\xBC\x8F\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE,\xE8\xAF\xB7\xE6\xA3\x80\xE6\x9F\xA5JSON\xE5\xAD\x97\xE7\xAC\xA6\xE4\xB8\xB2\xEF\xBC\x81");
            return -1;
        }
        rtl::ComPtr<servicelib::ISuperArray> fields = FColumnJson->A("fields");
        if (!fields) return -1;
        // The check column has no name, so it shows no text, is not edited and has no sort keys.
        // It shifts the list: field i becomes grid column i + 1.
        if (FOptions.CheckColumn == 1) {
            TVSTColumn* c = FColumns.Add();
            c->Visible = true;
            c->Fixed = true;
            c->Width = CheckWidth ? CheckWidth : 25;
        }
        for (int i = 0, n = fields->Length(); i < n; ++i) {
            TVSTColumn* c = FColumns.Add();
            // Replaces the model's number default; it is set before the keys are applied, so a
            // "comparestyle" in the list wins.
            c->CompareStyle = TVCompareStyle::vssText;
            if (auto e = fields->O(i)) ApplyColumnKeys(*c, *e);
            // These names are fixed without a "fixed" key, going by position in the list and not
            // in the grid. The second one freezes only if the column before it is fixed as well,
            // see ApplyVisibility.
            if (i == 0 && (c->Name == "sh" || c->Name == "qysh")) c->Fixed = true;
            if (i == 1 && c->Name == "qymc") c->Fixed = true;
            // The message does not reject the column: it stays in the list and loading goes on.
            if (c->Name.empty() || c->Display.empty())
                ShowMessage("\xE5\xBF\x85\xE9\xA1\xBB\xE7\x9A\x84" "Column\xE9\x85\x8D\xE7\xBD\xAE\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE,\xE8\xAF\xB7\xE6\xA3\x80\xE6\x9F\xA5JSON\xE5\xAD\x97\xE7\xAC\xA6\xE4\xB8\xB2\xEF\xBC\x81");
        }
        RebuildTrees();
        return 0;
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[TVSTGridViewer.InitColumnsByJson]") + e.what());
        return -1;
    }
}

void TVSTGridViewer::RebuildTrees() {
    TVirtualStringTree* tree = Tree();
    TVirtualStringTree* footer = FFrame->FooterTree();
    // Setting widths below would otherwise run the resize handler for columns that are only partly
    // built. A moved-from std::function has no specified content, so it is set to nullptr
    // explicitly until the handler returns at the end.
    auto resize = std::move(tree->OnColumnResize);
    tree->OnColumnResize = nullptr;
    tree->BeginUpdate();
    footer->BeginUpdate();
    tree->Clear();
    // The pointer refers to a node that Clear has just destroyed.
    FFirstSelected = nullptr;
    FFrame->SetCheckAllChecked(false);
    tree->Header().Columns().Clear();
    footer->Header().Columns().Clear();
    // Column i of both trees is column i of the model. The handlers depend on this when they pass
    // a tree's column number to FColumns.Items.
    for (int i = 0; i < FColumns.Count(); ++i) {
        TVSTColumn* m = FColumns.Items(i);
        auto* c = tree->Header().Columns().Add();
        c->SortGlyphLayout = vt::TSortGlyphLayout::sgBelowCaption;
        c->SetText(m->Display);
        c->SetWidth(m->Width);
        c->SetAlignment(m->Alignment);
        c->SetColor(m->Color);
        auto* f = footer->Header().Columns().Add();
        f->SetText(m->Display);
        f->SetWidth(m->Width);
        f->SetAlignment(m->FooterColumn()->Alignment);
        f->SetOptions(f->Options() & ~(vt::coAllowClick | vt::coEnabled));
    }
    ApplyVisibility(true);
    ApplyCheckOptions();
    if (FParentWindow && FFrame->Parent() != FParentWindow) FFrame->SetParent(FParentWindow);
    FFrame->SetAlign(vcl::TAlign::alClient);
    footer->EndUpdate();
    tree->EndUpdate();
    tree->OnColumnResize = std::move(resize);
    FFrame->LayOut();
}

// Visible and fixed options of both trees' columns, then shows the rows or,
// with every column hidden, nothing.
void TVSTGridViewer::ApplyVisibility(bool load) {
    TVirtualStringTree* tree = Tree();
    TVirtualStringTree* footer = FFrame->FooterTree();
    int visible = 0;
    bool leading = true;
    for (int i = 0; i < FColumns.Count(); ++i) {
        TVSTColumn* m = FColumns.Items(i);
        // Only an unbroken run from the left can be frozen: fixed, not fixed, fixed freezes just
        // the first column.
        leading = leading && m->Fixed;
        for (TVirtualStringTree* t : {tree, footer}) {
            auto* c = t->Header().Columns().Items(i);
            if (!c) continue;
            vt::TVTColumnOptions o = c->Options();
            o = m->Visible ? (o | vt::coVisible) : (o & ~vt::coVisible);
            o = leading ? (o | vt::coFixed) : (o & ~vt::coFixed);
            c->SetOptions(o);
        }
        if (m->Visible) ++visible;
    }
    tree->UpdateFixedColumns();
    footer->UpdateFixedColumns();
    if (visible > 0) {
        InstallMainHandlers(true);
        tree->Header().SetOptions(tree->Header().Options() | vt::hoVisible);
        // New nodes are made only on request, since clearing loses selection, checks and sort
        // order. A mere change of options leaves the nodes alone.
        if (load) {
            tree->Clear();
            FFirstSelected = nullptr;
            tree->SetRootNodeCount(static_cast<uint32_t>(FRows.size()));
        }
        // The footer is a tree with a single node, whose cells are the summaries.
        footer->SetRootNodeCount(1);
    } else {
        tree->Clear();
        FFirstSelected = nullptr;
        // Hides the grid's own text and node handlers as well, while those a screen has set stay
        // in place.
        InstallMainHandlers(false);
        tree->Header().SetOptions(tree->Header().Options() & ~vt::hoVisible);
        footer->Clear();
    }
}

void TVSTGridViewer::RefreshColumns() {
    // Rebuilds the nodes only if their number does not match the rows, as after all columns were
    // hidden and one is shown again. Otherwise selection and order are kept.
    ApplyVisibility(Tree()->RootNodeCount() != FRows.size());
    FFrame->LayOut();
}

void TVSTGridViewer::InstallMainHandlers(bool on) {
    TVirtualStringTree* tree = Tree();
    if (on) {
        // target<T>() is non-null only if the function holds exactly that type. So an empty slot
        // or the grid's own handler is set anew, and a screen's handler is left alone.
        if (!tree->OnInitNode || tree->OnInitNode.target<GridInitNode>()) tree->OnInitNode = GridInitNode{this};
        if (!tree->OnGetText || tree->OnGetText.target<GridGetText>()) tree->OnGetText = GridGetText{this};
        // Runs when the children of a node are needed. Object rows and rows without a "childs"
        // array get 0.
        tree->OnInitChildren = [this](vcl::TObject*, TVirtualNode* node, uint32_t& count) {
            const TVSTRow* row = RowOf(node);
            auto childs = row && row->Json ? row->Json->A("childs") : rtl::ComPtr<servicelib::ISuperArray>();
            count = childs ? static_cast<uint32_t>(childs->Length()) : 0;
        };
    } else {
        if (tree->OnInitNode.target<GridInitNode>()) tree->OnInitNode = nullptr;
        if (tree->OnGetText.target<GridGetText>()) tree->OnGetText = nullptr;
    }
}

void TVSTGridViewer::InstallSortHandlers() {
    TVirtualStringTree* tree = Tree();
    if (FOptions.SortEnabled) {
        if (!tree->OnHeaderClick || tree->OnHeaderClick.target<GridHeaderClick>()) tree->OnHeaderClick = GridHeaderClick{this};
        if (!tree->OnCompareNodes || tree->OnCompareNodes.target<GridCompare>()) tree->OnCompareNodes = GridCompare{this};
    } else {
        // Switching off removes whatever handler is set, a screen's included; switching on again
        // installs the grid's own.
        tree->OnHeaderClick = nullptr;
        tree->OnCompareNodes = nullptr;
    }
}

void TVSTGridViewer::ApplyCheckOptions() {
    TVirtualStringTree* tree = Tree();
    const bool on = FOptions.ShowCheckBox;
    tree->SetMiscOptions(on ? (tree->MiscOptions() | vt::toCheckSupport) : (tree->MiscOptions() & ~vt::toCheckSupport));
    const vt::TCheckType type = on ? FOptions.CheckType : vt::TCheckType::ctNone;
    // Nodes not yet initialised are left out, since GridInitNode gives them the type when their
    // turn comes.
    for (TVirtualNode* n = tree->GetFirst(); n; n = tree->GetNext(n))
        if (n->States & vt::vsInitialized) n->CheckType = type;
    // The box for all rows makes sense only with check boxes, as radio buttons allow a single
    // choice.
    FFrame->FCheckAllVisible = on && FOptions.CheckColumn != 0 && FOptions.CheckType == vt::TCheckType::ctCheckBox;
    if (FFrame->FCheckAllVisible) {
        FFrame->FCheckAll->SetColor(FColors.HeaderColor);
        if (auto* c0 = tree->Header().Columns().Items(0)) c0->SetAlignment(vcl::TAlignment::taCenter);
    }
    FFrame->PlaceCheckAll();
    tree->View()->viewport()->update();
}

void TVSTGridViewer::SetStyle(int style) {
    // Other numbers leave the current style and its colours untouched.
    if (style != 2 && style != 4) return;
    FStyle = style;
    const bool s4 = style == 4;
    SetHeaderHeight(36);
    SetHeaderColor(s4 ? 0xE0E0E0 : 0xF2F2F2);
    SetRowHeight(s4 ? 34 : 36);
    SetFooterHeight(s4 ? 34 : 36);
    SetFooterColor(s4 ? 0xF7F7F7 : 0xF4FEFF);
    SetGridLineColor(s4 ? 0xD9D9D9 : 0xE0E0E0);
    SetLineStyle(vt::TVTLineStyle::lsSolid);
    vcl::TFont f = MakeFont(s4 ? kMsgyahei : kSongti, -13, vcl::clWindowText);
    f.SetSize(9);
    FHeaderFont = f;
    Tree()->Header().SetFont(f);
    if (s4) Tree()->SetPaintOptions(Tree()->PaintOptions() & ~vt::toHideFocusRect);
    Refresh();
}

// ---- rows --------------------------------------------------------------------
const TVSTRow* TVSTGridViewer::RowOf(TVirtualNode* node) const {
    if (!node) return nullptr;
    // A top-level node gets its Data during initialisation, so without this a row not yet
    // displayed would seem to have none.
    if (FFrame && node->Level == 0) FFrame->MainTree()->EnsureInitialized(node);
    if (!node->Data) return nullptr;
    if (node->Level == 0) {
        // Data of a top-level node is the row's index plus 1 and not an address: row 0 is stored
        // as 1, so null can mean "no row". The range test covers nodes that outlive their rows
        // while new ones are loaded.
        const size_t i = reinterpret_cast<uintptr_t>(node->Data) - 1;
        return i < FRows.size() ? &FRows[i] : nullptr;
    }
    // Child rows are not in FRows; their nodes hold a real pointer, set by AddChildRow.
    return static_cast<const TVSTRow*>(node->Data);
}

std::string TVSTGridViewer::RowValue(const TVSTRow& row, const std::string& name) const {
    if (row.Json) return row.Json->S(name);
    if (row.Object) return FPropValue->GetPropValue(row.Object, name).AsString();
    return {};
}

void GridInitNode::operator()(vcl::TObject*, TVirtualNode* parent, TVirtualNode* node, vt::TVirtualNodeInitStates& init) const {
    TVSTGridViewer* g = Grid;
    if (!parent) {
        const size_t i = node->Index;
        if (i < g->Rows().size()) {
            node->Data = reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1));
            const TVSTRow& row = g->Rows()[i];
            if (row.Json && g->FRowsMayHaveChildren) {
                auto childs = row.Json->A("childs");
                if (childs && childs->Length() > 0) {
                    init |= vt::ivsHasChildren;
                    // Root lines and buttons are switched on when the first row with children
                    // turns up, so flat data shows none.
                    g->Tree()->SetPaintOptions(g->Tree()->PaintOptions() | vt::toShowRoot | vt::toShowButtons);
                }
            }
        }
    } else {
        // Declared without looking; OnInitChildren supplies the real number later, which may be 0.
        init |= vt::ivsHasChildren;
        g->AddChildRow(parent, node);
    }
    node->CheckType = g->Options().ShowCheckBox ? g->Options().CheckType : vt::TCheckType::ctNone;
}

void TVSTGridViewer::AddChildRow(TVirtualNode* parent, TVirtualNode* node) {
    const TVSTRow* prow = RowOf(parent);
    auto childs = prow && prow->Json ? prow->Json->A("childs") : rtl::ComPtr<servicelib::ISuperArray>();
    // The node keeps a null Data here, so RowOf finds no row and its cells stay blank.
    if (!childs || static_cast<int>(node->Index) >= childs->Length()) return;
    FChildRows.push_back(TVSTRow{childs->O(static_cast<int>(node->Index)), nullptr});
    // The node keeps the element's address, so FChildRows must not move its elements when it
    // grows, and it may be cleared only after the nodes are gone.
    node->Data = &FChildRows.back();
}

void GridGetText::operator()(vcl::TObject*, TVirtualNode* node, TColumnIndex column, vt::TVSTTextType, std::string& text) const {
    text.clear();
    TVSTGridViewer* g = Grid;
    // Column -1 means no column at all. The text is cleared first, so every early return shows a
    // blank cell.
    if (column < 0 || g->Rows().empty()) return;
    const TVSTRow* row = g->RowOf(node);
    TVSTColumn* c = g->Columns().Items(column);
    if (!row || !c || c->Name.empty()) return;
    std::string value;
    // This runs while the tree paints, so an error from the row is logged and leaves the cell
    // blank instead of breaking the painting.
    try {
        value = g->RowValue(*row, c->Name);
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[DefaultVSTGetText]") + e.what());
        return;
    }
    // Index counts within the parent, so a serial number column starts again at 1 for the children
    // of each row.
    text = GridCellText(*c, value, node->Index);
}

int TVSTGridViewer::LoadDataByJson(const std::string& text) {
    frame::TFuncTrace trace("TVSTGridViewer.LoadDataByJson");
    try {
        // The old nodes exist until RefreshData. In between, RowOf finds no row for them because
        // it checks against FRows.
        FRows.clear();
        if (!FColumnJson) return -1;
        rtl::ComPtr<servicelib::ISuperObject> o = frame::SOService()->SO(text);
        rtl::ComPtr<servicelib::ISuperArray> details = o ? o->A("details") : rtl::ComPtr<servicelib::ISuperArray>();
        if (!details) {
            // The grid is emptied before the message appears, so no old rows stand behind it.
            FData = nullptr;
            RefreshData();
            ShowMessage("\xE5\x8A\xA0\xE8\xBD\xBD\xE8\xA1\xA8\xE6\xA0\xBC\xE6\x95\xB0\xE6\x8D\xAE\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE\xEF\xBC\x8C\xE8\xAF\xB7\xE6\xA3\x80\xE6\x9F\xA5json\xE6\xA0\xBC\xE5\xBC\x8F\xEF\xBC\x81");
            return -1;
        }
        // A text without the word has no row with children: the rows need
        // not be asked one by one.
        FRowsMayHaveChildren = text.find("childs") != std::string::npos;
        LoadRows(details.get());
        FFrame->SetCheckAllChecked(false);
        // Sorting by column 1 without initialising: fresh nodes carry no row
        // yet, so the grid's own compare finds them equal and the stable sort
        // keeps the load order; a screen's compare handler decides itself.
        TVirtualStringTree* tree = Tree();
        if (tree->OnCompareNodes && !tree->OnCompareNodes.target<GridCompare>())
            tree->SortTree(1, vt::TSortDirection::sdDescending, false);
        return 0;
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[TVSTGridViewer.LoadDataByJson]") + e.what());
        return -1;
    }
}

int TVSTGridViewer::LoadDataByJson(servicelib::ISuperArray* details) {
    frame::TFuncTrace trace("TVSTGridViewer.LoadDataByJson");
    try {
        FRows.clear();
        if (!details) {
            FData = nullptr;
            RefreshData();
            ShowMessage("\xE5\x8A\xA0\xE8\xBD\xBD\xE8\xA1\xA8\xE6\xA0\xBC\xE6\x95\xB0\xE6\x8D\xAE\xE4\xB8\x8D\xE6\xAD\xA3\xE7\xA1\xAE\xEF\xBC\x8C\xE8\xAF\xB7\xE6\xA3\x80\xE6\x9F\xA5json\xE6\xA0\xBC\xE5\xBC\x8F\xEF\xBC\x81");
            return -1;
        }
        // There is no text to search here, so each row is asked for children when its node is
        // initialised.
        FRowsMayHaveChildren = true;
        LoadRows(details);
        FFrame->SetCheckAllChecked(false);
        return 0;
    } catch (const std::exception& e) {
        frame::ErrorLog(std::string("[TVSTGridViewer.LoadDataByJson]") + e.what());
        return -1;
    }
}

int TVSTGridViewer::LoadRows(servicelib::ISuperArray* details) {
    FData = rtl::ComPtr<servicelib::ISuperArray>(details);
    const int n = details->Length();
    FRows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) FRows.push_back(TVSTRow{details->O(i), nullptr});
    // Comes after FRows is filled, since it sets the number of nodes and computes the footer from
    // it.
    RefreshData();
    return n;
}

// New nodes for the rows: the old nodes pointed at the rows just replaced.
void TVSTGridViewer::RefreshData() {
    TVirtualStringTree* tree = Tree();
    auto resize = std::move(tree->OnColumnResize);
    tree->OnColumnResize = nullptr;
    tree->Clear();
    // Child nodes point into this list, so the tree has to be cleared first.
    FChildRows.clear();
    FSortKeys.clear();
    FFirstSelected = nullptr;
    // With every column hidden no nodes are made; RefreshColumns notices the differing count and
    // makes them when a column is shown.
    if (tree->Header().Options() & vt::hoVisible) tree->SetRootNodeCount(static_cast<uint32_t>(FRows.size()));
    if (FOptions.ShowFooter) ComputeFooter();
    FFrame->LayOut();
    tree->OnColumnResize = std::move(resize);
}

// Repaints without rebuilding, so selection and order stay. The sort keys are dropped because
// values may have been changed in the rows directly.
void TVSTGridViewer::Refresh() {
    FSortKeys.clear();
    Tree()->View()->viewport()->update();
    if (FOptions.ShowFooter) ComputeFooter();
    FFrame->FooterTree()->View()->viewport()->update();
    FFrame->LayOut();
}

void TVSTGridViewer::ComputeFooter() {
    // One blank entry for each column, so columns without a summary and a grid without rows show
    // nothing.
    FFooterValues.assign(static_cast<size_t>(FColumns.Count()), "");
    if (!FRows.empty()) {
        for (int i = 0; i < FColumns.Count(); ++i) {
            TVSTColumn* c = FColumns.Items(i);
            TVSTFooterColumn* f = c->FooterColumn();
            if (f->Kind == TVSTFooterColumn::fkNone) continue;
            rtl::TPropValue value;
            bool handled = false;
            if (FEvents.OnGetFooterValue) vcl::Fire("OnGetFooterValue", FEvents.OnGetFooterValue, this, f, value, handled);
            // The event may supply its own value and set `handled`; only otherwise are the rows
            // added up.
            if (!handled) {
                // JSON rows are read by member, object rows by published property.
                value = Summarise(f->Kind, FRows.size(), [&](size_t r) -> rtl::TPropValue {
                    const TVSTRow& row = FRows[r];
                    if (row.Object) return FPropValue->GetPropValue(row.Object, c->Name);
                    if (!row.Json) return {};
                    auto m = row.Json->O(c->Name);
                    if (!m) return {};
                    // Numbers and texts are passed on, and Summarise tries to convert the texts,
                    // so "12.5" counts. Other types, such as nested objects, become empty and are
                    // skipped.
                    switch (m->DataType()) {
                        case servicelib::TSuperType::stInt:
                        case servicelib::TSuperType::stDouble: return rtl::TPropValue(m->AsDouble());
                        case servicelib::TSuperType::stString: return rtl::TPropValue(m->AsString());
                        default: return {};
                    }
                });
            }
            FFooterValues[static_cast<size_t>(i)] = FooterCellText(*f, value);
        }
    }
    FFrame->FooterTree()->View()->viewport()->update();
}

// ---- selection and checks --------------------------------------------------------
void TVSTGridViewer::MainChange(TVirtualNode* node) {
    TVirtualStringTree* tree = Tree();
    FFirstSelected = tree->GetFirstSelected();
    if (FOptions.ShowCheckBox && !FBusyChecks) {
        // While set, OnChecked ignores the changes made below and so does not write them back to
        // the selection.
        FBusyChecks = true;
        auto& roots = tree->RootNode()->Children;
        if (FOptions.CheckType == vt::TCheckType::ctCheckBox) {
            for (TVirtualNode* n : roots) {
                const auto want = tree->Selected(n) ? vt::TCheckState::csCheckedNormal : vt::TCheckState::csUncheckedNormal;
                // Only differing nodes are touched, which avoids needless check events in long
                // lists.
                if (n->CheckState != want) tree->SetCheckState(n, want);
            }
            // A row that is still checked without being selected did not take the change above.
            // With a single selected row, such rows are added to the selection so that both agree
            // again.
            if (tree->SelectedCount() == 1)
                for (TVirtualNode* n : roots)
                    if (n->CheckState == vt::TCheckState::csCheckedNormal && !tree->Selected(n)) tree->SetSelected(n, true);
            size_t selectedRoots = 0;
            for (TVirtualNode* n : roots) selectedRoots += tree->Selected(n) ? 1 : 0;
            // Without the first test an empty grid would show the box checked, as 0 equals 0.
            FFrame->SetCheckAllChecked(!roots.empty() && selectedRoots == roots.size());
        } else if (node) {
            tree->SetCheckState(node, vt::TCheckState::csCheckedNormal);
        }
        FBusyChecks = false;
        // The steps above may have selected further rows, so the first one is looked up again.
        FFirstSelected = tree->GetFirstSelected();
    }
    vcl::Fire("OnRowChange", FEvents.OnRowChange, this, RowOf(node));
}

void TVSTGridViewer::SelectAllClick(bool checked) {
    TVirtualStringTree* tree = Tree();
    // The checks are set with the flag on, and the selection follows in one call. Otherwise each
    // row would change the selection and run MainChange, which walks through all rows again.
    FBusyChecks = true;
    std::vector<TVirtualNode*> on;
    for (TVirtualNode* n : tree->RootNode()->Children) {
        tree->SetCheckState(n, checked ? vt::TCheckState::csCheckedNormal : vt::TCheckState::csUncheckedNormal);
        // Taken from the resulting state and not from `checked`, so a row that refused the change
        // is treated as it really is.
        if (n->CheckState == vt::TCheckState::csCheckedNormal) on.push_back(n);
    }
    FBusyChecks = false;
    tree->SelectNodes(on);
}

const TVSTRow* TVSTGridViewer::FocusedRow() const { return RowOf(Tree()->FocusedNode()); }

// Fills a member list and returns a reference to it; the next call overwrites it, so callers who
// need the rows longer must copy them.
const TVSTRowList& TVSTGridViewer::SelectedRows() {
    FSelected.clear();
    TVirtualStringTree* tree = Tree();
    for (TVirtualNode* n = tree->GetFirstSelected(); n; n = tree->GetNextSelected(n))
        if (const TVSTRow* r = RowOf(n)) FSelected.push_back(*r);
    return FSelected;
}

const TVSTRowList& TVSTGridViewer::CheckedRows() {
    FChecked.clear();
    // Without check boxes the list is empty, even if nodes still carry a check state from before.
    if (!FOptions.ShowCheckBox) return FChecked;
    for (TVirtualNode* n : Tree()->RootNode()->Children)
        if (n->CheckState == vt::TCheckState::csCheckedNormal)
            if (const TVSTRow* r = RowOf(n)) FChecked.push_back(*r);
    return FChecked;
}

bool TVSTGridViewer::SetCheckState(TVirtualNode* node, bool checked) {
    if (!node) return false;
    TVirtualStringTree* tree = Tree();
    // Initialising sets the node's check type, so it has to happen before the state is set.
    tree->EnsureInitialized(node);
    return tree->SetCheckState(node, checked ? vt::TCheckState::csCheckedNormal : vt::TCheckState::csUncheckedNormal);
}

bool TVSTGridViewer::SetCheckState(const TVSTRow& row, bool checked) {
    TVirtualStringTree* tree = Tree();
    // Searches top-level rows only and stops at the first equal one; false means no row matched or
    // the tree refused the change.
    for (TVirtualNode* n : tree->RootNode()->Children) {
        tree->EnsureInitialized(n);
        const TVSTRow* r = RowOf(n);
        if (r && *r == row) return SetCheckState(n, checked);
    }
    return false;
}

bool TVSTGridViewer::SetCheckState(servicelib::ISuperObject* row, bool checked) {
    return SetCheckState(TVSTRow{rtl::ComPtr<servicelib::ISuperObject>(row), nullptr}, checked);
}

// ---- sorting -----------------------------------------------------------------------
void GridHeaderClick::operator()(vt::TVTHeader*, vt::TVTHeaderHitInfo hit) const {
    if (hit.Button != vcl::TMouseButton::mbLeft) return;
    // With check boxes on, column 0 belongs to them, and a click there must not sort.
    if (Grid->Options().ShowCheckBox && hit.Column == 0) return;
    Grid->HeaderSort(hit.Column);
}

void TVSTGridViewer::HeaderSort(int column) {
    TVSTColumn* c = FColumns.Items(column);
    if (!c || !IsSortableStyle(c->CompareStyle) || !c->SortEnabled) return;
    TVirtualStringTree* tree = Tree();
    vt::TVTHeader& h = tree->Header();
    const int previous = h.SortColumn();
    if (auto* pc = h.Columns().Items(previous)) pc->SetOptions(pc->Options() | vt::coParentColor);
    // A click on the same column reverses the direction; any other column starts ascending.
    if (previous == column)
        FSortDirection = FSortDirection == vt::TSortDirection::sdAscending ? vt::TSortDirection::sdDescending
                                                                            : vt::TSortDirection::sdAscending;
    else
        FSortDirection = vt::TSortDirection::sdAscending;
    h.SetSortColumn(column);
    h.SetSortDirection(FSortDirection);
    if (tree->OnCompareNodes.target<GridCompare>()) {
        // The grid's own compare: every row's key is read once (and kept
        // until the rows change), then the rows are sorted by their keys.
        auto& roots = tree->RootNode()->Children;
        // The keys are found through Data, which a node has only after it is initialised.
        for (TVirtualNode* n : roots) tree->EnsureInitialized(n);
        const std::vector<TSortKey>& keys = KeysOf(column);
        static const TSortKey none;
        auto keyOf = [&](TVirtualNode* n) -> const TSortKey& {
            // Data is the row's index plus 1, so key i - 1 belongs to the node. Nodes without a
            // row share an empty key; a column without a name has no keys at all, and its rows
            // keep their order.
            const size_t i = reinterpret_cast<uintptr_t>(n->Data);
            return i && i <= keys.size() ? keys[i - 1] : none;
        };
        const bool asc = FSortDirection == vt::TSortDirection::sdAscending;
        std::vector<TVirtualNode*> nodes;
        nodes.reserve(roots.size());
        if (c->CompareStyle == TVCompareStyle::vssNumber) {
            // Rows without a number compare equal to each other and below
            // every number (CompareNumbers): they keep their order and go
            // first (ascending) or last (descending). The numbers are sorted
            // stably by their order-keeping bit patterns.
            std::vector<TNumberItem> items;
            items.reserve(roots.size());
            for (TVirtualNode* n : roots) {
                const TSortKey& k = keyOf(n);
                // The direction is already built into the bits, so StableSortByBits needs no
                // notion of it.
                if (k.IsNumber) items.push_back({OrderedBits(k.Number, asc), n});
                else if (asc) nodes.push_back(n);
            }
            StableSortByBits(items);
            for (const TNumberItem& i : items) nodes.push_back(i.Node);
            // Rows without a number follow the sorted ones here: "x", 3, 1 gives x, 1, 3 ascending
            // and 3, 1, x descending.
            if (!asc)
                for (TVirtualNode* n : roots)
                    if (!keyOf(n).IsNumber) nodes.push_back(n);
        } else if (c->CompareStyle == TVCompareStyle::vssText) {
            // The texts' characters are reached straight from the items,
            // without a detour through the keys.
            std::vector<std::pair<std::string_view, TVirtualNode*>> items;
            items.reserve(roots.size());
            // The views point into the cached keys, which must stay unchanged until the sort is
            // done.
            for (TVirtualNode* n : roots) items.push_back({keyOf(n).Text, n});
            std::stable_sort(items.begin(), items.end(), [asc](const auto& a, const auto& b) {
                const int r = rtl::CompareText(a.first, b.first);
                // Descending turns the test around instead of the result, so rows with equal texts
                // keep their order in both directions.
                return asc ? r < 0 : r > 0;
            });
            for (const auto& i : items) nodes.push_back(i.second);
        } else {
            // The items point at cached keys. A handler of OnCustomCompare must therefore not
            // refresh or reload the grid, as that would drop the keys in the middle of the sort.
            std::vector<std::pair<const TSortKey*, TVirtualNode*>> items;
            items.reserve(roots.size());
            for (TVirtualNode* n : roots) items.push_back({&keyOf(n), n});
            std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
                const int r = CompareKeys(*a.first, *b.first, *c);
                return asc ? r < 0 : r > 0;
            });
            for (const auto& i : items) nodes.push_back(i.second);
        }
        // Each branch has added every top-level node exactly once, so this is a complete new
        // order.
        tree->SetChildOrder(nullptr, std::move(nodes));
    } else {
        // A screen's own compare works on nodes, so the tree sorts and calls it; the last argument
        // has the nodes initialised first, so that they carry their rows.
        tree->SortTree(column, FSortDirection, true);
    }
    vcl::Fire("OnSortChanged", FEvents.OnSortChanged, this, c, FSortDirection == vt::TSortDirection::sdAscending);
}

const std::vector<TVSTGridViewer::TSortKey>& TVSTGridViewer::KeysOf(int column) {
    auto it = FSortKeys.find(column);
    if (it != FSortKeys.end()) return it->second;
    // The entry is made even for a column without a name, which then keeps an empty list. Keys are
    // stored by row index, so a new order of the nodes does not affect them.
    std::vector<TSortKey>& keys = FSortKeys[column];
    TVSTColumn* c = FColumns.Items(column);
    if (!c || c->Name.empty()) return keys;
    keys.resize(FRows.size());
    for (size_t i = 0; i < FRows.size(); ++i) keys[i] = KeyOf(*c, FRows[i]);
    return keys;
}

TVSTGridViewer::TSortKey TVSTGridViewer::KeyOf(const TVSTColumn& c, const TVSTRow& row) const {
    TSortKey k;
    // Only the field that the column's comparison needs is filled: the text for text and custom
    // comparison, the number otherwise.
    if (c.CompareStyle != TVCompareStyle::vssNumber) {
        k.Text = RowValue(row, c.Name);
        return k;
    }
    // A JSON number is taken as it is, without a round trip through its text
    // and without a value object per row; other values are read as text.
    if (row.Json) {
        if (row.Json->TryD(c.Name, k.Number)) {
            k.IsNumber = true;
            return k;
        }
        auto m = row.Json->O(c.Name);
        if (!m) return k;
        // A text such as "n/a" leaves IsNumber false, and CompareNumbers then places the row below
        // every number.
        k.IsNumber = rtl::TryStrToFloat(m->AsString(), k.Number);
        return k;
    }
    k.IsNumber = rtl::TryStrToFloat(RowValue(row, c.Name), k.Number);
    return k;
}

int TVSTGridViewer::CompareNumbers(bool aIsNumber, double a, bool bIsNumber, double b) {
    // Texts that are no numbers come before every number.
    if (aIsNumber != bIsNumber) return aIsNumber ? 1 : -1;
    if (!aIsNumber) return 0;
    return a == b ? 0 : a > b ? 1 : -1;
}

int TVSTGridViewer::CompareKeys(const TSortKey& a, const TSortKey& b, const TVSTColumn& c) {
    switch (c.CompareStyle) {
        case TVCompareStyle::vssNumber: return CompareNumbers(a.IsNumber, a.Number, b.IsNumber, b.Number);
        case TVCompareStyle::vssText: {
            const int r = rtl::CompareText(a.Text, b.Text);
            return r == 0 ? 0 : r > 0 ? 1 : -1;
        }
        case TVCompareStyle::vssDefine: {
            int r = 0;
            // Without a handler all rows are equal and keep their order. The handler gets the
            // column name trimmed and in upper case, so "sh" from the list arrives as "SH".
            if (FEvents.OnCustomCompare)
                vcl::Fire("OnCustomCompare", FEvents.OnCustomCompare, this, a.Text, b.Text, rtl::UpperCase(rtl::Trim(c.Name)), r);
            return r;
        }
        default: return 0;
    }
}

void GridCompare::operator()(vcl::TObject*, TVirtualNode* a, TVirtualNode* b, TColumnIndex column, int& result) const {
    result = Grid->CompareRows(a, b, column);
}

// Used when the tree sorts by itself. Keys are built anew for each comparison, which is why
// HeaderSort goes through KeysOf instead. Child rows compare as equal and so keep their order.
int TVSTGridViewer::CompareRows(TVirtualNode* a, TVirtualNode* b, int column) {
    TVSTColumn* c = FColumns.Items(column);
    if (!c || c->Name.empty() || a->Level != 0 || b->Level != 0) return 0;
    const TVSTRow* ra = RowOf(a);
    const TVSTRow* rb = RowOf(b);
    return CompareKeys(ra ? KeyOf(*c, *ra) : TSortKey{}, rb ? KeyOf(*c, *rb) : TSortKey{}, *c);
}

// ---- options -------------------------------------------------------------------------
void TVSTGridViewer::SetShowCheckBox(bool v) {
    FOptions.ShowCheckBox = v;
    ApplyCheckOptions();
}
void TVSTGridViewer::SetCheckType(vt::TCheckType t) {
    FOptions.CheckType = t;
    ApplyCheckOptions();
}
void TVSTGridViewer::SetShowFooter(bool v) {
    FOptions.ShowFooter = v;
    FFrame->SetShowFooter(v);
    // The footer is not computed while it is hidden, so its values must be brought up to date when
    // it appears.
    if (v) ComputeFooter();
}
void TVSTGridViewer::SetSortEnabled(bool v) {
    FOptions.SortEnabled = v;
    InstallSortHandlers();
}
void TVSTGridViewer::SetCheckColumn(int v) {
    // Only the check-all box follows at once. The extra column is added by InitColumnsByJson, so
    // this has to be set before the columns are loaded.
    FOptions.CheckColumn = v;
    if (FOptions.ShowCheckBox) ApplyCheckOptions();
}
void TVSTGridViewer::SetRowHeight(int h) {
    Tree()->SetDefaultNodeHeight(h);
    FFrame->LayOut();
}
void TVSTGridViewer::SetHeaderHeight(int h) {
    Tree()->Header().SetHeight(h);
    FFrame->LayOut();
}
void TVSTGridViewer::SetFooterHeight(int h) {
    // The option includes the two pixels that LayOut adds to the footer row; the frame itself gets
    // the plain height.
    FOptions.FooterHeight = h + 2;
    FFrame->SetFooterRowHeight(h);
}
void TVSTGridViewer::SetLineStyle(vt::TVTLineStyle s) {
    Tree()->LineStyle = s;
    FFrame->FooterTree()->LineStyle = s;
}
void TVSTGridViewer::SetHeaderColor(vcl::TColor c) {
    FColors.HeaderColor = c;
    Tree()->Header().SetBackground(c);
    FFrame->FCheckAll->SetColor(c);
}
void TVSTGridViewer::SetFooterColor(vcl::TColor c) {
    FFooterColor = c;
    TVirtualStringTree* f = FFrame->FooterTree();
    f->SetColor(c);
    // The selection colours equal the background, so the footer's single row never looks selected.
    f->Colors().FocusedSelectionColor = c;
    f->Colors().UnfocusedSelectionColor = c;
}
void TVSTGridViewer::SetGridLineColor(vcl::TColor c) {
    Tree()->Colors().GridLineColor = c;
    FFrame->FooterTree()->Colors().GridLineColor = c;
}
void TVSTGridViewer::GridAdjustScrollBars() { FFrame->UpdateRanges(); }
void TVSTGridViewer::GridFitSize() {
    // Fits the frame only while it still sits in the original parent; a frame moved elsewhere
    // keeps its size.
    if (FParentWindow && FFrame->Parent() == FParentWindow)
        FFrame->SetBounds(0, 0, FParentWindow->ClientWidth(), FParentWindow->ClientHeight());
    // The tree has to settle its items first, because LayOut derives the bars from the tree's
    // ranges.
    Tree()->View()->doItemsLayout();
    FFrame->LayOut();
}

}  // namespace controls
