// The company list at the size of the biggest agency (100,000 companies of
// the demo back end), each measure beside the anchor its work is judged by,
// in one run:
// - a search keystroke (the search through the back end, its reply read as
//   JSON) against a plain substring scan of the same names and tax numbers;
// - the picker's filter of one keystroke against the same scan;
// - opening the company list (the form, its service calls on the back end,
//   the JSON, the grid shown) against the grid's load of the same rows alone;
// - a search keystroke on the open list, result shown, against the scan;
// - switching the current company: the time from OK (the switch request) to
//   the host notified, printed as it is.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <backend/BackendControl.h>
#include <modulelib/HostState.h>
#include <rtl/SysUtils.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include "BackendApp.h"
#include "RatioReport.h"
#include "company/CompanyListRules.h"
#include "company/f_frmCompany.h"
#include "company/f_frmCompanyList.h"
#include "controls/VSTGridViewer.h"
#include "controls/f_CustomForm.h"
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
    std::string listJson;  // the whole list's reply data {details: [...]}, as JSON text
    std::chrono::steady_clock::time_point notifiedAt;

    Env() {
        host::SetChangeCompanyHandler([this](const std::vector<std::pair<std::string, std::string>>& v) {
            host::SetCurCompany(v);
            notifiedAt = std::chrono::steady_clock::now();
            return true;
        });
        backend::SeedCompanies(kCompanies);
        auto all = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), {"type", "sh_qymc"});
        auto list = all->Data()->A("details");
        listJson = frame::Restful()->Get(frame::KestraServiceUrl("taxCompanyInfo.svr"), company::SearchPairs(""))->DataText();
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

// Runs events until the grid holds `rows` rows (at most ten seconds).
bool WaitForRows(controls::TVSTGridViewer* grid, size_t rows) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (grid->Rows().size() != rows) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The anchor of opening the list: the grid's load of the same rows alone, as
// the grid benchmark measures it (a shown grid with the list's columns loads
// the JSON text and paints its first screen).
void BM_GridLoad(benchmark::State& state) {
    Env& e = E();
    vcl::TForm* page = vcl::Create<vcl::TForm>(nullptr);
    page->SetBounds(0, 0, 984, 625);
    auto* panel = new vcl::TPanel(page);
    panel->SetParent(page);
    panel->SetAlign(vcl::TAlign::alClient);
    auto* grid = new controls::TVSTGridViewer(page, panel);
    grid->SetShowCheckBox(true);
    grid->SetCheckColumn(1);
    grid->SetStyle(4);
    grid->InitColumnsByJson(company::CompanyColumnsJson(company::TMemoSettings{}, false, false));
    page->Show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (grid->LoadDataByJson(e.listJson) != 0) state.SkipWithError("load failed");
        grid->Tree()->View()->viewport()->repaint();
        grid->Tree()->View()->header()->viewport()->repaint();
    }
    state.counters["rows"] = static_cast<double>(grid->Rows().size());
    delete page;
}
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond);

void BM_OpenCompanyList(benchmark::State& state) {
    Env& e = E();
    size_t rows = 0;
    for (auto _ : state) {
        auto* page = controls::Tfrm_Custom::Create<company::Tf_frmKSCompany>(nullptr);
        page->SetBounds(0, 0, 984, 625);
        page->Show();
        if (!WaitForRows(page->GridViewer, e.names.size()) || page->CompanyPicker->Names().size() != e.names.size())
            state.SkipWithError("the list did not load");
        rows = page->GridViewer->Rows().size();
        state.PauseTiming();
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenCompanyList)->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_ListSearchKeystroke(benchmark::State& state) {
    Env& e = E();
    auto* page = controls::Tfrm_Custom::Create<company::Tf_frmKSCompany>(nullptr);
    page->SetBounds(0, 0, 984, 625);
    page->Show();
    WaitForRows(page->GridViewer, e.names.size());
    size_t k = 0, rows = 0;
    for (auto _ : state) {
        page->CompanyPicker->SetText(kTexts[k++ % 2]);
        page->BtnSearchClick();
        QCoreApplication::processEvents();
        rows = page->GridViewer->Rows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    delete page;
}
BENCHMARK(BM_ListSearchKeystroke)->Unit(benchmark::kMillisecond);

// From the switch request (what OK sends) to the host notified.
void BM_SwitchCompany(benchmark::State& state) {
    Env& e = E();
    const std::string url = frame::KestraServiceUrl("currentCompany.svr");
    size_t k = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto r = frame::Restful()->Get(url, {"sh", e.taxNos[(k++ % 2) * 1000], "checkInvoiceInfo", "true",
                                             "sfRememberLastChan", "true", "checkcloud", "true"});
        if (!r->Succeeded() || e.notifiedAt < start) state.SkipWithError("the host was not notified");
        state.SetIterationTime(std::chrono::duration<double>(e.notifiedAt - start).count());
    }
}
BENCHMARK(BM_SwitchCompany)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int rc = bench::RunAndPrintRatios(argc, argv, {{"BM_SearchKeystroke", "BM_SubstringScan"},
                                                         {"BM_PickerFilter", "BM_SubstringScan"},
                                                         {"BM_OpenCompanyList/iterations:6", "BM_GridLoad"},
                                                         {"BM_ListSearchKeystroke", "BM_SubstringScan"}});
    gEnv.reset();  // before the application object goes
    return rc;
}
