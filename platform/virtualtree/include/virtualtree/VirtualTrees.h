#pragma once
// A virtual string tree: a tree or grid control that holds no texts of its
// own. It knows how many nodes there are (RootNodeCount, child counts) and
// asks its events for everything else, only for the nodes it shows: a node is
// initialised (OnInitNode) the first time it is needed and its texts come from
// OnGetText while it is painted, so a row costs nothing until it is on screen.
//
// Built on Qt's model/view (a QTreeView with uniform row heights, a model that
// asks the tree, a delegate that paints through the painting events and a
// QHeaderView subclass). Written here because Qt lacks them: frozen leading
// columns (an overlay view over the scrolled columns), radio-button checks
// (exclusive among siblings) and the check boxes' OnChecking/OnChecked pair.
//
// Coordinates of events and hit tests are client coordinates of the tree:
// the area below the header. Offsets are 0 or negative, as the tree moves
// its content left and up.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vcl/Controls.h>
#include <vcl/Graphics.h>
#include <vcl/StdCtrls.h>

class QTreeView;
class QHeaderView;
class QItemSelection;

namespace vt {

using vcl::TCanvas;
using vcl::TColor;
using vcl::TObject;
using vcl::TRect;
using vcl::TShiftState;

using TColumnIndex = int;
inline constexpr TColumnIndex NoColumn = -1;

// Check types, numbered as the tree's users store them (2 = box, 3 = radio).
enum class TCheckType : uint8_t { ctNone = 0, ctTriStateCheckBox = 1, ctCheckBox = 2, ctRadioButton = 3, ctButton = 4 };
enum class TCheckState : uint8_t { csUncheckedNormal, csCheckedNormal, csMixedNormal };

enum TVirtualNodeStateFlag : uint32_t {
    vsInitialized = 1u << 0,
    vsHasChildren = 1u << 1,
    vsExpanded = 1u << 2,
    vsSelected = 1u << 3,
    vsDisabled = 1u << 4,
    vsChildrenInitialized = 1u << 5,
};
using TVirtualNodeStates = uint32_t;

// What OnInitNode may ask for.
enum TVirtualNodeInitStateFlag : uint32_t { ivsHasChildren = 1u << 0, ivsExpanded = 1u << 1, ivsDisabled = 1u << 2 };
using TVirtualNodeInitStates = uint32_t;

struct TVirtualNode {
    TVirtualNode* Parent = nullptr;          // the hidden root for top-level nodes
    uint32_t Index = 0;                      // position among its siblings
    TVirtualNodeStates States = 0;
    TCheckState CheckState = TCheckState::csUncheckedNormal;
    TCheckType CheckType = TCheckType::ctNone;
    uint16_t Level = 0;                      // 0 for top-level nodes
    void* Data = nullptr;                    // the one pointer of node data
    std::vector<TVirtualNode*> Children;
    uint32_t ChildCount() const { return static_cast<uint32_t>(Children.size()); }
};

enum class TSortDirection { sdAscending, sdDescending };
enum class TVTLineStyle { lsDotted, lsSolid };
enum class TSortGlyphLayout { sgRight, sgBelowCaption };

enum TVTColumnOptionFlag : uint32_t {
    coAllowClick = 1u << 0,
    coEnabled = 1u << 1,
    coParentColor = 1u << 2,
    coResizable = 1u << 3,
    coVisible = 1u << 4,
    coFixed = 1u << 5,
};
using TVTColumnOptions = uint32_t;
inline constexpr TVTColumnOptions DefaultColumnOptions = coAllowClick | coEnabled | coParentColor | coResizable | coVisible;

enum TVTHeaderOptionFlag : uint32_t {
    hoVisible = 1u << 0,
    hoOwnerDraw = 1u << 1,
    hoShowSortGlyphs = 1u << 2,
    hoColumnResize = 1u << 3,
};
using TVTHeaderOptions = uint32_t;

enum TVTMiscOptionFlag : uint32_t { toEditable = 1u << 0, toCheckSupport = 1u << 1, toGridExtensions = 1u << 2 };
enum TVTPaintOptionFlag : uint32_t {
    toShowHorzGridLines = 1u << 0,
    toShowVertGridLines = 1u << 1,
    toHideFocusRect = 1u << 2,
    toShowRoot = 1u << 3,
    toShowButtons = 1u << 4,
    toHideSelection = 1u << 5,
};
enum TVTSelectionOptionFlag : uint32_t { toMultiSelect = 1u << 0, toFullRowSelect = 1u << 1, toExtendedFocus = 1u << 2 };
using TVTOptions = uint32_t;

enum class TVSTTextType { ttNormal, ttStatic };
enum class TVTCellPaintMode { cpmPaint, cpmGetContentMargin };

enum THeaderPaintElementFlag : uint32_t { hpeBackground = 1u << 0, hpeDropMark = 1u << 1, hpeHeaderGlyph = 1u << 2, hpeSortGlyph = 1u << 3, hpeText = 1u << 4 };
using THeaderPaintElements = uint32_t;

class TVirtualStringTree;
namespace detail {
class TreeView;
class TreeModel;
class TreeDelegate;
class HeaderView;
}  // namespace detail

class TVirtualTreeColumn {
public:
    const std::string& Text() const { return FText; }
    void SetText(const std::string& s);
    int Width() const { return FWidth; }
    void SetWidth(int w);
    vcl::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(vcl::TAlignment a);
    TColor Color() const { return FColor; }
    void SetColor(TColor c);  // clears coParentColor
    TVTColumnOptions Options() const { return FOptions; }
    void SetOptions(TVTColumnOptions o);
    bool Visible() const { return (FOptions & coVisible) != 0; }
    TColumnIndex Index() const { return FIndex; }
    TSortGlyphLayout SortGlyphLayout = TSortGlyphLayout::sgBelowCaption;
    // The left edge in the content (unscrolled), counting visible columns only.
    int Left() const;

private:
    friend class TVirtualStringTree;
    friend class TVTHeader;
    friend class TVirtualTreeColumns;
    TVirtualStringTree* FTree = nullptr;
    TColumnIndex FIndex = 0;
    std::string FText;
    int FWidth = 50;
    vcl::TAlignment FAlignment = vcl::TAlignment::taLeftJustify;
    TColor FColor = vcl::clWindow;
    TVTColumnOptions FOptions = DefaultColumnOptions;
};

class TVirtualTreeColumns {
public:
    TVirtualTreeColumn* Add();
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TVirtualTreeColumn* Items(int i) const;
    TVirtualTreeColumn* operator[](int i) const { return Items(i); }
    // The sum of the visible columns' widths.
    int TotalWidth() const;
    // Leading columns with coFixed, stopping at the first one without it.
    int FixedCount() const;

private:
    friend class TVirtualStringTree;
    TVirtualStringTree* FTree = nullptr;
    std::vector<std::unique_ptr<TVirtualTreeColumn>> FItems;
};

// What a header section's paint handler is given.
struct THeaderPaintInfo {
    TCanvas* TargetCanvas = nullptr;
    TVirtualTreeColumn* Column = nullptr;  // none for the area right of the last column
    TRect PaintRectangle;
    bool IsHoverIndex = false;
    bool IsDownIndex = false;
};

struct TVTHeaderHitInfo {
    TColumnIndex Column = NoColumn;
    vcl::TMouseButton Button = vcl::TMouseButton::mbLeft;
    TShiftState Shift = 0;
    int X = 0, Y = 0;
};

class TVTHeader {
public:
    TVirtualTreeColumns& Columns() { return FColumns; }
    const TVirtualTreeColumns& Columns() const { return FColumns; }
    int Height() const { return FHeight; }
    void SetHeight(int h);
    TVTHeaderOptions Options() const { return FOptions; }
    void SetOptions(TVTHeaderOptions o);
    TColor Background() const { return FBackground; }
    void SetBackground(TColor c);
    vcl::TFont& Font() { return FFont; }
    void SetFont(const vcl::TFont& f);
    TColumnIndex SortColumn() const { return FSortColumn; }
    void SetSortColumn(TColumnIndex c);
    TSortDirection SortDirection() const { return FSortDirection; }
    void SetSortDirection(TSortDirection d);
    TColumnIndex MainColumn = 0;
    void Invalidate();

private:
    friend class TVirtualStringTree;
    friend class detail::TreeModel;
    friend class detail::TreeDelegate;
    friend class detail::HeaderView;
    friend class detail::TreeView;
    TVirtualStringTree* FTree = nullptr;
    TVirtualTreeColumns FColumns;
    int FHeight = 19;
    TVTHeaderOptions FOptions = hoColumnResize | hoShowSortGlyphs;
    TColor FBackground = vcl::clBtnFace;
    vcl::TFont FFont;
    TColumnIndex FSortColumn = NoColumn;
    TSortDirection FSortDirection = TSortDirection::sdAscending;
};

struct TVTColors {
    TColor GridLineColor = vcl::clBtnFace;
    TColor FocusedSelectionColor = vcl::clHighlight;
    TColor UnfocusedSelectionColor = vcl::clBtnFace;
    TColor SelectionTextColor = vcl::clHighlightText;
    TColor TreeLineColor = vcl::clBtnShadow;
};

// Hit-test answers (flags).
enum THitPositionFlag : uint32_t { hiNowhere = 1u << 0, hiOnItem = 1u << 1, hiOnItemLabel = 1u << 2, hiOnItemCheckbox = 1u << 3, hiOnItemButton = 1u << 4 };
struct THitInfo {
    TVirtualNode* HitNode = nullptr;
    TColumnIndex HitColumn = NoColumn;
    uint32_t HitPositions = hiNowhere;
};

// The in-place editor of a cell, made by OnCreateEditor for one edit.
class IVTEditLink {
public:
    virtual ~IVTEditLink() = default;
    // False refuses the edit.
    virtual bool PrepareEdit(TVirtualStringTree* tree, TVirtualNode* node, TColumnIndex column) = 0;
    virtual bool BeginEdit() = 0;
    // Writes the edited value; false keeps the editor open.
    virtual bool EndEdit() = 0;
    virtual bool CancelEdit() = 0;
    virtual TRect GetBounds() = 0;
    virtual void SetBounds(TRect r) = 0;
};

namespace detail {
struct Access;
}  // namespace detail

class TVirtualStringTree : public vcl::TWinControl {
public:
    explicit TVirtualStringTree(vcl::TComponent* AOwner);
    ~TVirtualStringTree() override;
    void BeforeDestruction() override;

    // ---- nodes ----
    uint32_t RootNodeCount() const;
    // New top-level nodes come uninitialised at the end; fewer drops the last ones.
    void SetRootNodeCount(uint32_t count);
    void Clear();
    TVirtualNode* RootNode() { return &FRoot; }
    // Every node made so far (top-level ones and the children of initialised parents).
    uint32_t TotalCount() const { return FTotal; }
    void ReinitNode(TVirtualNode* node, bool recursive);
    // Initialised with OnInitNode when it was not yet.
    void EnsureInitialized(TVirtualNode* node);
    void*& NodeData(TVirtualNode* node) { return node->Data; }
    void SetChildCount(TVirtualNode* node, uint32_t count);
    uint32_t ChildCount(TVirtualNode* node);  // asks OnInitChildren the first time
    bool HasChildren(TVirtualNode* node) const { return node && (node->States & vsHasChildren); }
    void SetHasChildren(TVirtualNode* node, bool v);
    bool Expanded(TVirtualNode* node) const { return node && (node->States & vsExpanded); }
    void SetExpanded(TVirtualNode* node, bool v);
    int GetNodeLevel(const TVirtualNode* node) const { return node ? node->Level : -1; }

    // Pre-order over the nodes made so far; nullptr at the end.
    TVirtualNode* GetFirst();
    TVirtualNode* GetNext(TVirtualNode* node);
    TVirtualNode* GetFirstChild(TVirtualNode* node);
    TVirtualNode* GetNextSibling(TVirtualNode* node);
    TVirtualNode* GetFirstSelected();
    TVirtualNode* GetNextSelected(TVirtualNode* node);
    uint32_t SelectedCount() const { return FSelectedCount; }
    bool Selected(const TVirtualNode* node) const { return node && (node->States & vsSelected); }
    void SetSelected(TVirtualNode* node, bool v);
    void ClearSelection();
    void SelectAll(bool visibleOnly);
    // Selects exactly `nodes` (siblings or not) with one change.
    void SelectNodes(const std::vector<TVirtualNode*>& nodes);
    TVirtualNode* FocusedNode() const { return FFocusedNode; }
    void SetFocusedNode(TVirtualNode* node);
    TColumnIndex FocusedColumn() const { return FFocusedColumn; }

    // ---- checks ----
    TCheckType CheckType(const TVirtualNode* node) const { return node ? node->CheckType : TCheckType::ctNone; }
    void SetCheckType(TVirtualNode* node, TCheckType t);
    TCheckState CheckState(const TVirtualNode* node) const { return node ? node->CheckState : TCheckState::csUncheckedNormal; }
    // Asks OnChecking (which may refuse), sets the state, unchecks the
    // node's radio siblings, then tells OnChecked. False when refused.
    bool SetCheckState(TVirtualNode* node, TCheckState s);

    // ---- sorting ----
    // Stable sort of node's children (the top level for nullptr) through
    // OnCompareNodes; nothing without the handler. doInit first initialises
    // the children that are not yet.
    void Sort(TVirtualNode* node, TColumnIndex column, TSortDirection direction, bool doInit = true);
    void SortTree(TColumnIndex column, TSortDirection direction, bool doInit = true);
    // Puts node's children (the top level for nullptr) in `order`, a
    // permutation of them, keeping the selection with its nodes.
    void SetChildOrder(TVirtualNode* node, std::vector<TVirtualNode*> order);

    // ---- look ----
    TVTHeader& Header() { return FHeader; }
    TVTColors& Colors() { return FColors; }
    int DefaultNodeHeight() const { return FNodeHeight; }
    void SetDefaultNodeHeight(int h);
    TVTLineStyle LineStyle = TVTLineStyle::lsSolid;
    TVTOptions MiscOptions() const { return FMisc; }
    void SetMiscOptions(TVTOptions o);
    TVTOptions PaintOptions() const { return FPaint; }
    void SetPaintOptions(TVTOptions o);
    TVTOptions SelectionOptions() const { return FSelection; }
    void SetSelectionOptions(TVTOptions o);
    // The tree's own scroll bars (off when a frame drives the offsets).
    void SetScrollBarsVisible(bool v);
    void InvalidateNode(TVirtualNode* node);
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Columns that stay in place while the tree scrolls sideways.
    void UpdateFixedColumns();

    // ---- geometry ----
    int OffsetX() const;
    int OffsetY() const;
    void SetOffsetX(int x);
    void SetOffsetY(int y);
    void SetOffsetXY(int x, int y) {
        SetOffsetX(x);
        SetOffsetY(y);
    }
    // Height of every shown row; width of the visible columns.
    int RangeY() const;
    int RangeX() const { return FHeader.Columns().TotalWidth(); }
    // The client area below the header.
    int ClientAreaWidth() const;
    int ClientAreaHeight() const;
    THitInfo GetHitTestInfoAt(int x, int y);
    // Client rectangle of a cell (whole row for NoColumn); empty when not shown.
    TRect GetDisplayRect(TVirtualNode* node, TColumnIndex column);
    void ScrollIntoView(TVirtualNode* node);

    // ---- editing ----
    bool EditNode(TVirtualNode* node, TColumnIndex column);
    bool EndEditNode();
    void CancelEditNode();
    bool IsEditing() const { return static_cast<bool>(FEditLink); }
    // A key as if typed into the tree (an editor passes Up/Down on).
    void PerformKey(uint16_t vk, TShiftState shift = 0);

    // The text a cell shows (OnGetText after initialising the node).
    std::string GetText(TVirtualNode* node, TColumnIndex column);
    QTreeView* View() const;

    // ---- events ----
    std::function<void(TObject* Sender, TVirtualNode* ParentNode, TVirtualNode* Node, TVirtualNodeInitStates& InitialStates)> OnInitNode;
    std::function<void(TObject* Sender, TVirtualNode* Node, uint32_t& ChildCount)> OnInitChildren;
    std::function<void(TObject* Sender, TVirtualNode* Node, TColumnIndex Column, TVSTTextType TextType, std::string& CellText)> OnGetText;
    std::function<void(TObject* Sender, TCanvas& TargetCanvas, TVirtualNode* Node, TColumnIndex Column, TVSTTextType TextType)> OnPaintText;
    std::function<void(TObject* Sender, TCanvas& TargetCanvas, TVirtualNode* Node, TColumnIndex Column, TVTCellPaintMode CellPaintMode, TRect CellRect, TRect& ContentRect)> OnBeforeCellPaint;
    std::function<void(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements)> OnAdvancedHeaderDraw;
    std::function<void(TVTHeader* Sender, THeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)> OnHeaderDrawQueryElements;
    std::function<void(TVTHeader* Sender, TVTHeaderHitInfo HitInfo)> OnHeaderClick;
    std::function<void(TObject* Sender, TVirtualNode* Node1, TVirtualNode* Node2, TColumnIndex Column, int& Result)> OnCompareNodes;
    std::function<void(TObject* Sender, TVirtualNode* Node)> OnChange;
    std::function<void(TObject* Sender, TVirtualNode* Node, TColumnIndex Column)> OnFocusChanged;
    std::function<void(TObject* Sender, TVirtualNode* Node, TCheckState& NewState, bool& Allowed)> OnChecking;
    std::function<void(TObject* Sender, TVirtualNode* Node)> OnChecked;
    std::function<void(TVTHeader* Sender, TColumnIndex Column)> OnColumnResize;
    // A click on a cell (left button, released where it was pressed).
    std::function<void(TObject* Sender, TColumnIndex Column, TShiftState Shift)> OnColumnClick;
    std::function<void(TObject* Sender, int DeltaX, int DeltaY)> OnScroll;
    std::function<void(TObject* Sender, TVirtualNode* Node)> OnExpanded;
    std::function<void(TObject* Sender, TVirtualNode* Node)> OnCollapsed;
    std::function<void(TObject* Sender, TVirtualNode* Node, TColumnIndex Column, std::shared_ptr<IVTEditLink>& EditLink)> OnCreateEditor;
    std::function<void(TObject* Sender, TVirtualNode* Node, TColumnIndex Column)> OnEdited;

protected:
    // Editors and other child controls live in the client area below the header.
    QWidget* ChildHost() const override;
    void ApplyColor() override;
    void ApplyFont() override;

private:
    friend struct detail::Access;
    friend class detail::TreeModel;
    friend class detail::TreeView;
    friend class detail::TreeDelegate;
    friend class detail::HeaderView;
    friend class TVirtualTreeColumn;
    friend class TVirtualTreeColumns;
    friend class TVTHeader;

    TVirtualNode* NewNode(TVirtualNode* parent, uint32_t index);
    void InitNode(TVirtualNode* node);
    void EnsureChildren(TVirtualNode* node);
    void ColumnsChanged();
    void ColumnChanged(TVirtualTreeColumn* c);
    void HeaderChanged();
    void SelectionChangedByView(TVirtualNode* changed);
    void ChangeCheck(TVirtualNode* node, TCheckState s);
    // The visible text rectangle of the check indicator in a cell of `column`.
    TRect CheckRect(const TRect& cell) const;
    void ShowFrozenOverlay();
    QItemSelection RunsOf(std::vector<TVirtualNode*> nodes) const;

    detail::TreeView* FView = nullptr;
    detail::TreeModel* FModel = nullptr;
    detail::TreeDelegate* FDelegate = nullptr;
    detail::HeaderView* FHeaderView = nullptr;
    detail::TreeView* FFrozen = nullptr;
    detail::HeaderView* FFrozenHeader = nullptr;
    TVirtualNode FRoot;
    // Node storage: stable addresses, freed as a whole by Clear.
    std::vector<std::unique_ptr<TVirtualNode[]>> FBlocks;
    size_t FBlockUsed = 0;
    size_t FBlockSize = 0;
    uint32_t FTotal = 0;
    uint32_t FSelectedCount = 0;
    TVirtualNode* FFocusedNode = nullptr;
    TColumnIndex FFocusedColumn = NoColumn;
    TVTHeader FHeader;
    TVTColors FColors;
    int FNodeHeight = 18;
    TVTOptions FMisc = 0;
    TVTOptions FPaint = toShowRoot | toShowButtons;
    TVTOptions FSelection = 0;
    int FUpdateCount = 0;
    bool FSyncingSelection = false;
    bool FRelayoutPending = false;
    bool FScrollBars = true;
    int FLastX = 0, FLastY = 0;
    std::shared_ptr<IVTEditLink> FEditLink;
    TVirtualNode* FEditNode = nullptr;
    TColumnIndex FEditColumn = NoColumn;
};

}  // namespace vt
