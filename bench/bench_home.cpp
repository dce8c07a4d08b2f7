// The home page of an agency of 10,000 companies over the demo back end:
// showing the overview of a period (the service call, its JSON, the three
// rings and the grid painted) and changing the period, each against loading
// the same rows into a grid of the same columns alone; and the batch state
// update's own loop over 1,000 companies (progress window steps and message
// processing, no service call) against the back end's refresh of the same
// 1,000 companies. The ratios are printed after the runs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include <backend/BackendControl.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include "BackendApp.h"
#include "RatioReport.h"
#include "controls/VSTGridViewer.h"
#include "controls/f_ProgressBar.h"
#include "home/HomePageRules.h"
#include "home/f_HomePage.h"

namespace {

constexpr int kCompanies = 10000;
constexpr int kBatch = 1000;

struct Env {
    bench::TBackendApp app{"bench-home"};
    std::string latest, older;  // two periods
    std::string rowsJson;       // the overview's rows of the latest period
    std::vector<std::string> taxNos;
    Env() {
        backend::SeedCompanies(kCompanies);
        auto period = frame::Restful()->Get(frame::KestraServiceUrl("taxSbssq.svr"));
        latest = period->Data()->S("maxssq");
        const int y = std::stoi(latest.substr(0, 4)), m = std::stoi(latest.substr(4, 2));
        older = m > 1 ? latest.substr(0, 4) + (m - 1 < 10 ? "0" : "") + std::to_string(m - 1) : std::to_string(y - 1) + "12";
        auto r = frame::Restful()->Get(frame::KestraServiceUrl("declareOverview.svr"),
                                       {"type", "sbzl.query", "sbssq", latest, "qylx", "all", "qylist", ""});
        if (!r->Succeeded()) std::abort();
        auto details = r->Data()->A("details");
        rowsJson = "{\"details\":" + details->AsJSon() + "}";
        for (int i = 0; i < kBatch; ++i) taxNos.push_back(details->O(i)->S("sh"));
    }
};
std::unique_ptr<Env> gEnv;
Env& E() {
    if (!gEnv) gEnv = std::make_unique<Env>();
    return *gEnv;
}

void Paint(controls::TVSTGridViewer* grid) {
    grid->Tree()->View()->viewport()->repaint();
    grid->Tree()->View()->header()->viewport()->repaint();
}

// A home page shown and started, on the latest period.
struct Page {
    Env& env = E();
    home::Tfrm_HomePage* page = controls::Tfrm_Custom::Create<home::Tfrm_HomePage>(nullptr);
    Page() {
        page->SetBounds(0, 0, 1280, 760);
        page->Show();
        page->tmrAutoImport->SetEnabled(false);
        page->tmInit->Timer();
        page->tmLumaz->SetEnabled(false);
        QApplication::processEvents();
        if (page->FGridAll->Rows().size() != static_cast<size_t>(kCompanies)) std::abort();
    }
    ~Page() { delete page; }
};

// Anchor: the same rows into a grid of the same columns, painted.
void BM_GridLoad(benchmark::State& state) {
    Env& e = E();
    Page p;  // for the same columns and window size
    controls::TVSTGridViewer* grid = p.page->FGridYB;
    p.page->btnYBClick();
    for (auto _ : state) {
        if (grid->LoadDataByJson(e.rowsJson) != 0) state.SkipWithError("load failed");
        Paint(grid);
    }
    state.counters["rows"] = static_cast<double>(grid->Rows().size());
}
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond);

void BM_HomePageShow(benchmark::State& state) {
    Page p;
    for (auto _ : state) {
        p.page->LoadOverview();
        Paint(p.page->FCurGrid);
        p.page->zzs.Chart->Repaint();
        p.page->cwbb.Chart->Repaint();
        p.page->qysds.Chart->Repaint();
    }
    state.counters["rows"] = static_cast<double>(p.page->FCurGrid->Rows().size());
}
BENCHMARK(BM_HomePageShow)->Unit(benchmark::kMillisecond);

void BM_PeriodChange(benchmark::State& state) {
    Env& e = E();
    Page p;
    int k = 0;
    for (auto _ : state) {
        const std::string& target = k++ % 2 ? e.latest : e.older;
        for (size_t i = 0; i < p.page->SsqValues.size(); ++i)
            if (p.page->SsqValues[i] == target) p.page->cbbSsq->SetItemIndex(static_cast<int>(i));
        p.page->cbbSsqChange();
        Paint(p.page->FCurGrid);
    }
    if (p.page->FCurGrid->Rows().size() != static_cast<size_t>(kCompanies)) state.SkipWithError("rows lost");
}
BENCHMARK(BM_PeriodChange)->Unit(benchmark::kMillisecond);

// Anchor: the back end's state refresh of 1,000 companies, called as the loop calls it.
void BM_BackendRefresh(benchmark::State& state) {
    Env& e = E();
    const std::string url = frame::KestraServiceUrl("declareOverview.svr");
    for (auto _ : state)
        for (const std::string& sh : e.taxNos)
            benchmark::DoNotOptimize(frame::Restful()->Get(url, {"qylist", sh, "type", "sbzl.refresh", "sbssq", e.latest}));
}
BENCHMARK(BM_BackendRefresh)->Unit(benchmark::kMillisecond);

// The batch loop's own cost over 1,000 companies: its steps in a shown
// progress window with the messages processed, the work itself left out.
void BM_BatchLoop(benchmark::State& state) {
    Env& e = E();
    vcl::Owned<controls::TfrmProgressBar> bar(
        controls::Tfrm_CustomDlgNew::Create<controls::TfrmProgressBar>(nullptr, "更新申报状态", kBatch));
    bar->Show();
    QApplication::processEvents();
    for (auto _ : state) {
        const home::TBatchOutcome o = home::RunCompanyBatch(
            kBatch, [&](int i) { return e.taxNos[static_cast<size_t>(i)]; },
            {"开始更新申报状态", "正在更新企业 [%s] 的申报状态。", "更新申报状态完成。"}, [](int) { return std::string(); },
            home::ProgressBarSteps(*bar));
        benchmark::DoNotOptimize(o.Done);
        state.PauseTiming();
        bar->SetModalResult(vcl::mrNone);  // the last step ends a modal run; this window is not modal
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BatchLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int rc = bench::RunAndPrintRatios(argc, argv, {{"BM_HomePageShow", "BM_GridLoad"},
                                                         {"BM_PeriodChange", "BM_GridLoad"},
                                                         {"BM_BatchLoop", "BM_BackendRefresh"}},
                                         4);
    gEnv.reset();  // before the application object goes
    return rc;
}
