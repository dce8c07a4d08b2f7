#pragma once
// TVSTGridViewer: the grid of every list screen. A screen places it on a
// panel of its own, hands it a column list (InitColumnsByJson) and rows as
// JSON ({"details":[...]}, LoadDataByJson). The grid owns a frame with the
// main tree, a one-row footer tree with column summaries, a select-all box in
// the header and two scroll bars that replace the trees' own; it forms each
// cell's text from the column model, paints status words in colour (style
// 4), sorts on header clicks, offers check boxes or radio buttons per row and
// lets the user edit cells in place.
//
// Rows are references to the JSON objects of the loaded array (kept alive
// with the array), or objects a screen adds; values are read by the column's
// name (a JSON member, or a published property of an object row).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rtl/Interface.h>
#include <rtl/Rtti.h>
#include <servicelib/SuperObject.h>
#include <vcl/Classes.h>
#include <vcl/ExtCtrls.h>
#include <virtualtree/VirtualTrees.h>
#include <xphollin/XPHollin.h>

#include "controls/VSTGridCells.h"
#include "controls/VSTGridColumns.h"

namespace controls {

// Published properties of any object by name.
inline const rtl::TGUID IID_IPropValueObject = {0x31ACC698, 0xF3CB, 0x48B9, {0x86, 0x22, 0xB9, 0x2B, 0xE6, 0x65, 0x23, 0xDE}};
class IPropValueObject : public virtual rtl::IInterface {
public:
    // Empty for an unknown name; a "TDate" property written as text
    // ("2024-3-5", "2024.03.05", "20240305") reads as a date.
    virtual rtl::TPropValue GetPropValue(rtl::TPersistent* instance, const std::string& name) = 0;
    // An empty value writes 0 / "" / false.
    virtual void SetPropValue(rtl::TPersistent* instance, const std::string& name, const rtl::TPropValue& value) = 0;
};
class TPropValueObject final : public rtl::TInterfaced<rtl::Implements<IPropValueObject, IID_IPropValueObject>> {
public:
    rtl::TPropValue GetPropValue(rtl::TPersistent* instance, const std::string& name) override;
    void SetPropValue(rtl::TPersistent* instance, const std::string& name, const rtl::TPropValue& value) override;
};

// One row: a JSON object of the loaded array, or an object a screen added (not owned).
struct TVSTRow {
    rtl::ComPtr<servicelib::ISuperObject> Json;
    rtl::TPersistent* Object = nullptr;
    bool operator==(const TVSTRow& o) const { return Json.get() == o.Json.get() && Object == o.Object; }
};
using TVSTRowList = std::vector<TVSTRow>;

struct TVSTFuncOptions {
    bool ShowCheckBox = false;
    bool ShowFooter = true;
    bool Option3 = true, Option4 = false, Option5 = false;  // read by nothing in the grid
    int FooterHeight = 20;
    bool SortEnabled = true;
    int CheckColumn = 0;
    vt::TCheckType CheckType = vt::TCheckType::ctCheckBox;  // ctRadioButton for radio buttons
};

struct TVSTColors {
    vcl::TColor HeaderColor = vcl::clBtnFace;
};

class TVSTGridViewer;
struct GridInitNode;
struct GridGetText;
struct GridCompare;
struct GridHeaderClick;

struct TVSTEvents {
    std::function<void(vcl::TObject* Sender, const TVSTRow* Row)> OnRowChange;
    // Values of both rows, the upper-cased trimmed column name; Result < 0, 0, > 0.
    std::function<void(vcl::TObject* Sender, const std::string& First, const std::string& Second, const std::string& ColumnName, int& Result)> OnCustomCompare;
    std::function<void(vcl::TObject* Sender, TVSTFooterColumn* Column, rtl::TPropValue& Value, bool& Handled)> OnGetFooterValue;
    std::function<void(vcl::TObject* Sender, TVSTColumn* Column, bool Ascending)> OnSortChanged;
};

// The grid's frame: main tree, footer tree, select-all box and scroll bars.
class TVSTFrame : public vcl::TPanel {
public:
    explicit TVSTFrame(vcl::TComponent* AOwner);
    vt::TVirtualStringTree* MainTree() const { return FMain; }
    vt::TVirtualStringTree* FooterTree() const { return FFooter; }
    xphollin::TXPHollinCheckBox* CheckAllBox() const { return FCheckAll; }
    xphollin::TXPHollinScrollBar* VertBar() const { return FVert; }
    xphollin::TXPHollinScrollBar* HorzBar() const { return FHorz; }
    // Shows, hides and sizes the two bars for the current size and rows.
    void UpdateVertRange();
    void UpdateHorzRange();
    void UpdateRanges() {
        UpdateVertRange();
        UpdateHorzRange();
    }
    // Ticks the box without raising its click.
    void SetCheckAllChecked(bool v);
    bool ShowFooter() const { return FShowFooter; }
    void SetShowFooter(bool v);
    int FooterRowHeight() const { return FFooterRowHeight; }
    void SetFooterRowHeight(int h);
    vcl::TNotifyEvent OnBeforeSelectAll;
    vcl::TNotifyEvent OnAfterSelectAll;
    // The select-all box was clicked (the grid checks or unchecks the rows).
    std::function<void(bool checked)> OnSelectAllClick;

protected:
    void Resize() override;

private:
    friend class TVSTGridViewer;
    void LayOut();
    void PlaceCheckAll();
    vt::TVirtualStringTree* FMain = nullptr;
    vt::TVirtualStringTree* FFooter = nullptr;
    xphollin::TXPHollinCheckBox* FCheckAll = nullptr;
    xphollin::TXPHollinScrollBar* FVert = nullptr;
    xphollin::TXPHollinScrollBar* FHorz = nullptr;
    vcl::TPanel* FCorner = nullptr;
    bool FShowFooter = true;
    int FFooterRowHeight = 18;
    bool FCheckAllVisible = false;
    bool FBusyBars = false;
    bool FBusyTrees = false;
    bool FSettingCheckAll = false;
};

class TVSTGridViewer : public vcl::TComponent {
public:
    // Creates the frame on `parent` (which must not be nil: "AParent can not nil!").
    TVSTGridViewer(vcl::TComponent* AOwner, vcl::TWinControl* parent);
    ~TVSTGridViewer() override;

    // 0 when the columns were rebuilt (also when a column was reported as
    // incomplete), -1 when the text did not parse, had no "fields" or failed.
    int InitColumnsByJson(const std::string& text);
    // Rows from {"details":[...]} (0, or -1 with a message when there is no
    // such array); the array form takes rows already parsed.
    int LoadDataByJson(const std::string& text);
    int LoadDataByJson(servicelib::ISuperArray* details);
    // After a screen changed Visible/Fixed of columns in code.
    void RefreshColumns();
    void SetStyle(int style);
    int Style() const { return FStyle; }
    // Repaints, recomputes the footer when shown and the scroll ranges.
    void Refresh();

    TVSTColumns& Columns() { return FColumns; }
    TVSTRowList& Rows() { return FRows; }
    TVSTFrame* Frame() const { return FFrame; }
    vt::TVirtualStringTree* Tree() const { return FFrame ? FFrame->MainTree() : nullptr; }
    vcl::TWinControl* ParentWindow() const { return FParentWindow; }
    TVSTFuncOptions& Options() { return FOptions; }
    TVSTColors& Colors() { return FColors; }
    TVSTEvents& Events() { return FEvents; }
    IPropValueObject* PropValue() const { return FPropValue.get(); }
    const std::vector<std::string>& FooterValues() const { return FFooterValues; }
    servicelib::ISuperArray* Data() const { return FData.get(); }
    servicelib::ISuperObject* ColumnJson() const { return FColumnJson.get(); }
    int CheckWidth = 0;  // 0: 25

    // The row of a node (none for a node without one).
    const TVSTRow* RowOf(vt::TVirtualNode* node) const;
    // The row's value under a member or property name ("" when none).
    std::string RowValue(const TVSTRow& row, const std::string& name) const;
    const TVSTRow* FocusedRow() const;
    // Refilled on every call: selected rows in tree order; checked root rows
    // (only while ShowCheckBox is on).
    const TVSTRowList& SelectedRows();
    const TVSTRowList& CheckedRows();
    // Ticks or unticks one row's box (through the tree's OnChecking).
    bool SetCheckState(vt::TVirtualNode* node, bool checked);
    bool SetCheckState(servicelib::ISuperObject* row, bool checked);
    bool SetCheckState(const TVSTRow& row, bool checked);

    // ---- options ----
    void SetShowCheckBox(bool v);
    void SetShowFooter(bool v);
    void SetSortEnabled(bool v);
    void SetCheckColumn(int v);
    void SetCheckType(vt::TCheckType t);
    void SetRowHeight(int h);
    void SetHeaderHeight(int h);
    void SetFooterHeight(int h);
    void SetLineStyle(vt::TVTLineStyle s);
    void SetHeaderColor(vcl::TColor c);
    void SetFooterColor(vcl::TColor c);
    void SetGridLineColor(vcl::TColor c);
    // The frame's scroll bars for the current size; the whole layout again
    // after activation, restore or a resize of the parent panel.
    void GridAdjustScrollBars();
    void GridFitSize();

    // Sorting as a header click on `column` does it (toggle or new ascending column).
    void HeaderSort(int column);

protected:
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

private:
    class TPropertyEditLink;
    friend struct GridInitNode;
    friend struct GridGetText;
    friend struct GridCompare;
    friend struct GridHeaderClick;
    void AddChildRow(vt::TVirtualNode* parent, vt::TVirtualNode* node);
    void RebuildTrees();
    void ApplyVisibility(bool recreate);
    void InstallMainHandlers(bool on);
    void InstallSortHandlers();
    void ApplyCheckOptions();
    void RefreshData();
    void ComputeFooter();
    int LoadRows(servicelib::ISuperArray* details);
    void MainChange(vt::TVirtualNode* node);
    void SelectAllClick(bool checked);
    struct TSortKey {
        bool IsNumber = false;
        double Number = 0;
        std::string Text;
    };
    int CompareRows(vt::TVirtualNode* a, vt::TVirtualNode* b, int column);
    TSortKey KeyOf(const TVSTColumn& c, const TVSTRow& row) const;
    // The sort keys of a column by row position, read once until the rows change.
    const std::vector<TSortKey>& KeysOf(int column);
    int CompareKeys(const TSortKey& a, const TSortKey& b, const TVSTColumn& c);
    static int CompareNumbers(bool aIsNumber, double a, bool bIsNumber, double b);
    void ShowMessage(const std::string& text);

    vcl::TWinControl* FParentWindow = nullptr;
    TVSTFrame* FFrame = nullptr;
    rtl::ComPtr<servicelib::ISuperArray> FData;
    rtl::ComPtr<servicelib::ISuperObject> FColumnJson;
    int FStyle = 1;
    TVSTRowList FRows;
    std::deque<TVSTRow> FChildRows;
    TVSTColumns FColumns;
    TVSTEvents FEvents;
    rtl::ComPtr<IPropValueObject> FPropValue;
    TVSTColors FColors;
    TVSTFuncOptions FOptions;
    std::vector<std::string> FFooterValues;
    TVSTRowList FSelected, FChecked;
    vt::TVirtualNode* FFirstSelected = nullptr;
    bool FBusyChecks = false;
    bool FRowsMayHaveChildren = true;
    bool FOwnText = true, FOwnInit = true, FOwnSort = true;
    int FLastSortColumn = -1;
    vt::TSortDirection FSortDirection = vt::TSortDirection::sdAscending;
    std::map<int, std::vector<TSortKey>> FSortKeys;
    vcl::TFont FHeaderFont;
    vcl::TColor FFooterColor = vcl::clWindow;
};

}  // namespace controls
