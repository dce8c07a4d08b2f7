/*
 * Keeps windows disabled while requests are held, with one count for Qt's top-level windows and
 * another for a native application window. All callers share one state: the first request disables
 * and records, the last release enables again from that record. Each lock object adds at most one
 * request, however often Lock is called.
 */
#include "controls/TaskWindows.h"

#include <algorithm>
#include <vector>

#include <QApplication>

namespace controls {

namespace {

struct TState {
    int count = 0;
    // A QPointer turns null when its widget is destroyed, so Release can skip it.
    std::vector<QPointer<QWidget>> disabled;
    int appCount = 0;
    win::HWND app = nullptr;
    bool appDisabledHere = false;
};

TState& State() {
    static TState s;
    return s;
}

}  // namespace

void TTaskWindows::Acquire(QWidget* self) {
    TState& s = State();
    if (s.count++ == 0) {
        s.disabled.clear();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Windows already disabled are not recorded, so Release does not enable them.
            if (w == self || !w->isVisible() || !w->isEnabled()) continue;
            w->setEnabled(false);
            s.disabled.emplace_back(w);
        }
    }
    if (self) {
        auto it = std::find(s.disabled.begin(), s.disabled.end(), QPointer<QWidget>(self));
        if (it != s.disabled.end()) {
            s.disabled.erase(it);
            self->setEnabled(true);
        }
    }
}

void TTaskWindows::Release() {
    TState& s = State();
    // A surplus release is ignored, so the count never goes below zero.
    if (s.count == 0) return;
    if (--s.count > 0) return;
    for (auto& w : s.disabled)
        if (w) w->setEnabled(true);
    s.disabled.clear();
}

int TTaskWindows::Count() { return State().count; }

bool TTaskWindows::Disabled(const QWidget* w) {
    for (const auto& p : State().disabled)
        if (p == w) return true;
    return false;
}

void TTaskWindows::AcquireAppWindow(win::HWND app) {
    TState& s = State();
    // Only the first request's handle is used; later ones just raise the count.
    if (s.appCount++ == 0) {
        s.app = app;
        s.appDisabledHere = app && win::IsWindow(app) && win::IsWindowEnabled(app);
        if (s.appDisabledHere) win::EnableWindow(app, false);
    }
}

void TTaskWindows::ReleaseAppWindow() {
    TState& s = State();
    if (s.appCount == 0) return;
    if (--s.appCount > 0) return;
    // The window may have been destroyed while the requests were held.
    if (s.appDisabledHere && win::IsWindow(s.app)) win::EnableWindow(s.app, true);
    s.app = nullptr;
    s.appDisabledHere = false;
}

int TTaskWindows::AppWindowCount() { return State().appCount; }

void TTaskWindowsLock::Lock(QWidget* self) {
    if (FLocked) return;
    TTaskWindows::Acquire(self);
    FLocked = true;
}

void TTaskWindowsLock::Unlock() {
    if (!FLocked) return;
    FLocked = false;
    TTaskWindows::Release();
}

void TAppWindowLock::Lock(win::HWND app) {
    if (FLocked) return;
    TTaskWindows::AcquireAppWindow(app);
    FLocked = true;
}

void TAppWindowLock::Unlock() {
    if (!FLocked) return;
    FLocked = false;
    TTaskWindows::ReleaseAppWindow();
}

}  // namespace controls
