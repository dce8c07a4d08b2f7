// The tour's web steps: the service site's entry page as a docked page
// (LoginToSYW) and the points mall in the web dialog (ToJFSC), both served by
// the demo remote server and shown by the host's browser.
//   web service-site  the page is docked, loads, and reaches the back end
//                     through the page bridge (its title says so)
//   web dialog        the dialog "积分商城" shows the loaded mall page
// A module without the entry point skips its step (a stand-in module).

#include "host/Tour.h"

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>

#include <modulelib/HostState.h>
#include <vcl/Forms.h>

namespace kshost {

namespace fs = std::filesystem;

void FlushEvents();
void GuardModals(MainFrame& frame);

namespace {

constexpr int kPageWaitMs = 20000;

using TLoginProc = bool (*)(win::HWND appHandle, vcl::TWinControl* parent, char** params);
using TDialogProc = void (*)(win::HWND appHandle, vcl::TWinControl* parent, char** params);

// Runs events until done() or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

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
}

}  // namespace kshost
