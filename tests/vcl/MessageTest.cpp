#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Testing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vcl;

namespace {

// A panel that records what reaches its window procedure.
class TRecordingPanel : public TPanel {
public:
    explicit TRecordingPanel(TComponent* o) : TPanel(o) {}
    std::vector<TMessage> seen;
    std::thread::id thread;
    void WndProc(TMessage& m) override {
        if (m.Msg >= win::WM_USER || m.Msg == win::WM_LBUTTONDOWN || m.Msg == win::WM_LBUTTONUP) {
            seen.push_back(m);
            thread = std::this_thread::get_id();
        }
        if (m.Msg == 1366) {
            m.Result = static_cast<LRESULT>(m.WParam * 2);
            return;
        }
        TPanel::WndProc(m);
    }
};

class TfrmProbe : public TForm {
public:
    explicit TfrmProbe(TComponent* o) : TForm(o) {}
};

class Messages : public ::testing::Test {
protected:
    Owned<TForm> form{Create<TForm>(nullptr)};
    TRecordingPanel* panel = nullptr;
    void SetUp() override {
        panel = new TRecordingPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 100, 50);
    }
};

TEST_F(Messages, SentMessageReachesWndProcAndReturnsItsResult) {
    HWND h = panel->Handle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(panel->Handle(), h);
    EXPECT_EQ(win::SendMessage(h, 1366, 21, 0), 42);
    ASSERT_EQ(panel->seen.size(), 1u);
    EXPECT_EQ(panel->seen[0].Msg, 1366u);
    EXPECT_EQ(panel->seen[0].WParam, 21u);
}

TEST_F(Messages, PostedMessageArrivesFromTheEventLoop) {
    ASSERT_TRUE(win::PostMessage(panel->Handle(), 1303, 7, 8));
    EXPECT_TRUE(panel->seen.empty());
    vcl::testing::ProcessEvents();
    ASSERT_EQ(panel->seen.size(), 1u);
    EXPECT_EQ(panel->seen[0].Msg, 1303u);
    EXPECT_EQ(panel->seen[0].LParam, 8);
}

TEST_F(Messages, WorkerThreadSendRunsOnTheMainThreadAndWaitsForTheResult) {
    HWND h = panel->Handle();
    std::atomic<bool> done{false};
    LRESULT result = 0;
    std::thread worker([&] {
        result = win::SendMessage(h, 1366, 50, 0);
        done = true;
    });
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_EQ(result, 100);
    EXPECT_EQ(panel->thread, std::this_thread::get_id());
}

TEST_F(Messages, QtMouseEventsBecomeButtonMessagesWithClientCoordinates) {
    int clicks = 0;
    panel->OnClick = [&](TObject*) { ++clicks; };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 7), QPointF(12, 7), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->Widget(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 7), QPointF(12, 7), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel->Widget(), &release);
    ASSERT_EQ(panel->seen.size(), 2u);
    EXPECT_EQ(panel->seen[0].Msg, static_cast<UINT>(win::WM_LBUTTONDOWN));
    EXPECT_EQ(LoWordSigned(panel->seen[0].LParam), 12);
    EXPECT_EQ(HiWordSigned(panel->seen[0].LParam), 7);
    EXPECT_EQ(clicks, 1);
}

TEST(MessagesByClass, FormsAreFoundByTheirClassNameAndCaptionMessages) {
    Owned<TfrmProbe> f(Create<TfrmProbe>(nullptr));
    HWND h = f->Handle();
    EXPECT_EQ(win::FindWindow("TfrmProbe"), h);
    win::SendMessage(h, win::WM_SETTEXT, 0, reinterpret_cast<LPARAM>("标题"));
    EXPECT_EQ(f->Caption(), "标题");
    char buf[64] = {};
    win::SendMessage(h, win::WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ(buf, "标题");
    f.reset();
    EXPECT_EQ(win::FindWindow("TfrmProbe"), nullptr);
}

}  // namespace

namespace {

TEST_F(Messages, WindowProcHookPassesOnAndRestoringGivesTheOldProcedureBack) {
    HWND h = panel->Handle();  // created (WM_CREATE) before the hook goes in
    std::vector<UINT> hooked;
    auto old = panel->WindowProc;
    panel->WindowProc = [&, old](TMessage& m) {
        hooked.push_back(m.Msg);
        if (m.Msg == 2033) {
            m.Result = 9;
            return;
        }
        old(m);
    };
    EXPECT_EQ(win::SendMessage(h, 2033), 9);
    EXPECT_EQ(win::SendMessage(h, 1366, 4), 8);  // passed on to WndProc
    EXPECT_EQ(hooked, (std::vector<UINT>{2033, 1366}));
    panel->WindowProc = old;
    win::SendMessage(h, 2034);
    EXPECT_EQ(hooked.size(), 2u);
    EXPECT_EQ(panel->seen.back().Msg, 2034u);
}

TEST_F(Messages, CopyDataCarriesItsBytes) {
    std::string got;
    win::ULONG_PTR code = 0;
    panel->WindowProc = [&](TMessage& m) {
        if (m.Msg == win::WM_COPYDATA) {
            auto* cds = reinterpret_cast<win::COPYDATASTRUCT*>(m.LParam);
            code = cds->dwData;
            got.assign(static_cast<const char*>(cds->lpData), cds->cbData - 1);
            m.Result = 1;
        }
    };
    std::string text = "企业切换";
    win::COPYDATASTRUCT cds;
    cds.dwData = 1302;
    cds.cbData = static_cast<win::DWORD>(text.size() + 1);
    cds.lpData = text.data();
    EXPECT_EQ(win::SendMessage(panel->Handle(), win::WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 1);
    EXPECT_EQ(code, 1302u);
    EXPECT_EQ(got, "企业切换");
    EXPECT_EQ(CM_SHOWINGCHANGED, 45081u);
}

TEST(TaskWindows, DisablingRestoresOnlyWhatWasEnabled) {
    Owned<TForm> a(Create<TForm>(nullptr)), b(Create<TForm>(nullptr)), modal(Create<TForm>(nullptr));
    a->Show();
    b->Show();
    modal->Show();
    b->SetEnabled(false);
    {
        TTaskWindowList list(modal->Widget());
        EXPECT_FALSE(a->Widget()->isEnabled());
        EXPECT_TRUE(modal->Widget()->isEnabled());
    }
    EXPECT_TRUE(a->Widget()->isEnabled());
    EXPECT_FALSE(b->Widget()->isEnabled());
}

}  // namespace
