// The company list at the size of the biggest agency (100,000 companies of
// the demo back end), each measure beside the anchor its work is judged by,
// in one run:
// - a search keystroke (the search through the back end, its reply read as
//   JSON) against a plain substring scan of the same names and tax numbers;
// - the picker's filter of one keystroke against the same scan.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <backend/BackendControl.h>
#include <modulelib/HostState.h>
#include <rtl/SysUtils.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include "BackendApp.h"
#include "RatioReport.h"
#include "company/CompanyListRules.h"
#include "company/f_frmCompanyList.h"
#include "frame/ServiceLib.h"

namespace {

namespace fs = std::filesystem;
namespace host = modulelib::host;
using bench::TBackendApp;

constexpr int kCompanies = 100000;
// Keystrokes: a trade name and a trade, as an agent types them.
const char* const kTexts[] = {"华盛商", "华盛商贸"};

// An application folder with the service library and the back end, the
// module's service client over them, and 100,000 companies.
struct Env {
    TBackendApp app{"ksbench-company"};
    std::vector<std::string> names, taxNos;

    Env() {
        host::SetChangeCompanyHandler([](const std::vector<std::pair<std::string, std::string>>& v) {
            host::SetCurCompany(v);
            return true;
        });
        backend::SeedCompanies(kCompanies);
        auto all = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "sh_qymc"});
        auto list = all->Data()->A("details");
        for (int i = 0; i < list->Length(); ++i) {
            names.push_back(list->O(i)->S("qymc"));
            taxNos.push_back(list->O(i)->S("sh"));
        }
    }
};

std::unique_ptr<Env> gEnv;
Env& E() {
    if (!gEnv) gEnv = std::make_unique<Env>();
    return *gEnv;
}

// The anchor: a plain substring scan of every name and tax number.
size_t Scan(const std::string& text) {
    size_t hits = 0;
    const Env& e = E();
    for (size_t i = 0; i < e.names.size(); ++i)
        if (e.names[i].find(text) != std::string::npos || e.taxNos[i].find(text) != std::string::npos) ++hits;
    return hits;
}

void BM_SubstringScan(benchmark::State& state) {
    E();
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Scan(kTexts[k++ % 2]));
}
BENCHMARK(BM_SubstringScan)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
    E();
    const std::string url = frame::KestraServiceUrl("taxCompanyInfo.svr");
    size_t k = 0, rows = 0;
    for (auto _ : state) {
        auto r = frame::Restful()->Get(url, company::SearchPairs(kTexts[k++ % 2]));
        auto details = r->Data()->A("details");
        rows = details ? details->Length() : 0;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_PickerFilter(benchmark::State& state) {
    Env& e = E();
    vcl::TForm* page = vcl::Create<vcl::TForm>(nullptr);
    page->SetBounds(0, 0, 984, 625);
    auto* panel = new vcl::TPanel(page);
    panel->SetParent(page);
    panel->SetBounds(69, 10, 172, 33);
    company::Tfrm_CompanyList* picker = company::CreatePicker(panel);
    page->Show();
    picker->LoadCompanies(frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "sh_qymc"})->Data()->A("details")->AsJSon());
    (void)e;
    size_t k = 0;
    for (auto _ : state) {
        picker->FPickEdit->SetText(kTexts[k++ % 2]);
        QCoreApplication::processEvents();
    }
    state.counters["shown"] = picker->PickList ? picker->PickList->Items().Count() : 0;
    delete page;
}
BENCHMARK(BM_PickerFilter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int rc = bench::RunAndPrintRatios(argc, argv, {{"BM_SearchKeystroke", "BM_SubstringScan"},
                                                         {"BM_PickerFilter", "BM_SubstringScan"}});
    gEnv.reset();  // before the application object goes
    return rc;
}
