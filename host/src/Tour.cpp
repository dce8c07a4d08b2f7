/*
 * Takes a module through a scripted session in the host's main window and records the outcomes as
 * steps with a pass flag, a detail text and, where one was taken, a screenshot. Run loads the
 * module, opens the home page and the navigation's functions, runs the company steps, tries
 * special codes, then frees and unloads. Message boxes are answered by a responder and collected
 * in boxes_, and unexpected modal windows are cancelled by a queued action, so the session does
 * not wait for a person. A step compares the page and box counts from before and after a call to
 * tell what that call caused, which is why events are flushed in between.
 */
#include "host/Tour.h"

#include "host/FunNavigation.h"
#include "host/HostRequests.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <modulelib/HostState.h>
#include <modulelib/ModuleLib.h>
#include <vcl/Forms.h>
#include <vcl/Testing.h>
#include <win/CodePage.h>

namespace kshost {

namespace host = modulelib::host;
namespace fs = std::filesystem;

// Callers compare this with the module's message by equality, so any change of wording or
// punctuation turns a skipped function into a failed one.
std::string NotFoundText(const std::string& funcCode) {
    return "[" + funcCode + "]功能点对应的窗口未找到，请联系服务商！";
}

bool TourResult::Ok() const {
    // all_of is true for an empty range, so the first test keeps a tour without steps from
    // counting as passed.
    return !Steps.empty() && std::all_of(Steps.begin(), Steps.end(), [](const TourStep& s) { return s.Ok; });
}

// Objects released with deleteLater may survive a plain processEvents, so their deletion is forced
// explicitly. The repeated rounds let events posted by one handler run in the next round, and the
// last line removes what the fifth round released. It does not wait for timers that are not yet
// due.
void FlushEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of 0. The limit is checked only between passes, so a slow handler can overrun it.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Detects the encoding by a round trip: invalid UTF-8 decodes to replacement characters, which
// encode to other bytes than the input. The GBK bytes C4 E3, for example, do not survive it and
// are converted, while plain ASCII comes back unchanged.
std::string ReadableText(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    const QString s = QString::fromUtf8(bytes);
    if (s.toUtf8() == bytes) return text;
    return win::AnsiToUtf8(text);
}

Tour::Tour(MainFrame& frame, ModuleHost& module, HostSettings settings, std::string outFolder)
    : frame_(frame), module_(module), settings_(std::move(settings)), out_(std::move(outFolder)) {}

// The returned reference points into the vector and holds only until the next Add, which may
// reallocate it.
TourStep& Tour::Add(const std::string& name, bool ok, const std::string& detail, const std::string& png) {
    result_.Steps.push_back({name, ok, detail, png});
    if (OnStep) OnStep(result_.Steps.back());
    return result_.Steps.back();
}

// Pictures the whole main window, not just the page. An empty result means that the picture could
// not be taken or saved, and callers use it as their failure test.
std::string Tour::Grab(const std::string& name) {
    // Let a page's first loading step (a short timer after it is shown) run.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FlushEvents();
    const std::string file = (fs::path(out_) / (name + ".png")).string();
    QPixmap shot = frame_.grab();
    if (shot.isNull() || !shot.save(QString::fromStdString(file), "PNG")) return {};
    return file;
}

// Takes the current page for the new one, which relies on a docked page becoming current. Null
// means that the page count did not grow.
vcl::TForm* Tour::NewPage(int before) const {
    if (frame_.PageCount() <= before) return nullptr;
    return frame_.PageForm(frame_.CurrentPage());
}

// Keeps an older message from being blamed on the latest call: with 2 boxes before and still 2
// now, the answer is empty.
std::string Tour::LastBox(std::size_t before) const {
    return boxes_.size() > before ? boxes_.back() : std::string();
}

// Returns true once a page was docked, even if its screenshot or closing failed; the recorded step
// carries that failure. The number becomes the file prefix, so 7 gives "07-".
bool Tour::OpenMenu(const std::string& code, int number) {
    const int pagesBefore = frame_.PageCount();
    const std::size_t boxesBefore = boxes_.size();
    const bool ok = module_.ShowMenuView(frame_.Handle(), nullptr, code);
    FlushEvents();
    const std::string name = "menu " + code;
    if (!ok && LastBox(boxesBefore) == NotFoundText(code)) {
        // Not one of the codes this build of the module registers.
        Add(name, true, "not registered in this module (skipped)");
        return false;
    }
    vcl::TForm* form = NewPage(pagesBefore);
    if (!ok || !form) {
        Add(name, false, "ShowMenuView " + std::string(ok ? "returned true" : "returned false") +
                             ", pages docked: " + std::to_string(frame_.PageCount() - pagesBefore) +
                             (module_.Error().empty() ? "" : " (" + module_.Error() + ")"));
        return false;
    }
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    // Read while the page is open, since closing it may destroy the form.
    const std::string caption = form->Caption();
    const std::string png = Grab(prefix + code);
    frame_.ClosePage(frame_.IndexOfForm(form));
    FlushEvents();
    const bool closed = frame_.IndexOfForm(form) < 0;
    Add(name, !png.empty() && closed,
        "docked \"" + caption + "\"" + (closed ? ", closed" : ", did not close") +
            (png.empty() ? ", no screenshot" : ""),
        png);
    return true;
}

// A queued action serves one modal window, so it queues itself again for the next. The early
// return keeps guards from piling up and leaves a step's own queued action in place. The frame is
// held by reference and must outlive the pending action.
void GuardModals(MainFrame& frame) {
    if (vcl::testing::PendingModalActions() > 0) return;
    vcl::testing::WhenModalShown([&frame](vcl::TCustomForm& form) {
        frame.Log("modal window \"" + form.Caption() + "\" [" + form.ClassName() + "] cancelled");
        form.SetModalResult(vcl::mrCancel);
        GuardModals(frame);
    });
}

TourResult Tour::Run() {
    result_ = {};
    std::error_code ec;
    fs::create_directories(out_, ec);

    // Message boxes are recorded and answered: OK to a notice, No to a
    // question, so that the tour never agrees to anything on its own.
    boxes_.clear();
    host::SetMessageBoxResponder([this](const host::MessageBoxRecord& box) {
        frame_.Log("message box: " + box.Text);
        boxes_.push_back(box.Text);
        return (box.Buttons == modulelib::kMbYesNo || box.Buttons == modulelib::kMbYesNoCancel)
                   ? int(modulelib::kIdNo)
                   : int(modulelib::kIdOk);
    });
    GuardModals(frame_);
    frame_.show();
    FlushEvents();

    // start
    const std::string modulePath = settings_.ModulePath();
    if (!module_.Load(modulePath)) {
        Add("start", false, module_.Error());
        // Drops the guard queued above, as the other ways out of this function do, so that it does
        // not act on a later modal window.
        vcl::testing::ClearModalActions();
        return result_;
    }
    std::vector<NavFunction> navigation;
    try {
        navigation = ReadFunNavigation(settings_.AppPath);
    } catch (const std::exception& e) {
        Add("start", false, e.what());
        vcl::testing::ClearModalActions();
        return result_;
    }
    // Created before the first call into the module and kept until Run returns.
    HostRequests requests(frame_, module_, settings_, navigation);
    if (!module_.InitSubApp(frame_.Handle())) {
        Add("start", false, module_.Error() + (boxes_.empty() ? "" : ": " + boxes_.back()));
        module_.Unload();
        vcl::testing::ClearModalActions();
        return result_;
    }
    Add("start", true, "loaded " + modulePath + ", InitSubApp returned true");

    // home page; its start asks for the tax handler's phone where the
    // installation turns the prompt on: on for this start only, the dialog
    // pictured and cancelled.
    const std::string phoneSetting = modulelib::GetSysConfigParam("individuation", "DataSafeSetPhone", "0");
    modulelib::SetSysConfigParam("individuation", "DataSafeSetPhone", "1");
    std::string phoneCaption, phonePng;
    // Removes the waiting guard, so that the phone prompt meets the action below and is pictured
    // before it closes.
    vcl::testing::ClearModalActions();
    vcl::testing::WhenModalShown([&](vcl::TCustomForm& f) {
        GuardModals(frame_);
        // Set before the class check, so a different dialog is cancelled too but not recorded as
        // the phone prompt.
        f.SetModalResult(vcl::mrCancel);
        if (f.ClassName() != "Tfrm_DataSafeSetPhone") return;
        phoneCaption = f.Caption();
        FlushEvents();
        const std::string file = (fs::path(out_) / "00-phone-prompt.png").string();
        QPixmap shot = f.Widget()->grab();
        if (!shot.isNull() && shot.save(QString::fromStdString(file), "PNG")) phonePng = file;
    });
    const bool shown = module_.ShowFrmView(frame_.Handle(), nullptr);
    modulelib::SetSysConfigParam("individuation", "DataSafeSetPhone", phoneSetting);
    vcl::testing::ClearModalActions();
    GuardModals(frame_);
    FlushEvents();
    // A module without the ChangeCompany export is taken to have no company functions, so a
    // missing prompt is a skip there and a failure elsewhere.
    if (phoneCaption.empty() && !module_.Symbol("ChangeCompany"))
        Add("phone prompt", true, "the module has no company functions (skipped)");
    else
        Add("phone prompt", !phoneCaption.empty() && !phonePng.empty(),
            phoneCaption.empty() ? std::string("no prompt at the start")
                                 : "dialog \"" + phoneCaption + "\"" + (phonePng.empty() ? ", no screenshot" : ""),
            phonePng);
    // No pages are expected before this point, so any docked page counts as the home page.
    vcl::TForm* home = NewPage(0);
    int number = 2;
    if (shown && home) {
        HomeSteps(*home, number);
    } else {
        Add("home page", false,
            std::string("ShowFrmView returned ") + (shown ? "true" : "false") + (home ? "" : ", no page docked") +
                (boxes_.empty() ? "" : ", last message: " + boxes_.back()));
    }

    // the functions of the host's navigation, as the menu offers them
    std::string firstShown;
    for (const auto& f : navigation) {
        // This code shows no form of its own, which OpenMenu would record as a failure; it has a
        // separate step further down.
        if (f.FuncCode == kHomeFuncCode) continue;
        if (OpenMenu(f.FuncCode, number)) {
            // Skipped and failed functions use up no number, so the sequence of the menu
            // screenshots has no gaps from them.
            ++number;
            if (firstShown.empty()) firstShown = f.FuncCode;
        }
    }
    if (navigation.empty()) Add("menu", false, "the host's navigation lists no function");
    CompanySteps(number);
    CompanyDialogSteps(number);
#ifdef KS_HAVE_HOST_BROWSER
    WebSteps(number);
#endif

    // a page asked for the way a module asks (ExecuteFuncEx through the host library)
    if (!firstShown.empty()) {
        // This function has already opened from the menu, so a failure here points to the
        // ExecuteFuncEx route.
        const int before = frame_.PageCount();
        std::string params;
        const int rc = modulelib::ExecuteFuncEx(settings_.SubAppCode, firstShown, params);
        FlushEvents();
        vcl::TForm* form = NewPage(before);
        Add("navigate " + firstShown, rc == 0 && form,
            "ExecuteFuncEx answered " + std::to_string(rc) + (form ? ", docked \"" + form->Caption() + "\"" : ", no page"));
        if (form) {
            frame_.ClosePage(frame_.IndexOfForm(form));
            FlushEvents();
        }
    }

    // the home page's code reloads the main view and shows no form
    {
        const int before = frame_.PageCount();
        const bool ok = module_.ShowMenuView(frame_.Handle(), nullptr, kHomeFuncCode);
        FlushEvents();
        // May be negative if the reload closed a page: from 3 pages to 2 gives -1, which still
        // passes and is reported as 0.
        const int added = frame_.PageCount() - before;
        const bool homeStays = !home || frame_.IndexOfForm(home) >= 0;
        Add(std::string("menu ") + kHomeFuncCode, ok && added <= 0 && homeStays,
            std::string("ShowMenuView returned ") + (ok ? "true" : "false") + ", pages added: " +
                std::to_string(added > 0 ? added : 0) + (homeStays ? "" : ", the home page was closed"));
    }

    // an unregistered code
    {
        const std::size_t boxesBefore = boxes_.size();
        const int before = frame_.PageCount();
        const bool ok = module_.ShowMenuView(frame_.Handle(), nullptr, kUnregisteredFuncCode);
        FlushEvents();
        const std::string text = LastBox(boxesBefore);
        // Here the refusal is the success: the call must return false, show exactly the expected
        // text and leave the page count alone.
        const bool good = !ok && text == NotFoundText(kUnregisteredFuncCode) && frame_.PageCount() == before;
        Add(std::string("unregistered ") + kUnregisteredFuncCode, good,
            std::string("ShowMenuView returned ") + (ok ? "true" : "false") + ", message box: " +
                (text.empty() ? "(none)" : "\"" + text + "\""));
    }

    // stop
    {
        const bool mainView = module_.FreeMainView();
        // Copied at once, because FreeDLL clears the error text when it starts.
        const std::string mainViewError = module_.Error();
        const bool dll = module_.FreeDLL();
        const std::string dllError = module_.Error();
        // The remaining forms go, with their deferred deletions, before the library is closed;
        // code of theirs that lives in the module would be unmapped after that.
        frame_.FreeAllForms();
        FlushEvents();
        module_.Unload();
        std::string detail = std::string("FreeDLLProc_MainView ") + (mainView ? "true" : "false (" + mainViewError + ")") +
                             ", FreeDLLProc " + (dll ? "true" : "false (" + dllError + ")") + ", unloaded";
        if (!dll && !boxes_.empty()) detail += ", last message: " + boxes_.back();
        Add("stop", mainView && dll, detail);
    }
    vcl::testing::ClearModalActions();
    return result_;
}

// Shared libraries are hard-linked to avoid duplicating their contents, so writing into one in
// place would change the source as well. Other files are real copies that can be edited freely. If
// a link cannot be made, for example across file systems, the library is copied. Only the last
// extension counts: "a.so" is linked, "a.so.1" is copied.
void CopyAppFolder(const std::string& from, const std::string& to) {
    const fs::path source(from), target(to);
    for (const auto& e : fs::recursive_directory_iterator(source)) {
        const fs::path copy = target / fs::relative(e.path(), source);
        if (e.is_directory()) {
            fs::create_directories(copy);
            continue;
        }
        fs::create_directories(copy.parent_path());
        std::error_code ec;
        if (e.path().extension() == ".so") fs::create_hard_link(e.path(), copy, ec);
        if (e.path().extension() != ".so" || ec) fs::copy_file(e.path(), copy, fs::copy_options::overwrite_existing);
    }
}

}  // namespace kshost
