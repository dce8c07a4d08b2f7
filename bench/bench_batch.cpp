// Adding 1,000 companies from a filled template on the demo back end. The
// anchor is the back end's own work: the same 1,000 add calls through the
// service client. Beside it, in one run:
// - the batch loop's own cost for 1,000 rows (progress texts, per-row result
//   records and messages, the details text and the failure workbook), over
//   operations that do nothing: its ratio to the anchor is the share the
//   loop adds per company (goal: at most 0.01);
// - the whole batch from the template file (read, loop, back end).
// Each round starts from an agency of the same size, so that the back end
// does the same work in both.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <backend/BackendControl.h>
#include <xls/Workbook.h>

#include "BackendApp.h"
#include "RatioReport.h"
#include "company/CompanyBatchRules.h"
#include "company/f_frmCompanyBatch.h"

namespace {

using namespace company;

constexpr int kRows = 1000;
constexpr int kAgency = 360;  // the demo agency's companies before each round
std::unique_ptr<bench::TBackendApp> gApp;
int gRound = 0;

TBatchOptions Options() { return {}; }

// Rows of a fresh round: tax numbers nobody added yet.
std::vector<TTemplateRow> Rows(int round) {
    std::vector<TTemplateRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        char tax[32];
        std::snprintf(tax, sizeof tax, "9145%04d0000%06dX", round, i);
        rows.push_back({i + 3, tax, "示范企业" + std::to_string(i), i % 2 ? "一般纳税人" : "小规模纳税人", "12345678", "", ""});
    }
    return rows;
}

// Operations that do nothing and succeed: the loop alone.
struct NoOps : IBatchOps {
    bool AddCompany(const TBatchAdd&, std::string&) override { return true; }
    bool CheckRealName(const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string&) override {
        return true;
    }
    bool UpdateCompanyInfo(const std::string&, const std::string&, std::string&) override { return true; }
    bool KeepModuleData(const std::string&) override { return true; }
    void RollBackModuleData(const std::string&) override {}
    bool RestoreData(const std::string&, const std::string&, const std::string&, bool, bool) override { return true; }
};

// What the dialog does around the loop: the progress window's position and
// text kept, the details text and the failure workbook made.
size_t RunLoop(const std::vector<TTemplateRow>& rows, IBatchOps& ops) {
    TTemplateRun run;
    std::string shown;
    int position = 0;
    RunTemplateRows(rows, Options(), ops, run, [&](int p, const std::string& t) {
        position = p;
        if (!t.empty()) shown = t;
    });
    std::string details;
    for (const auto& m : run.Messages) details += m + "\r\n";
    const auto sheet = FailureSheet(run.Failed, Options());
    const auto summary = TemplateSummary(run.Succeeded, int(run.Failed.size()), run.CheckFailures);
    return details.size() + sheet.Rows().size() + summary.Text.size() + shown.size() + size_t(position);
}

void BM_BackEndAdds(benchmark::State& state) {
    auto ops = NewServiceBatchOps();
    for (auto _ : state) {
        state.PauseTiming();
        backend::SeedCompanies(kAgency);  // every round on an agency of the same size
        const auto rows = Rows(++gRound);
        state.ResumeTiming();
        for (const auto& r : rows) {
            std::string error;
            if (!ops->AddCompany({r.TaxNo, r.PassPassword, "", "", r.Name, r.Type, "ImportFromExcel", false}, error))
                state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(BM_BackEndAdds)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LoopOwnCost(benchmark::State& state) {
    const auto rows = Rows(0);
    NoOps ops;
    for (auto _ : state) benchmark::DoNotOptimize(RunLoop(rows, ops));
}
BENCHMARK(BM_LoopOwnCost)->Unit(benchmark::kMillisecond);

void BM_TemplateBatch(benchmark::State& state) {
    const std::string file = (gApp->dir / "template.xlsx").string();
    auto ops = NewServiceBatchOps();
    for (auto _ : state) {
        state.PauseTiming();
        backend::SeedCompanies(kAgency);
        auto sheet = TemplateSheet(Options());
        const auto made = Rows(++gRound);
        for (size_t i = 0; i < made.size(); ++i) {
            const int r = int(i) + 2;
            sheet.SetText(r, 0, made[i].TaxNo);
            sheet.SetText(r, 1, made[i].Name);
            sheet.SetText(r, 2, made[i].Type);
            sheet.SetText(r, 3, made[i].PassPassword);
        }
        std::string error;
        if (!xls::WriteXlsx(file, {sheet}, error)) state.SkipWithError(error.c_str());
        state.ResumeTiming();
        std::vector<TTemplateRow> rows;
        if (!ReadTemplate(file, Options(), rows, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(RunLoop(rows, *ops));
    }
}
BENCHMARK(BM_TemplateBatch)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    gApp = std::make_unique<bench::TBackendApp>("bench-batch");
    const int rc = bench::RunAndPrintRatios(argc, argv, {{"BM_LoopOwnCost", "BM_BackEndAdds/iterations:3"},
                                                         {"BM_TemplateBatch/iterations:3", "BM_BackEndAdds/iterations:3"}},
                                           4);
    gApp.reset();
    return rc;
}
