// The tour's web steps: the service site's entry page as a docked page
// (LoginToSYW), the points mall in the web dialog (ToJFSC), the help centre
// channel (ToWebHelpCenter) and the edition-switch page (ToKestratoLumaz),
// all served by the demo remote server.
//   web service-site  the page is docked, loads, and reaches the back end
//                     through the page bridge (its title says so)
//   web dialog        the dialog "积分商城" shows the loaded mall page
//   web help centre   the channel page is docked and loads
//   web edition switch the edition-switch form is docked and shows the
//                     activity page in the module's own browser control
// A module without the entry point skips its step (a stand-in module).

#include "host/Tour.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>


#include <modulelib/HostState.h>
#include <vcl/Forms.h>
#include <vcl/Testing.h>

namespace kshost {

namespace fs = std::filesystem;

void FlushEvents();
void ClickCell(QAbstractItemView* grid, const QModelIndex& index);
void GuardModals(MainFrame& frame);

namespace {

constexpr int kPageWaitMs = 20000;

using TLoginProc = bool (*)(win::HWND appHandle, vcl::TWinControl* parent, char** params);
using TDialogProc = void (*)(win::HWND appHandle, vcl::TWinControl* parent, char** params);
using TBoolPageProc = bool (*)(win::HWND appHandle, vcl::TWinControl* parent, char** params);
// The entries that write text back take each buffer's capacity in bytes.
using TLoginAsProc = bool (*)(win::HWND appHandle, vcl::TWinControl* parent, char** params, std::size_t capacity);
using TChannelProc = bool (*)(win::HWND appHandle, char* url, std::size_t urlCapacity, char* funcNames,
                              std::size_t funcNamesCapacity, char** params, std::size_t paramsCapacity);

// The page view inside w: the browser library's view, found by its Qt class
// so that the tour links no WebEngine into the host program.
QWidget* ViewIn(QWidget* w) {
    if (!w) return nullptr;
    for (QWidget* child : w->findChildren<QWidget*>())
        if (child->inherits("QWebEngineView")) return child;
    return nullptr;
}

// The page title once it is one of `titles`; "" when the time runs out.
std::string WaitForTitle(QWidget* root, const std::vector<std::string>& titles) {
    std::string title;
    WaitFor([&] {
        QWidget* v = ViewIn(root);
        if (!v) return false;
        title = v->property("title").toString().toStdString();
        for (const auto& t : titles)
            if (title == t) return true;
        return false;
    }, kPageWaitMs);
    for (const auto& t : titles)
        if (title == t) return title;
    return {};
}

// The widget's picture after the page has painted; "" when it cannot be written.
std::string GrabWidget(QWidget* w, const std::string& file) {
    WaitFor([] { return false; }, 400);  // the compositor's first frames
    QPixmap shot = w->grab();
    if (shot.isNull() || !shot.save(QString::fromStdString(file), "PNG")) return {};
    return file;
}

}  // namespace

void Tour::WebSteps(int& number) {
    char prefix[8];

    // the service site's entry page, docked as a page
    if (auto login = reinterpret_cast<TLoginProc>(module_.Symbol("LoginToSYW"))) {
        const int before = frame_.PageCount();
        std::string params = "taxType=1;";
        std::vector<char> buffer(params.begin(), params.end());
        buffer.resize(modulelib::kParamBufferCapacity, '\0');
        char* p = buffer.data();
        const bool ok = login(frame_.Handle(), nullptr, &p);
        FlushEvents();
        vcl::TForm* form = NewPage(before);
        const std::string title =
            form ? WaitForTitle(form->Widget(), {"纳税服务平台 · 已连接", "纳税服务平台 · 未连接"}) : std::string();
        const std::string caption = form ? form->Caption() : std::string();
        std::string png;
        if (form) {
            std::snprintf(prefix, sizeof prefix, "%02d-", number++);
            png = GrabWidget(&frame_, (fs::path(out_) / (std::string(prefix) + "web-service-site.png")).string());
            frame_.ClosePage(frame_.IndexOfForm(form));
            FlushEvents();
        }
        Add("web service-site", ok && form && title == "纳税服务平台 · 已连接" && !png.empty(),
            std::string("LoginToSYW returned ") + (ok ? "true" : "false") +
                (form ? ", docked \"" + caption + "\"" : ", no page docked") +
                (title.empty() ? ", the page did not load" : ", page \"" + title + "\"") +
                (png.empty() ? ", no screenshot" : ""),
            png);
    } else {
        Add("web service-site", true, module_.Error() + " (skipped)");
    }

    // the points mall in the web dialog
    if (auto mall = reinterpret_cast<TDialogProc>(module_.Symbol("ToJFSC"))) {
        std::string caption, title, png;
        vcl::testing::ClearModalActions();
        std::snprintf(prefix, sizeof prefix, "%02d-", number++);
        const std::string file = (fs::path(out_) / (std::string(prefix) + "web-dialog.png")).string();
        vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
            caption = f.Caption();
            title = WaitForTitle(f.Widget(), {"积分商城"});
            if (!title.empty()) png = GrabWidget(f.Widget(), file);
            f.Close();
        });
        char* none = nullptr;
        mall(frame_.Handle(), nullptr, &none);
        FlushEvents();
        vcl::testing::ClearModalActions();
        GuardModals(frame_);
        Add("web dialog", !title.empty() && !png.empty(),
            (caption.empty() ? std::string("no dialog shown") : "dialog \"" + caption + "\"") +
                (title.empty() ? ", the page did not load" : ", page \"" + title + "\"") +
                (png.empty() ? ", no screenshot" : ""),
            png);
    } else {
        Add("web dialog", true, module_.Error() + " (skipped)");
    }

    // the risk warnings of the home page's first company, in the web dialog
    {
        vcl::TForm* home = nullptr;
        for (int i = 0; i < frame_.PageCount() && !home; ++i)
            if (vcl::TForm* f = frame_.PageForm(i); f && vcl::testing::Find<vcl::TControl>(*f, "cbbSsq")) home = f;
        QAbstractItemView* grid = nullptr;
        int column = -1;
        if (home && home->Widget())
            for (QAbstractItemView* v : home->Widget()->findChildren<QAbstractItemView*>())
                if (v->isVisibleTo(home->Widget()) && v->model() && v->model()->rowCount() > 0)
                    // The risk-warning column is the one of counts.
                    for (int c = 0; c < v->model()->columnCount() && column < 0; ++c) {
                        bool counts = true;
                        for (int r = 0; r < std::min(5, v->model()->rowCount()) && counts; ++r) {
                            bool number = false;
                            v->model()->data(v->model()->index(r, c)).toString().toInt(&number);
                            counts = number;
                        }
                        if (counts) {
                            grid = v;
                            column = c;
                        }
                    }
        if (!grid) {
            Add("web risk warning", true, "no home page with a risk-warning column (skipped)");
        } else {
            std::string caption, title, png;
            vcl::testing::ClearModalActions();
            std::snprintf(prefix, sizeof prefix, "%02d-", number++);
            const std::string file = (fs::path(out_) / (std::string(prefix) + "web-risk-warning.png")).string();
            vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
                caption = f.Caption();
                title = WaitForTitle(f.Widget(), {"风险预警"});
                if (!title.empty()) png = GrabWidget(f.Widget(), file);
                f.Close();
            });
            ClickCell(grid, grid->model()->index(0, column));
            FlushEvents();
            vcl::testing::ClearModalActions();
            GuardModals(frame_);
            Add("web risk warning", !title.empty() && !png.empty(),
                (caption.empty() ? std::string("no dialog shown") : "dialog \"" + caption + "\"") +
                    (title.empty() ? ", the page did not load" : ", page \"" + title + "\"") +
                    (png.empty() ? ", no screenshot" : ""),
                png);
        }
    }

    // Pages an entry docks: each is called with a parameter buffer, its page
    // must load with the title given; a picture, then the page is closed.
    auto dockedPage = [&](const char* step, const char* entry, const char* title, const char* png,
                          const std::function<bool(char**)>& call) {
        if (!module_.Symbol(entry)) {
            Add(step, true, module_.Error() + " (skipped)");
            return;
        }
        const int before = frame_.PageCount();
        std::vector<char> buffer(modulelib::kParamBufferCapacity, '\0');
        char* p = buffer.data();
        const bool ok = call(&p);
        FlushEvents();
        vcl::TForm* form = NewPage(before);
        const std::string shown = form ? WaitForTitle(form->Widget(), {title}) : std::string();
        std::string file;
        const std::string caption = form ? form->Caption() : std::string();
        if (form) {
            std::snprintf(prefix, sizeof prefix, "%02d-", number++);
            file = GrabWidget(&frame_, (fs::path(out_) / (std::string(prefix) + png)).string());
            frame_.ClosePage(frame_.IndexOfForm(form));
            FlushEvents();
        }
        Add(step, ok && form && !shown.empty() && !file.empty(),
            std::string(entry) + (ok ? " done" : " failed") + (form ? ", docked \"" + caption + "\"" : ", no page docked") +
                (shown.empty() ? ", the page did not load" : ", page \"" + shown + "\"") + (file.empty() ? ", no screenshot" : ""),
            file);
    };
    dockedPage("web training login", "LoginToCSPX", "纳税服务平台 · 已连接", "web-training-login.png", [&](char** p) {
        std::strcpy(*p, "taxType=1;");
        const bool ok = reinterpret_cast<TLoginAsProc>(module_.Symbol("LoginToCSPX"))(frame_.Handle(), nullptr, p,
                                                                                       modulelib::kParamBufferCapacity);
        return ok && std::string(*p).find("ywlx=001") != std::string::npos;
    });
    if (auto channel = reinterpret_cast<TChannelProc>(module_.Symbol("ToWebZccx"))) {
        std::vector<char> url(2048, '\0'), names(1024, '\0'), params(modulelib::kParamBufferCapacity, '\0');
        std::strcpy(params.data(), "activeRef=0;");
        char* p = params.data();
        const bool ok = channel(frame_.Handle(), url.data(), url.size(), names.data(), names.size(), &p, params.size());
        const std::string text = params.data();
        Add("web channel options",
            ok && text.find("NeedClear=1") != std::string::npos && text.find("activeRef=0") != std::string::npos,
            std::string("ToWebZccx ") + (ok ? "returned true" : "returned false") + ", options \"" + text + "\"");
    } else {
        Add("web channel options", true, module_.Error() + " (skipped)");
    }
    dockedPage("web help centre", "ToWebHelpCenter", "帮助中心", "web-help-centre.png", [&](char** p) {
        reinterpret_cast<TDialogProc>(module_.Symbol("ToWebHelpCenter"))(frame_.Handle(), nullptr, p);
        return true;
    });
    dockedPage("web edition switch", "ToKestratoLumaz", "兰申2.0 版本切换", "web-edition-switch.png", [&](char** p) {
        return reinterpret_cast<TBoolPageProc>(module_.Symbol("ToKestratoLumaz"))(frame_.Handle(), nullptr, p);
    });
}

}  // namespace kshost
