/*
 * Drives the vcl controls through their public interface and checks both the values they report
 * and the Qt widgets behind them. The fixture gives a test a new form, and controls are made with
 * that form as owner and then placed on it or inside another control. Input comes from the
 * vcl::testing helpers, from Qt mouse and wheel events sent straight to a widget, or from window
 * messages passed to Perform. The dialog provider, popup handler, cursor position and clock are
 * shared by the whole process, so a test that replaces one puts it back before it ends.
 */
#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/Testing.h"

#include "rtl/Clock.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace vcl;

namespace {

class Controls : public ::testing::Test {
protected:
    // The form owns what is built on it, so the tests keep plain pointers and call Free only where
    // the removal itself is being checked.
    Owned<TForm> form{Create<TForm>(nullptr)};
    // Owner and parent are separate: the constructor argument makes the form the owner, SetParent
    // decides where the control is shown. Tests that nest a control in a panel therefore use new
    // with the form and then SetParent with the panel.
    template <class T>
    T* Add(const std::string& name = "") {
        auto* c = new T(form.get());
        if (!name.empty()) c->SetName(name);
        c->SetParent(form.get());
        return c;
    }
};

TEST_F(Controls, ParentColorAndParentFontFollowTheParentUntilSet) {
    auto* panel = Add<TPanel>();
    auto* label = new TLabel(form.get());
    label->SetParent(panel);
    // The colour and font change after the label has been parented, so this checks that a change
    // is passed on and not just read once at SetParent.
    panel->SetColor(clRed);
    EXPECT_EQ(label->Color(), clRed);  // labels take the parent's colour
    panel->Font().SetName("微软雅黑");
    panel->Font().SetHeight(-15);
    EXPECT_EQ(label->Font().Height(), -15);
    EXPECT_TRUE(label->ParentFont());
    // Setting a font property on the label itself ends the inheritance: ParentFont turns false,
    // and the later -20 on the panel leaves the label at -12.
    label->Font().SetHeight(-12);
    EXPECT_FALSE(label->ParentFont());
    panel->Font().SetHeight(-20);
    EXPECT_EQ(label->Font().Height(), -12);
}

// Every change of a font property or a colour reaches the widget, also a
// change back to an earlier value; setting what is already set changes nothing.
TEST_F(Controls, FontAndColourReachTheWidgetAtEveryChange) {
    auto* panel = Add<TPanel>();
    auto* edit = new TEdit(form.get());
    edit->SetParent(panel);
    struct Step {
        const char* Name;
        std::function<void()> Apply;
    };
    // The steps build on each other, so their order matters: a "back" step is a real change only
    // because the step before it moved the value away.
    const Step steps[] = {
        {"family", [&] { edit->Font().SetName("微软雅黑"); }},
        {"height", [&] { edit->Font().SetHeight(-16); }},
        {"font colour", [&] { edit->Font().SetColor(clRed); }},
        {"font colour back", [&] { edit->Font().SetColor(clBlack); }},
        {"bold", [&] { edit->Font().SetStyle(TFontStyles() | fsBold); }},
        {"colour", [&] { edit->SetColor(clYellow); }},
        {"colour back", [&] { edit->SetColor(clWhite); }},
        {"parent colour", [&] { panel->SetColor(clBlue); }},
    };
    // In the second pass family, height, bold and parent colour are already set and must change
    // nothing, while the two colour pairs go away and back once more.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.Name) + (pass ? " (again)" : ""));
            step.Apply();
            // The widget is fetched again after the step, so the check does not depend on one
            // widget pointer staying the same.
            QWidget* w = edit->Widget();
            EXPECT_EQ(w->font(), edit->Font().ToQFont());
            EXPECT_EQ(w->palette().color(QPalette::Text), ToQColor(edit->Font().Color()));
            // The edit shows its background through the palette role Base, the panel through
            // Window; checking the wrong role would miss a colour that never arrived.
            EXPECT_EQ(w->palette().color(QPalette::Base), ToQColor(edit->Color()));
            EXPECT_EQ(panel->Widget()->palette().color(QPalette::Window), ToQColor(panel->Color()));
        }
    }
}

TEST_F(Controls, LabelAutoSizesToItsText) {
    auto* label = Add<TLabel>();
    label->Font().SetName("微软雅黑");
    label->Font().SetHeight(-12);
    label->SetCaption("企业名称：");
    int w = label->Width();
    // Five full-width characters at a height of 12 pixels take about 60 pixels, so 40 leaves room
    // for a substitute font.
    EXPECT_GT(w, 40);
    label->SetCaption("企业名称：企业名称：");
    EXPECT_GT(label->Width(), w);
    label->SetAutoSize(false);
    // The width can be set by hand once AutoSize is off; with it on, the new caption would fit the
    // label to "x" again.
    label->SetWidth(10);
    label->SetCaption("x");
    EXPECT_EQ(label->Width(), 10);
}

TEST_F(Controls, EditTextHintMaxLengthAndOnChange) {
    auto* edit = Add<TEdit>();
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetTextHint("请输入税号");
    EXPECT_EQ(edit->LineEdit()->placeholderText().toStdString(), "请输入税号");
    edit->SetMaxLength(3);
    // Typing stops at the maximum length, so "4" and "5" neither enter the text nor count as
    // changes.
    vcl::testing::TypeText(*edit, "12345");
    EXPECT_EQ(edit->Text(), "123");
    edit->SetText("9");
    EXPECT_EQ(edit->Text(), "9");
    // Three accepted characters and one SetText make 3 + 1 = 4; setting the hint and the length
    // limit fires nothing.
    EXPECT_EQ(changes, 4);
    edit->NumbersOnly = true;
    // The old text is cleared first so that the result holds typed characters alone; the "a" is
    // dropped and "12" remains.
    edit->SetText("");
    vcl::testing::TypeText(*edit, "1a2");
    EXPECT_EQ(edit->Text(), "12");
}

TEST_F(Controls, MemoLinesAndText) {
    auto* memo = Add<TMemo>();
    memo->Lines().Add("第一行");
    memo->Lines().Add("second");
    EXPECT_EQ(memo->Lines().Count(), 2);
    // Text puts CR LF between lines but none after the last one, unlike the saved file below.
    EXPECT_EQ(memo->Text(), "第一行\r\nsecond");
    // The final line break ends line "c" and does not open a fourth, empty line.
    memo->Lines().SetText("a\r\nb\r\nc\r\n");
    EXPECT_EQ(memo->Lines().Count(), 3);
    EXPECT_EQ(memo->Lines()[2], "c");
    std::string path = ::testing::TempDir() + "/vcl_memo.txt";
    memo->Lines().SaveToFile(path);
    // Binary mode keeps the stream from translating line ends, so the comparison sees the exact
    // bytes written.
    std::ifstream f(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "a\r\nb\r\nc\r\n");
    // The directory does not exist, so the file cannot be opened, and the failure has to reach the
    // caller as an exception.
    EXPECT_THROW(memo->Lines().SaveToFile("/nonexistent-dir/x.txt"), std::runtime_error);
}

TEST_F(Controls, ComboAndListBoxItems) {
    auto* combo = Add<TComboBox>();
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    combo->Items().Add("2024");
    combo->Items().Add("2025");
    // Adding items selects nothing: the index stays -1 until it is set.
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "2025");
    // Get checks its index; 5 is past the end of a list of two.
    EXPECT_THROW(combo->Items().Get(5), std::out_of_range);

    auto* list = Add<TListBox>();
    list->Items().SetText("甲\r\n乙\r\n");
    EXPECT_EQ(list->Items().Count(), 2);
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    // Deleting the first item moves the rest up, so the former item 1 is now item 0.
    list->Items().Delete(0);
    EXPECT_EQ(list->Items()[0], "乙");
}

TEST_F(Controls, CheckBoxClickFollowsCheckedAndTimerRunsOnTimer) {
    auto* box = Add<TCheckBox>();
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    // Changing Checked from code fires OnClick too, just as a user's click does, so handlers must
    // expect both.
    box->SetChecked(true);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 1);
    vcl::testing::Click(*box);
    EXPECT_FALSE(box->Checked());

    auto* t = new TTimer(form.get());
    int ticks = 0;
    t->OnTimer = [&](TObject*) { ++ticks; };
    // Timer() is called directly on a disabled timer: the handler runs once without waiting for
    // the event loop, and no tick of its own can add to the count.
    t->SetEnabled(false);
    t->Timer();
    EXPECT_EQ(ticks, 1);
}

TEST_F(Controls, PageControlPagesAndProgress) {
    auto* pc = Add<TPageControl>();
    auto* a = new TTabSheet(form.get());
    a->SetCaption("基本信息");
    a->SetPageControl(pc);
    auto* b = new TTabSheet(form.get());
    b->SetPageControl(pc);
    EXPECT_EQ(pc->PageCount(), 2);
    pc->SetActivePage(b);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    EXPECT_EQ(b->PageIndex(), 1);
    // Freeing the active page takes it out of the page control, which then has to fall back to the
    // remaining page instead of keeping a dead pointer.
    b->Free();
    EXPECT_EQ(pc->PageCount(), 1);
    EXPECT_EQ(pc->ActivePage(), a);

    auto* gauge = new TGauge(form.get());
    gauge->SetMaxValue(200);
    // 50 of 200 is 25 percent; the later 500 is cut to the maximum of 200.
    gauge->SetProgress(50);
    EXPECT_EQ(gauge->PercentDone(), 25);
    gauge->SetProgress(500);
    EXPECT_EQ(gauge->Progress(), 200);
}

TEST_F(Controls, DialogsAnswerThroughTheProvider) {
    TDialogRequest seen;
    // The provider answers in place of a real dialog and keeps a copy of the request, so both
    // directions can be checked. It captures a local by reference and must not stay installed
    // after this test.
    SetDialogProvider([&](const TDialogRequest& r) {
        seen = r;
        return TDialogAnswer{true, {"/tmp/out/Result"}, 1};
    });
    TSaveDialog dlg(nullptr);
    dlg.FileName = "Result.txt";
    dlg.Filter = "*.txt|*.txt";
    dlg.DefaultExt = "txt";
    EXPECT_TRUE(dlg.Execute());
    // The answered path has no extension, so DefaultExt is appended: "/tmp/out/Result" becomes
    // "/tmp/out/Result.txt".
    EXPECT_EQ(dlg.FileName, "/tmp/out/Result.txt");
    EXPECT_EQ(seen.kind, TDialogRequest::Kind::Save);
    // The request still carries the name set before Execute, not the one the answer put in its
    // place.
    EXPECT_EQ(seen.FileName, "Result.txt");
    // A filter pairs a description with a mask, split by "|"; Qt wants the mask in brackets after
    // the description.
    EXPECT_EQ(QtFilterFromDelphi(seen.Filter), "*.txt (*.txt)");

    // A default-constructed answer means the user cancelled: Execute returns false and the
    // directory passed by reference keeps its old value.
    SetDialogProvider([](const TDialogRequest&) { return TDialogAnswer{}; });
    TOpenDialog open(nullptr);
    EXPECT_FALSE(open.Execute());
    std::string dir = "/keep";
    EXPECT_FALSE(SelectDirectory("选择目录", "", dir));
    EXPECT_EQ(dir, "/keep");
    SetDialogProvider(nullptr);
}

TEST_F(Controls, PopupMenuGoesWithItsOwnerAndControlsForgetIt) {
    auto* panel = Add<TPanel>();
    auto* menu = new TPopupMenu(form.get());
    // The item is owned by the menu, not the form, so freeing the menu takes the item with it.
    auto* item = new TMenuItem(menu);
    item->SetCaption("删除");
    int clicked = 0;
    item->OnClick = [&](TObject*) { ++clicked; };
    menu->Items().Add(item);
    panel->SetPopupMenu(menu);
    // The handler plays the user: Popup passes it the menu, and it clicks the first item where a
    // real menu would wait for a choice.
    vcl::testing::SetPopupHandler([](TPopupMenu& m, TPoint) { m.Items().Items(0)->Click(); });
    menu->Popup(0, 0);
    vcl::testing::SetPopupHandler(nullptr);
    EXPECT_EQ(clicked, 1);
    // The panel still refers to the menu at this point; it has to drop the pointer when the menu
    // goes, or PopupMenu would return a dangling one.
    menu->Free();
    EXPECT_EQ(panel->PopupMenu(), nullptr);
}

TEST_F(Controls, InjectedCursorPositionAndClock) {
    vcl::testing::SetCursorPos(TPoint{123, 45});
    EXPECT_EQ(GetCursorPos(), (TPoint{123, 45}));
    // An empty optional takes the injected position away, so later tests are not tied to it.
    vcl::testing::SetCursorPos(std::nullopt);

    // A new date picker starts at the installed clock's date, not the system's.
    rtl::SetClock([] { return rtl::EncodeDateTime(2019, 2, 28, 9, 30, 0); });
    auto* picker = Add<TDateTimePicker>();
    // The clock is put back before the checks, so the date can be right only if the picker read it
    // while being created.
    rtl::ResetClock();
    EXPECT_EQ(picker->Date(), rtl::EncodeDate(2019, 2, 28));
    EXPECT_EQ(picker->Editor()->date(), QDate(2019, 2, 28));
    picker->SetDate(rtl::EncodeDate(2024, 2, 29));
    EXPECT_EQ(picker->Editor()->date(), QDate(2024, 2, 29));
}

TEST_F(Controls, GrabWritesAPngOfTheForm) {
    form->SetBounds(0, 0, 120, 80);
    form->SetColor(clRed);
    auto* p = Add<TPanel>();
    // Without the bevel the panel is one plain colour, which the exact pixel comparison below
    // relies on.
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetColor(clBlue);
    p->SetHeight(20);
    p->SetAlign(TAlign::alTop);
    std::string path = ::testing::TempDir() + "/vcl_grab.png";
    GrabToPng(*form, path);
    QImage img(QString::fromStdString(path));
    // Stops here if the file is missing or unreadable, since the pixel checks would mean nothing
    // on a null image.
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 120);
    // The panel fills the full width of the top 20 rows, so row 10 is panel blue and row 50 is
    // form red.
    EXPECT_EQ(FromQColor(img.pixelColor(60, 10)), clBlue);
    EXPECT_EQ(FromQColor(img.pixelColor(60, 50)), clRed);
}

}  // namespace

namespace {

TEST_F(Controls, ListBoxMouseDownSeesTheClickedItemSelected) {
    form->SetBounds(0, 0, 200, 200);
    form->Show();
    auto* list = Add<TListBox>();
    list->SetBounds(0, 0, 150, 150);
    list->SetItemHeight(20);
    list->Items().SetText("甲\r\n乙\r\n丙\r\n");
    // Starting at -2 tells a handler that did not run from one that ran while nothing was
    // selected, which would give -1.
    int indexAtDown = -2, clicks = 0;
    list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { indexAtDown = list->ItemIndex(); };
    list->OnClick = [&](TObject*) { ++clicks; };
    // Item views take mouse events on their viewport, and visualItemRect gives viewport
    // coordinates, so event and position belong to the same widget.
    QWidget* vp = list->ListWidget()->viewport();
    QPoint at = list->ListWidget()->visualItemRect(list->ListWidget()->item(1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(vp->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    // On release the button is named as the cause but is no longer among those held, hence
    // NoButton for the state.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(vp->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
    EXPECT_EQ(indexAtDown, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->ItemAtPos(TPoint{at.x(), at.y()}), 1);
}

}  // namespace

namespace {

// A control with a frame of its own outside the client area, as an in-house
// panel computes it: 3/4/5/6 pixels, then the border width.
class TFramedControl : public TCustomControl {
public:
    explicit TFramedControl(TComponent* o) : TCustomControl(o) {}
    // Positions of the mouse presses received, in client coordinates.
    std::vector<TPoint> downs;

protected:
    // The frame is taken off before the inherited handler runs, which then takes off the border
    // width. With a border of 2 the left margin is 3 + 2 = 5. Both messages go on to the base
    // class in the end.
    void WndProc(TMessage& m) override {
        if (m.Msg == win::WM_NCCALCSIZE) {
            auto* r = reinterpret_cast<TRect*>(m.LParam);
            r->Left += 3;
            r->Top += 4;
            r->Right -= 5;
            r->Bottom -= 6;
        } else if (m.Msg == win::WM_NCPAINT && WindowCanvas()) {
            // The window canvas starts at the outer corner of the control, not at the client area.
            // The whole rectangle is filled, and Paint covers the client part, which leaves red
            // just in the frame.
            WindowCanvas()->Brush.Color = clRed;
            WindowCanvas()->FillRect(Rect(0, 0, Width(), Height()));
        }
        TCustomControl::WndProc(m);
    }
    void Paint(TCanvas& c) override {
        c.Brush.Color = clBlue;
        c.FillRect(ClientRect());
    }
    void MouseDown(TMouseButton, TShiftState, int x, int y) override { downs.push_back({x, y}); }
};

TEST_F(Controls, NonClientFrameTakesItsWidthsAndThenTheBorderWidth) {
    form->SetBounds(0, 0, 200, 150);
    form->SetColor(clWhite);
    auto* f = Add<TFramedControl>();
    f->SetBorderWidth(2);
    f->SetBounds(10, 10, 100, 80);
    // The four values are margin widths, not a rectangle's corners: 3 + 2, 4 + 2, 5 + 2 and 6 + 2.
    EXPECT_EQ(f->NonClientMargins(), Rect(5, 6, 7, 8));
    EXPECT_EQ(f->ClientWidth(), 100 - 5 - 7);
    EXPECT_EQ(f->ClientHeight(), 80 - 6 - 8);

    auto* inner = new TPanel(form.get());
    inner->SetBevelOuter(TBevelCut::bvNone);
    inner->SetColor(clLime);
    inner->SetParent(f);
    inner->SetAlign(TAlign::alTop);
    inner->SetHeight(10);
    EXPECT_EQ(inner->BoundsRect(), Bounds(0, 0, 88, 10));  // client coordinates
    // The child sits at (0, 0) of an 88 pixel wide client area, but Qt places it relative to the
    // whole widget, so the left and top margins 5 and 6 are added.
    EXPECT_EQ(inner->Widget()->geometry(), QRect(5, 6, 88, 10));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 30), QPointF(20, 30), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f->Widget(), &press);
    ASSERT_EQ(f->downs.size(), 1u);
    // Qt reports (20, 30) from the widget's corner; without the margins that is (20 - 5, 30 - 6) =
    // (15, 24).
    EXPECT_EQ(f->downs[0], (TPoint{15, 24}));

    std::string path = ::testing::TempDir() + "/vcl_nc.png";
    GrabToPng(*form, path);
    QImage img(QString::fromStdString(path));
    EXPECT_EQ(FromQColor(img.pixelColor(10 + 1, 10 + 1)), clRed);       // frame
    // The control starts at form position 10, so offset 5 is the first client column and offset 4
    // the last column of the frame. Row 30 lies below the child, which ends at 6 + 10 = 16.
    EXPECT_EQ(FromQColor(img.pixelColor(10 + 5, 10 + 30)), clBlue);     // client, left edge
    EXPECT_EQ(FromQColor(img.pixelColor(10 + 4, 10 + 30)), clRed);
    EXPECT_EQ(FromQColor(img.pixelColor(10 + 20, 10 + 6 + 5)), clLime);  // the child
}

}  // namespace

namespace {

TEST_F(Controls, SplitterDragResizesTheControlBesideIt) {
    form->SetBounds(0, 0, 400, 200);
    // Alignment waits until the three controls have their bounds and align settings; otherwise
    // they would be moved one by one while still being set up.
    form->DisableAlign();
    auto* left = Add<TPanel>();
    left->SetBounds(0, 0, 100, 200);
    left->SetAlign(TAlign::alLeft);
    auto* split = Add<TSplitter>();
    split->SetBounds(100, 0, 3, 200);
    split->SetAlign(TAlign::alLeft);
    auto* client = Add<TPanel>();
    client->SetAlign(TAlign::alClient);
    form->EnableAlign();
    ASSERT_EQ(split->FindResizeControl(), left);
    // The positions are in the splitter's own coordinates, so the distance dragged is the
    // difference to the press position.
    auto send = [&](QEvent::Type t, int x, Qt::MouseButtons b) {
        QMouseEvent e(t, QPointF(x, 50), QPointF(x, 50), Qt::LeftButton, b, Qt::NoModifier);
        QApplication::sendEvent(split->Widget(), &e);
    };
    int moved = 0;
    split->OnMoved = [&](TObject*) { ++moved; };
    send(QEvent::MouseButtonPress, 1, Qt::LeftButton);
    send(QEvent::MouseMove, 31, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 31, Qt::NoButton);
    // The drag covers 31 - 1 = 30 pixels: the panel grows from 100 to 130, the splitter follows to
    // 130, and the client panel starts after its 3 pixels at 133.
    EXPECT_EQ(left->Width(), 130);
    EXPECT_EQ(split->Left(), 130);
    EXPECT_EQ(client->Left(), 133);
    EXPECT_EQ(moved, 1);
    // Never below MinSize.
    send(QEvent::MouseButtonPress, 1, Qt::LeftButton);
    // This asks for 501 pixels less than the current 130, far below zero, so the limit has to
    // apply.
    send(QEvent::MouseMove, -500, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, -500, Qt::NoButton);
    EXPECT_EQ(left->Width(), split->MinSize);
}

TEST_F(Controls, ScrollBoxRangeCoversItsChildren) {
    form->SetBounds(0, 0, 300, 300);
    form->Show();
    auto* box = Add<TScrollBox>();
    box->SetBorderStyle(TBorderStyle::bsNone);
    box->SetBounds(0, 0, 100, 100);
    auto* far = new TPanel(form.get());
    far->SetParent(box);
    far->SetBounds(0, 300, 50, 40);
    // Lets pending layout work run before the range is read.
    vcl::testing::ProcessEvents();
    EXPECT_GE(far->Widget()->parentWidget()->height(), 340);
    // The range reaches the lower edge of the lowest child: 300 + 40 = 340.
    EXPECT_EQ(box->VertScrollBar().Range(), 340);
    box->ScrollInView(far);
    EXPECT_GT(box->VertPosition(), 0);
}

TEST_F(Controls, ScrollBoxScrollsByMessagesWithinItsRange) {
    // As a page whose box scrolls by the wheel: fixed range, bars hidden.
    auto* box = Add<TScrollBox>();
    box->SetBorderStyle(TBorderStyle::bsNone);
    box->SetBounds(0, 0, 100, 100);
    box->SetAutoScroll(false);
    // The box shows 100 of 840 pixels, so the highest position is 840 - 100 = 740.
    box->VertScrollBar().SetRange(840);
    box->VertScrollBar().SetVisible(false);
    box->HorzScrollBar().SetVisible(false);
    EXPECT_FALSE(box->VertScrollBar().IsScrollBarVisible());
    struct Step {
        UINT msg;
        WPARAM code;
        int thumb;
        LPARAM from;  // a child bar's handle: not the box's own bar
        int expected;
    };
    // The position carries over from step to step, so inserting or moving one changes the expected
    // values after it. A line is 8 pixels and a page is the visible 100: 8 + 100 = 108, and 740 -
    // 100 = 640. Steps past either end stay at 740 or 0, and a message from a child bar or for the
    // horizontal bar leaves the vertical position alone.
    const Step steps[] = {
        {win::WM_VSCROLL, SB_LINEDOWN, 0, 0, 8},     {win::WM_VSCROLL, SB_LINEDOWN, 0, 0, 16},
        {win::WM_VSCROLL, SB_LINEUP, 0, 0, 8},       {win::WM_VSCROLL, SB_ENDSCROLL, 0, 0, 8},
        {win::WM_VSCROLL, SB_PAGEDOWN, 0, 0, 108},   {win::WM_VSCROLL, SB_THUMBPOSITION, 500, 0, 500},
        {win::WM_VSCROLL, SB_BOTTOM, 0, 0, 740},     {win::WM_VSCROLL, SB_LINEDOWN, 0, 0, 740},
        {win::WM_VSCROLL, SB_PAGEUP, 0, 0, 640},     {win::WM_VSCROLL, SB_LINEDOWN, 0, 1, 640},
        {win::WM_HSCROLL, SB_LINEDOWN, 0, 0, 640},   {win::WM_VSCROLL, SB_TOP, 0, 0, 0},
        {win::WM_VSCROLL, SB_LINEUP, 0, 0, 0},
    };
    for (const Step& st : steps) {
        // A scroll message packs two values into WPARAM: the code in the low word and the thumb
        // position in the high word.
        box->Perform(st.msg, st.code | (static_cast<WPARAM>(st.thumb) << 16), st.from);
        EXPECT_EQ(box->VertPosition(), st.expected) << "code " << st.code << " thumb " << st.thumb;
    }
    EXPECT_EQ(box->HorzPosition(), 0);
    box->VertScrollBar().SetPosition(300);
    EXPECT_EQ(box->VertScrollBar().Position(), 300);

    // The wheel over the box reaches OnMouseWheel, which scrolls a line and
    // keeps the wheel from the box's own scrolling.
    form->Show();
    int wheels = 0;
    box->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        ++wheels;
        box->Perform(win::WM_VSCROLL, delta >= 0 ? SB_LINEUP : SB_LINEDOWN);
        box->Perform(win::WM_VSCROLL, SB_ENDSCROLL);
        handled = true;
    };
    QWidget* vp = static_cast<QAbstractScrollArea*>(box->Widget())->viewport();
    // An angle of -120 is one notch towards the user, which the handler turns into one line down:
    // 300 + 8 = 308.
    QWheelEvent wheel(QPointF(10, 10), QPointF(vp->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &wheel);
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(box->VertPosition(), 308);
    // Unhandled turns at the end of the range go on to the area: still one
    // OnMouseWheel per turn, also for events that reuse one address.
    box->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++wheels; };
    // At 740 the box cannot scroll further, so Qt's own handling leaves these wheel events unused
    // and they may travel on. The count has to go from 1 to 3, one for each turn.
    box->Perform(win::WM_VSCROLL, SB_BOTTOM);
    for (int i = 0; i < 2; ++i) {
        QWheelEvent down(QPointF(10, 10), QPointF(vp->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &down);
    }
    EXPECT_EQ(wheels, 3);
    EXPECT_EQ(box->VertPosition(), 740);
    // With no range left the old position is out of bounds and has to return to 0.
    box->VertScrollBar().SetRange(0);
    EXPECT_EQ(box->VertPosition(), 0);
}

}  // namespace
