/*
 * Builds tabs, tool bars, progress bars and date pickers on Qt widgets, and a gauge that draws
 * itself. Qt signals come in through Guarded lambdas and leave as VCL events; the page control and
 * the date picker raise FSilent around their own changes so that these fire none. A page control
 * keeps FPages beside Qt's tabs, and InsertPage and RemovePage keep both and FLastIndex in step.
 * Tool buttons take pictures and caption style from the bar they sit on, which refreshes them
 * through UpdateLook.
 */
#include "vcl/ComCtrls.h"

#include "Guard.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/WidgetHost.h"

#include "rtl/Clock.h"

#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QPainter>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace vcl {

using detail::Guarded;

// ---------------------------------------------------------------------------
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<QWidget>()) {
    ParentBackground = true;
    FParentColor = true;
    ApplyColor();
}

TTabSheet::~TTabSheet() {
    // Done here, before the base destructor runs, because RemovePage needs the page's widget to
    // find its tab.
    if (FPageControl) FPageControl->RemovePage(this);
    FPageControl = nullptr;
}

void TTabSheet::SetPageControl(TPageControl* pc) {
    // Setting the same page control again must not add a second tab. Otherwise the page leaves the
    // old control before it joins the new one, and null just takes it out.
    if (pc == FPageControl) return;
    if (FPageControl) FPageControl->RemovePage(this);
    FPageControl = pc;
    // InsertPage comes last because addTab moves the page's widget into the tab widget's own
    // stack.
    SetParent(pc);
    if (pc) pc->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!FPageControl) return -1;
    auto& v = FPageControl->FPages;
    auto it = std::find(v.begin(), v.end(), this);
    // -1 also covers a page that has its page control set but is not in the list yet.
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TTabSheet::SetTabVisible(bool v) {
    FTabVisible = v;
    if (FPageControl && FPageControl->TabWidget() && Widget()) {
        int i = FPageControl->TabWidget()->indexOf(Widget());
        if (i >= 0) FPageControl->TabWidget()->setTabVisible(i, v);
    }
}

void TTabSheet::TextChanged() {
    if (FPageControl && FPageControl->TabWidget() && Widget()) {
        int i = FPageControl->TabWidget()->indexOf(Widget());
        if (i >= 0) FPageControl->TabWidget()->setTabText(i, QString::fromStdString(FText));
    }
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<QTabWidget>()) {
    auto* t = TabWidget();
    // Qt reports a change after it has switched. To ask OnChanging while the old page still shows,
    // the handler goes back to FLastIndex, asks, and then switches forward again, with FSilent
    // swallowing the signals of both moves. From tab 0 to tab 2: back to 0, ask, on to 2, then
    // OnChange. A refusal leaves the control on 0 with FLastIndex still 0.
    QObject::connect(t, &QTabWidget::currentChanged, t, Guarded(this, [this](int index) {
        if (FSilent) return;
        if (OnChanging && FLastIndex >= 0 && FLastIndex < TabWidget()->count()) {
            FSilent = true;
            TabWidget()->setCurrentIndex(FLastIndex);
            FSilent = false;
            bool allow = true;
            Fire("OnChanging", OnChanging, this, allow);
            if (!allow) return;
            FSilent = true;
            TabWidget()->setCurrentIndex(index);
            FSilent = false;
        }
        FLastIndex = index;
        Fire("OnChange", OnChange, this);
    }));
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // The pages go with the base class; they must not come back to this list.
    if (auto* t = TabWidget()) QObject::disconnect(t, &QTabWidget::currentChanged, nullptr, nullptr);
    // With FPageControl null, a page's destructor skips RemovePage.
    for (TTabSheet* p : FPages) p->FPageControl = nullptr;
    FPages.clear();
}

QTabWidget* TPageControl::TabWidget() const { return dynamic_cast<QTabWidget*>(Widget()); }

void TPageControl::InsertPage(TTabSheet* p) {
    FPages.push_back(p);
    if (auto* t = TabWidget(); t && p->Widget()) {
        // The first tab added becomes current and makes Qt emit currentChanged; FSilent keeps that
        // from firing events, and FLastIndex is then read back from Qt.
        FSilent = true;
        t->addTab(p->Widget(), QString::fromStdString(p->FText));
        FSilent = false;
        FLastIndex = t->currentIndex();
    }
}

void TPageControl::RemovePage(TTabSheet* p) {
    auto it = std::find(FPages.begin(), FPages.end(), p);
    if (it == FPages.end()) return;
    FPages.erase(it);
    if (auto* t = TabWidget(); t && p->Widget()) {
        int i = t->indexOf(p->Widget());
        // Removing the current tab makes Qt select another one, which must not count as a change
        // by the user. removeTab does not delete the page's widget; the page still holds it.
        FSilent = true;
        if (i >= 0) t->removeTab(i);
        FSilent = false;
        FLastIndex = t->currentIndex();
    }
}

TTabSheet* TPageControl::ActivePage() const {
    int i = ActivePageIndex();
    return i >= 0 && i < PageCount() ? FPages[static_cast<size_t>(i)] : nullptr;
}
void TPageControl::SetActivePage(TTabSheet* p) {
    auto it = std::find(FPages.begin(), FPages.end(), p);
    if (it != FPages.end()) SetActivePageIndex(static_cast<int>(it - FPages.begin()));
}
int TPageControl::ActivePageIndex() const {
    auto* t = TabWidget();
    if (!t) return -1;
    // Matches by widget instead of taking Qt's tab number, so the result is an index into FPages,
    // as ActivePage needs.
    QWidget* cur = t->currentWidget();
    for (size_t i = 0; i < FPages.size(); ++i)
        if (FPages[i]->Widget() == cur) return static_cast<int>(i);
    return -1;
}
void TPageControl::SetActivePageIndex(int i) {
    auto* t = TabWidget();
    if (!t || i < 0 || i >= PageCount()) return;
    // Setting the page in code does not fire OnChanging/OnChange, as in VCL.
    FSilent = true;
    t->setCurrentWidget(FPages[static_cast<size_t>(i)]->Widget());
    FSilent = false;
    FLastIndex = t->currentIndex();
}
void TPageControl::SelectNextPage(bool forward) {
    // Keeps the remainder below from dividing by zero.
    if (PageCount() == 0) return;
    int i = ActivePageIndex();
    // Going back adds count - 1 so that the sum does not turn negative: with 3 pages, back from
    // page 0 is (0 + 2) % 3 = 2.
    i = (i + (forward ? 1 : PageCount() - 1)) % PageCount();
    SetActivePageIndex(i);
}
void TPageControl::SetTabsVisible(bool v) {
    if (auto* t = TabWidget()) t->tabBar()->setVisible(v);
}
void TPageControl::AlignControls(TRect& rect) {
    // Pages are placed by the tab widget; other children align as usual.
    TWinControl::AlignControls(rect);
}

// ---------------------------------------------------------------------------
TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner, new WidgetHost<QToolButton>()) {
    ControlStyle &= ~csClickEvents;
    auto* b = ToolButton();
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, b, Guarded(this, [this](bool) { Click(); }));
    ApplyFont();
    SetBounds(0, 0, 23, 22);
}
QToolButton* TToolButton::ToolButton() const { return dynamic_cast<QToolButton*>(Widget()); }
void TToolButton::SetStyle(TToolButtonStyle s) {
    FStyle = s;
    UpdateLook();
    // Separators and dividers have a width of their own on a tool bar, so a change of style can
    // move the buttons after it.
    if (FParent) FParent->Realign();
}
void TToolButton::SetImageIndex(int i) {
    FImageIndex = i;
    UpdateLook();
}
bool TToolButton::Down() const { return ToolButton() && ToolButton()->isChecked(); }
void TToolButton::SetDown(bool v) {
    if (auto* b = ToolButton()) {
        // Qt ignores setChecked on a button that is not checkable. Once released, a button of
        // another style than tbsCheck is made plain again, so that clicks do not toggle it.
        b->setCheckable(true);
        b->setChecked(v);
        if (FStyle != TToolButtonStyle::tbsCheck && !v) b->setCheckable(false);
    }
}
void TToolButton::Click() {
    // Qt has already toggled this button; here the parent's other Grouped buttons are released,
    // wherever they stand.
    if (Grouped && FStyle == TToolButtonStyle::tbsCheck && FParent)
        for (TControl* c : FParent->ControlList())
            if (auto* o = dynamic_cast<TToolButton*>(c); o && o != this && o->Grouped) o->SetDown(false);
    TGraphicControl::Click();
    if (DropdownMenu && FStyle == TToolButtonStyle::tbsDropDown) {
        // The menu opens at the button's lower left corner, after the click handler has run.
        // PopupComponent is set first, so it is in place while the menu is open.
        TPoint p = ClientToScreen({0, Height()});
        DropdownMenu->PopupComponent = this;
        DropdownMenu->Popup(p.X, p.Y);
    }
}
void TToolButton::TextChanged() { UpdateLook(); }
// Rebuilds the look from the button's and the bar's current settings, so it can be called again
// after a change to either.
void TToolButton::UpdateLook() {
    auto* b = ToolButton();
    if (!b) return;
    auto* bar = dynamic_cast<TToolBar*>(FParent);
    // On a tool bar ShowCaptions decides; elsewhere a button shows its caption when it has one.
    bool captions = bar ? bar->ShowCaptions() : !FText.empty();
    b->setCheckable(FStyle == TToolButtonStyle::tbsCheck);
    b->setText(QString::fromStdString(FText));
    QPixmap pm;
    if (bar && bar->Images() && FImageIndex >= 0) pm = bar->Images()->Pixmap(FImageIndex);
    b->setIcon(QIcon(pm));
    if (!pm.isNull()) b->setIconSize(pm.size());
    // Without a picture the text is shown even if captions are off, as the button would otherwise
    // be blank.
    if (pm.isNull()) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (!captions) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else b->setToolButtonStyle(bar && bar->List() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    b->setEnabled(FStyle != TToolButtonStyle::tbsSeparator && FStyle != TToolButtonStyle::tbsDivider && Enabled());
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<QWidget>()) {
    FAlign = TAlign::alTop;
    FColor = clBtnFace;
    ApplyColor();
    SetBounds(0, 0, 150, 29);
}
void TToolBar::SetButtonWidth(int v) {
    FButtonWidth = v;
    Realign();
}
void TToolBar::SetButtonHeight(int v) {
    FButtonHeight = v;
    AdjustSize();
    Realign();
}
void TToolBar::SetShowCaptions(bool v) {
    FShowCaptions = v;
    UpdateButtons();
}
void TToolBar::SetList(bool v) {
    FList = v;
    UpdateButtons();
}
void TToolBar::SetImages(TImageList* il) {
    // The link to the old list is dropped and one to the new list made, so that Notification can
    // clear FImages when the list is destroyed.
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = il;
    if (il) il->FreeNotification(this);
    UpdateButtons();
}
void TToolBar::Notification(TComponent* c, TOperation op) {
    TWinControl::Notification(c, op);
    if (op == TOperation::opRemove && c == FImages) {
        FImages = nullptr;
        UpdateButtons();
    }
}
int TToolBar::ButtonCount() const {
    int n = 0;
    for (TControl* c : FControls)
        if (dynamic_cast<TToolButton*>(c)) ++n;
    return n;
}
TToolButton* TToolBar::Buttons(int i) const {
    // Counts tool buttons only, in FControls order, which need not be the order from left to
    // right. An index out of range gives null.
    for (TControl* c : FControls)
        if (auto* b = dynamic_cast<TToolButton*>(c))
            if (i-- == 0) return b;
    return nullptr;
}
void TToolBar::UpdateButtons() {
    for (TControl* c : FControls)
        if (auto* b = dynamic_cast<TToolButton*>(c)) b->UpdateLook();
    Realign();
}
std::optional<TSize> TToolBar::AutoSizeExtent() const { return TSize{Width(), FButtonHeight + 2}; }
// Lays the visible controls out in one row, ordered by their present Left; the stable sort keeps
// list order for equal positions. With no indent and a button width of 23, a button, a separator
// and a button start at 0, 23 and 31. Controls other than tool buttons keep their own width and
// height.
void TToolBar::AlignControls(TRect& rect) {
    std::vector<TControl*> items;
    for (TControl* c : FControls)
        if (c->Visible()) items.push_back(c);
    std::stable_sort(items.begin(), items.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    int x = rect.Left + Indent;
    for (TControl* c : items) {
        auto* b = dynamic_cast<TToolButton*>(c);
        // Pictures and captions depend on the bar, so the look is refreshed along with the place.
        if (b) b->UpdateLook();
        int w = c->Width();
        int h = FButtonHeight;
        if (b) {
            if (b->Style() == TToolButtonStyle::tbsSeparator || b->Style() == TToolButtonStyle::tbsDivider) w = 8;
            else w = FButtonWidth;
        } else {
            h = c->Height();
        }
        c->SetAlignedBounds(x, rect.Top, w, h);
        x += w;
    }
}

// ---------------------------------------------------------------------------
TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<QProgressBar>()) {
    Bar()->setRange(0, 100);
    Bar()->setValue(0);
    Bar()->setTextVisible(false);
    SetBounds(0, 0, 150, 16);
}
QProgressBar* TProgressBar::Bar() const { return dynamic_cast<QProgressBar*>(Widget()); }
int TProgressBar::Min() const { return Bar() ? Bar()->minimum() : 0; }
int TProgressBar::Max() const { return Bar() ? Bar()->maximum() : 0; }
int TProgressBar::Position() const { return Bar() ? Bar()->value() : 0; }
void TProgressBar::SetMin(int v) {
    if (Bar()) Bar()->setMinimum(v);
}
void TProgressBar::SetMax(int v) {
    if (Bar()) Bar()->setMaximum(v);
}
void TProgressBar::SetPosition(int v) {
    // QProgressBar ignores a value outside its range, so the value is clamped to move the bar to
    // the nearest end instead.
    if (Bar()) Bar()->setValue(std::clamp(v, Min(), Max()));
}
void TProgressBar::StepIt() { StepBy(Step); }
void TProgressBar::StepBy(int d) {
    int p = Position() + d;
    // Stepping past the end wraps to the start, as the Windows bar does.
    if (p > Max()) p = Min() + (p - Max());
    SetPosition(p);
}

// ---------------------------------------------------------------------------
TGauge::TGauge(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 100, 100); }
void TGauge::SetMinValue(int v) {
    FMin = v;
    // Raising the minimum takes the progress along, so that it does not fall below the range.
    FProgress = std::max(FProgress, FMin);
    Invalidate();
}
void TGauge::SetMaxValue(int v) {
    FMax = v;
    FProgress = std::min(FProgress, FMax);
    Invalidate();
}
void TGauge::SetProgress(int v) {
    // std::clamp needs its lower bound not above its upper one, so a maximum below FMin is
    // replaced by FMin.
    FProgress = std::clamp(v, FMin, std::max(FMin, FMax));
    Invalidate();
}
int TGauge::PercentDone() const {
    // An empty or inverted range gives 0 and avoids a division by zero. The product is formed in
    // 64 bits, and the result is cut, not rounded: 1 of 3 gives 33.
    if (FMax <= FMin) return 0;
    return static_cast<int>(static_cast<long long>(FProgress - FMin) * 100 / (FMax - FMin));
}
void TGauge::Paint(TCanvas& canvas) {
    TRect r = ClientRect();
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = BackColor;
    canvas.FillRect(r);
    // The filled part in pixels: 25 of 0 to 100 on a width of 200 gives 50. An empty range fills
    // nothing.
    int w = FMax > FMin ? static_cast<int>(static_cast<long long>(r.Width()) * (FProgress - FMin) / (FMax - FMin)) : 0;
    canvas.Brush.Color = ForeColor;
    canvas.FillRect({r.Left, r.Top, r.Left + w, r.Bottom});
    if (ShowText) {
        // A clear brush lets the bar show through behind the percentage.
        canvas.Brush.Style = TBrushStyle::bsClear;
        canvas.Font = Font();
        TRect tr = r;
        canvas.DrawText(std::to_string(PercentDone()) + "%", tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    TGraphicControl::Paint(canvas);
}

// ---------------------------------------------------------------------------
namespace {
// Day zero of a Delphi TDateTime, which counts days as the whole part and time of day as the
// fraction.
const QDateTime& Epoch() {
    static const QDateTime e(QDate(1899, 12, 30), QTime(0, 0));
    return e;
}
TDateTime ToDelphi(const QDateTime& dt) {
    qint64 days = Epoch().date().daysTo(dt.date());
    double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the fraction still counts forward in time but is added away from zero: 29
    // December 1899, 06:00 is -1.25, not -0.75. FromDelphi undoes this by taking the fraction's
    // absolute value.
    return days >= 0 ? days + frac : days - frac;
}
QDateTime FromDelphi(TDateTime v) {
    double whole = std::trunc(v);
    double frac = std::fabs(v - whole);
    auto ms = static_cast<int>(std::llround(frac * 86400000.0));
    // Rounding can reach a full day, which is no valid QTime, so it stops at 23:59:59.999.
    if (ms >= 86400000) ms = 86399999;
    return QDateTime(Epoch().date().addDays(static_cast<qint64>(whole)), QTime::fromMSecsSinceStartOfDay(ms));
}
}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner, new WidgetHost<QDateTimeEdit>()) {
    auto* e = Editor();
    e->setCalendarPopup(true);
    e->setDisplayFormat("yyyy-MM-dd");
    e->setDateTime(FromDelphi(rtl::Now()));  // the injectable clock
    // Connected after the first setDateTime, so the starting value raises no OnChange. Later
    // changes in code go through SetDateTime, which raises FSilent.
    QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, Guarded(this, [this](const QDateTime&) {
        if (!FSilent) Fire("OnChange", OnChange, this);
    }));
    FColor = clWindow;
    ApplyFont();
    SetBounds(0, 0, 186, 21);
}
QDateTimeEdit* TDateTimePicker::Editor() const { return dynamic_cast<QDateTimeEdit*>(Widget()); }
TDateTime TDateTimePicker::DateTime() const { return Editor() ? ToDelphi(Editor()->dateTime()) : 0.0; }
void TDateTimePicker::SetDateTime(TDateTime v) {
    if (!Editor()) return;
    FSilent = true;
    Editor()->setDateTime(FromDelphi(v));
    FSilent = false;
}
TDateTime TDateTimePicker::Date() const { return std::trunc(DateTime()); }
void TDateTimePicker::SetDate(TDateTime v) {
    TDateTime cur = DateTime();
    // Keeps the time of day and replaces the day: with 45000.75 shown, setting 45001.2 gives
    // 45001.75.
    SetDateTime(std::trunc(v) + (cur - std::trunc(cur)));
}
void TDateTimePicker::SetKind(TDateTimeKind k) {
    FKind = k;
    // Replaces a format given earlier through SetFormat, so a custom format has to be set after
    // the kind.
    if (Editor()) Editor()->setDisplayFormat(k == TDateTimeKind::dtkDate ? "yyyy-MM-dd" : "HH:mm:ss");
}
void TDateTimePicker::SetFormat(const std::string& f) {
    // The pattern goes to Qt as it stands, so it uses Qt's letters, where MM is the month and mm
    // the minutes. An empty one keeps the current format.
    if (Editor() && !f.empty()) Editor()->setDisplayFormat(QString::fromStdString(f));
}

}  // namespace vcl
