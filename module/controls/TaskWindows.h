#pragma once
// The disabling of other windows by progress windows, counted. The first
// progress window that asks disables every visible, enabled top-level window
// of the thread except the progress windows themselves; a further progress
// window adds nothing and takes nothing away; the last one to finish restores
// exactly the windows the first disabled. The host application window
// (disabled by the wait window of a batch) is counted the same way.
//
// TTaskWindowsLock holds one request for as long as it lives, so a progress
// window whose work raises still gives the windows back.

#include <QPointer>
#include <QWidget>

#include <win/Windows.h>

namespace controls {

class TTaskWindows {
public:
    // `self` (the progress window) stays enabled, also when an earlier
    // request had disabled it.
    static void Acquire(QWidget* self);
    static void Release();
    // Requests now held.
    static int Count();
    // Whether `w` is one of the windows disabled by the requests.
    static bool Disabled(const QWidget* w);

    // The same for the host application window.
    static void AcquireAppWindow(win::HWND app);
    static void ReleaseAppWindow();
    static int AppWindowCount();
};

class TTaskWindowsLock {
public:
    TTaskWindowsLock() = default;
    explicit TTaskWindowsLock(QWidget* self) { Lock(self); }
    ~TTaskWindowsLock() { Unlock(); }
    TTaskWindowsLock(const TTaskWindowsLock&) = delete;
    TTaskWindowsLock& operator=(const TTaskWindowsLock&) = delete;
    void Lock(QWidget* self);
    void Unlock();
    bool Locked() const { return FLocked; }

private:
    bool FLocked = false;
};

class TAppWindowLock {
public:
    TAppWindowLock() = default;
    ~TAppWindowLock() { Unlock(); }
    TAppWindowLock(const TAppWindowLock&) = delete;
    TAppWindowLock& operator=(const TAppWindowLock&) = delete;
    void Lock(win::HWND app);
    void Unlock();
    bool Locked() const { return FLocked; }

private:
    bool FLocked = false;
};

}  // namespace controls
