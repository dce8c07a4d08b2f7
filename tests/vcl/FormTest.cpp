/*
 * Checks how forms show, close, run modally, route keys and report application events. A modal
 * test first registers an action with WhenModalShown, because ShowModal does not return until the
 * form has a result; the action runs inside that loop and clicks, types or sets the result that
 * ends it. A small dialog class supplies the edit and buttons, and a watcher component records
 * which forms have been freed, so that no test has to touch a dead pointer. The exception logger,
 * main form and active state belong to the whole application and are put back after use.
 */
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/Testing.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vcl;

namespace {

// A form that was given this object through FreeNotification reports its removal here. That lets a
// test ask whether the form is gone without reading the form itself.
class Watcher : public TComponent {
public:
    Watcher() : TComponent(nullptr) {}
    // Kept for counting and comparing; the objects are being destroyed, so the pointers must not
    // be followed.
    std::vector<TComponent*> gone;

protected:
    void Notification(TComponent* c, TOperation op) override {
        if (op == TOperation::opRemove) gone.push_back(c);
    }
};

// A dialog with an edit and OK/Cancel buttons, as the module's dialogs are.
class TDialog : public TForm {
public:
    // The controls are owned by the dialog and go with it. They need their names, since the tests
    // look them up by name through Find.
    explicit TDialog(TComponent* owner) : TForm(owner) {
        SetBorderStyle(TFormBorderStyle::bsDialog);
        SetPosition(TPosition::poScreenCenter);
        SetBounds(0, 0, 300, 120);
        edtName = new TEdit(this);
        edtName->SetName("edtName");
        edtName->SetParent(this);
        btnOk = new TButton(this);
        btnOk->SetName("btnOk");
        btnOk->SetParent(this);
        // Clicking a button that has a ModalResult hands that value to the form, which ends
        // ShowModal without an OnClick handler.
        btnOk->ModalResult = mrOk;
        btnCancel = new TButton(this);
        btnCancel->SetName("btnCancel");
        btnCancel->SetParent(this);
        btnCancel->ModalResult = mrCancel;
    }
    TEdit* edtName;
    TButton* btnOk;
    TButton* btnCancel;
};

TEST(Form, ShowModalReturnsTheModalResultOfTheClickedButton) {
    struct Case {
        const char* button;
        TModalResult expected;
    };
    for (Case c : {Case{"btnOk", mrOk}, Case{"btnCancel", mrCancel}}) {
        Owned<TDialog> dlg(Create<TDialog>(nullptr));
        std::string typed;
        vcl::testing::WhenModalShown([&](TCustomForm& f) {
            auto* edit = vcl::testing::Find<TEdit>(f, "edtName");
            // A failed ASSERT leaves just this lambda, not the test; the form would then stay open
            // with no button clicked.
            ASSERT_NE(edit, nullptr);
            vcl::testing::TypeText(*edit, "税务");
            typed = edit->Text();
            vcl::testing::Click(*vcl::testing::Find<TButton>(f, c.button));
        });
        EXPECT_EQ(dlg->ShowModal(), c.expected) << c.button;
        EXPECT_EQ(typed, "税务");
        EXPECT_FALSE(dlg->Visible());
        // The registered action has been used up, so it cannot run on the next modal form by
        // mistake.
        EXPECT_EQ(vcl::testing::PendingModalActions(), 0);
    }
}

TEST(Form, NestedModalsUnwindInnerFirst) {
    Owned<TDialog> outer(Create<TDialog>(nullptr));
    Owned<TDialog> inner(Create<TDialog>(nullptr));
    std::vector<std::string> order;
    // The handler runs before the button's own ModalResult takes effect, so the inner dialog
    // opens, closes and returns while the outer one is still waiting.
    outer->btnOk->OnClick = [&](TObject*) {
        // Runs the inner dialog while the outer one is modal.
        vcl::testing::WhenModalShown([&](TCustomForm& f) {
            order.push_back("inner shown");
            f.SetModalResult(mrNo);
        });
        TModalResult r = inner->ShowModal();
        order.push_back("inner returned " + std::to_string(r));
        EXPECT_TRUE(outer->Modal());
    };
    // This action is taken by the outer dialog as it opens. The inner one is registered later,
    // from within the click, so the two cannot be swapped.
    vcl::testing::WhenModalShown([&](TCustomForm& f) {
        order.push_back("outer shown");
        vcl::testing::Click(*vcl::testing::Find<TButton>(f, "btnOk"));
    });
    EXPECT_EQ(outer->ShowModal(), mrOk);
    // The 7 is the number behind mrNo, which the inner action set.
    EXPECT_EQ(order, (std::vector<std::string>{"outer shown", "inner shown", "inner returned 7"}));
    EXPECT_FALSE(inner->Modal());
    EXPECT_FALSE(outer->Modal());
}

TEST(Form, ModalFormLeftOpenByTheTestIsCancelled) {
    Owned<TDialog> dlg(Create<TDialog>(nullptr));
    // Cancelling a form left open may be logged; the empty logger keeps that out of the test
    // output.
    SetExceptionLogger([](const std::string&) {});
    // The action does nothing, so nobody closes the form. ShowModal has to come back with mrCancel
    // instead of blocking the test run.
    vcl::testing::WhenModalShown([](TCustomForm&) {});
    EXPECT_EQ(dlg->ShowModal(), mrCancel);
    SetExceptionLogger(nullptr);
    // A form already shown cannot become modal, as in VCL.
    dlg->Show();
    EXPECT_THROW(dlg->ShowModal(), std::logic_error);
    // The refused ShowModal must leave the form as it was, still on screen.
    EXPECT_TRUE(dlg->Visible());
}

TEST(Form, CloseQueryAndCaNoneKeepAModalFormOpen) {
    Owned<TDialog> dlg(Create<TDialog>(nullptr));
    int queries = 0;
    // The first query gives 1 > 1, which refuses; the second gives 2 > 1, which allows.
    dlg->OnCloseQuery = [&](TObject*, bool& can) { can = ++queries > 1; };
    vcl::testing::WhenModalShown([&](TCustomForm& f) {
        f.Close();  // refused by OnCloseQuery: the loop goes on
        // Queued, so it runs only if the modal loop is still turning after the refused Close.
        // Setting the result asks OnCloseQuery again, which makes the second query.
        QMetaObject::invokeMethod(qApp, [&f] { f.SetModalResult(mrYes); }, Qt::QueuedConnection);
    });
    EXPECT_EQ(dlg->ShowModal(), mrYes);
    EXPECT_EQ(queries, 2);
}

TEST(Form, CloseActionDecidesWhatHappensToTheForm) {
    struct Case {
        TCloseAction action;
        bool freed;
        bool visible;
    };
    for (Case c : {Case{TCloseAction::caFree, true, false}, Case{TCloseAction::caHide, false, false},
                   Case{TCloseAction::caNone, false, true}}) {
        Watcher watcher;
        // A plain pointer, since caFree makes the form free itself and an owning holder would then
        // free it a second time.
        TForm* f = Create<TForm>(nullptr);
        f->FreeNotification(&watcher);
        f->OnClose = [&](TObject*, TCloseAction& a) { a = c.action; };
        f->Show();
        f->Close();
        // caFree frees after the handler returns, from the event loop.
        EXPECT_TRUE(watcher.gone.empty());
        vcl::testing::ProcessEvents();
        EXPECT_EQ(!watcher.gone.empty(), c.freed) << static_cast<int>(c.action);
        if (!c.freed) {
            // Visibility is read only for a form that still exists, so the value given for caFree
            // is not used.
            EXPECT_EQ(f->Visible(), c.visible);
            f->Free();
        }
    }
}

TEST(Form, KeyPreviewShowsKeysToTheFormFirstAndTheEditStillGetsThem) {
    Owned<TDialog> dlg(Create<TDialog>(nullptr));
    std::vector<std::string> seen;
    dlg->KeyPreview = true;
    dlg->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { seen.push_back("form " + std::to_string(key)); };
    dlg->edtName->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { seen.push_back("edit " + std::to_string(key)); };
    // The key goes to the edit, but the form's handler comes first; VK_F1 is 112.
    vcl::testing::PressKey(*dlg->edtName, VK_F1);
    EXPECT_EQ(seen, (std::vector<std::string>{"form 112", "edit 112"}));

    // A form that takes the key (sets it to 0) keeps it from the edit.
    seen.clear();
    dlg->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        seen.push_back("form " + std::to_string(key));
        // The key is passed by reference, and 0 means it has been dealt with, so nothing further
        // down sees it.
        key = 0;
    };
    vcl::testing::PressKey(*dlg->edtName, VK_F1);
    EXPECT_EQ(seen, (std::vector<std::string>{"form 112"}));

    // Without KeyPreview the form does not see it.
    seen.clear();
    // The form's handler from above is still in place and would swallow the key, so the edit
    // receiving it proves that the handler was not called.
    dlg->KeyPreview = false;
    vcl::testing::PressKey(*dlg->edtName, VK_F1);
    EXPECT_EQ(seen, (std::vector<std::string>{"edit 112"}));
}

TEST(Form, KeyPressCanDropOrReplaceTheTypedCharacter) {
    Owned<TDialog> dlg(Create<TDialog>(nullptr));
    dlg->edtName->OnKeyPress = [](TObject*, char32_t& key) {
        if (key == U'x') key = 0;
        else if (key == U'a') key = U'b';
    };
    // "a" is replaced by "b", "x" is dropped because its key is set to 0, and "c" passes
    // unchanged, which leaves "bc".
    vcl::testing::TypeText(*dlg->edtName, "axc");
    EXPECT_EQ(dlg->edtName->Text(), "bc");
}

TEST(Form, ShowFiresOnShowAndCentresOnTheScreen) {
    Owned<TDialog> dlg(Create<TDialog>(nullptr));
    int shown = 0;
    dlg->OnShow = [&](TObject*) { ++shown; };
    dlg->Show();
    EXPECT_EQ(shown, 1);
    TRect wa = Screen().WorkAreaRect();
    // The constructor put the dialog at 0 with a width of 300; the centred position comes from
    // Show and uses the work area, not the full screen.
    EXPECT_EQ(dlg->Left(), wa.Left + (wa.Width() - 300) / 2);
    EXPECT_TRUE(dlg->Showing());
    EXPECT_TRUE(dlg->edtName->Showing());
    dlg->Hide();
    // Showing depends on the parents as well: nothing was done to the edit, but its form is
    // hidden.
    EXPECT_FALSE(dlg->edtName->Showing());
}

TEST(Form, MaximisedFormTakesTheWorkAreaAndRestores) {
    Owned<TForm> f(Create<TForm>(nullptr));
    f->SetBorderStyle(TFormBorderStyle::bsNone);
    f->SetBounds(10, 20, 300, 200);
    f->SetWindowState(TWindowState::wsMaximized);
    EXPECT_EQ(f->BoundsRect(), Screen().WorkAreaRect());
    f->SetWindowState(TWindowState::wsNormal);
    // The bounds from before maximising have to be remembered, since the work area replaced them
    // in the meantime.
    EXPECT_EQ(f->BoundsRect(), Bounds(10, 20, 300, 200));
}

}  // namespace

namespace {

TEST(Form, EnterAndEscClickTheDefaultAndCancelButtonsAltF4Closes) {
    Owned<TDialog> dlg(Create<TDialog>(nullptr));
    dlg->btnOk->Default = true;
    dlg->btnCancel->Cancel = true;
    struct Case {
        uint16_t key;
        TShiftState shift;
        TModalResult expected;
    };
    // The keys are sent to the edit, so they have to pass from the focused control to the form's
    // buttons. Alt+F4 presses no button; it closes the form, which also gives mrCancel. The same
    // dialog runs three times, so a result left from one run must not end the next.
    for (Case c : {Case{VK_RETURN, 0, mrOk}, Case{VK_ESCAPE, 0, mrCancel}, Case{VK_F4, ssAlt, mrCancel}}) {
        vcl::testing::WhenModalShown([&](TCustomForm& f) {
            vcl::testing::PressKey(*vcl::testing::Find<TEdit>(f, "edtName"), c.key, c.shift);
        });
        EXPECT_EQ(dlg->ShowModal(), c.expected) << c.key;
    }
    // A handler that takes the key keeps it from the buttons.
    dlg->edtName->OnKeyDown = [](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_RETURN) key = 0;
    };
    int clicks = 0;
    dlg->btnOk->OnClick = [&](TObject*) { ++clicks; };
    vcl::testing::PressKey(*dlg->edtName, VK_RETURN);
    EXPECT_EQ(clicks, 0);
}

TEST(Form, FreeingAFormFromItsOwnButtonClickIsSafe) {
    Watcher watcher;
    // The click handler frees the dialog, so the test must not own it.
    TDialog* dlg = Create<TDialog>(nullptr);
    dlg->FreeNotification(&watcher);
    dlg->btnOk->OnClick = [&](TObject*) { dlg->Free(); };
    vcl::testing::Click(*dlg->btnOk);
    // Exactly one notification, and it has arrived by the time Click returns.
    EXPECT_EQ(watcher.gone.size(), 1u);
    // Runs whatever the free has left queued, so that a late access to the dialog would happen
    // inside this test.
    vcl::testing::ProcessEvents();
}

TEST(Form, SystemCommandsFromMessages) {
    Owned<TForm> f(Create<TForm>(nullptr));
    f->SetBorderStyle(TFormBorderStyle::bsNone);
    f->Show();
    // The low four bits of a system command are used by the system and have to be masked off:
    // 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
    f->Perform(win::WM_SYSCOMMAND, 0xF012);  // SC_MOVE from the caption
    EXPECT_EQ(f->SystemMoveRequests(), 1);
    f->Perform(win::WM_SYSCOMMAND, win::SC_MAXIMIZE);
    EXPECT_EQ(f->WindowState(), TWindowState::wsMaximized);
    // Closing hides the form but does not free it, so its Visible can still be read.
    f->Perform(win::WM_SYSCOMMAND, win::SC_CLOSE);
    EXPECT_FALSE(f->Visible());
}

}  // namespace

namespace {

TEST(Form, DockedIntoAForeignWindowAndOutlivingIt) {
    auto* host = new QWidget();
    host->resize(400, 300);
    host->show();
    Watcher watcher;
    TDialog* f = Create<TDialog>(nullptr);
    f->FreeNotification(&watcher);
    // The handle is taken before docking, to check that it still leads to the form's widget
    // afterwards.
    HWND h = f->Handle();
    f->SetParentWidget(host);
    f->Show();
    EXPECT_EQ(f->Widget()->parentWidget(), host);
    EXPECT_TRUE(f->Showing());
    EXPECT_EQ(win::Native(h), f->Widget());
    // Qt deletes child widgets with their parent, so the widgets of the form and its edit go too,
    // while the vcl objects live on. They have to clear their widget pointers, and the old handle
    // must resolve to null.
    delete host;  // the host window goes first, as when a tab is closed
    EXPECT_EQ(f->Widget(), nullptr);
    EXPECT_EQ(f->edtName->Widget(), nullptr);
    EXPECT_EQ(win::Native(h), nullptr);
    // Without a widget, the properties must still accept values rather than reach through a null
    // pointer.
    f->SetCaption("still usable");
    f->edtName->SetText("x");
    f->Free();
    EXPECT_EQ(watcher.gone.size(), 1u);
}

}  // namespace

namespace {

TEST(Form, ApplicationEventsSeeInputFirstAndCanKeepItFromTheControl) {
    Owned<TDialog> dlg(Create<TDialog>(nullptr));
    auto* events = new TApplicationEvents(dlg.get());
    std::vector<TMsg> seen;
    bool swallow = false;
    events->OnMessage = [&](TMsg& m, bool& handled) {
        // Other messages, such as the key going up again, would upset the counts below, so they
        // are neither recorded nor marked as handled.
        if (m.message != win::WM_KEYDOWN && m.message != win::WM_LBUTTONDOWN) return;
        seen.push_back(m);
        handled = swallow;
    };
    int editKeys = 0;
    dlg->edtName->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++editKeys; };
    vcl::testing::PressKey(*dlg->edtName, VK_F1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, VK_F1);
    EXPECT_EQ(seen[0].hwnd, dlg->edtName->Handle());
    EXPECT_EQ(editKeys, 1);

    swallow = true;
    // The event object still sees the swallowed key, so the list grows to 2, but the edit's count
    // stays at 1.
    vcl::testing::PressKey(*dlg->edtName, VK_F2);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(editKeys, 1);

    int clicks = 0;
    dlg->btnOk->OnClick = [&](TObject*) { ++clicks; };
    swallow = false;
    vcl::testing::Click(*dlg->btnOk);
    EXPECT_EQ(seen.back().message, static_cast<UINT>(win::WM_LBUTTONDOWN));
    EXPECT_EQ(clicks, 1);
    events->Free();
    // After F1, F2 and the click there are 3 entries; a freed event object must not receive this
    // fourth input.
    vcl::testing::PressKey(*dlg->edtName, VK_F3);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace

namespace {

TEST(Form, ApplicationActivationMinimiseAndRestoreReachApplicationEvents) {
    Owned<TForm> main(Create<TForm>(nullptr));
    auto* events = new TApplicationEvents(main.get());
    std::vector<std::string> seen;
    events->OnActivate = [&](TObject*) { seen.push_back("activate"); };
    events->OnDeactivate = [&](TObject*) { seen.push_back("deactivate"); };
    events->OnMinimize = [&](TObject*) { seen.push_back("minimize"); };
    events->OnRestore = [&](TObject*) { seen.push_back("restore"); };
    const bool wasActive = Application().Active();
    // Starts from a known inactive state, whatever the window system has reported; the clear below
    // removes the event this may have caused.
    Application().ActiveChanged(false);
    seen.clear();
    Application().ActiveChanged(true);
    Application().ActiveChanged(true);  // no change, no event
    Application().ActiveChanged(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"activate", "deactivate"}));

    seen.clear();
    // Minimising counts for the application because this is its main form, so it has to be
    // registered before the state changes.
    Application().SetMainForm(main.get());
    main->Show();
    main->Widget()->setWindowState(Qt::WindowMinimized);  // minimised by the window system
    EXPECT_EQ(main->WindowState(), TWindowState::wsMinimized);
    EXPECT_TRUE(Application().Minimized());
    Application().Restore();
    EXPECT_EQ(main->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(seen, (std::vector<std::string>{"minimize", "restore"}));
    // The form dies at the end of this test, so the application must let go of it first.
    Application().SetMainForm(nullptr);
    Application().ActiveChanged(wasActive);
}

}  // namespace
