// The UI service's own windows (see UIWindows.h).

#include "UIWindows.h"

#include <fstream>
#include <sstream>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <vcl/Dialogs.h>

namespace servicelib::detail {
namespace {

// The byte count is passed along, so a zero byte inside the string does not end the text early.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The cast gives null both when there is no application object and when it is a plain
// QCoreApplication; no widget may be created in either case.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
// Dereferences the application object, so HaveWidgets() must have answered true first; the callers
// here test in that order.
bool OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Runs f on the application's thread: now when called there, else queued.
template <class F>
void OnGui(F f) {
    // Without widgets f is dropped, not kept for later.
    if (!HaveWidgets()) return;
    // On the application's thread f has finished when this returns. From another thread the call
    // returns at once and f runs later, so f must own its data and not refer to the caller's
    // locals.
    if (OnGuiThread()) f();
    else QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// Plain Qt widgets only (no classes of this library), so that nothing of the
// library's code is left in them; both are deleted when the library goes.
struct ProgressWidgets {
    // The labels and the bar are children of the window and die with it, so the raw pointers below
    // are valid only while this QPointer is not null.
    QPointer<QWidget> window;
    QLabel* caption = nullptr;
    QLabel* prompt = nullptr;
    QProgressBar* bar = nullptr;
};
struct WaitWidgets {
    QPointer<QWidget> window;
    QLabel* text = nullptr;
};

struct Windows {
    ProgressWidgets progress;
    WaitWidgets wait;
    ~Windows() {
        // This runs at static destruction, when the application may already be gone. Widgets may
        // be deleted only on its thread and while it lives, so otherwise they are left alone.
        // Deleting a window that was never built is a harmless delete of null.
        if (!HaveWidgets() || !OnGuiThread()) return;
        delete progress.window.data();
        delete wait.window.data();
    }
};
// Built at first use. The callers reach it from inside OnGui, so the widgets are touched on the
// application's thread and need no lock.
Windows& W() {
    static Windows w;
    return w;
}

QWidget* NewToolWindow(const QString& title) {
    auto* w = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    w->setWindowTitle(title);
    // Showing the window must not take the focus from the one the user is typing in.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    return w;
}

void CentreOverActive(QWidget* w) {
    // The size must be settled first, because the position is worked out from it: over a window
    // centred at (500, 400), a 360 by 80 window moves to (320, 360). With no active window the
    // position is left as it is.
    w->adjustSize();
    if (QWidget* over = QApplication::activeWindow(); over && over != w) {
        const QPoint c = over->geometry().center();
        w->move(c.x() - w->width() / 2, c.y() - w->height() / 2);
    }
}

ProgressWidgets& Progress() {
    ProgressWidgets& p = W().progress;
    // The QPointer is null before the first call and again if the window has been deleted, so in
    // both cases the window and its parts are rebuilt together.
    if (!p.window) {
        p.window = NewToolWindow(QString::fromUtf8("进度"));
        auto* layout = new QVBoxLayout(p.window);
        p.caption = new QLabel(p.window);
        p.prompt = new QLabel(p.window);
        p.bar = new QProgressBar(p.window);
        p.bar->setMinimumWidth(360);
        layout->addWidget(p.caption);
        layout->addWidget(p.prompt);
        layout->addWidget(p.bar);
    }
    return p;
}

WaitWidgets& Wait() {
    WaitWidgets& w = W().wait;
    if (!w.window) {
        w.window = NewToolWindow(QString::fromUtf8("请稍候"));
        // Changing window flags hides a visible widget, so this is done while the window is new
        // and not yet shown.
        w.window->setWindowFlag(Qt::FramelessWindowHint);
        auto* layout = new QHBoxLayout(w.window);
        layout->setContentsMargins(0, 0, 0, 0);
        w.text = new QLabel(w.window);
        w.text->setFrameShape(QFrame::Box);  // frameless window: the label draws the edge
        w.text->setMargin(16);
        layout->addWidget(w.text);
    }
    return w;
}

// Returns 1 and writes the chosen row to r.item; on cancel it returns 0 and leaves the request as
// it was.
int SelectWindow(TUIDialogRequest& r) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Q(r.title));
    auto* layout = new QVBoxLayout(&dialog);
    if (!r.text.empty()) layout->addWidget(new QLabel(Q(r.text), &dialog));
    auto* list = new QListWidget(&dialog);
    for (const auto& item : r.items) list->addItem(Q(item));
    // An index outside the list, such as -1, preselects nothing here.
    if (r.item >= 0 && r.item < list->count()) list->setCurrentRow(r.item);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // OK with no current row counts as a cancel, so r.item never receives -1.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return 0;
    r.item = list->currentRow();
    return 1;
}

// The result text (or the file's) with one button per name; the answer is
// the button's number from 1, 0 when the window is closed.
int ResultListWindow(TUIDialogRequest& r, bool fromFile) {
    std::string text = r.text;
    if (fromFile) {
        // In this mode r.text holds a path, not the text to show. A file that cannot be opened
        // gives an empty view, and the dialog still appears.
        std::ifstream in(r.text, std::ios::binary);
        std::stringstream ss;
        if (in) ss << in.rdbuf();
        text = in ? ss.str() : std::string();
    }
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Q(r.title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(Q(text), &dialog);
    view->setReadOnly(true);
    view->setMinimumSize(480, 300);
    layout->addWidget(view);
    auto* row = new QHBoxLayout;
    row->addStretch();
    const std::vector<std::string> names = r.items.empty() ? std::vector<std::string>{"确定"} : r.items;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto* b = new QPushButton(Q(names[i]), &dialog);
        // Numbering starts at 1 because done(0) equals QDialog::Rejected, the result of closing
        // the window. With three names the second button answers 2.
        const int answer = static_cast<int>(i) + 1;
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, answer] { dialog.done(answer); });
        row->addWidget(b);
    }
    layout->addLayout(row);
    const int answer = dialog.exec();
    return answer > 0 ? answer : 0;
}

}  // namespace

void ShowProgressWindow(IProgressView* view) {
    struct State {
        bool shown;
        int max, position;
        // The view is read here, on the caller's thread, and only the copy travels to the window.
        // A queued update therefore never touches the view, which may have changed or gone by
        // then.
        std::string caption, prompt;
    } s{view->IsShown(), view->Max(), view->Position(), view->Caption(), view->Prompt()};
    OnGui([s] {
        ProgressWidgets& p = Progress();
        if (!s.shown) {
            p.window->hide();
            return;
        }
        p.caption->setText(Q(s.caption));
        p.caption->setVisible(!s.caption.empty());
        p.prompt->setText(Q(s.prompt));
        // The range goes first because QProgressBar ignores a value outside its range: 150 of 200
        // would be lost on a bar still at 0..100.
        p.bar->setRange(0, s.max);  // 0..0: a busy bar for a wait text
        p.bar->setValue(s.position);
        // Centred only when it appears, so later updates leave the window where the user has moved
        // it.
        if (!p.window->isVisible()) {
            CentreOverActive(p.window);
            p.window->show();
        }
    });
}

void ShowWaitWindow(IWaitWindow* window) {
    const bool shown = window->IsShown();
    const std::string text = window->Text();
    OnGui([shown, text] {
        WaitWidgets& w = Wait();
        if (!shown) {
            w.window->hide();
            return;
        }
        w.text->setText(Q(text));
        // Unlike the progress window, this one is sized and centred again on each call, since a
        // new text can change its width.
        CentreOverActive(w.window);
        w.window->show();
    });
}

int RunDialogWindow(TUIDialogRequest& r) {
    if (!HaveWidgets() || !OnGuiThread()) return 0;
    if (r.kind == "folder") {
        // The picker works on a copy, so r.folder changes only when a folder was chosen.
        std::string folder = r.folder;
        if (!vcl::SelectDirectory(r.title, "", folder)) return 0;
        r.folder = folder;
        return 1;
    }
    if (r.kind == "select") return SelectWindow(r);
    if (r.kind == "resultlist") return ResultListWindow(r, false);
    if (r.kind == "resultlistfile") return ResultListWindow(r, true);
    return 0;
}

}  // namespace servicelib::detail
