// The host main frame: its answers to the module's messages, and the tab area
// that holds the docked forms.

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <QApplication>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>

#include "host/MainFrame.h"
#include "host/Tour.h"
#include "../win/LoopUntil.h"

namespace {

namespace host = modulelib::host;
using kshost::MainFrame;

// Drives a real MainFrame with the window messages and library calls a module uses, and reads the
// effect from its answers, log lines and tabs. SendText packs a text as WM_COPYDATA, and Dock
// hands a self-freeing form to ModuleFormShowProc, which ends up in a tab because the fixture
// installed the frame as host. Events are flushed after docking, closing or freeing, so that
// queued work is done before the tabs are counted. The host state is shared by the whole process,
// so the fixture resets it around each test.
win::LRESULT SendText(win::HWND to, win::ULONG_PTR code, const std::string& text) {
    // The copy gives lpData a writable buffer, which lives until SendMessage has returned its
    // answer.
    std::string buf = text;
    win::COPYDATASTRUCT cds;
    cds.dwData = code;
    // The count includes the terminator: "max" is sent as 4 bytes.
    cds.cbData = static_cast<win::DWORD>(buf.size() + 1);
    cds.lpData = buf.data();
    return win::SendMessage(to, win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds));
}

// The whole line must match, not a part of it.
bool Logged(const MainFrame& f, const std::string& line) {
    for (const auto& l : f.LogLines())
        if (l == line) return true;
    return false;
}

// A page form that frees itself when closed, as the module's forms do.
class TSelfFreeingForm : public vcl::TForm {
public:
    explicit TSelfFreeingForm(vcl::TComponent* owner) : vcl::TForm(owner) {
        SetCaption("页面");
        // With caFree a close ends the form, which the test of closing a tab relies on.
        OnClose = [](vcl::TObject*, vcl::TCloseAction& action) { action = vcl::TCloseAction::caFree; };
    }
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Reset();
        frame_ = std::make_unique<MainFrame>();
        frame_->InstallAsHost();
        // Qt reports a child such as the menu bar as visible only while its window is shown.
        frame_->show();
    }
    void TearDown() override {
        // The frame goes first, then the events it left queued, and last the host state that
        // referred to it.
        frame_.reset();
        kshost::FlushEvents();
        host::Reset();
    }
    vcl::TForm* Dock(const std::string& funcCode) {
        // The code is set first because ModuleFormShowProc is not given one; closing by code later
        // depends on it.
        host::SetCurFuncCode(funcCode);
        // Without an owner, no other component frees the form behind the frame's back.
        auto* form = vcl::Create<TSelfFreeingForm>(nullptr);
        modulelib::ModuleFormShowProc(nullptr, form, "a=1;", 0, 0, 0, 1);
        kshost::FlushEvents();
        return form;
    }
    std::unique_ptr<MainFrame> frame_;
};

TEST_F(MainFrameTest, IsTheHostsMainFrameOfItsClass) {
    ASSERT_NE(frame_->Handle(), nullptr);
    EXPECT_EQ(win::GetClassName(frame_->Handle()), "Tfrm_MainFrame");
    EXPECT_EQ(win::FindWindow("Tfrm_MainFrame"), frame_->Handle());
    EXPECT_EQ(modulelib::GetMainFrameHandle(), frame_->Handle());
}

// What each message answers and what the frame logs of it.
TEST_F(MainFrameTest, AnswersTheModulesCopyDataMessages) {
    struct Case {
        win::ULONG_PTR code;
        std::string text;
        win::LRESULT answer;
        std::string logLine;
    };
    // 0 means the message was handled, -1 that its code is unknown. An unknown state under a known
    // code, "sideways", is still answered with 0 and only logged.
    const Case cases[] = {
        {1360, "AppCode=B1;childViewID=CHANL-GSSB;", 0, "1360 open channel: AppCode=B1;childViewID=CHANL-GSSB;"},
        {3027, "xzqhdm=110108;innnerMsgParamUUID=X;", 0, "3027 region channel data: xzqhdm=110108;innnerMsgParamUUID=X;"},
        {1329, "max", 0, "1329 page state: max"},
        {1329, "reset", 0, "1329 page state: reset"},
        {1329, "sideways", 0, "1329: unknown state ignored"},
        {1302, "B1001-03|12345", 0, "1302 form destroyed: B1001-03|12345"},
        {1314, "B1001-28=1", 0, "1314 platform notice: B1001-28=1"},
        {4711, "what", -1, "WM_COPYDATA 4711 not handled: what"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.text);
        // Clearing the log keeps a line of an earlier case from satisfying this one.
        frame_->ClearLog();
        EXPECT_EQ(SendText(frame_->Handle(), c.code, c.text), c.answer);
        EXPECT_TRUE(Logged(*frame_, c.logLine)) << (frame_->LogLines().empty() ? "" : frame_->LogLines().back());
    }
    // A WM_COPYDATA without its block is refused, not read.
    EXPECT_EQ(win::SendMessage(frame_->Handle(), win::WM_COPYDATA, 0, 0), -1);
    // The text is read only up to cbData, even without a terminator there.
    char raw[] = {'m', 'a', 'x', 'X', 'Y'};
    win::COPYDATASTRUCT cds;
    cds.dwData = 1329;
    // Reading past these 3 bytes would give "maxXY", which is no known state.
    cds.cbData = 3;
    cds.lpData = raw;
    frame_->ClearLog();
    EXPECT_EQ(win::SendMessage(frame_->Handle(), win::WM_COPYDATA, 0, reinterpret_cast<win::LPARAM>(&cds)), 0);
    // The cases above ended with the page reset, so this can only be true if "max" was understood.
    EXPECT_TRUE(frame_->PageMaximised());
}

TEST_F(MainFrameTest, MaxAndResetHideAndShowTheFramesChrome) {
    EXPECT_EQ(SendText(frame_->Handle(), 1329, "max"), 0);
    EXPECT_TRUE(frame_->PageMaximised());
    EXPECT_FALSE(frame_->menuBar()->isVisible());
    EXPECT_EQ(SendText(frame_->Handle(), 1329, "reset"), 0);
    EXPECT_FALSE(frame_->PageMaximised());
    EXPECT_TRUE(frame_->menuBar()->isVisible());
}

TEST_F(MainFrameTest, PlatformNoticeIsLoggedAndAnswered) {
    // The notice comes here as a message of its own, while the table above sends the same number
    // inside WM_COPYDATA.
    EXPECT_EQ(win::SendMessage(frame_->Handle(), 1314, 7, 9), 0);
    EXPECT_TRUE(Logged(*frame_, "1314 platform notice: wParam=7 lParam=9"));
}

namespace {
intptr_t AddOnMainThread(void* arg) {
    auto* v = static_cast<int*>(arg);
    // The thread shows in the result: 41 gives 42 on the main thread and -100 on any other.
    return win::IsMainThread() ? *v + 1 : -100;
}
}  // namespace

TEST_F(MainFrameTest, RunsMessage1366CallsOnTheMainThread) {
    int value = 41;
    // wParam carries the function and lParam its argument.
    EXPECT_EQ(win::SendMessage(frame_->Handle(), 1366, reinterpret_cast<win::WPARAM>(&AddOnMainThread),
                               reinterpret_cast<win::LPARAM>(&value)),
              42);
    // From a worker: the call still runs on the main thread, and the send
    // answers its result.
    std::atomic<bool> done{false};
    // A plain variable is enough, as it is read only after join().
    win::LRESULT fromWorker = 0;
    std::thread worker([&] {
        fromWorker = win::SendMessage(frame_->Handle(), 1366, reinterpret_cast<win::WPARAM>(&AddOnMainThread),
                                      reinterpret_cast<win::LPARAM>(&value));
        done = true;
    });
    // The main thread has to keep handling events here, since the worker's send waits for it.
    // Joining at once would leave both waiting for each other.
    EXPECT_TRUE(LoopUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(fromWorker, 42);
    // Without a call it is refused.
    EXPECT_EQ(win::SendMessage(frame_->Handle(), 1366, 0, 0), -1);
}

TEST_F(MainFrameTest, DisablingTheMainFrameWindowDisablesTheWindow) {
    win::EnableWindow(frame_->Handle(), false);
    // A change made through the window handle must reach the Qt widget.
    EXPECT_FALSE(frame_->isEnabled());
    win::EnableWindow(frame_->Handle(), true);
    EXPECT_TRUE(frame_->isEnabled());
}

// ---- the tab area ----

TEST_F(MainFrameTest, DocksEachFormInItsOwnTab) {
    vcl::TForm* a = Dock("B1001-03");
    vcl::TForm* b = Dock("B1001-05");
    ASSERT_EQ(frame_->PageCount(), 2);
    EXPECT_EQ(frame_->PageForm(0), a);
    EXPECT_EQ(frame_->PageForm(1), b);
    EXPECT_EQ(frame_->CurrentPage(), 1);
    // The form fills its page inside the main window.
    EXPECT_EQ(a->Widget()->window(), frame_.get());
    EXPECT_TRUE(b->Widget()->isVisible());
    QWidget* page = frame_->PageWidget(1);
    // Without a minimum width the comparison of the rectangles could hold for a page that was
    // never laid out.
    EXPECT_GT(page->width(), 200);
    EXPECT_EQ(b->Widget()->geometry(), page->rect());
    // Handing the same form again shows its tab, no second one.
    modulelib::ModuleFormShowProc(nullptr, a, "", 0, 0, 0, 1);
    EXPECT_EQ(frame_->PageCount(), 2);
    EXPECT_EQ(frame_->CurrentPage(), 0);
}

TEST_F(MainFrameTest, ClosingATabClosesItsForm) {
    vcl::TForm* form = Dock("B1001-03");
    bool destroyed = false;
    // The signal tells of the end of the form, whose pointer must not be used after closing.
    QObject::connect(form->Widget(), &QObject::destroyed, [&] { destroyed = true; });
    frame_->ClosePage(frame_->IndexOfForm(form));
    kshost::FlushEvents();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(frame_->PageCount(), 0);
}

TEST_F(MainFrameTest, AFormThatFreesItselfTakesItsTab) {
    vcl::TForm* stays = Dock("B1001-03");
    vcl::TForm* goes = Dock("B1001-05");
    goes->Free();
    kshost::FlushEvents();
    ASSERT_EQ(frame_->PageCount(), 1);
    EXPECT_EQ(frame_->PageForm(0), stays);
}

TEST_F(MainFrameTest, DestroyNoticeRemovesTheTabOfThatFormOnly) {
    vcl::TForm* a = Dock("B1001-03");
    vcl::TForm* b = Dock("B1001-05");
    // The text is the function code, a bar and the form's identity. It removes the tab, while the
    // form itself lives on until Free below.
    EXPECT_EQ(SendText(frame_->Handle(), 1302, "B1001-05|" + kshost::FormIdentity(b)), 0);
    kshost::FlushEvents();
    ASSERT_EQ(frame_->PageCount(), 1);
    EXPECT_EQ(frame_->PageForm(0), a);
    // An unknown identity removes nothing.
    EXPECT_EQ(SendText(frame_->Handle(), 1302, "B1001-03|1"), 0);
    // The code B1001-03 does fit the remaining page, so a matching code alone must not remove it.
    EXPECT_EQ(frame_->PageCount(), 1);
    b->Free();
    kshost::FlushEvents();
    // Freeing a form whose tab is already gone must not take the tab of another.
    EXPECT_EQ(frame_->PageCount(), 1);
}

TEST_F(MainFrameTest, FreeAllFormsFreesEveryDockedForm) {
    Dock("B1001-03");
    Dock("B1001-05");
    frame_->FreeAllForms();
    kshost::FlushEvents();
    EXPECT_EQ(frame_->PageCount(), 0);
}

TEST_F(MainFrameTest, CloseOtherRequestsKeepOnlyPagesOfThatCode) {
    vcl::TForm* home = Dock("B1001-01");
    Dock("B1001-03");
    Dock("B1001-05");
    // The lower-case code still finds the page docked as "B1001-01", so letter case does not
    // count.
    EXPECT_TRUE(modulelib::CloseALLOtherForm("b1001-01"));
    kshost::FlushEvents();
    ASSERT_EQ(frame_->PageCount(), 1);
    EXPECT_EQ(frame_->PageForm(0), home);
    // The home page's tab cannot be closed by the user.
    auto* tabs = frame_->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // A tab without a button on its right side offers the user nothing to close it with.
    EXPECT_EQ(tabs->tabBar()->tabButton(0, QTabBar::RightSide), nullptr);
    // A request is carried out when it is made, not again later.
    Dock("B1001-03");
    kshost::FlushEvents();
    // Home and the new page remain; a request kept for later would have closed the second one.
    EXPECT_EQ(frame_->PageCount(), 2);
    // Without the frame as host nobody closes pages: the request fails.
    modulelib::host::SetCloseOtherFormsHandler({});
    EXPECT_FALSE(modulelib::CloseALLOtherForm("B1001-01"));
    EXPECT_EQ(frame_->PageCount(), 2);
}

TEST_F(MainFrameTest, MenuChoiceRunsTheHandlerWithItsCode) {
    std::vector<std::string> chosen;
    // The second entry has an empty caption and is still found by its code.
    frame_->SetMenu({{"B1001-01", "首页"}, {"B1001-03", ""}}, [&](const std::string& c) { chosen.push_back(c); });
    EXPECT_TRUE(frame_->TriggerMenu("B1001-03"));
    EXPECT_FALSE(frame_->TriggerMenu("B1001-99"));
    // The unknown code must not have reached the handler either.
    EXPECT_EQ(chosen, std::vector<std::string>{"B1001-03"});
}

}  // namespace
