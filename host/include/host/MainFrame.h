#pragma once
// The host's main frame: a Qt main window whose win-layer window has the
// class "Tfrm_MainFrame". It answers the messages a module sends its main
// frame, docks the forms handed to ModuleFormShowProc into a tab area (a tab
// per form) and offers a menu of function codes.
//
// Messages answered by the frame's window procedure (each one is logged):
//   WM_COPYDATA 1302  a module form was destroyed: "FuncCode|id"; its tab goes
//   WM_COPYDATA 1329  "max" maximises the page area (menu and tabs hidden),
//                     "reset" restores it
//   WM_COPYDATA 1360  open a channel: logged, answers 0
//   WM_COPYDATA 3027  region channel data: logged, answers 0
//   WM_COPYDATA 1314  platform-manager notice ("B1001-28=1"): logged, answers 0
//   1314              the same notice as a plain message: logged, answers 0
//   1366              runs the call wParam(lParam) and answers its result
//   WM_ENABLE         enables or disables the main window
// Anything else answers 0 (WM_COPYDATA with another code answers -1).

#include <functional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include <win/Windows.h>

class QTabWidget;
class QMenu;

namespace vcl {
class TForm;
class TWinControl;
}  // namespace vcl

namespace kshost {

// Message numbers of the main frame.
enum : win::UINT {
    kMsgPlatformNotice = 1314,
    kMsgRunOnMainThread = 1366,
};
enum : win::ULONG_PTR {
    kCopyFormDestroyed = 1302,
    kCopyPageState = 1329,
    kCopyPlatformNotice = 1314,
    kCopyOpenChannel = 1360,
    kCopyRegionChannel = 3027,
};

class MainFrame : public QMainWindow {
public:
    MainFrame();
    ~MainFrame() override;

    // The win-layer window of class "Tfrm_MainFrame".
    win::HWND Handle() const { return hwnd_; }

    // Makes this frame the host library's main frame and application window
    // and the handler of ModuleFormShowProc.
    void InstallAsHost();

    // ---- pages ----
    // Docks the form in a new tab (a form already docked is brought to front).
    void DockForm(vcl::TForm* form, const std::string& params);
    int PageCount() const;
    vcl::TForm* PageForm(int index) const;
    int IndexOfForm(const vcl::TForm* form) const;
    int CurrentPage() const;
    // The widget of the page area that holds the form of a tab.
    QWidget* PageWidget(int index) const;
    // Closing a tab closes its form (the form frees itself; its tab goes
    // when it is destroyed). The home page's tab ("B1001-01") offers no
    // close button.
    void ClosePage(int index);
    // Frees every docked form now (before the module is unloaded).
    void FreeAllForms();
    bool PageMaximised() const { return maximised_; }
    // Closes every page of another function code than keepFuncCode (the
    // module's CloseALLOtherForm; installed as its handler).
    bool CloseOtherPages(const std::string& keepFuncCode);
    // The function code a page was opened under (current at docking).
    std::string PageFuncCode(int index) const;

    // ---- menu ----
    using MenuHandler = std::function<void(const std::string& funcCode)>;
    // Entries of (function code, caption); an entry shows its caption and code.
    void SetMenu(const std::vector<std::pair<std::string, std::string>>& entries, MenuHandler onChoose);
    std::vector<std::string> MenuCodes() const { return menuCodes_; }
    // Runs the menu entry of a code as a user's choice would; false when the
    // menu has no such entry.
    bool TriggerMenu(const std::string& funcCode);

    // ---- log ----
    // Every line the frame logged, in order.
    const std::vector<std::string>& LogLines() const { return log_; }
    void ClearLog() { log_.clear(); }
    // Also called for every line (the program prints them).
    std::function<void(const std::string&)> OnLog;
    void Log(const std::string& line);

    // Called when the user closes the main window, before it closes.
    std::function<void()> OnClose;

    // What the window procedure does with a message (also reached through
    // win::SendMessage to Handle()).
    win::LRESULT FrameProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    struct Page {
        vcl::TForm* Form = nullptr;
        QPointer<QWidget> FormWidget;
        QWidget* Container = nullptr;
        vcl::TWinControl* Host = nullptr;
        std::string FuncCode;
    };
    win::LRESULT CopyData(const win::COPYDATASTRUCT& cds);
    void RemovePageOfWidget(QWidget* container);
    void RemovePagesOfForm(const std::string& identity);
    void SetMaximised(bool on);
    void FreePendingPages();

    win::HWND hwnd_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QMenu* funcMenu_ = nullptr;
    std::vector<Page> pages_;
    std::vector<vcl::TWinControl*> doomed_;
    std::vector<std::string> menuCodes_;
    MenuHandler onMenu_;
    std::vector<std::string> log_;
    bool maximised_ = false;
    bool installed_ = false;
};

// The identity a module form reports in its destroy notice.
std::string FormIdentity(const vcl::TForm* form);

}  // namespace kshost
