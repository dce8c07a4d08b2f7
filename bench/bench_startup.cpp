// Start-up of the main-view module in the host: from loading the library to
// the home page handed to the host, and ShowMenuView of a registered code.
// Runs over the demo application folder of the build (build/demo-app), or
// the folder named by KS_DEMO_APP.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <modulelib/HostState.h>

#include "host/FunNavigation.h"
#include "host/MainFrame.h"
#include "host/ModuleHost.h"
#include "host/Tour.h"

namespace {

namespace host = modulelib::host;

std::string g_appFolder;

// The host around one run: settings applied, main frame installed.
struct HostRun {
    kshost::HostSettings settings;
    std::unique_ptr<kshost::MainFrame> frame;
    kshost::ModuleHost module;

    explicit HostRun(const std::string& appFolder = g_appFolder) {
        host::Reset();
        settings = kshost::ReadHostSettings(appFolder);
        kshost::ApplyHostSettings(settings);
        frame = std::make_unique<kshost::MainFrame>();
        frame->InstallAsHost();
    }
    bool Start() {
        return module.Load(settings.ModulePath()) && module.InitSubApp(frame->Handle()) &&
               module.ShowFrmView(frame->Handle(), nullptr);
    }
    void Stop() {
        if (module.Loaded()) {
            module.FreeMainView();
            module.FreeDLL();
        }
        frame->FreeAllForms();
        kshost::FlushEvents();
        module.Unload();
        frame.reset();
        kshost::FlushEvents();
        host::Reset();
    }
};

void BM_StartToHomePage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<HostRun>();
        state.ResumeTiming();
        const bool ok = run->Start();
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError(("start failed: " + run->module.Error()).c_str());
            run->Stop();
            break;
        }
        run->Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToHomePage)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ShowMenuView(benchmark::State& state) {
#ifdef KS_BENCH_MENU_APP
    // The test build of the module registers a page of its own.
    HostRun run(KS_BENCH_MENU_APP);
    std::string code = KS_BENCH_MENU_CODE;
#else
    HostRun run;
    std::string code;
#endif
    if (!run.Start()) {
        state.SkipWithError(("start failed: " + run.module.Error()).c_str());
        run.Stop();
        return;
    }
    if (code.empty()) {
        // The first function of the host's navigation after the home page.
        for (const auto& f : kshost::ReadFunNavigation(run.settings.AppPath))
            if (f.FuncCode != kshost::kHomeFuncCode) {
                code = f.FuncCode;
                break;
            }
    }
    if (code.empty()) {
        state.SkipWithError("the module registers no menu function");
        run.Stop();
        return;
    }
    state.SetLabel(code);
    for (auto _ : state) {
        const bool ok = run.module.ShowMenuView(run.frame->Handle(), nullptr, code);
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("ShowMenuView failed");
            break;
        }
        // Close the new page (the home page stays).
        // A page frees itself from the event loop after it is closed.
        for (int tries = 0; run.frame->PageCount() > 1 && tries < 100; ++tries) {
            run.frame->ClosePage(run.frame->PageCount() - 1);
            kshost::FlushEvents();
        }
        if (run.frame->PageCount() > 1) {
            state.SkipWithError("the new page did not close");
            break;
        }
        state.ResumeTiming();
    }
    run.Stop();
}
BENCHMARK(BM_ShowMenuView)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 0);
    const char* app = std::getenv("KS_DEMO_APP");
    g_appFolder = app && *app ? app : KS_DEMO_APP_DEFAULT;
    if (!std::filesystem::is_directory(g_appFolder)) {
        std::cerr << "bench_startup: no demo application folder at " << g_appFolder << "\n";
        return 1;
    }
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
