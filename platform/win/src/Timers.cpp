// Timers on the Qt event loop, tick counts and Sleep.

#include "win/Windows.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "Internal.h"

namespace win {

// Keeps the low 32 bits of the 64-bit count, so the value wraps to 0 after about 49.7 days.
// Compare two readings by unsigned subtraction, not by which is larger.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

uint64_t GetTickCount64() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole milliseconds, rounded down: 5 s and 250999999 ns give 5000 + 250 = 5250.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

struct TimerRec {
    QTimer* timer = nullptr;                      // lives on the thread that set it
    // Shared with the timeout handler, which may still run after the record has left the map.
    std::shared_ptr<std::atomic<bool>> killed;
};

std::mutex g_timerMutex;
std::map<std::pair<HWND, UINT_PTR>, TimerRec>& Timers() {
    static auto* m = new std::map<std::pair<HWND, UINT_PTR>, TimerRec>;
    return *m;
}
UINT_PTR g_nextTimerId = 1;

void Stop(TimerRec& rec) {
    // Deletion waits for the timer's event loop, and until then the timer can still fire. The flag
    // makes such a late timeout return at once.
    rec.killed->store(true);
    // deleteLater runs on the timer's own thread, whichever thread kills it
    rec.timer->deleteLater();
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_timerMutex);
    if (!hwnd) {
        // a fresh id unless the caller names one of its own window-less timers
        if (id == 0 || !Timers().count({nullptr, id})) {
            while (Timers().count({nullptr, g_nextTimerId}) || g_nextTimerId == 0) ++g_nextTimerId;
            // An id the caller made up is replaced: asking for 7 when no window-less timer 7
            // exists yields the next free number, so callers must keep the returned id.
            id = g_nextTimerId++;
        }
    }
    auto key = std::make_pair(hwnd, id);
    auto it = Timers().find(key);
    if (it != Timers().end()) {
        // Setting an existing id again replaces the timer, so each window and id pair has one at
        // most.
        Stop(it->second);
        Timers().erase(it);
    }
    TimerRec rec;
    rec.killed = std::make_shared<std::atomic<bool>>(false);
    rec.timer = new QTimer;
    // QTimer takes a signed int, so larger values are capped: 0xFFFFFFFF would become -1 and turns
    // into 2147483647 instead.
    rec.timer->setInterval(static_cast<int>(std::min<UINT>(elapseMs, 0x7FFFFFFF)));
    auto killed = rec.killed;
    QObject::connect(rec.timer, &QTimer::timeout, rec.timer, [hwnd, id, proc, killed] {
        if (killed->load()) return;
        try {
            // g_timerMutex is not held here, so the callback may itself set or kill timers, even
            // this one.
            if (proc) proc(hwnd, WM_TIMER, id, GetTickCount());
            else if (hwnd) SendMessage(hwnd, WM_TIMER, id, 0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "win: timer %zu failed: %s\n", static_cast<size_t>(id), e.what());
        } catch (...) {
            std::fprintf(stderr, "win: timer %zu failed\n", static_cast<size_t>(id));
        }
    });
    rec.timer->start();
    Timers().emplace(key, rec);
    return hwnd ? (id ? id : 1) : id;
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
    std::lock_guard<std::mutex> lock(g_timerMutex);
    auto it = Timers().find({hwnd, id});
    if (it == Timers().end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    Stop(it->second);
    Timers().erase(it);
    return true;
}

void detail::KillWindowTimers(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_timerMutex);
    for (auto it = Timers().begin(); it != Timers().end();) {
        if (it->first.first == hwnd) {
            Stop(it->second);
            // erase hands back the next entry, which keeps the loop valid while it removes.
            it = Timers().erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace win
