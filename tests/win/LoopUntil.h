#pragma once
// Runs the calling thread's Qt event loop until `done` holds. The limit only
// keeps a broken build from hanging; no test depends on how long it takes.

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>

template <class Pred>
bool LoopUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}
