// Cold start of the whole host process: from starting kshost to its first
// form (the module's home page) shown, beside a bare Qt program that shows
// one label (bench_bare_label, the anchor). Every iteration starts a fresh
// process; the child prints the steady-clock time at which its form was
// shown, and the time from just before the spawn to that moment counts.
// A third program, bench_page_floor, shows the form's texts in their fonts as
// plain labels with the database library loaded: the least any program
// showing that form must do, printed against the same anchor.
//
// kshost runs over a private copy of the demo application folder (the
// build's folder, or KS_DEMO_APP), so that the benchmark changes nothing of it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "RatioReport.h"
#include "host/Tour.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_kshost, g_bare, g_floor, g_app;

// Runs the program and answers the seconds from the spawn to the time it
// printed; negative when it failed.
double SecondsToFirstForm(const std::string& program, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto at = text.find("first-form ");
    if (at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const long long shown = std::atoll(text.c_str() + at + 11);
    const long long begun =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    return double(shown - begun) / 1e9;
}

void Measure(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
    for (auto _ : state) {
        const double s = SecondsToFirstForm(program, args);
        if (s < 0) {
            state.SkipWithError(("no first form from " + program).c_str());
            break;
        }
        state.SetIterationTime(s);
    }
}

void BM_ColdStart_Host(benchmark::State& state) {
    Measure(state, g_kshost, {"--app", g_app, "--first-form", "--quiet"});
}
void BM_ColdStart_BareQt(benchmark::State& state) { Measure(state, g_bare, {}); }
void BM_ColdStart_PageFloor(benchmark::State& state) { Measure(state, g_floor, {}); }

// Short repetitions of the two, interleaved at random (see main), keep them
// under the same machine load; the ratio is taken of the medians.
BENCHMARK(BM_ColdStart_BareQt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ColdStart_Host)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ColdStart_PageFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 0);
    g_kshost = KS_KSHOST;
    g_bare = KS_BARE_LABEL;
    g_floor = KS_PAGE_FLOOR;
    const char* demo = std::getenv("KS_DEMO_APP");
    const fs::path source = demo && *demo ? demo : KS_DEMO_APP_DEFAULT;
    if (!fs::is_directory(source)) {
        std::cerr << "bench_coldstart: no demo application folder at " << source << "\n";
        return 1;
    }
    char pattern[] = "/tmp/ks-coldstart-XXXXXX";
    const char* tmp = mkdtemp(pattern);
    if (!tmp) return 1;
    g_app = std::string(tmp) + "/app";
    kshost::CopyAppFolder(source.string(), g_app);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int n = static_cast<int>(args.size());
    const std::string bare = "BM_ColdStart_BareQt/iterations:4/repeats:10/manual_time_median";
    const int rc = bench::RunAndPrintRatios(n, args.data(),
                                            {{"BM_ColdStart_Host/iterations:4/repeats:10/manual_time_median", bare},
                                             {"BM_ColdStart_PageFloor/iterations:4/repeats:10/manual_time_median", bare}});
    std::error_code ec;
    fs::remove_all(tmp, ec);
    return rc;
}
