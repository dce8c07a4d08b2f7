#include "host/MainFrame.h"

#include <win/CodePage.h>

#include <cstring>
#include <exception>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>

namespace kshost {

namespace host = modulelib::host;

namespace {

// The text of a WM_COPYDATA: up to its terminator, never past cbData.
std::string CopyDataText(const win::COPYDATASTRUCT& cds) {
    if (!cds.lpData || cds.cbData == 0) return {};
    const char* p = static_cast<const char*>(cds.lpData);
    return win::AnsiToUtf8(std::string(p, strnlen(p, cds.cbData)));  // 8-bit (GBK) on the wire
}

// The page control a form is docked into: a plain windowed control whose
// widget is the tab's page.
class TPageHost : public vcl::TCustomControl {
public:
    TPageHost() : vcl::TCustomControl(nullptr) {}
};

}  // namespace

std::string FormIdentity(const vcl::TForm* form) {
    return std::to_string(reinterpret_cast<intptr_t>(form));
}

MainFrame::MainFrame() {
    setWindowTitle(QString::fromUtf8("兰申客户端"));
    resize(1280, 800);

    tabs_ = new QTabWidget(this);
    tabs_->setTabsClosable(true);
    tabs_->setDocumentMode(true);
    setCentralWidget(tabs_);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) { ClosePage(index); });

    funcMenu_ = menuBar()->addMenu(QString::fromUtf8("功能"));
    statusBar();

    hwnd_ = win::AllocateHWnd(
        [this](win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) { return FrameProc(h, m, w, l); },
        "Tfrm_MainFrame", "MainFrame");
}

MainFrame::~MainFrame() {
    FreeAllForms();
    if (installed_) {
        host::SetFormShowHandler({});
        host::SetCloseOtherFormsHandler({});
        host::SetMainFrameHandle(nullptr);
        host::SetAppHandle(nullptr);
    }
    if (hwnd_) win::DeallocateHWnd(hwnd_);
    hwnd_ = nullptr;
}

void MainFrame::InstallAsHost() {
    host::SetMainFrameHandle(hwnd_);
    host::SetAppHandle(hwnd_);
    host::SetFormShowHandler([this](const host::FormShowCall& call) {
        if (!call.Form) return;
        if (call.Parent) {
            // A form placed into a module's own panel (a page inside a dialog).
            call.Form->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
            call.Form->SetParent(call.Parent);
            call.Form->SetAlign(vcl::TAlign::alClient);
            call.Form->Show();
            call.Parent->Realign();
            return;
        }
        DockForm(call.Form, call.Params);
    });
    host::SetCloseOtherFormsHandler([this](const std::string& keep) { return CloseOtherPages(keep); });
    installed_ = true;
}

void MainFrame::closeEvent(QCloseEvent* e) {
    if (OnClose) {
        auto handler = std::move(OnClose);
        OnClose = nullptr;
        handler();
    }
    QMainWindow::closeEvent(e);
}

void MainFrame::Log(const std::string& line) {
    log_.push_back(line);
    try {
        modulelib::WriteLog("[kshost] " + line);
    } catch (...) {
    }
    if (OnLog) OnLog(line);
}

// ---- the window procedure ----

win::LRESULT MainFrame::FrameProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    try {
        switch (msg) {
        case win::WM_CREATE:
        case win::WM_NCCREATE:
        case win::WM_DESTROY:
        case win::WM_NCDESTROY:
            return win::DefWindowProc(hwnd, msg, wParam, lParam);
        case win::WM_COPYDATA:
            if (!lParam) {
                Log("WM_COPYDATA without data: refused");
                return -1;
            }
            return CopyData(*reinterpret_cast<const win::COPYDATASTRUCT*>(lParam));
        case kMsgPlatformNotice:
            Log("1314 platform notice: wParam=" + std::to_string(wParam) + " lParam=" + std::to_string(lParam));
            return 0;
        case kMsgRunOnMainThread: {
            if (!wParam) {
                Log("1366 without a call: refused");
                return -1;
            }
            Log("1366 run on the main thread");
            auto call = reinterpret_cast<modulelib::TMainThreadCall>(wParam);
            return call(reinterpret_cast<void*>(lParam));
        }
        case win::WM_ENABLE:
            Log(std::string("WM_ENABLE ") + (wParam ? "1" : "0"));
            setEnabled(wParam != 0);
            return 0;
        case win::WM_NCACTIVATE:
            return 0;
        default:
            return win::DefWindowProc(hwnd, msg, wParam, lParam);
        }
    } catch (const std::exception& e) {
        Log(std::string("message ") + std::to_string(msg) + " failed: " + e.what());
    } catch (...) {
        Log("message " + std::to_string(msg) + " failed");
    }
    return -1;
}

win::LRESULT MainFrame::CopyData(const win::COPYDATASTRUCT& cds) {
    const std::string text = CopyDataText(cds);
    switch (cds.dwData) {
    case kCopyFormDestroyed: {
        Log("1302 form destroyed: " + text);
        const auto bar = text.rfind('|');
        if (bar != std::string::npos) RemovePagesOfForm(text.substr(bar + 1));
        return 0;
    }
    case kCopyPageState:
        Log("1329 page state: " + text);
        if (text == "max") SetMaximised(true);
        else if (text == "reset") SetMaximised(false);
        else Log("1329: unknown state ignored");
        return 0;
    case kCopyPlatformNotice:
        Log("1314 platform notice: " + text);
        return 0;
    case kCopyOpenChannel:
        Log("1360 open channel: " + text);
        return 0;
    case kCopyRegionChannel:
        Log("3027 region channel data: " + text);
        return 0;
    default:
        Log("WM_COPYDATA " + std::to_string(cds.dwData) + " not handled: " + text);
        return -1;
    }
}

void MainFrame::SetMaximised(bool on) {
    maximised_ = on;
    menuBar()->setVisible(!on);
    statusBar()->setVisible(!on);
    tabs_->tabBar()->setVisible(!on);
}

// ---- pages ----

void MainFrame::DockForm(vcl::TForm* form, const std::string& params) {
    if (!form) return;
    const int existing = IndexOfForm(form);
    if (existing >= 0) {
        tabs_->setCurrentIndex(existing);
        Log("form shown again: " + form->Caption());
        return;
    }
    auto* page = new TPageHost();
    QWidget* container = page->Widget();

    Page rec;
    rec.Form = form;
    rec.FormWidget = form->Widget();
    rec.Container = container;
    rec.Host = page;
    rec.FuncCode = modulelib::GetCurFuncCode();

    form->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    form->SetParent(page);
    form->SetAlign(vcl::TAlign::alClient);
    form->Show();

    pages_.push_back(rec);
    const int index = tabs_->addTab(container, QString::fromStdString(form->Caption()));
    // The home page stays for the life of the module: its tab has no close button.
    if (QString::fromStdString(rec.FuncCode).compare("B1001-01", Qt::CaseInsensitive) == 0)
        tabs_->tabBar()->setTabButton(index, QTabBar::RightSide, nullptr);
    tabs_->setCurrentIndex(index);
    page->Realign();

    // A form that frees itself takes its tab with it.
    if (rec.FormWidget)
        connect(rec.FormWidget, &QObject::destroyed, this,
                [this, container](QObject*) { RemovePageOfWidget(container); });
    Log("form docked: " + form->Caption() + " [" + form->ClassName() + "] params=" + params);
}

std::string MainFrame::PageFuncCode(int index) const {
    QWidget* container = tabs_->widget(index);
    for (const auto& p : pages_)
        if (p.Container == container) return p.FuncCode;
    return {};
}

bool MainFrame::CloseOtherPages(const std::string& keepFuncCode) {
    const QString keep = QString::fromStdString(keepFuncCode);
    Log("close every page but " + keepFuncCode);
    for (int index = PageCount() - 1; index >= 0; --index)
        if (QString::fromStdString(PageFuncCode(index)).compare(keep, Qt::CaseInsensitive) != 0) ClosePage(index);
    return true;
}

int MainFrame::PageCount() const { return static_cast<int>(pages_.size()); }

vcl::TForm* MainFrame::PageForm(int index) const {
    QWidget* container = tabs_->widget(index);
    for (const auto& p : pages_)
        if (container && p.Container == container) return p.FormWidget ? p.Form : nullptr;
    return nullptr;
}

int MainFrame::IndexOfForm(const vcl::TForm* form) const {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].Form == form && pages_[i].FormWidget) return tabs_->indexOf(pages_[i].Container);
    return -1;
}

int MainFrame::CurrentPage() const { return tabs_->currentIndex(); }

QWidget* MainFrame::PageWidget(int index) const { return tabs_->widget(index); }

void MainFrame::ClosePage(int index) {
    QWidget* container = tabs_->widget(index);
    for (auto& p : pages_) {
        if (p.Container != container) continue;
        if (p.FormWidget) {
            Log("closing page: " + p.Form->Caption());
            p.Form->Close();
        } else {
            RemovePageOfWidget(container);
        }
        return;
    }
}

void MainFrame::RemovePageOfWidget(QWidget* container) {
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].Container != container) continue;
        const int index = tabs_->indexOf(container);
        if (index >= 0) tabs_->removeTab(index);
        vcl::TWinControl* page = pages_[i].Host;
        pages_.erase(pages_.begin() + long(i));
        // The form may still be inside its own destruction: the page control
        // goes once that has unwound.
        doomed_.push_back(page);
        QMetaObject::invokeMethod(this, [this]() { FreePendingPages(); }, Qt::QueuedConnection);
        Log("page removed");
        return;
    }
}

void MainFrame::RemovePagesOfForm(const std::string& identity) {
    for (const auto& p : pages_) {
        if (FormIdentity(p.Form) == identity) {
            // The form is on its way out: forget it, leave it to its destructor.
            QWidget* container = p.Container;
            RemovePageOfWidget(container);
            return;
        }
    }
}

void MainFrame::FreePendingPages() {
    std::vector<vcl::TWinControl*> doomed;
    doomed.swap(doomed_);
    for (auto* page : doomed) {
        // A control still inside (a form that announced its end but lives on)
        // is taken out first: a page frees only itself.
        while (page->ControlCount() > 0) {
            vcl::TControl* c = page->Controls(page->ControlCount() - 1);
            c->Hide();
            c->SetParent(nullptr);
        }
        page->Free();
    }
}

void MainFrame::FreeAllForms() {
    while (!pages_.empty()) {
        Page p = pages_.back();
        if (p.FormWidget) {
            vcl::TForm* form = p.Form;
            form->Free();  // its destroy notice removes the page
        }
        RemovePageOfWidget(p.Container);
    }
    FreePendingPages();
}

// ---- menu ----

void MainFrame::SetMenu(const std::vector<std::pair<std::string, std::string>>& entries, MenuHandler onChoose) {
    menuCodes_.clear();
    onMenu_ = std::move(onChoose);
    funcMenu_->clear();
    for (const auto& [code, caption] : entries) {
        menuCodes_.push_back(code);
        const std::string text = caption.empty() ? code : caption + "  " + code;
        QAction* a = funcMenu_->addAction(QString::fromStdString(text));
        a->setData(QString::fromStdString(code));
        connect(a, &QAction::triggered, this, [this, code]() {
            Log("menu: " + code);
            if (onMenu_) onMenu_(code);
        });
    }
}

bool MainFrame::TriggerMenu(const std::string& funcCode) {
    for (QAction* a : funcMenu_->actions()) {
        if (a->data().toString().toStdString() == funcCode) {
            a->trigger();
            return true;
        }
    }
    return false;
}

}  // namespace kshost
