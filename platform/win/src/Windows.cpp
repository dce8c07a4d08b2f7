// Process-wide window classes and windows, and the message dispatch between
// threads. See win/Windows.h for the rules.

#include "win/Windows.h"

#include <rtl/SysUtils.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <sys/syscall.h>
#include <vector>

#include "Internal.h"

namespace win {

namespace {

// The thread's last error. Defined before the thread queue below and touched
// before it is made, so that it outlives the queue's clean-up at thread exit.
thread_local DWORD t_lastError = 0;
// Detail that belongs to t_lastError. While it is empty, GetLastErrorText builds the text from the
// code alone.
thread_local std::string t_lastErrorText;

void LogProcFailure(const char* what, UINT msg) {
    std::fprintf(stderr, "win: window procedure failed on message 0x%04X: %s\n", msg, what);
}

// ---- per-thread queue of messages sent from other threads ----------------

struct SentCall {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    // result and done are written by the answering thread and read by the waiting one, both under
    // the sender's mutex.
    LRESULT result = 0;
    bool done = false;
    // Stays valid without ownership because the sending thread does not leave SendMessage until
    // done is set.
    struct ThreadQueue* sender = nullptr;
};

class Dispatcher;

// Mailbox of one thread. Its mutex guards incoming and closed, and also the result and done fields
// of calls this thread has sent and is waiting for. The condition variable therefore signals two
// things: an answer has arrived, or another thread wants something.
struct ThreadQueue {
    DWORD threadId = 0;
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::shared_ptr<SentCall>> incoming;
    // Set once, when the thread ends. Senders test it under the mutex before they add a call, so
    // nothing can be queued after the last clean-up and wait forever.
    bool closed = false;
    Dispatcher* dispatcher = nullptr;  // lives in this thread; used only to post to it
};

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries a posted message by value to the owner thread. A pointer inside lParam is passed on as
// it is, so whatever it points to has to live until the message is handled.
struct PostedMessageEvent : QEvent {
    PostedMessageEvent(HWND h, UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedEvent), hwnd(h), msg(m), wParam(w), lParam(l) {}
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RunIncoming(ThreadQueue& q);
void DestroyThreadWindows(DWORD threadId);

// Receives the Qt events of one thread: a wake-up to answer sent messages,
// and posted messages.
class Dispatcher : public QObject {
public:
    explicit Dispatcher(ThreadQueue* q) : q_(q) {}
    bool event(QEvent* e) override {
        if (e->type() == kWakeEvent) {
            // The queue may already be empty, since a thread waiting in SendMessage answers calls
            // without going through this event.
            RunIncoming(*q_);
            return true;
        }
        if (e->type() == kPostedEvent) {
            auto* p = static_cast<PostedMessageEvent*>(e);
            // The window can be destroyed between posting and delivery; the message is then
            // dropped.
            if (IsWindow(p->hwnd)) Dispatch(p->hwnd, p->msg, p->wParam, p->lParam);
            return true;
        }
        return QObject::event(e);
    }

private:
    ThreadQueue* q_;
};

// All thread queues, by thread id; a queue leaves when its thread ends.
std::mutex g_queuesMutex;
std::map<DWORD, std::shared_ptr<ThreadQueue>>& Queues() {
    static auto* m = new std::map<DWORD, std::shared_ptr<ThreadQueue>>;
    return *m;
}

// Ends with the thread: its windows are destroyed and calls still waiting
// for it are answered with 0.
struct ThreadQueueHolder {
    std::shared_ptr<ThreadQueue> q;
    ~ThreadQueueHolder() {
        if (!q) return;
        // The main thread ends with the process: its windows' owners may be
        // gone by now, so they are not called any more.
        const bool main = q->threadId == MainThreadID();
        if (!main) DestroyThreadWindows(q->threadId);
        {
            std::lock_guard<std::mutex> lock(g_queuesMutex);
            // From here QueueOf no longer finds the thread. A sender that fetched the pointer
            // earlier is turned away by closed, set just below.
            Queues().erase(q->threadId);
        }
        std::deque<std::shared_ptr<SentCall>> left;
        {
            std::lock_guard<std::mutex> lock(q->mutex);
            q->closed = true;
            // Moved out so that the answers are given without this queue's mutex. No code here
            // holds two queue mutexes at once, which rules out a deadlock between threads
            // answering each other.
            left.swap(q->incoming);
        }
        for (auto& c : left) {
            std::lock_guard<std::mutex> lock(c->sender->mutex);
            // result keeps its initial 0, and the sender wakes up instead of waiting for a thread
            // that is gone.
            c->done = true;
            c->sender->cv.notify_all();
        }
        // Deleting the QObject also discards events still posted to it, so none can reach the
        // queue afterwards.
        delete q->dispatcher;
        q->dispatcher = nullptr;
    }
};

ThreadQueue& CurrentQueue() {
    t_lastErrorText.size();  // made first, ended last
    thread_local ThreadQueueHolder holder;
    if (!holder.q) {
        auto q = std::make_shared<ThreadQueue>();
        q->threadId = GetCurrentThreadId();
        // A QObject belongs to the thread that makes it, so Qt delivers the events posted to this
        // dispatcher on the thread that owns the queue.
        q->dispatcher = new Dispatcher(q.get());
        std::lock_guard<std::mutex> lock(g_queuesMutex);
        Queues()[q->threadId] = q;
        holder.q = q;
    }
    return *holder.q;
}

// Hands out shared ownership: the caller can still lock the queue and read closed even if the
// thread ends in the meantime. The result is null for a thread that has never needed a queue or
// has ended.
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId) {
    std::lock_guard<std::mutex> lock(g_queuesMutex);
    auto it = Queues().find(threadId);
    return it == Queues().end() ? nullptr : it->second;
}

// Answers the waiting calls one by one, oldest first, on the queue's own thread. The mutex is
// released around each dispatch because the window procedure may send messages itself, which runs
// this function again on the same queue.
void RunIncoming(ThreadQueue& q) {
    for (;;) {
        std::shared_ptr<SentCall> call;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            if (q.incoming.empty()) return;
            call = q.incoming.front();
            q.incoming.pop_front();
        }
        LRESULT r = IsWindow(call->hwnd) ? Dispatch(call->hwnd, call->msg, call->wParam, call->lParam) : 0;
        // Setting done under the sender's mutex means the wake-up cannot slip in between the
        // sender's check and its wait.
        std::lock_guard<std::mutex> lock(call->sender->mutex);
        call->result = r;
        call->done = true;
        call->sender->cv.notify_all();
    }
}

// ---- classes and windows -------------------------------------------------

struct ClassRec {
    WNDCLASS wc;
    ATOM atom = 0;
};

struct WindowRec {
    uintptr_t id = 0;
    std::string className;   // as registered
    std::string text;
    // Shared so that a procedure that is running survives being replaced by SetWindowProc or
    // having its window erased.
    std::shared_ptr<WndProcFn> proc;
    // Kept without WS_VISIBLE. Visibility is derived from showCmd, so the two cannot disagree.
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    LONG_PTR ctrlId = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;
    void* native = nullptr;
    int showCmd = SW_HIDE;
    DWORD ownerThread = 0;
    // Set at the start of DestroyWindow. The record stays in the map until the end, so the handle
    // still works inside WM_DESTROY and WM_NCDESTROY.
    bool destroying = false;
};

// Guards the class and window maps, their records and the two counters below. It is released
// before any window procedure is called, since that may run on another thread that needs this
// mutex too.
std::recursive_mutex g_mutex;
std::map<std::string, ClassRec>& Classes() {
    static auto* m = new std::map<std::string, ClassRec>;
    return *m;
}
std::map<uintptr_t, WindowRec>& Windows() {
    static auto* m = new std::map<uintptr_t, WindowRec>;
    return *m;
}
uintptr_t g_nextId = 0x10010;
ATOM g_nextAtom = 0xC000;

// A handle is a number used as a map key, not an address, and must not be dereferenced. Ids grow
// by 2, so the first two windows get 0x10010 and 0x10012, and a stale handle does not match a
// newer window.
uintptr_t IdOf(HWND h) { return reinterpret_cast<uintptr_t>(h); }
HWND HandleOf(uintptr_t id) { return reinterpret_cast<HWND>(id); }

// The caller must hold g_mutex for as long as it uses the pointer. Adding windows does not move a
// record, but erasing it leaves the pointer dangling.
WindowRec* Find(HWND h) {
    auto it = Windows().find(IdOf(h));
    return it == Windows().end() ? nullptr : &it->second;
}

std::shared_ptr<WndProcFn> ProcOf(HWND h) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(h);
    return w ? w->proc : nullptr;
}

// Runs the window's procedure on the current thread, which callers make sure is the owner. A
// window without a procedure goes to DefWindowProc. Exceptions stop here, because they must not
// pass through Qt's event loop or leave a sender without its answer; they are logged and the
// result is 0.
LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto proc = ProcOf(hwnd);
    try {
        if (proc && *proc) return (*proc)(hwnd, msg, wParam, lParam);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    } catch (const std::exception& e) {
        LogProcFailure(e.what(), msg);
    } catch (...) {
        LogProcFailure("unknown exception", msg);
    }
    return 0;
}

void DestroyThreadWindows(DWORD threadId) {
    // Handles are collected first, since DestroyWindow calls procedures and changes the map that
    // would otherwise be walked.
    std::vector<HWND> mine;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        for (auto& [id, w] : Windows())
            if (w.ownerThread == threadId) mine.push_back(HandleOf(id));
    }
    // parents first; their children of this thread go with them
    for (HWND h : mine)
        if (IsWindow(h) && !IsWindow(GetParent(h))) DestroyWindow(h);
    // What is left are windows whose parent belongs to another thread and still exists.
    for (HWND h : mine)
        if (IsWindow(h)) DestroyWindow(h);
}

// Common path of CreateWindowEx and AllocateHWnd: store the record, send WM_CREATE, then show the
// window if asked. The calling thread becomes the owner, and only that thread may destroy the
// window later.
HWND Create(const std::string& className, const std::string& windowName, DWORD style,
            DWORD exStyle, HWND parent, void* params, std::shared_ptr<WndProcFn> proc,
            HINSTANCE instance) {
    CurrentQueue();  // the owner thread can now be reached
    HWND h;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        if (parent && !Find(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        WindowRec w;
        w.id = g_nextId;
        g_nextId += 2;
        w.className = className;
        w.text = windowName;
        w.proc = std::move(proc);
        w.style = style & ~WS_VISIBLE;
        w.exStyle = exStyle;
        w.instance = instance;
        w.parent = parent;
        w.ownerThread = GetCurrentThreadId();
        h = HandleOf(w.id);
        // Must be in the map before WM_CREATE, because Dispatch looks up the procedure by handle
        // and the handler may already use the window.
        Windows().emplace(w.id, std::move(w));
    }
    // Lives on the stack, so a WM_CREATE handler must copy what it wants to keep.
    CREATESTRUCT cs;
    cs.lpCreateParams = params;
    cs.hwndParent = parent;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    if (Dispatch(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        // Set after DestroyWindow, which ends by setting ERROR_SUCCESS itself.
        SetLastError(ERROR_CANCELLED);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    // The procedures called above may have left their own error code behind.
    SetLastError(ERROR_SUCCESS);
    return h;
}

DWORD g_mainThread = 0;
struct MainThreadInit {
    // Runs during static initialization, so the thread that loads the program counts as the main
    // one. Until then g_mainThread is 0.
    MainThreadInit() { g_mainThread = GetCurrentThreadId(); }
} g_mainThreadInit;

}  // namespace

// ---- errors ----------------------------------------------------------------

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) {
    t_lastError = code;
    // Otherwise the detail of an earlier failure would be shown with the new code.
    t_lastErrorText.clear();
}
void detail::SetLastErrorText(DWORD code, const std::string& text) {
    t_lastError = code;
    t_lastErrorText = text;
}

// Turns an errno value into a Windows code and keeps the system's own text. With the context "open
// a.txt", ENOENT gives "open a.txt: No such file or directory".
void detail::SetLastErrorFromErrno(int err, const std::string& context) {
    DWORD code;
    switch (err) {
        case 0: code = ERROR_SUCCESS; break;
        case ENOENT: code = ERROR_FILE_NOT_FOUND; break;
        case ENOTDIR: code = ERROR_PATH_NOT_FOUND; break;
        case EACCES:
        case EPERM: code = ERROR_ACCESS_DENIED; break;
        case EEXIST: code = ERROR_ALREADY_EXISTS; break;
        case ENOMEM: code = ERROR_NOT_ENOUGH_MEMORY; break;
        case EBADF: code = ERROR_INVALID_HANDLE; break;
        case EINVAL: code = ERROR_INVALID_PARAMETER; break;
        // An errno without a counterpart is kept inside the code: 28 becomes 0x2000001C.
        // SysErrorMessage recognizes the bit and gets 28 back with the 0xFFFF mask.
        default: code = 0x20000000u | static_cast<DWORD>(err); break;
    }
    std::string text = std::strerror(err);
    SetLastErrorText(code, context.empty() ? text : context + ": " + text);
}

std::string GetLastErrorText() {
    if (!t_lastErrorText.empty()) return t_lastErrorText;
    return SysErrorMessage(t_lastError);
}

std::string SysErrorMessage(DWORD code) {
    switch (code) {
        case ERROR_SUCCESS: return "The operation completed successfully.";
        case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
        case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
        case ERROR_ACCESS_DENIED: return "Access is denied.";
        case ERROR_INVALID_HANDLE: return "The handle is invalid.";
        case ERROR_NOT_ENOUGH_MEMORY: return "Not enough memory.";
        case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
        case ERROR_MOD_NOT_FOUND: return "The specified module could not be found.";
        case ERROR_PROC_NOT_FOUND: return "The specified procedure could not be found.";
        case ERROR_ALREADY_EXISTS: return "Cannot create a file when that file already exists.";
        case WAIT_TIMEOUT: return "The wait operation timed out.";
        case ERROR_MESSAGE_SYNC_ONLY: return "The message can be used only with synchronous operations.";
        case ERROR_NO_ASSOCIATION: return "No application is associated with the specified file for this operation.";
        case ERROR_CANCELLED: return "The operation was canceled by the user.";
        case ERROR_INVALID_WINDOW_HANDLE: return "Invalid window handle.";
        case ERROR_CLASS_ALREADY_EXISTS: return "Class already exists.";
        case ERROR_CLASS_DOES_NOT_EXIST: return "Class does not exist.";
        case ERROR_CLASS_HAS_WINDOWS: return "Class still has open windows.";
        default:
            if (code & 0x20000000u) return std::strerror(static_cast<int>(code & 0xFFFFu)) + std::string(".");
            return "Error " + std::to_string(code) + ".";
    }
}

// ---- threads ---------------------------------------------------------------

DWORD GetCurrentThreadId() {
    // Asks the kernel once per thread and then reuses the answer. The id is what ties windows to
    // queues and owner checks.
    thread_local DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

DWORD MainThreadID() { return g_mainThread; }
bool IsMainThread() { return GetCurrentThreadId() == g_mainThread; }

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Handles are known only inside this process, so its own id is always the right one. On
    // failure the output is left untouched.
    if (processId) *processId = static_cast<DWORD>(::getpid());
    return w->ownerThread;
}

// ---- classes ---------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS& wc) {
    if (wc.lpszClassName.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // Names are compared without regard to case: "MyWnd" and "MYWND" are the same class. The
    // record keeps the spelling given here.
    auto key = rtl::LowerCase(wc.lpszClassName);
    if (Classes().count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ClassRec rec{wc, g_nextAtom++};
    Classes().emplace(key, rec);
    SetLastError(ERROR_SUCCESS);
    return rec.atom;
}

bool UnregisterClass(const std::string& className, HINSTANCE) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    auto key = rtl::LowerCase(className);
    auto it = Classes().find(key);
    if (it == Classes().end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    // Compares by name, so a window from AllocateHWnd that merely uses this class name also blocks
    // the removal.
    for (auto& [id, w] : Windows())
        if (rtl::LowerCase(w.className) == key) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return false;
        }
    Classes().erase(it);
    SetLastError(ERROR_SUCCESS);
    return true;
}

bool GetClassInfo(const std::string& className, WNDCLASS& out) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    auto it = Classes().find(rtl::LowerCase(className));
    if (it == Classes().end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    // Hands out a copy; changing it does not alter the registered class. On failure out is not
    // touched.
    out = it->second.wc;
    return true;
}

bool GetClassInfo(HINSTANCE, const std::string& className, WNDCLASS& out) {
    return GetClassInfo(className, out);
}

// ---- windows ---------------------------------------------------------------

HWND CreateWindowEx(const std::string& className, const std::string& windowName, DWORD style,
                    DWORD exStyle, HWND parent, void* createParams) {
    WNDCLASS wc;
    if (!GetClassInfo(className, wc)) return nullptr;
    std::shared_ptr<WndProcFn> proc;
    // Each window gets its own copy of the procedure, so SetWindowProc on one window leaves its
    // siblings and the class alone.
    if (wc.lpfnWndProc) proc = std::make_shared<WndProcFn>(wc.lpfnWndProc);
    return Create(wc.lpszClassName, windowName, style, exStyle, parent, createParams,
                  std::move(proc), wc.hInstance);
}

// Makes a hidden top-level window without consulting the registered classes; the class name is
// just a label here. An empty proc is accepted, as Dispatch then falls back to DefWindowProc.
HWND AllocateHWnd(WndProcFn proc, const std::string& className, const std::string& windowName) {
    return Create(className.empty() ? "TPUtilWindow" : className, windowName, 0, 0, nullptr,
                  nullptr, std::make_shared<WndProcFn>(std::move(proc)), nullptr);
}

void DeallocateHWnd(HWND hwnd) { DestroyWindow(hwnd); }

// Destroys in a fixed order: WM_DESTROY, children, timers, WM_NCDESTROY, then the record. Handlers
// can thus still use the handle in both messages. It works only on the owner thread.
bool DestroyWindow(HWND hwnd) {
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        WindowRec* w = Find(hwnd);
        // The flag stops a handler of WM_DESTROY from starting the destruction again by calling
        // this function.
        if (!w || w->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        if (w->ownerThread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        w->destroying = true;
    }
    Dispatch(hwnd, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        // Gathered after WM_DESTROY, so children the handler made or destroyed are counted
        // correctly. A separate list is needed because each DestroyWindow below erases from the
        // map.
        for (auto& [id, c] : Windows())
            if (c.parent == hwnd) children.push_back(HandleOf(id));
    }
    for (HWND c : children) {
        // a child made by another thread is cut loose rather than left pointing here
        if (!DestroyWindow(c)) {
            std::lock_guard<std::recursive_mutex> lock(g_mutex);
            if (WindowRec* w = Find(c)) w->parent = nullptr;
        }
    }
    // Comes after WM_DESTROY so that timers set by that handler are removed as well.
    detail::KillWindowTimers(hwnd);
    Dispatch(hwnd, WM_NCDESTROY, 0, 0);
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // Erased by key, as the handlers ran unlocked and the earlier record pointer may no longer be
    // valid.
    Windows().erase(IdOf(hwnd));
    SetLastError(ERROR_SUCCESS);
    return true;
}

// True also for a window in the middle of its destruction. For a window of another thread the
// answer can be outdated as soon as it is returned.
bool IsWindow(HWND hwnd) {
    if (!hwnd) return false;
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return Find(hwnd) != nullptr;
}

// Searches top-level windows only, and an empty argument matches everything. The class ignores
// case while the title must match exactly. The map is ordered by id, so the oldest match wins.
HWND FindWindow(const std::string& className, const std::string& windowName) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    auto key = rtl::LowerCase(className);
    for (auto& [id, w] : Windows()) {
        if (w.parent || w.destroying) continue;
        if (!className.empty() && rtl::LowerCase(w.className) != key) continue;
        if (!windowName.empty() && w.text != windowName) continue;
        return HandleOf(id);
    }
    return nullptr;
}

WndProcFn SetWindowProc(HWND hwnd, WndProcFn proc) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    // The old procedure is returned so that the new one can pass messages on with CallWindowProc.
    // DefWindowProc stands in when there was none, which keeps the result callable.
    WndProcFn old = w->proc ? *w->proc : WndProcFn(&DefWindowProc);
    // A new object instead of an assignment into the old one, since the old function may be
    // running at this moment.
    w->proc = std::make_shared<WndProcFn>(std::move(proc));
    return old;
}

WndProcFn GetWindowProc(HWND hwnd) {
    auto p = ProcOf(hwnd);
    // Tells a window without a procedure, which gets the default one, from an unknown handle,
    // which gets an empty function.
    if (!p) return IsWindow(hwnd) ? WndProcFn(&DefWindowProc) : WndProcFn();
    return *p;
}

// Calls directly on the current thread. Unlike Dispatch it lets exceptions through, so they reach
// the Dispatch that called the outer procedure.
LRESULT CallWindowProc(const WndProcFn& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return DefWindowProc(hwnd, msg, wParam, lParam);
    return proc(hwnd, msg, wParam, lParam);
}

// Default handling, and the place where the window text is really stored and read. The text
// messages carry plain pointers, which works between threads because they share memory and
// SendMessage waits for the answer.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETTEXT: {
            std::lock_guard<std::recursive_mutex> lock(g_mutex);
            WindowRec* w = Find(hwnd);
            if (!w) return 0;
            const char* text = reinterpret_cast<const char*>(lParam);
            w->text = text ? text : "";
            return 1;
        }
        case WM_GETTEXTLENGTH: {
            std::lock_guard<std::recursive_mutex> lock(g_mutex);
            WindowRec* w = Find(hwnd);
            return w ? static_cast<LRESULT>(w->text.size()) : 0;
        }
        case WM_GETTEXT: {
            char* buf = reinterpret_cast<char*>(lParam);
            if (!buf || wParam == 0) return 0;
            std::lock_guard<std::recursive_mutex> lock(g_mutex);
            WindowRec* w = Find(hwnd);
            if (!w) {
                buf[0] = 0;
                return 0;
            }
            // wParam counts the final zero. For "aé" (3 bytes) and a buffer of 3, n starts at 2,
            // but byte 2 is the second half of "é", so n drops to 1 and only "a" is copied.
            size_t n = std::min<size_t>(w->text.size(), wParam - 1);
            // never end inside a UTF-8 sequence
            while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
            std::memcpy(buf, w->text.data(), n);
            buf[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_CLOSE:
            // A procedure that handles WM_CLOSE without passing it on here keeps its window open.
            DestroyWindow(hwnd);
            return 0;
        default:
            return 0;
    }
}

bool SetWindowText(HWND hwnd, const std::string& text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The pointer stays good because SendMessage returns only after the answer. The result comes
    // from the window procedure, so one that returns 0 for WM_SETTEXT makes this report failure.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

std::string GetWindowText(HWND hwnd) {
    if (!IsWindow(hwnd)) return {};
    LRESULT len = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (len <= 0) return {};
    // One byte more for the final zero that WM_GETTEXT writes.
    std::string buf(static_cast<size_t>(len) + 1, '\0');
    LRESULT got = SendMessage(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()));
    // The text can change between the two messages, and a custom procedure may return any number.
    // With len 5, an answer of 9 is cut to 5, while 3 shortens the string to 3.
    buf.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, len)));
    return buf;
}

std::string GetClassName(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    return w ? w->className : std::string();
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_USERDATA: old = w->userData; w->userData = value; break;
        case GWLP_ID: old = w->ctrlId; w->ctrlId = value; break;
        case GWL_STYLE:
            // WS_VISIBLE is added from showCmd when reading and removed when storing, so writing
            // the style cannot show or hide a window; ShowWindow does that.
            old = static_cast<LONG_PTR>(w->style | (w->showCmd != SW_HIDE ? DWORD(WS_VISIBLE) : DWORD(0)));
            w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
            break;
        case GWL_EXSTYLE: old = static_cast<LONG_PTR>(w->exStyle); w->exStyle = static_cast<DWORD>(value); break;
        case GWLP_HINSTANCE: old = reinterpret_cast<LONG_PTR>(w->instance); w->instance = reinterpret_cast<HINSTANCE>(value); break;
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    // An old value of 0 looks like a failure, so success resets the error and callers can tell
    // them apart.
    SetLastError(ERROR_SUCCESS);
    return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        case GWLP_USERDATA: return w->userData;
        case GWLP_ID: return w->ctrlId;
        case GWL_STYLE: return static_cast<LONG_PTR>(w->style | (w->showCmd != SW_HIDE ? DWORD(WS_VISIBLE) : DWORD(0)));
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

bool EnableWindow(HWND hwnd, bool enable) {
    bool wasDisabled;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        WindowRec* w = Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // Nothing changes, so no WM_ENABLE is sent: disabling a disabled window compares true with
        // true and returns true.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable) w->style &= ~WS_DISABLED;
        else w->style |= WS_DISABLED;
    }
    // Sent after the lock is released, because the owner may be another thread that needs g_mutex
    // to answer.
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was visible before, not whether the call worked. The command is
// stored as the window's state, which IsIconic and IsZoomed read.
bool ShowWindow(HWND hwnd, int cmd) {
    bool wasVisible;
    bool nowVisible = cmd != SW_HIDE;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        WindowRec* w = Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        wasVisible = w->showCmd != SW_HIDE;
        w->showCmd = cmd;
    }
    // Only a change between hidden and shown is announced; going from normal to minimized sends
    // nothing.
    if (wasVisible != nowVisible) SendMessage(hwnd, WM_SHOWWINDOW, nowVisible ? 1 : 0, 0);
    return wasVisible;
}

bool IsWindowVisible(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // Climbs the parent chain: one hidden ancestor hides the window, and reaching a top-level
    // window without meeting one means visible.
    for (WindowRec* w = Find(hwnd); w; w = w->parent ? Find(w->parent) : nullptr) {
        if (w->showCmd == SW_HIDE) return false;
        if (!w->parent) return true;
    }
    return false;
}

bool IsIconic(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    return w && (w->showCmd == SW_SHOWMINIMIZED || w->showCmd == SW_MINIMIZE ||
                 w->showCmd == SW_SHOWMINNOACTIVE);
}

bool IsZoomed(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    return w && w->showCmd == SW_SHOWMAXIMIZED;
}

// Stores no position or size; it only tells the window procedure through WM_MOVE and WM_SIZE.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool /*repaint*/) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    auto pack = [](int lo, int hi) {
        // Packs two 16-bit halves: x 10 and y -1 give 0xFFFF000A. The masks keep a negative low
        // value from spilling into the high half.
        return static_cast<LPARAM>((static_cast<uint32_t>(hi & 0xFFFF) << 16) | static_cast<uint32_t>(lo & 0xFFFF));
    };
    SendMessage(hwnd, WM_MOVE, 0, pack(x, y));
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, pack(width, height));
    return true;
}

HWND GetParent(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    return w ? w->parent : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    if (!w || (newParent && !Find(newParent))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // a window cannot become its own ancestor
    for (HWND p = newParent; p; p = Find(p) ? Find(p)->parent : nullptr)
        if (p == hwnd) {
            // If B is a child of A, making B the parent of A is refused, since the walk from B
            // reaches A. A loop would keep IsWindowVisible climbing forever.
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND old = w->parent;
    w->parent = newParent;
    // A null result is also the old parent of a top-level window, so the error code has to tell
    // success from failure.
    SetLastError(ERROR_SUCCESS);
    return old;
}

void* Native(HWND hwnd) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    WindowRec* w = Find(hwnd);
    return w ? w->native : nullptr;
}

// The pointer is stored as given and not freed when the window goes; an unknown handle is silently
// ignored.
void SetNative(HWND hwnd, void* native) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (WindowRec* w = Find(hwnd)) w->native = native;
}

// ---- messages ----------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD owner;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        WindowRec* w = Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = w->ownerThread;
    }
    if (owner == GetCurrentThreadId()) return Dispatch(hwnd, msg, wParam, lParam);

    auto target = QueueOf(owner);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    ThreadQueue& self = CurrentQueue();
    auto call = std::make_shared<SentCall>();
    call->hwnd = hwnd;
    call->msg = msg;
    call->wParam = wParam;
    call->lParam = lParam;
    call->sender = &self;
    {
        std::lock_guard<std::mutex> lock(target->mutex);
        if (target->closed) return 0;
        target->incoming.push_back(call);
        target->cv.notify_all();  // a thread waiting in its own SendMessage
        // Wakes an owner that sits in its event loop. The dispatcher still exists here, because it
        // is deleted only after closed was set under this same mutex.
        QCoreApplication::postEvent(target->dispatcher, new QEvent(kWakeEvent));
    }
    // Wait for the answer, answering what others send to this thread meanwhile.
    for (;;) {
        // Without this, two threads sending to each other would both wait forever.
        RunIncoming(self);
        std::unique_lock<std::mutex> lock(self.mutex);
        // done and incoming are both guarded by this mutex, so one wait covers the answer and new
        // requests alike.
        self.cv.wait(lock, [&] { return call->done || !self.incoming.empty(); });
        if (call->done) return call->result;
    }
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The data behind WM_COPYDATA is valid only while the sender waits, and a posted message does
    // not make it wait.
    if (msg == WM_COPYDATA) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return false;
    }
    DWORD owner;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        WindowRec* w = Find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        owner = w->ownerThread;
    }
    auto target = QueueOf(owner);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // Held across postEvent so that the owner thread cannot close the queue and delete the
    // dispatcher in between.
    std::lock_guard<std::mutex> lock(target->mutex);
    if (target->closed || !target->dispatcher) return false;
    QCoreApplication::postEvent(target->dispatcher, new PostedMessageEvent(hwnd, msg, wParam, lParam));
    // Means queued, not handled: the message is dropped if the window or its thread ends first.
    return true;
}

// Lets a busy thread answer its senders without returning to the event loop. It does not wait, and
// posted messages stay where they are.
void ProcessSentMessages() { RunIncoming(CurrentQueue()); }

}  // namespace win
