#include "host/Tour.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <modulelib/HostState.h>
#include <vcl/Forms.h>
#include <vcl/Testing.h>
#include <win/CodePage.h>

namespace kshost {

namespace host = modulelib::host;
namespace fs = std::filesystem;

const std::vector<std::string>& KnownFuncCodes() {
    static const std::vector<std::string> codes = {
        "B1001-02-01", "B1001-02-02", "B1001-02-03", "B1001-02-04", "B1001-02-05",
        "B1001-03",    "B1001-05",    "B1001-06-01", "B1001-06-02", "B1001-06-04",
        "B1001-12",    "B1001-21",    "B1001-22",    "B1001-27",    "B1001-36-01",
    };
    return codes;
}

std::string NotFoundText(const std::string& funcCode) {
    return "[" + funcCode + "]功能点对应的窗口未找到，请联系服务商！";
}

std::vector<std::string> ProbeMenuCodes(MainFrame& frame, ModuleHost& module) {
    std::vector<std::string> found;
    const std::string currentFunc = modulelib::GetCurFuncCode();
    // A form handed over while probing is neither docked nor shown (so no
    // page starts loading) and is freed once the export has returned.
    std::vector<std::pair<vcl::TForm*, QPointer<QWidget>>> handed;
    host::SetFormShowHandler([&handed](const host::FormShowCall& call) {
        if (call.Form) handed.emplace_back(call.Form, QPointer<QWidget>(call.Form->Widget()));
    });
    GuardModals(frame);
    host::MessageBoxResponder silent = [](const host::MessageBoxRecord& box) {
        return (box.Buttons == modulelib::kMbYesNo || box.Buttons == modulelib::kMbYesNoCancel)
                   ? int(modulelib::kIdNo)
                   : int(modulelib::kIdOk);
    };
    for (const auto& code : KnownFuncCodes()) {
        host::SetMessageBoxResponder(silent);
        handed.clear();
        const bool ok = module.ShowMenuView(frame.Handle(), nullptr, code);
        const bool gotForm = !handed.empty();
        for (auto& [form, widget] : handed)
            if (widget) form->Free();
        handed.clear();
        FlushEvents();
        if (ok && gotForm) found.push_back(code);
    }
    // The frame takes the forms again, and the host's current function is
    // what it was before.
    frame.InstallAsHost();
    host::SetCurFuncCode(currentFunc);
    host::SetMessageBoxResponder({});
    vcl::testing::ClearModalActions();
    return found;
}

bool TourResult::Ok() const {
    return !Steps.empty() && std::all_of(Steps.begin(), Steps.end(), [](const TourStep& s) { return s.Ok; });
}

void FlushEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string ReadableText(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    const QString s = QString::fromUtf8(bytes);
    if (s.toUtf8() == bytes) return text;
    return win::AnsiToUtf8(text);
}

Tour::Tour(MainFrame& frame, ModuleHost& module, HostSettings settings, std::string outFolder)
    : frame_(frame), module_(module), settings_(std::move(settings)), out_(std::move(outFolder)) {}

TourStep& Tour::Add(const std::string& name, bool ok, const std::string& detail, const std::string& png) {
    result_.Steps.push_back({name, ok, detail, png});
    if (OnStep) OnStep(result_.Steps.back());
    return result_.Steps.back();
}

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

bool Tour::OpenMenu(const std::string& code, int number) {
    const size_t shownBefore = host::FormShowCalls().size();
    const size_t boxesBefore = host::MessageBoxes().size();
    const bool ok = module_.ShowMenuView(frame_.Handle(), nullptr, code);
    FlushEvents();
    const auto shows = host::FormShowCalls();
    const auto boxes = host::MessageBoxes();
    const std::string name = "menu " + code;
    if (!ok && boxes.size() > boxesBefore && boxes.back().Text == NotFoundText(code)) {
        // Not one of the codes this build of the module registers.
        Add(name, true, "not registered in this module (skipped)");
        return false;
    }
    if (!ok || shows.size() != shownBefore + 1 || !shows.back().Form) {
        Add(name, false, "ShowMenuView " + std::string(ok ? "returned true" : "returned false") +
                             ", forms handed over: " + std::to_string(shows.size() - shownBefore) +
                             (module_.Error().empty() ? "" : " (" + module_.Error() + ")"));
        return false;
    }
    vcl::TForm* form = shows.back().Form;
    const int page = frame_.IndexOfForm(form);
    if (page < 0) {
        Add(name, false, "the form was handed over but is not docked");
        return false;
    }
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    const std::string caption = form->Caption();
    const std::string png = Grab(prefix + code);
    frame_.ClosePage(page);
    FlushEvents();
    const bool closed = frame_.IndexOfForm(form) < 0;
    Add(name, !png.empty() && closed,
        "docked " + std::string(form ? "\"" + caption + "\"" : "") + (closed ? ", closed" : ", did not close") +
            (png.empty() ? ", no screenshot" : ""),
        png);
    return true;
}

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
    host::SetMessageBoxResponder([this](const host::MessageBoxRecord& box) {
        frame_.Log("message box: " + box.Text);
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
        vcl::testing::ClearModalActions();
        return result_;
    }
    if (!module_.InitSubApp(frame_.Handle())) {
        const auto boxes = host::MessageBoxes();
        Add("start", false, module_.Error() + (boxes.empty() ? "" : ": " + boxes.back().Text));
        module_.Unload();
        vcl::testing::ClearModalActions();
        return result_;
    }
    Add("start", true, "loaded " + modulePath + ", InitSubApp returned true");

    // home page
    const size_t shownBefore = host::FormShowCalls().size();
    const bool shown = module_.ShowFrmView(frame_.Handle(), nullptr);
    FlushEvents();
    const auto shows = host::FormShowCalls();
    vcl::TForm* home = shows.size() > shownBefore ? shows.back().Form : nullptr;
    if (shown && home && frame_.IndexOfForm(home) >= 0) {
        const std::string png = Grab("01-home-page");
        Add("home page", !png.empty(),
            "ShowFrmView returned true, docked \"" + home->Caption() + "\"" + (png.empty() ? ", no screenshot" : ""),
            png);
    } else {
        const auto boxes = host::MessageBoxes();
        Add("home page", false,
            std::string("ShowFrmView returned ") + (shown ? "true" : "false") + (home ? "" : ", no form handed over") +
                (boxes.empty() ? "" : ", last message: " + boxes.back().Text));
    }

    // the registered menu functions
    int number = 2;
    for (const auto& code : KnownFuncCodes()) {
        if (code == kHomeFuncCode) continue;
        if (OpenMenu(code, number)) ++number;
    }

    // the home page's code reloads the main view and shows no form
    {
        const size_t before = host::FormShowCalls().size();
        const bool ok = module_.ShowMenuView(frame_.Handle(), nullptr, kHomeFuncCode);
        frame_.ApplyCloseOtherRequests();
        FlushEvents();
        const size_t handed = host::FormShowCalls().size() - before;
        const bool homeStays = !home || frame_.IndexOfForm(home) >= 0;
        Add(std::string("menu ") + kHomeFuncCode, ok && handed == 0 && homeStays,
            std::string("ShowMenuView returned ") + (ok ? "true" : "false") + ", forms handed over: " +
                std::to_string(handed) + (homeStays ? "" : ", the home page was closed"));
    }

    // an unregistered code
    {
        const size_t boxesBefore = host::MessageBoxes().size();
        const size_t before = host::FormShowCalls().size();
        const bool ok = module_.ShowMenuView(frame_.Handle(), nullptr, kUnregisteredFuncCode);
        FlushEvents();
        const auto boxes = host::MessageBoxes();
        const std::string text = boxes.size() > boxesBefore ? boxes.back().Text : std::string();
        const bool good = !ok && text == NotFoundText(kUnregisteredFuncCode) && host::FormShowCalls().size() == before;
        Add(std::string("unregistered ") + kUnregisteredFuncCode, good,
            std::string("ShowMenuView returned ") + (ok ? "true" : "false") + ", message box: " +
                (text.empty() ? "(none)" : "\"" + text + "\""));
    }

    // stop
    {
        const bool mainView = module_.FreeMainView();
        const std::string mainViewError = module_.Error();
        const bool dll = module_.FreeDLL();
        const std::string dllError = module_.Error();
        frame_.FreeAllForms();
        FlushEvents();
        module_.Unload();
        std::string detail = std::string("FreeDLLProc_MainView ") + (mainView ? "true" : "false (" + mainViewError + ")") +
                             ", FreeDLLProc " + (dll ? "true" : "false (" + dllError + ")") + ", unloaded";
        if (!dll) {
            const auto boxes = host::MessageBoxes();
            if (!boxes.empty()) detail += ", last message: " + boxes.back().Text;
        }
        Add("stop", mainView && dll, detail);
    }
    vcl::testing::ClearModalActions();
    return result_;
}

}  // namespace kshost
