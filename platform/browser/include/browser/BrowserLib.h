#pragma once
// The browser library (QNIBrowser2623.dll; here libQNIBrowser2623.so) and its
// browser program (QNBrowser2623): the C entry points a browser host resolves
// by name, the records they exchange and the window messages between the
// browser and the control that adopts its window.
//
// Window handles travel in the records as 32-bit values (the handles of the
// window layer are small numbers). Everything runs on the Qt main thread; the
// messages are window-layer messages inside this process, so nothing outside
// the process can send them.

#include <cstddef>
#include <cstdint>

#include <win/Windows.h>

namespace browserlib {

inline constexpr const char* kLibraryName = "QNIBrowser2623.dll";
inline constexpr const char* kProgramName = "QNBrowser2623";

// ---- creation and result records (5,028 bytes each) ----
inline constexpr std::size_t kRecordSize = 5028;
enum CreateOffset : std::size_t {
    kCreateParent = 0,           // 4: the control's window
    kCreateParentAgain = 12,     // 4: the control's window again
    kCreateUseIe = 16,
    kCreateConst17 = 17,         // 1
    kCreateOpenMode = 18,
    kCreateConst19 = 19,         // 1
    kCreateHidePageControl = 20,
    kCreateHideToolBar = 21,
    kCreateHideNativate = 5009,
    kCreateHideHeadBar = 5010,
    kCreateHideStatusBar = 5011,
    kCreateHideWebBoarder = 5012,  // 4
    kCreateConst5016 = 5016,       // 4: 1
    kCreateFrameCode = 5020,       // 4: at most 3 characters, zero-terminated
    kCreatePopMax = 5024,
};
enum ResultOffset : std::size_t {
    kResultCloseValue = 4,   // 4: echoed back in the close request
    kResultBrowserWnd = 8,   // 4: the browser window
    kResultControlWnd = 12,  // 4: the browser's control window
};

// ---- the shared event record (getPProcData(1)) ----
inline constexpr std::size_t kEventCodeOffset = 0;
inline constexpr std::size_t kEventNameOffset = 4;
inline constexpr std::size_t kEventNameCapacity = 201;       // terminator included
inline constexpr std::size_t kEventParamsOffset = 205;
inline constexpr std::size_t kEventParamsCapacity = 5242881;  // terminator included
inline constexpr std::size_t kEventRecordSize = kEventParamsOffset + kEventParamsCapacity;

// ---- messages ----
enum : win::UINT {
    kMsgWindowCmd = 2033,    // browser -> control: command in wParam, browser window in lParam
    kMsgEvent = 2034,        // browser -> control: an event waits in the shared record; answer 1
    kMsgActivateAck = 2358,  // control -> lParam window (posted): wParam 101
    kMsgClose = 3027,        // control -> browser control window (posted): wParam browser, lParam close value
    kMsgAlive = 3025,        // control -> browser (sent): answer kAliveAnswer
    kMsgAdopt = 3029,        // control -> browser (sent): 1,1 adopted; 2,2 about to be released
    kMsgDeferredCall = 9024, // control -> itself (posted): a private-scheme call handled later
};
inline constexpr win::LRESULT kAliveAnswer = 100;
inline constexpr win::LRESULT kEventAnswer = 1;
inline constexpr win::WPARAM kActivateAckValue = 101;
// Window commands of kMsgWindowCmd.
enum : win::WPARAM {
    kCmdMinimize = 1,
    kCmdMaximize = 2,
    kCmdClose = 3,
    kCmdActivate = 4,
    kCmdActivateAgain = 1090,
};

// ---- event codes and names the browser reports ----
enum : int32_t {
    kEventCloseRequest = 8,        // the page asked to close its window
    kEventTitleChange = 113,
    kEventBeforeNavigate = 250,
    kEventDocumentComplete = 259,
};
inline constexpr const char* kEventNameBeforeNavigate = "OnBeforeNavigate2";
inline constexpr const char* kEventNameDocumentComplete = "OnDocumentComplete";
inline constexpr const char* kEventNameCloseRequest = "OnWindowClosing";
inline constexpr const char* kEventNameTitleChange = "OnTitleChange";
// Items of the event parameters (a parameter string: name=value;...):
//   WebID      the page's identifier (a number above 0)
//   URL        the address navigated to / loaded
//   Cancel     "0"; a handler sets "1" to stop the navigation
//   PageUrl    the address that asks for the navigation: the one being loaded
//              while a load is under way (its server may redirect), else the
//              address the page shows
//   MainFrame  "1" when the main frame navigates, "0" for a sub-frame
//   Redirect   "1" when a redirect (a server's, or a script's during a load) leads to URL
//   Success    "1" when the document loaded (OnDocumentComplete)
//   Title      the page title (OnTitleChange)

// ---- entry points (all extern "C") ----
using TCreateWebbrowser = void (*)(uint8_t* result, win::HWND parent, const uint8_t* create);
using TOpenUrlEx = void (*)(win::HWND browser, const char* url, uint8_t useIe);
// 1 when the script was handed to the page, 0 when the browser or the page is unknown.
using TExecuteJavaScript = int32_t (*)(win::HWND browser, int32_t webId, const char* script, uint8_t useIe);
// The shared event record for 1, nullptr otherwise.
using TGetPProcData = uint8_t* (*)(int32_t which);

inline uint32_t HandleValue(win::HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
inline win::HWND HandleFromValue(uint32_t v) { return reinterpret_cast<win::HWND>(static_cast<uintptr_t>(v)); }

}  // namespace browserlib
