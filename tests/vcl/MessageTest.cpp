#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/Testing.h"
#include "../win/LoopUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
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
    EXPECT_TRUE(LoopUntil([&] { return done.load(); }));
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

namespace {

// Qt input and control changes arrive as the Windows messages forms rely on:
// each case acts on a panel holding an edit, a button and two scroll bars, and
// expects these messages, in this order, among what the controls' window
// procedures saw.
struct Seen {
    std::string who;
    UINT msg;
    int code;  // high word of wParam for WM_COMMAND, low word for scroll messages; -1: any
    friend bool operator==(const Seen&, const Seen&) = default;
};
std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.who << ":" << s.msg << "/" << s.code; }

class TranslatedMessages : public ::testing::Test {
public:
    Owned<TForm> form{Create<TForm>(nullptr)};
    TPanel* panel = nullptr;
    TEdit* edit = nullptr;
    TButton* button = nullptr;
    TScrollBar* hbar = nullptr;
    TScrollBar* vbar = nullptr;
    TLabel* label = nullptr;
    std::vector<Seen> log;
    std::vector<std::string> clicks;
    // Answers a message instead of the control (who, msg) -> result.
    std::function<bool(const std::string&, TMessage&)> answer;

    void Record(TControl* c, const std::string& who) {
        auto old = c->WindowProc;
        c->WindowProc = [this, old, who](TMessage& m) {
            switch (m.Msg) {
                case win::WM_COMMAND: log.push_back({who, m.Msg, int((m.WParam >> 16) & 0xFFFF)}); break;
                case win::WM_HSCROLL:
                case win::WM_VSCROLL: log.push_back({who, m.Msg, int(m.WParam & 0xFFFF)}); break;
                case win::WM_WINDOWPOSCHANGING:
                case win::WM_WINDOWPOSCHANGED:
                case win::WM_SIZE:
                case win::WM_MOVE:
                case win::WM_SETCURSOR:
                case win::WM_MOUSEACTIVATE:
                case win::WM_LBUTTONDOWN:
                case win::WM_MOUSEMOVE: log.push_back({who, m.Msg, -1}); break;
                default: break;
            }
            if (answer && answer(who, m)) return;
            old(m);
        };
    }
    void SetUp() override {
        form->SetBounds(0, 0, 400, 300);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 300, 200);
        edit = new TEdit(form.get());
        edit->SetParent(panel);
        button = new TButton(form.get());
        button->SetParent(panel);
        button->SetTop(40);
        button->OnClick = [this](TObject*) { log.push_back({"OnClick", 0, -1}); };
        hbar = new TScrollBar(form.get());
        hbar->SetParent(panel);
        hbar->SetTop(80);
        vbar = new TScrollBar(form.get());
        vbar->SetKind(TScrollBarKind::sbVertical);
        vbar->SetParent(panel);
        vbar->SetLeft(200);
        label = new TLabel(form.get());
        label->SetParent(panel);
        label->SetBounds(100, 150, 40, 15);
        label->SetCaption("label");
        for (auto [c, who] : std::initializer_list<std::pair<TControl*, const char*>>{
                 {form.get(), "form"}, {panel, "panel"}, {edit, "edit"}, {button, "button"}})
            Record(c, who);
    }
    static void Mouse(TControl& c, QEvent::Type t, int x, int y) {
        QMouseEvent e(t, QPointF(x, y), QPointF(x, y), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.Widget(), &e);
    }
};

struct TranslationCase {
    const char* name;
    std::function<void(TranslatedMessages&)> act;
    std::vector<Seen> expected;
};

bool InOrder(const std::vector<Seen>& log, const std::vector<Seen>& expected) {
    size_t j = 0;
    for (const Seen& s : log)
        if (j < expected.size() && s == expected[j]) ++j;
    return j == expected.size();
}

TEST_F(TranslatedMessages, QtInputAndChangesBecomeTheListedMessages) {
    using namespace win;
    const int any = -1;
    const TranslationCase cases[] = {
        {"new bounds", [](TranslatedMessages& t) { t.edit->SetBounds(5, 6, 70, 20); },
         {{"edit", WM_WINDOWPOSCHANGING, any}, {"edit", WM_WINDOWPOSCHANGED, any}, {"edit", WM_SIZE, any},
          {"edit", WM_MOVE, any}}},
        {"button click tells the parent before OnClick", [](TranslatedMessages& t) { vcl::testing::Click(*t.button); },
         {{"button", WM_LBUTTONDOWN, any}, {"panel", WM_COMMAND, int(BN_CLICKED)}, {"OnClick", 0, any}}},
        {"typing in an edit", [](TranslatedMessages& t) { vcl::testing::TypeText(*t.edit, "a"); },
         {{"panel", WM_COMMAND, int(EN_CHANGE)}}},
        {"edit focus in and out",
         [](TranslatedMessages& t) {
             t.edit->Perform(WM_SETFOCUS);
             t.edit->Perform(WM_KILLFOCUS);
         },
         {{"panel", WM_COMMAND, int(EN_SETFOCUS)}, {"panel", WM_COMMAND, int(EN_KILLFOCUS)}}},
        {"scroll bars tell the parent",
         [](TranslatedMessages& t) {
             t.hbar->Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
             t.vbar->Bar()->triggerAction(QAbstractSlider::SliderPageStepSub);
             t.vbar->Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
         },
         {{"panel", WM_HSCROLL, int(SB_LINEDOWN)}, {"panel", WM_VSCROLL, int(SB_PAGEUP)},
          {"panel", WM_VSCROLL, int(SB_BOTTOM)}}},
        {"pointer over an edit asks for the cursor up the parent chain",
         [](TranslatedMessages& t) { Mouse(*t.edit, QEvent::MouseMove, 3, 3); },
         {{"edit", WM_SETCURSOR, any}, {"panel", WM_SETCURSOR, any}, {"form", WM_SETCURSOR, any},
          {"edit", WM_MOUSEMOVE, any}}},
        {"a press in an inactive window asks first",
         [](TranslatedMessages& t) { Mouse(*t.panel, QEvent::MouseButtonPress, 250, 150); },
         {{"panel", WM_MOUSEACTIVATE, any}, {"form", WM_MOUSEACTIVATE, any}, {"panel", WM_LBUTTONDOWN, any}}},
        {"a windowless control activates through its parent",
         [](TranslatedMessages& t) { Mouse(*t.label, QEvent::MouseButtonPress, 2, 2); },
         {{"panel", WM_MOUSEACTIVATE, any}, {"form", WM_MOUSEACTIVATE, any}}},
    };
    for (const TranslationCase& c : cases) {
        log.clear();
        c.act(*this);
        EXPECT_TRUE(InOrder(log, c.expected)) << c.name << "\n  expected " << ::testing::PrintToString(c.expected)
                                              << "\n  saw " << ::testing::PrintToString(log);
    }
}

TEST_F(TranslatedMessages, AnswersChangeWhatHappens) {
    using namespace win;
    // WM_WINDOWPOSCHANGING may change the new bounds.
    answer = [](const std::string& who, TMessage& m) {
        if (who == "edit" && m.Msg == WM_WINDOWPOSCHANGING) reinterpret_cast<TWindowPos*>(m.LParam)->cx = 50;
        return false;
    };
    edit->SetBounds(0, 0, 120, 20);
    EXPECT_EQ(edit->Width(), 50);
    EXPECT_EQ(edit->Widget()->width(), 50);

    // A parent answering WM_SETCURSOR stops it going further up.
    log.clear();
    answer = [](const std::string& who, TMessage& m) {
        if (who == "panel" && m.Msg == WM_SETCURSOR) {
            m.Result = 1;
            return true;
        }
        return false;
    };
    Mouse(*edit, QEvent::MouseMove, 3, 3);
    EXPECT_TRUE(InOrder(log, {{"edit", WM_SETCURSOR, -1}, {"panel", WM_SETCURSOR, -1}}));
    EXPECT_FALSE(InOrder(log, {{"form", WM_SETCURSOR, -1}}));

    // MA_NOACTIVATEANDEAT, here from the button's parent, drops the click.
    answer = [](const std::string& who, TMessage& m) {
        if (who == "panel" && m.Msg == WM_MOUSEACTIVATE) {
            m.Result = MA_NOACTIVATEANDEAT;
            return true;
        }
        return false;
    };
    log.clear();
    vcl::testing::Click(*button);
    EXPECT_TRUE(InOrder(log, {{"button", WM_MOUSEACTIVATE, -1}, {"panel", WM_MOUSEACTIVATE, -1}}));
    EXPECT_FALSE(InOrder(log, {{"OnClick", 0, -1}}));
}

// The most-derived window procedure still sees WM_DESTROY (a drop shadow hides
// itself there), after OnDestroy; WM_CREATE came when the handle was made.
std::vector<std::string>* gLifeLog = nullptr;
class TfrmLifeProbe : public TForm {
public:
    explicit TfrmLifeProbe(TComponent* o) : TForm(o) {
        OnDestroy = [](TObject*) { gLifeLog->push_back("OnDestroy"); };
    }
    ~TfrmLifeProbe() override { gLifeLog->push_back("~TfrmLifeProbe"); }
    void WndProc(TMessage& m) override {
        if (m.Msg == win::WM_CREATE) gLifeLog->push_back("WM_CREATE");
        if (m.Msg == win::WM_DESTROY) gLifeLog->push_back("WM_DESTROY " + std::to_string(Width()));
        if (m.Msg == win::WM_ERASEBKGND && m.WParam) {
            // The canvas of the paint that follows.
            auto* canvas = reinterpret_cast<TCanvas*>(m.WParam);
            canvas->Brush.Color = clRed;
            canvas->FillRect(Rect(0, 0, 10, 10));
            gLifeLog->push_back("WM_ERASEBKGND");
        }
        TForm::WndProc(m);
    }

protected:
    bool PaintsItself() const override { return true; }
};

TEST(WindowLife, CreateEraseAndDestroyReachTheDerivedWindowProcedure) {
    std::vector<std::string> log;
    gLifeLog = &log;
    TfrmLifeProbe* f = Create<TfrmLifeProbe>(nullptr);
    f->SetBounds(0, 0, 120, 80);
    f->Handle();
    std::string path = ::testing::TempDir() + "/vcl_erase.png";
    GrabToPng(*f, path);
    QImage img(QString::fromStdString(path));
    EXPECT_EQ(FromQColor(img.pixelColor(5, 5)), clRed);
    f->Free();
    gLifeLog = nullptr;
    EXPECT_EQ(log.front(), "WM_CREATE");
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"OnDestroy", "WM_DESTROY 120", "~TfrmLifeProbe"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "WM_ERASEBKGND"), log.end());
}

}  // namespace
