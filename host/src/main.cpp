// kshost: the host main frame program.
//
//   kshost [--app <application folder>] [--tour <output folder>] [--first-form] [--quiet]
//
// Without --tour it opens the main window: the module's home page is docked
// in the tab area and the menu "功能" opens the module's functions. With
// --tour it runs the scripted tour (host/Tour.h) and exits 0 only when every
// step did what it should. With --first-form it starts up to the home page,
// prints when that was shown (for the start-up benchmark) and stops. The
// application folder defaults to "demo-app"
// beside the program's folder (build/bin/kshost -> build/demo-app).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QMessageBox>

#include <modulelib/HostState.h>
#include <vcl/Graphics.h>
#include <win/Library.h>

#include "host/DemoRemote.h"
#include "host/FunNavigation.h"
#include "host/HostRequests.h"
#ifdef KS_HAVE_HOST_BROWSER
#include "host/HostBrowser.h"
#endif
#include "host/MainFrame.h"
#include "host/ModuleHost.h"
#include "host/Tour.h"

namespace host = modulelib::host;
namespace fs = std::filesystem;

namespace {

void Usage() {
    std::cerr << "usage: kshost [--app <application folder>] [--tour <output folder>] [--first-form] [--quiet]\n";
}

std::string DefaultAppFolder() {
    const std::string exe = win::GetModuleFileName(nullptr);
    if (exe.empty()) return "demo-app";
    return (fs::path(exe).parent_path().parent_path() / "demo-app").string();
}

int AskUser(const host::MessageBoxRecord& box) {
    const QString title = QString::fromStdString(box.Caption.empty() ? std::string("提示") : box.Caption);
    const QString text = QString::fromStdString(box.Text);
    switch (box.Buttons) {
    case modulelib::kMbYesNo:
        return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                   ? modulelib::kIdYes
                   : modulelib::kIdNo;
    case modulelib::kMbYesNoCancel: {
        auto b = QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return b == QMessageBox::Yes ? modulelib::kIdYes : b == QMessageBox::No ? modulelib::kIdNo : modulelib::kIdCancel;
    }
    case modulelib::kMbOkCancel:
        return QMessageBox::question(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok
                   ? modulelib::kIdOk
                   : modulelib::kIdCancel;
    default:
        QMessageBox::information(nullptr, title, text);
        return modulelib::kIdOk;
    }
}

int RunTour(kshost::MainFrame& frame, kshost::ModuleHost& module, const kshost::HostSettings& settings,
            const std::string& out) {
    kshost::Tour tour(frame, module, settings, out);
    tour.OnStep = [](const kshost::TourStep& step) {
        std::cout << (step.Ok ? "[ok]   " : "[FAIL] ") << step.Name << ": " << step.Detail;
        if (!step.Png.empty()) std::cout << " -> " << step.Png;
        std::cout << std::endl;
    };
    const kshost::TourResult result = tour.Run();
    const bool ok = result.Ok();
    std::cout << (ok ? "tour: every step did what it should" : "tour: some steps failed") << std::endl;
    return ok ? 0 : 1;
}

// The host's function navigation; none (logged) when it cannot be read.
std::vector<kshost::NavFunction> Navigation(kshost::MainFrame& frame, const kshost::HostSettings& settings) {
    try {
        return kshost::ReadFunNavigation(settings.AppPath);
    } catch (const std::exception& e) {
        frame.Log(std::string("navigation: ") + e.what());
        return {};
    }
}

int RunInteractive(kshost::MainFrame& frame, kshost::ModuleHost& module, const kshost::HostSettings& settings,
                   QApplication& app) {
    host::SetMessageBoxResponder([](const host::MessageBoxRecord& box) { return AskUser(box); });
    kshost::HostRequests requests(frame, module, settings, Navigation(frame, settings));

    // The window appears with its first form: nothing is laid out or painted
    // twice while the module starts.
    bool started = false;
    if (!module.Load(settings.ModulePath())) {
        frame.Log("start: " + module.Error());
        QMessageBox::critical(&frame, QString::fromUtf8("启动失败"), QString::fromStdString(module.Error()));
    } else if (!module.InitSubApp(frame.Handle())) {
        frame.Log("start: " + module.Error());
    } else {
        started = true;
        if (!module.ShowFrmView(frame.Handle(), nullptr)) frame.Log("home page: " + module.Error());
    }
    frame.show();

    // The menu is the host's own function navigation.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& f : requests.Navigation()) entries.emplace_back(f.FuncCode, f.Caption);
    if (entries.empty()) entries.emplace_back(kshost::kHomeFuncCode, "首页");
    frame.SetMenu(entries, [&](const std::string& code) {
        if (!module.ShowMenuView(frame.Handle(), nullptr, code)) frame.Log("menu " + code + ": " + module.Error());
    });

    frame.OnClose = [&]() {
        if (module.Loaded()) {
            if (started) {
                if (!module.FreeMainView()) frame.Log("stop: " + module.Error());
                if (!module.FreeDLL()) frame.Log("stop: " + module.Error());
            }
            frame.FreeAllForms();
            kshost::FlushEvents();
            module.Unload();
        }
    };
    return app.exec();
}

// Starts as the interactive host does, up to the home page shown in the main
// window, prints "first-form <steady clock in ns>" (the start-up benchmark
// reads it), then stops the module cleanly and exits.
int RunFirstForm(kshost::MainFrame& frame, kshost::ModuleHost& module, const kshost::HostSettings& settings) {
    kshost::HostRequests requests(frame, module, settings, Navigation(frame, settings));
    const bool ok = module.Load(settings.ModulePath()) && module.InitSubApp(frame.Handle()) &&
                    module.ShowFrmView(frame.Handle(), nullptr);
    frame.show();
    QCoreApplication::processEvents();
    if (ok && frame.PageCount() > 0) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first-form %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
    } else {
        std::cerr << "kshost: no first form: " << module.Error() << "\n";
    }
    if (module.Loaded()) {
        module.FreeMainView();
        module.FreeDLL();
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string appFolder;
    std::string tourOut;
    bool quiet = false;
    bool firstForm = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--app" && i + 1 < argc) appFolder = argv[++i];
        else if (a == "--first-form") firstForm = true;
        else if (a == "--tour" && i + 1 < argc) tourOut = argv[++i];
        else if (a == "--quiet") quiet = true;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            Usage();
            return 2;
        }
    }
    if (appFolder.empty()) appFolder = DefaultAppFolder();
    if (!fs::is_directory(appFolder)) {
        std::cerr << "kshost: the application folder does not exist: " << appFolder << "\n";
        return 2;
    }

    // The first font (the main window's) has fontconfig read its configuration
    // and font caches, the largest part of a start's font set-up. That runs
    // on its own thread while Qt loads its platform; the window is built once
    // it is done. Qt then finds the configuration made.
    std::jthread fontConfig([] { FcInit(); });

    const kshost::HostSettings settings = kshost::ReadHostSettings(appFolder);
    kshost::ApplyHostSettings(settings);
    // The remote services the module calls, on loopback, for as long as the
    // host runs: the server runs in a process of its own, started now so that
    // it listens and has written its addresses by the time the module starts.
    std::string remoteError;
    std::unique_ptr<kshost::DemoRemote> remote =
        kshost::DemoRemote::Start(kshost::DemoRemoteSettingsFiles(settings.SubAppCode), remoteError);
    // The module's libraries load on a thread of their own while Qt starts
    // and the main window is built; nothing else of the host loads libraries
    // meanwhile.
    kshost::ModuleHost module;
    module.Preload(settings.ModulePath());

#ifdef KS_HAVE_HOST_BROWSER
    // Web pages (their library is loaded with the first one): what WebEngine
    // needs before the application exists; root cannot use its sandbox.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
#endif
    QApplication app(argc, argv);

    int rc = 0;
    fontConfig.join();
    {
        // The frame's own widgets (menu, tabs, status bar, message boxes) use
        // the Windows UI font as the module's forms show it, 9-point 微软雅黑:
        // one face and one set of font engines for the whole window.
        vcl::TFont font;
        font.SetName("微软雅黑");
        font.SetSize(9);
        QApplication::setFont(font.ToQFont());
    }
    {
        kshost::MainFrame frame;
        if (!quiet) frame.OnLog = [](const std::string& line) { std::cerr << "kshost: " << kshost::ReadableText(line) << "\n"; };
        frame.InstallAsHost();
#ifdef KS_HAVE_HOST_BROWSER
        kshost::InstallHostBrowser();
#endif
        if (remote && !remote->WaitReady(std::chrono::seconds(10), remoteError)) remote.reset();
        if (remote)
            kshost::InstallRemoteDelivery();
        else
            std::cerr << "kshost: the demo remote server could not start: " << remoteError << "\n";
        if (firstForm)
            rc = RunFirstForm(frame, module, settings);
        else
            rc = tourOut.empty() ? RunInteractive(frame, module, settings, app) : RunTour(frame, module, settings, tourOut);
        frame.OnClose = nullptr;
        frame.FreeAllForms();
        kshost::FlushEvents();
        module.Unload();
    }
    host::Reset();
    remote.reset();
    return rc;
}
