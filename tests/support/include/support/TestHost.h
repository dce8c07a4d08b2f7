#pragma once
// The test host: a fresh application folder set as the host library's state,
// with the main view's sub-application installed, a current user and
// company, and a main frame window (class "Tfrm_MainFrame") that records
// every message it receives. Message boxes are answered from a script;
// requests to close pages, open a menu, send update data and change the
// company are taken and answered as done (ExecuteFuncEx has no handler
// unless a test sets one).
// Everything is put back (host state reset, window destroyed, folder
// removed) when the object goes.
//
// One TestHost at a time: the host library's state is process-wide.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <win/Windows.h>

#include "support/AppFolder.h"

namespace kstest {

class TestHost {
public:
    // The main view's sub-application.
    static constexpr const char* kSubAppCode = "B1";
    static constexpr const char* kSubAppName = "ksMainView";
    static constexpr const char* kSubAppFolder = "AppModules/Kestra/";  // under the application folder
    static constexpr const char* kProductCode = "12450700080000";
    // The current user and company.
    static constexpr const char* kUserId = "test-user";
    static constexpr const char* kCompanyTaxNo = "91110108TEST0001XA";
    static constexpr const char* kCompanyName = "测试科技有限公司";
    static constexpr const char* kCompanyZoneCode = "110108";
    // What the frame accepts back through WM_COPYDATA unless told otherwise.
    static constexpr std::size_t kDefaultCopyDataCapacity = 1024;

    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const AppFolder& App() const { return app_; }
    std::string AppPath() const { return app_.Path(); }
    std::string SubAppPath() const { return app_.Path() + kSubAppFolder; }

    // ---- the main frame ----
    win::HWND MainFrame() const { return frame_; }
    // Destroys the frame window and clears the host's main-frame handle, so
    // that nothing answers messages to the main frame.
    void DestroyMainFrame();
    // Keeps the window but stops reporting it through GetMainFrameHandle
    // (callers then find it by its class).
    void HideMainFrameHandle();

    struct FrameMessage {
        win::UINT Msg = 0;
        win::WPARAM WParam = 0;
        win::LPARAM LParam = 0;
        bool IsCopyData = false;
        win::ULONG_PTR DataCode = 0;  // WM_COPYDATA dwData
        std::string Data;             // WM_COPYDATA payload up to its terminator
        std::size_t DataBytes = 0;    // WM_COPYDATA cbData
        bool OnMainThread = true;     // the frame ran it on its own thread
    };
    // Every message received, in order (WM_CREATE and the destroy messages excluded).
    std::vector<FrameMessage> Messages() const;
    // WM_COPYDATA messages of one data code.
    std::vector<FrameMessage> CopyDataMessages(win::ULONG_PTR dataCode) const;
    void ClearMessages();

    // Answers other messages (default 0). Message 1366 always runs its call.
    void SetMessageAnswer(std::function<win::LRESULT(const FrameMessage&)> answer);

    // The frame's answer to a WM_COPYDATA. A Reply is written back into the
    // sender's buffer when it fits the copy-data capacity (terminator
    // included); one that does not fit is not written and the frame answers
    // -999 instead.
    struct CopyDataAnswer {
        win::LRESULT Answer = 0;
        std::optional<std::string> Reply;
    };
    void SetCopyDataAnswer(std::function<CopyDataAnswer(const FrameMessage&)> answer);
    void SetCopyDataCapacity(std::size_t bytes);

    // ---- message boxes ----
    // Answers the next boxes in order (kIdYes, kIdNo, kIdOk, kIdCancel);
    // when the script is used up, boxes get the default (yes / OK).
    void ScriptMessageBoxes(std::initializer_list<int> answers);
    std::size_t UnusedAnswers() const;
    std::vector<modulelib::host::MessageBoxRecord> MessageBoxes() const;

    // ---- settings and current data ----
    void SetSysConfig(const std::string& section, const std::string& key, const std::string& value);
    void SetUserConfig(const std::string& section, const std::string& key, const std::string& value);
    // Writes a setting of the main view's sub-application.
    void SetSubAppConfig(const std::string& section, const std::string& key, const std::string& value);
    void SetCompanyValue(const std::string& name, const std::string& value);
    void SetUserValue(const std::string& name, const std::string& value);

private:
    win::LRESULT FrameProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

    AppFolder app_;
    win::HWND frame_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<FrameMessage> messages_;
    std::function<win::LRESULT(const FrameMessage&)> answer_;
    std::function<CopyDataAnswer(const FrameMessage&)> copyAnswer_;
    std::size_t copyCapacity_ = kDefaultCopyDataCapacity;
    std::deque<int> script_;
};

}  // namespace kstest
