/*
 * Declares the tabbed pages, tool bar, progress displays and date picker of the component library,
 * several of them giving access to a Qt widget. A sheet and its page control point at each other,
 * and a tool bar refers to an image list from which its buttons take pictures by index. State that
 * has a setter should be changed through it, because the plain public fields are stored without
 * any further action.
 */
#pragma once
// TPageControl/TTabSheet, TToolBar/TToolButton, TProgressBar, TGauge and TDateTimePicker.

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"

// Only pointers to these Qt classes appear below, so declaring them is enough; code that calls
// into a returned widget must include its Qt header itself.
class QTabWidget;
class QToolButton;
class QProgressBar;
class QDateTimeEdit;

namespace vcl {

// TTabSheet names the page control before that class is defined.
class TPageControl;
class TImageList;
class TPopupMenu;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* pc);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool v);
    int PageIndex() const;
    int ImageIndex = -1;

protected:
    void TextChanged() override;
    // Null until the sheet belongs to a page control.
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    friend class TPageControl;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(FPages.size()); }
    // The index is checked: at() throws std::out_of_range past the end, and also for -1, which
    // turns into a huge unsigned value.
    TTabSheet* Pages(int i) const { return FPages.at(static_cast<size_t>(i)); }
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* p);
    int ActivePageIndex() const;
    void SetActivePageIndex(int i);
    void SelectNextPage(bool forward);
    // Tabs hidden: the control shows only its pages (skinned page controls).
    void SetTabsVisible(bool v);
    TNotifyEvent OnChange;
    // AllowChange is passed by reference, so what the handler writes to it reaches the code that
    // raised the event.
    std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;
    QTabWidget* TabWidget() const;

protected:
    // Protected, but open to TTabSheet through the friend declaration below, so a sheet can join
    // or leave without these being public.
    void InsertPage(TTabSheet* p);
    void RemovePage(TTabSheet* p);
    void AlignControls(TRect& rect) override;
    // The order of this list defines the index that Pages() takes.
    std::vector<TTabSheet*> FPages;
    bool FSilent = false;
    int FLastIndex = -1;
    friend class TTabSheet;
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle s);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int i);
    bool Down() const;
    void SetDown(bool v);
    bool Grouped = false;
    TPopupMenu* DropdownMenu = nullptr;
    void Click() override;
    QToolButton* ToolButton() const;
    void UpdateLook();

protected:
    bool PaintsItself() const override { return false; }
    void TextChanged() override;
    TToolButtonStyle FStyle = TToolButtonStyle::tbsButton;
    int FImageIndex = -1;
};

class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* AOwner);
    int ButtonWidth() const { return FButtonWidth; }
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonWidth(int v);
    void SetButtonHeight(int v);
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool v);
    bool List() const { return FList; }
    void SetList(bool v);
    bool Flat = true;
    bool Transparent = false;
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* il);
    int Indent = 0;
    int ButtonCount() const;
    TToolButton* Buttons(int i) const;

protected:
    void AlignControls(TRect& rect) override;
    std::optional<TSize> AutoSizeExtent() const override;
    void Notification(TComponent* c, TOperation op) override;
    void UpdateButtons();
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    bool FShowCaptions = false;
    bool FList = false;
    // A plain pointer, null until a list is set; the Notification override above is where a
    // component is told that another one is going.
    TImageList* FImages = nullptr;
    friend class TToolButton;
};

// Keeps no range or position fields in this class, unlike TGauge, which stores its own three
// numbers.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);
    int Step = 10;
    void StepIt();
    void StepBy(int delta);
    QProgressBar* Bar() const;
};

// A percentage bar painted in ForeColor over Color, with "NN%" when ShowText.
class TGauge : public TGraphicControl {
public:
    explicit TGauge(TComponent* AOwner);
    int MinValue() const { return FMin; }
    int MaxValue() const { return FMax; }
    int Progress() const { return FProgress; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    void SetProgress(int v);
    // Goes through SetProgress, so whatever that does for a new value happens here too. The step
    // may be negative: at 40, adding -5 calls SetProgress(35).
    void AddProgress(int v) { SetProgress(FProgress + v); }
    int PercentDone() const;
    TColor ForeColor = clBlack;
    TColor BackColor = clWhite;
    bool ShowText = true;

protected:
    void Paint(TCanvas& canvas) override;
    // The default range of 0 to 100 lets a progress value be read directly as a percentage.
    int FMin = 0, FMax = 100, FProgress = 0;
};

// Delphi date-time: days since 1899-12-30, the fraction is the time of day.
using TDateTime = double;
enum class TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* AOwner);
    // Whole days and the time of day share one number: 1.75 is 18:00 on 1899-12-31.
    TDateTime DateTime() const;
    void SetDateTime(TDateTime v);
    TDateTime Date() const;
    void SetDate(TDateTime v);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind k);
    // Display format, as Qt's ("yyyy-MM-dd"); empty keeps the default.
    void SetFormat(const std::string& f);
    TNotifyEvent OnChange;
    QDateTimeEdit* Editor() const;

protected:
    TDateTimeKind FKind = TDateTimeKind::dtkDate;
    bool FSilent = false;
};

}  // namespace vcl
