// SendMessage and PostMessage between threads, WM_COPYDATA, timers.

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoopUntil.h"
#include "win/Windows.h"

using namespace win;

namespace {

// A window made on the calling thread whose procedure is `proc`; destroyed with the object.
struct TestWindow {
    explicit TestWindow(WndProcFn proc, const std::string& cls = "TTestWindow")
        : hwnd(AllocateHWnd(std::move(proc), cls)) {}
    ~TestWindow() {
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    HWND hwnd;
};

}  // namespace

TEST(SendMessage, FromWorkerRunsOnOwnerThreadAndReturnsResult) {
    const DWORD mainId = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    TestWindow w([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_USER + 1366) {
            ranOn = GetCurrentThreadId();
            return static_cast<LRESULT>(wp) * 10 + lp;
        }
        return DefWindowProc(h, msg, wp, lp);
    });

    std::atomic<bool> done{false};
    LRESULT result = 0;
    DWORD workerId = 0;
    std::thread worker([&] {
        workerId = GetCurrentThreadId();
        result = SendMessage(w.hwnd, WM_USER + 1366, 4, 2);
        done = true;
    });
    ASSERT_TRUE(LoopUntil([&] { return done.load(); }));
    worker.join();

    EXPECT_EQ(result, 42);
    EXPECT_EQ(ranOn.load(), mainId);
    EXPECT_NE(workerId, mainId);
    EXPECT_EQ(GetWindowThreadProcessId(w.hwnd), mainId);
}

// The worker waits in SendMessage to the main thread, whose procedure sends
// back to a window of the worker: the worker answers while it waits.
TEST(SendMessage, ThreadsSendingToEachOtherDoNotLockUp) {
    std::atomic<HWND> workerWindow{nullptr};
    TestWindow w([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_USER) return SendMessage(workerWindow.load(), WM_USER, wp, lp) + 1;
        return DefWindowProc(h, msg, wp, lp);
    });

    std::atomic<bool> done{false};
    LRESULT result = 0;
    DWORD answeredOn = 0, workerId = 0;
    std::thread worker([&] {
        workerId = GetCurrentThreadId();
        HWND mine = AllocateHWnd([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg != WM_USER) return DefWindowProc(h, msg, wp, lp);
            answeredOn = GetCurrentThreadId();
            return 100;
        });
        workerWindow = mine;
        result = SendMessage(w.hwnd, WM_USER, 0, 0);
        DestroyWindow(mine);
        done = true;
    });
    ASSERT_TRUE(LoopUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result, 101);
    EXPECT_EQ(answeredOn, workerId);
}

// A thread that ends without answering answers its waiting senders with 0.
TEST(SendMessage, ToAThreadThatEndsWithoutAnsweringReturnsZero) {
    std::atomic<HWND> h{nullptr};
    std::atomic<bool> sending{false}, sent{false};
    LRESULT result = -1;
    std::thread owner([&] {
        h = AllocateHWnd([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 5; });
        while (!sending) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the call arrive; it is never answered
    });
    while (!h) std::this_thread::yield();
    std::thread sender([&] {
        sending = true;
        result = SendMessage(h.load(), WM_USER);
        sent = true;
    });
    owner.join();
    ASSERT_TRUE(LoopUntil([&] { return sent.load(); }));
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(IsWindow(h.load()));
}

TEST(SendMessage, ToAMissingWindowAnswersZero) {
    HWND h = AllocateHWnd([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; });
    EXPECT_EQ(SendMessage(h, WM_USER), 7);
    DestroyWindow(h);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(SendMessage(h, WM_USER), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessage(h, WM_USER));
}

TEST(SendMessage, AnExceptionInTheProcedureStaysInside) {
    TestWindow w([](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) throw std::runtime_error("boom");
        return 0;
    });
    EXPECT_EQ(SendMessage(w.hwnd, WM_USER), 0);
    std::atomic<bool> done{false};
    std::thread t([&] {
        SendMessage(w.hwnd, WM_USER);
        done = true;
    });
    EXPECT_TRUE(LoopUntil([&] { return done.load(); }));
    t.join();
}

TEST(PostMessage, DeliveredLaterInOrderOnTheOwnerThread) {
    const DWORD mainId = GetCurrentThreadId();
    std::vector<std::pair<UINT, WPARAM>> got;
    std::vector<DWORD> threads;
    TestWindow w([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg >= WM_USER) {
            got.emplace_back(msg, wp);
            threads.push_back(GetCurrentThreadId());
        }
        return DefWindowProc(h, msg, wp, lp);
    });

    for (WPARAM i = 1; i <= 3; ++i) EXPECT_TRUE(PostMessage(w.hwnd, WM_USER, i, 0));
    std::thread worker([&] {
        for (WPARAM i = 4; i <= 6; ++i) PostMessage(w.hwnd, WM_USER + 1, i, 0);
    });
    worker.join();
    EXPECT_TRUE(got.empty()) << "posted messages must wait for the event loop";

    ASSERT_TRUE(LoopUntil([&] { return got.size() == 6; }));
    for (WPARAM i = 1; i <= 6; ++i) {
        EXPECT_EQ(got[i - 1].second, i);
        EXPECT_EQ(got[i - 1].first, i <= 3 ? WM_USER : WM_USER + 1);
    }
    for (DWORD t : threads) EXPECT_EQ(t, mainId);
}

TEST(PostMessage, ToAWindowDestroyedBeforeDeliveryIsDropped) {
    int calls = 0;
    HWND h = AllocateHWnd([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) ++calls;
        return 0;
    });
    PostMessage(h, WM_USER);
    DestroyWindow(h);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(CopyData, CarriesCodeSizeWithTerminatorAndTextAcrossThreads) {
    ULONG_PTR code = 0;
    DWORD size = 0;
    std::string text;
    bool terminated = false;
    WPARAM senderSeen = 0;
    TestWindow w([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg != WM_COPYDATA) return DefWindowProc(h, msg, wp, lp);
        auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
        code = cds->dwData;
        size = cds->cbData;
        const char* p = static_cast<const char*>(cds->lpData);
        terminated = size > 0 && p[size - 1] == '\0';
        text.assign(p, size ? size - 1 : 0);
        senderSeen = wp;
        // the answer is written into the sender's buffer
        std::strncpy(static_cast<char*>(cds->lpData), "ok", size);
        return 1;
    }, "Tfrm_MainFrame");

    std::atomic<bool> done{false};
    LRESULT result = 0;
    std::string reply;
    HWND sender = nullptr;
    std::thread worker([&] {
        sender = AllocateHWnd([](HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(h, m, wp, lp); });
        std::string payload = "1302|纳税申报";
        std::vector<char> buf(payload.begin(), payload.end());
        buf.push_back('\0');
        COPYDATASTRUCT cds;
        cds.dwData = 1302;
        cds.cbData = static_cast<DWORD>(buf.size());
        cds.lpData = buf.data();
        HWND target = FindWindow("Tfrm_MainFrame");
        result = SendMessage(target, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&cds));
        reply = buf.data();
        DestroyWindow(sender);
        done = true;
    });
    ASSERT_TRUE(LoopUntil([&] { return done.load(); }));
    worker.join();

    EXPECT_EQ(result, 1);
    EXPECT_EQ(code, 1302u);
    EXPECT_EQ(size, std::strlen("1302|纳税申报") + 1);
    EXPECT_TRUE(terminated);
    EXPECT_EQ(text, "1302|纳税申报");
    EXPECT_EQ(senderSeen, reinterpret_cast<WPARAM>(sender));
    EXPECT_EQ(reply, "ok");

    COPYDATASTRUCT cds;
    EXPECT_FALSE(PostMessage(w.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
    EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);
}

TEST(Timers, WindowTimerSendsWmTimerUntilKilled) {
    std::vector<WPARAM> ids;
    TestWindow w([&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_TIMER) ids.push_back(wp);
        return DefWindowProc(h, msg, wp, lp);
    });
    EXPECT_EQ(SetTimer(w.hwnd, 5, 1), 5u);
    ASSERT_TRUE(LoopUntil([&] { return ids.size() >= 3; }));
    for (WPARAM id : ids) EXPECT_EQ(id, 5u);
    EXPECT_TRUE(KillTimer(w.hwnd, 5));
    EXPECT_FALSE(KillTimer(w.hwnd, 5));
    size_t seen = ids.size();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(ids.size(), seen);
}

TEST(Timers, CallbackTimerAndDestroyedWindowStopsItsTimers) {
    int fired = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 1, [&](HWND h, UINT msg, UINT_PTR, DWORD) {
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(msg, WM_TIMER);
        ++fired;
    });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(LoopUntil([&] { return fired >= 2; }));
    EXPECT_TRUE(KillTimer(nullptr, id));

    int windowTicks = 0;
    HWND h = AllocateHWnd([&](HWND hh, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_TIMER) ++windowTicks;
        return DefWindowProc(hh, msg, wp, lp);
    });
    SetTimer(h, 1, 1);
    DestroyWindow(h);
    EXPECT_FALSE(KillTimer(h, 1)) << "the window's timer goes with it";
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(windowTicks, 0);
}

TEST(TickCount, MovesForwardAcrossSleep) {
    uint64_t a = GetTickCount64();
    Sleep(20);
    uint64_t b = GetTickCount64();
    EXPECT_GE(b - a, 20u);
}
