#pragma once
// Window handles, window classes and messages in the manner of the Windows
// API, kept in one process-wide table (this library is shared, so every
// module of the process sees the same classes and windows).
//
// A window belongs to the thread that created it; when a thread other than
// the main thread ends, its windows are destroyed. SendMessage from the owner
// thread calls the window procedure directly; from another thread it hands
// the call to the owner thread (woken through its Qt event loop), waits, and
// returns the result. While it waits, the sending thread still answers
// messages sent to its own windows, so two threads sending to each other do
// not lock up. PostMessage queues the call on the owner thread's Qt event
// loop; posted messages to one thread arrive in the order they were posted.
//
// No window procedure's exception leaves the dispatcher: it is logged and the
// message answers 0.

#include <cstdint>
#include <functional>
#include <string>

namespace win {

struct HWND__;
using HWND = HWND__*;          // opaque; nullptr = no window
using HINSTANCE = void*;
using HMODULE = void*;
using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using ATOM = uint16_t;
using BOOL = bool;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using ULONG_PTR = uintptr_t;

// Plain function window procedure, as a window class carries it.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// Any callable window procedure, as AllocateHWnd and SetWindowProc take it.
using WndProcFn = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// ---- messages -------------------------------------------------------------
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_ACTIVATEAPP = 0x001C,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_WINDOWPOSCHANGING = 0x0046,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_COPYDATA = 0x004A,
    WM_NCCREATE = 0x0081,
    WM_NCDESTROY = 0x0082,
    WM_NCCALCSIZE = 0x0083,
    WM_NCHITTEST = 0x0084,
    WM_NCPAINT = 0x0085,
    WM_NCACTIVATE = 0x0086,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_IME_STARTCOMPOSITION = 0x010D,
    WM_IME_ENDCOMPOSITION = 0x010E,
    WM_IME_COMPOSITION = 0x010F,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
    WM_IME_SETCONTEXT = 0x0281,
    WM_IME_NOTIFY = 0x0282,
    WM_IME_CONTROL = 0x0283,
    WM_IME_COMPOSITIONFULL = 0x0284,
    WM_IME_SELECT = 0x0285,
    WM_IME_CHAR = 0x0286,
    WM_IME_REQUEST = 0x0288,
    WM_IME_KEYDOWN = 0x0290,
    WM_IME_KEYUP = 0x0291,
    WM_MOUSEHOVER = 0x02A1,
    WM_MOUSELEAVE = 0x02A3,
    WM_USER = 0x0400,
    WM_APP = 0x8000,
};

// WM_ACTIVATE low word
enum : UINT { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
// WM_SIZE wParam
enum : UINT { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
// WM_SYSCOMMAND wParam
enum : UINT {
    SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060, SC_RESTORE = 0xF120,
};
// ShowWindow commands
enum : int {
    SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8, SW_RESTORE = 9,
};
// class styles
enum : UINT { CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020,
              CS_GLOBALCLASS = 0x4000 };
// window styles
enum : DWORD {
    WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
    WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
    WS_MAXIMIZE = 0x01000000, WS_CAPTION = 0x00C00000, WS_SYSMENU = 0x00080000,
    WS_EX_TOPMOST = 0x00000008, WS_EX_TOOLWINDOW = 0x00000080, WS_EX_APPWINDOW = 0x00040000,
    WS_EX_LAYERED = 0x00080000, WS_EX_NOACTIVATE = 0x08000000,
};
// Get/SetWindowLongPtr indexes
enum : int { GWL_EXSTYLE = -20, GWLP_USERDATA = -21, GWL_STYLE = -16, GWLP_ID = -12,
             GWLP_HINSTANCE = -6 };
// virtual keys
enum : UINT {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
    VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7,
    VK_F8, VK_F9, VK_F10, VK_F11, VK_F12,
};

// ---- errors (GetLastError) ------------------------------------------------
enum : DWORD {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_NOT_ENOUGH_MEMORY = 8,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MOD_NOT_FOUND = 126,
    ERROR_PROC_NOT_FOUND = 127,
    ERROR_ALREADY_EXISTS = 183,
    ERROR_MESSAGE_SYNC_ONLY = 1159,
    ERROR_CANCELLED = 1223,
    ERROR_INVALID_WINDOW_HANDLE = 1400,
    ERROR_CLASS_ALREADY_EXISTS = 1410,
    ERROR_CLASS_DOES_NOT_EXIST = 1411,
    ERROR_CLASS_HAS_WINDOWS = 1412,
    ERROR_NO_ASSOCIATION = 1155,
};
DWORD GetLastError();
void SetLastError(DWORD code);
// The text that goes with the last error of this thread, with the detail of
// the failure where there is one (for a failed LoadLibrary: the loader's own
// message).
std::string GetLastErrorText();
// The system's message for an error code (FormatMessage / SysErrorMessage).
std::string SysErrorMessage(DWORD code);

// Results of the waits (WaitForSingleObject and the like).
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;   // also the error code of a wait that timed out
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// ---- window classes -------------------------------------------------------
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;  // the class's procedure; nullptr = DefWindowProc
    void* payload = nullptr;        // free pointer published with the class
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    std::string lpszClassName;
};

// Registers a class for the whole process. Names compare case-insensitively.
// Returns a non-zero atom, or 0 (ERROR_CLASS_ALREADY_EXISTS, ERROR_INVALID_PARAMETER).
ATOM RegisterClass(const WNDCLASS& wc);
// Fails while windows of the class exist (ERROR_CLASS_HAS_WINDOWS) or when the
// class is not registered (ERROR_CLASS_DOES_NOT_EXIST).
bool UnregisterClass(const std::string& className, HINSTANCE hInstance = nullptr);
bool GetClassInfo(const std::string& className, WNDCLASS& out);
bool GetClassInfo(HINSTANCE hInstance, const std::string& className, WNDCLASS& out);

// ---- windows --------------------------------------------------------------
// Sent with WM_CREATE (lParam points to it). A procedure that answers -1 to
// WM_CREATE stops the creation; CreateWindowEx then returns nullptr.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    DWORD style = 0;
    DWORD dwExStyle = 0;
    std::string lpszClass;
    std::string lpszName;
};

// A window of a registered class, owned by the calling thread.
HWND CreateWindowEx(const std::string& className, const std::string& windowName,
                    DWORD style = 0, DWORD exStyle = 0, HWND parent = nullptr,
                    void* createParams = nullptr);
// A window whose procedure is `proc` (the class need not be registered; an
// empty class name gives the class "TPUtilWindow").
HWND AllocateHWnd(WndProcFn proc, const std::string& className = "",
                  const std::string& windowName = "");
void DeallocateHWnd(HWND hwnd);

// Sends WM_DESTROY to the window and then destroys its children, last
// WM_NCDESTROY. Only the owner thread may destroy a window (ERROR_ACCESS_DENIED).
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
// First top-level window of that class and caption; an empty text matches any.
HWND FindWindow(const std::string& className, const std::string& windowName = "");

// Replaces the window's procedure and returns the one it had (to be called
// through CallWindowProc for what the new one does not handle).
WndProcFn SetWindowProc(HWND hwnd, WndProcFn proc);
WndProcFn GetWindowProc(HWND hwnd);
LRESULT CallWindowProc(const WndProcFn& proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// What a window does with a message it does not handle: WM_SETTEXT/WM_GETTEXT/
// WM_GETTEXTLENGTH keep the caption, WM_CLOSE destroys the window, others give 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

bool SetWindowText(HWND hwnd, const std::string& text);   // through WM_SETTEXT
std::string GetWindowText(HWND hwnd);                      // through WM_GETTEXT
std::string GetClassName(HWND hwnd);

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);  // returns the old value
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);

// Returns true when the window was disabled before. Sends WM_ENABLE on a change.
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);
// Returns true when the window was visible before. Sends WM_SHOWWINDOW on a change.
bool ShowWindow(HWND hwnd, int cmd);
// Visible only when the window and all its ancestors are shown.
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);

// Sends WM_MOVE (lParam: x in the low 16 bits, y in the high 16) and WM_SIZE
// (SIZE_RESTORED, lParam: width low, height high) to the window, whose
// procedure places what draws it (an adopted browser window does). The
// controls of the VCL layer move through their own bounds instead.
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint = true);

HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND newParent);  // returns the old parent

// A slot for the object that draws the window (the VCL layer keeps its widget here).
void* Native(HWND hwnd);
void SetNative(HWND hwnd, void* native);

// ---- messages -------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; false for a window that does not exist and for
// WM_COPYDATA, which carries a pointer and can only be sent (ERROR_MESSAGE_SYNC_ONLY).
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Runs messages sent to this thread's windows from other threads (a thread
// without a running Qt event loop calls it to answer them).
void ProcessSentMessages();

// WM_COPYDATA: wParam is the sender's window, lParam points to this.
struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;     // bytes at lpData; for text, including the terminating 0
    void* lpData = nullptr;
};

// ---- threads --------------------------------------------------------------
DWORD GetCurrentThreadId();
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId = nullptr);
DWORD MainThreadID();        // the thread of the Qt application (or the loader's)
bool IsMainThread();


// ---- time -------------------------------------------------------------------
DWORD GetTickCount();        // milliseconds since the system started; wraps after 49.7 days
uint64_t GetTickCount64();
void Sleep(DWORD milliseconds);
constexpr DWORD INFINITE = 0xFFFFFFFF;

// ---- timers -----------------------------------------------------------------
// Called on the thread that set the timer with (hwnd, WM_TIMER, id, tick count).
using TIMERPROC = std::function<void(HWND, UINT, UINT_PTR, DWORD)>;

// A repeating timer on the calling thread's Qt event loop. With a window and
// no procedure the window gets WM_TIMER (wParam = id); with a procedure the
// procedure is called. The same window and id replace the earlier timer.
// Without a window the id is chosen and returned (0 on failure). A destroyed
// window's timers stop.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc = {});
bool KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace win
