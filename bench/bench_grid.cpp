// The grid view on the company list of a large agency (100,000 companies):
// from the JSON text to the first screen painted against RapidJSON's strict
// Document::Parse of the same text; sorting by a text and a number column
// against std::stable_sort of the same extracted keys with the same
// comparison; scrolling to the end on 1,000 and 100,000 rows; and the memory
// the loaded grid holds. The ratios are printed after the runs.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <rapidjson/document.h>

#include <modulelib/HostState.h>
#include <rtl/SysUtils.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include "controls/VSTGridViewer.h"
#include "frame/ServiceLib.h"

namespace {

using controls::TVSTGridViewer;

// The company list's columns (with the memo and subscription columns shown)
// and an amount to sort by number.
const char* const kCompanyColumns =
    "{fields:[{name:\"sh\",display:\"税号\",width:140,CompareStyle:\"vssText\",alignment:\"taLeftJustify\",IsBlueColumn:\"true\"},"
    "{name:\"qymc\",display:\"企业名称\",width:180,CompareStyle:\"vssText\",alignment:\"taLeftJustify\",IsBlueColumn:\"true\"},"
    "{name:\"dxdy\",display:\"短信订阅\",width:105},{name:\"sfsmz\",display:\"实名绑定\",width:80},"
    "{name:\"lxr\",display:\"联系人\",alignment:\"taLeftJustify\"},{name:\"sj\",display:\"手机\",alignment:\"taLeftJustify\"},"
    "{name:\"smr\",display:\"声明人\",alignment:\"taLeftJustify\"},{name:\"sqr\",display:\"授权人\",alignment:\"taLeftJustify\"},"
    "{name:\"bz1\",display:\"备注一\",ValueType:\"vtTextLength\"},{name:\"bz2\",display:\"备注二\",ValueType:\"vtTextLength\"},"
    "{name:\"bz3\",display:\"备注三\",ValueType:\"vtTextLength\"},{name:\"bz4\",display:\"备注四\",ValueType:\"vtTextLength\"},"
    "{name:\"bz5\",display:\"备注五\",ValueType:\"vtTextLength\"},{name:\"ybtse\",display:\"应补退税额\",CompareStyle:\"vssNumber\","
    "alignment:\"taRightJustify\",FormatFloat:\"0.00\"},"
    "{name:\"nsrlx\",display:\"纳税人类型\",visible:\"false\",alignment:\"taLeftJustify\"},"
    "{name:\"dxdy_click\",display:\"短信订阅\",visible:\"false\",alignment:\"taLeftJustify\"}]}";
// Both indexes are the field's zero-based place in kCompanyColumns plus one: qymc is field 1, so
// column 2, and ybtse is field 13, so column 14. A field inserted before either moves it, and the
// grid would then sort by another member than the one the stable_sort anchors extract by name.
constexpr int kTextColumn = 2;    // qymc (after the check column)
constexpr int kNumberColumn = 14; // ybtse

// {"details":[...]} of `count` companies, 16 members each, in a shuffled order.
std::string CompanyRows(int count) {
    static const char* const cities[] = {"南宁", "桂林", "柳州", "北海", "玉林", "梧州", "钦州", "百色", "贺州", "河池"};
    static const char* const trades[] = {"商贸", "建材", "餐饮", "物流", "科技", "农业", "医药", "服饰", "机械", "旅游"};
    static const char* const kinds[] = {"有限公司", "经营部", "合作社", "股份有限公司"};
    static const char* const people[] = {"李明", "王芳", "赵强", "陈静", "刘洋", "黄磊", "周敏", "吴刚"};
    // The fixed seed makes the text the same in each run, so figures from different runs are about
    // the same rows.
    std::mt19937 rnd(20240601);
    std::string out = "{\"details\":[";
    // Capacity only: at 100,000 rows this sets aside 52,000,000 bytes up front. The cast comes
    // before the multiplication so that the product is computed in size_t, not int.
    out.reserve(static_cast<size_t>(count) * 520);
    for (int i = 0; i < count; ++i) {
        // One draw feeds all the varied members of a row through different divisors and
        // remainders. With r = 1234567, n is "234567", the city is index 7, the trade index 6 and
        // the kind index 1, giving the name 百色医药234567经营部.
        const unsigned r = rnd();
        const std::string n = std::to_string(r % 1000000);
        const char* who = people[r % 8];
        if (i) out += ',';
        // The middle part has six digits for any r, because it runs from 100000 to 999999, and the
        // row index comes last. Tax numbers are therefore unique even when two rows draw the same
        // r.
        out += "{\"sh\":\"91450" + std::to_string(100000 + (r % 900000)) + "MA5K" + std::to_string(i) + "\"";
        out += ",\"qymc\":\"" + std::string(cities[r % 10]) + trades[(r / 10) % 10] + n + kinds[(r / 100) % 4] + "\"";
        out += std::string(",\"dxdy\":\"") + (r % 3 ? "已订阅" : "未订阅") + "\"";
        out += std::string(",\"sfsmz\":\"") + (r % 2 ? "已绑定:green" : "未绑定:red") + "\"";
        out += std::string(",\"lxr\":\"") + who + "\",\"sj\":\"138" + std::to_string(10000000 + r % 89999999) + "\"";
        out += std::string(",\"smr\":\"") + people[(r / 8) % 8] + "\",\"sqr\":\"" + people[(r / 64) % 8] + "\"";
        out += ",\"bz1\":\"季报 " + n + "\",\"bz2\":\"\",\"bz3\":\"年报已报\",\"bz4\":\"\",\"bz5\":\"note-" + n + "\"";
        // Written without quotes, so the parser sees a JSON number and not a string. The whole
        // part runs from -1000000 to 999999; r = 1234567 gives 234567.67.
        out += ",\"ybtse\":" + std::to_string(static_cast<int>(r % 2000000) - 1000000) + "." + std::to_string(r % 100);
        out += std::string(",\"nsrlx\":\"") + (r % 2 ? "一般纳税人" : "小规模纳税人") + "\",\"dxdy_click\":\"0\"}";
    }
    return out + "]}";
}

// Builds the text of each row count once. The returned reference stays valid to the end of the
// program because std::map does not move its elements when others are added. Callers fetch it
// before their timed loop, so generating it is not measured.
const std::string& Rows(int count) {
    static std::map<int, std::string> cache;
    auto it = cache.find(count);
    if (it == cache.end()) it = cache.emplace(count, CompanyRows(count)).first;
    return it->second;
}

// A shown form with a grid of the company columns, on a loaded service library.
struct Screen {
    // The form is the one object Screen frees itself; the panel and the grid are plain pointers
    // created with this form as their owner.
    vcl::Owned<vcl::TForm> form{vcl::Create<vcl::TForm>(nullptr)};
    vcl::TPanel* panel;
    TVSTGridViewer* grid;
    Screen() {
        form->SetBounds(0, 0, 1280, 720);
        panel = new vcl::TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetAlign(vcl::TAlign::alClient);
        grid = vcl::Create<TVSTGridViewer>(form.get(), panel);
        grid->SetShowCheckBox(true);
        grid->SetCheckColumn(1);
        grid->SetStyle(4);
        if (grid->InitColumnsByJson(kCompanyColumns) != 0) std::abort();
        form->Show();
        // Handles the events of showing the window here, so that they do not fall into the first
        // timed iteration.
        QApplication::processEvents();
    }
    // Uses repaint(), which paints before it returns; update() would only queue the work for a
    // later event loop pass, outside the measured time. The header is a widget with its own
    // viewport and needs its own call.
    void Paint() {
        grid->Tree()->View()->viewport()->repaint();
        grid->Tree()->View()->header()->viewport()->repaint();
    }
};

void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& text = Rows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Created inside the loop, so freeing the document is part of the measured time too. Parse
        // copies the strings and leaves the text unchanged for the next iteration.
        rapidjson::Document d;
        d.Parse(text.c_str(), text.size());
        if (d.HasParseError()) state.SkipWithError("parse error");
        benchmark::DoNotOptimize(d.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
// The argument becomes part of the benchmark's name, "BM_RapidJsonParse/100000". main looks the
// times up by such names, so a changed argument needs the same change there.
BENCHMARK(BM_RapidJsonParse)->Arg(100000)->Unit(benchmark::kMillisecond);

// The service library's parse alone (what the grid's load builds on).
void BM_JsonServiceParse(benchmark::State& state) {
    const std::string& text = Rows(static_cast<int>(state.range(0)));
    rtl::ComPtr<servicelib::ISuperObject> previous;
    for (auto _ : state) {
        rtl::ComPtr<servicelib::ISuperObject> o = frame::SOService()->SO(text);
        if (!o) state.SkipWithError("parse error");
        previous = o;  // the last document goes when the next one is there, as in a reload
    }
}
BENCHMARK(BM_JsonServiceParse)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GridLoadToFirstScreen(benchmark::State& state) {
    const std::string& text = Rows(static_cast<int>(state.range(0)));
    Screen s;
    for (auto _ : state) {
        if (s.grid->LoadDataByJson(text) != 0) state.SkipWithError("load failed");
        s.Paint();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GridLoadToFirstScreen)->Arg(100000)->Unit(benchmark::kMillisecond);

// Each sort starts from the load order, ascending, as a header click on a
// new column does. The first click reads the column's keys; a later click on
// a column sorted before finds them kept until the rows change.
void GridSort(benchmark::State& state, int column, bool keysKept) {
    const std::string& text = Rows(static_cast<int>(state.range(0)));
    Screen s;
    if (s.grid->LoadDataByJson(text) != 0) std::abort();
    // A copy of the node pointers, taken before any sort. It is used only when keysKept is true,
    // where the rows are not loaded again and the pointers still name live nodes.
    const std::vector<vt::TVirtualNode*> loadOrder = s.grid->Tree()->RootNode()->Children;
    // One sort outside the timing reads the column's keys, so each timed sort finds them already
    // there.
    if (keysKept) s.grid->HeaderSort(column);
    for (auto _ : state) {
        state.PauseTiming();
        // Two ways back to the load order, both untimed. Reordering the nodes leaves the rows, and
        // so their keys, in place; loading the text again replaces the rows, so the next sort has
        // to read its keys anew.
        if (keysKept)
            s.grid->Tree()->SetChildOrder(nullptr, loadOrder);
        else if (s.grid->LoadDataByJson(text) != 0)
            std::abort();
        // Clears the sort column so that the timed HeaderSort counts as a click on a new column,
        // not as a second click on the sorted one.
        s.grid->Tree()->Header().SetSortColumn(vt::NoColumn);
        state.ResumeTiming();
        s.grid->HeaderSort(column);
    }
}
void BM_GridSortText(benchmark::State& state) { GridSort(state, kTextColumn, false); }
void BM_GridSortNumber(benchmark::State& state) { GridSort(state, kNumberColumn, false); }
void BM_GridResortText(benchmark::State& state) { GridSort(state, kTextColumn, true); }
void BM_GridResortNumber(benchmark::State& state) { GridSort(state, kNumberColumn, true); }
BENCHMARK(BM_GridSortText)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSortNumber)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridResortText)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridResortNumber)->Arg(100000)->Unit(benchmark::kMillisecond);

// The anchor: the same keys, extracted beforehand, in load order.
template <class Key, class Less>
void StableSortKeys(benchmark::State& state, const std::vector<Key>& keys, Less less) {
    for (auto _ : state) {
        state.PauseTiming();
        // Sorting works in place, so each iteration needs a fresh unsorted copy; otherwise all but
        // the first would sort keys already in order. The copy is made while the timer is paused.
        std::vector<Key> work = keys;
        state.ResumeTiming();
        std::stable_sort(work.begin(), work.end(), less);
        benchmark::DoNotOptimize(work.data());
    }
}
// Reads one member of each row in load order, from the same 100,000 row text the grid sorts use. A
// member must be a string or a number, as GetDouble accepts nothing else.
std::vector<std::string> ExtractedKeys(const char* member) {
    rapidjson::Document d;
    const std::string& text = Rows(100000);
    d.Parse(text.c_str(), text.size());
    std::vector<std::string> out;
    for (const auto& row : d["details"].GetArray()) {
        const auto& v = row[member];
        // Numbers become text with six decimals, such as -5.25 to "-5.250000". The amounts have at
        // most two decimals, so BM_StableSortNumberKeys gets the same values back with std::stod.
        out.push_back(v.IsString() ? v.GetString() : std::to_string(v.GetDouble()));
    }
    return out;
}
void BM_StableSortTextKeys(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count; the keys are extracted on the first call only.
    static const std::vector<std::string> keys = ExtractedKeys("qymc");
    StableSortKeys(state, keys, [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
}
void BM_StableSortNumberKeys(benchmark::State& state) {
    static const std::vector<double> keys = [] {
        std::vector<double> k;
        for (const auto& s : ExtractedKeys("ybtse")) k.push_back(std::stod(s));
        return k;
    }();
    StableSortKeys(state, keys, [](double a, double b) { return a < b; });
}
BENCHMARK(BM_StableSortTextKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSortNumberKeys)->Unit(benchmark::kMillisecond);

// To the end and back to the top, one screen painted at each.
void BM_GridScrollToEnd(benchmark::State& state) {
    Screen s;
    if (s.grid->LoadDataByJson(Rows(static_cast<int>(state.range(0)))) != 0) std::abort();
    s.Paint();
    auto* bar = s.grid->Frame()->VertBar();
    for (auto _ : state) {
        // One iteration is two jumps and two paints, so the reported time covers both directions.
        bar->SetPosition(bar->Max());
        s.Paint();
        bar->SetPosition(0);
        s.Paint();
    }
    if (s.grid->Tree()->OffsetY() != 0) state.SkipWithError("did not scroll back");
}
// Two row counts, so that main can divide their times: a result near 1 means the cost follows the
// screen and not the number of rows.
BENCHMARK(BM_GridScrollToEnd)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// ---- memory -------------------------------------------------------------------------
long StatusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    // The colon makes the whole name match. For a line like "VmRSS:   2048 kB", stol skips the
    // blanks, reads 2048 and stops at the unit.
    const std::string k = std::string(key) + ":";
    while (std::getline(f, line))
        if (line.compare(0, k.size(), k) == 0) return std::stol(line.substr(k.size()));
    // Reached when the file cannot be read or has no such key.
    return 0;
}

// All four are in bytes. The heap figures come from the allocator and show what stays allocated;
// the peak figures come from the kernel's resident size and include what the load used for a
// while.
struct MemoryFigures {
    double heapPerRow = 0, heapPerTextByte = 0, peakPerRow = 0, peakPerTextByte = 0;
};

MemoryFigures MeasureMemory(int rows) {
    // Fetched before the first reading, so the text itself is not counted as memory of the grid.
    const std::string& text = Rows(rows);
    malloc_trim(0);
    Screen s;
    s.Paint();
    // Hands free heap pages back to the system. Pages left over from earlier work would otherwise
    // take in part of the load without the resident size growing, and the peak would come out too
    // low.
    malloc_trim(0);
    const size_t heapBefore = mallinfo2().uordblks;
    const long rssBefore = StatusKb("VmRSS");
    { std::ofstream("/proc/self/clear_refs") << "5"; }  // resets the peak to the current size
    if (s.grid->LoadDataByJson(text) != 0) std::abort();
    s.Paint();
    // Read while the Screen is still in scope, so the loaded rows are still held.
    const size_t heapAfter = mallinfo2().uordblks;
    const long peak = StatusKb("VmHWM");
    MemoryFigures m;
    m.heapPerRow = static_cast<double>(heapAfter - heapBefore) / rows;
    m.heapPerTextByte = static_cast<double>(heapAfter - heapBefore) / static_cast<double>(text.size());
    // The kernel reports kB, hence the factor 1024. A rise of 100,000 kB over 100,000 rows is 1024
    // bytes per row.
    m.peakPerRow = (peak - rssBefore) * 1024.0 / rows;
    m.peakPerTextByte = (peak - rssBefore) * 1024.0 / static_cast<double>(text.size());
    return m;
}

// Keeps each run's mean real time (ns per iteration) by name.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    // Skips aggregate rows such as means over repetitions, and runs without iterations, which
    // would divide by zero. With repetitions the last one stays under the name. The base class
    // still prints the usual table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

// Gives -1 when either benchmark did not run, for example because of a name filter, or when the
// anchor's time is not positive. The report then shows -1.00.
double Ratio(const std::map<std::string, double>& t, const std::string& a, const std::string& b) {
    auto ia = t.find(a), ib = t.find(b);
    return ia == t.end() || ib == t.end() || ib->second <= 0 ? -1 : ia->second / ib->second;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 0);
    // Qt reads the platform and font settings when this object is built, so the variables are set
    // before it. The final 0 in those calls keeps values the caller has already set.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    // Expects the library in ../lib beside the executable's folder; copy_file throws when it is
    // not there. The copy lives in the temporary folder, which also serves as the application path
    // and is removed when dir goes.
    std::filesystem::copy_file(QCoreApplication::applicationDirPath().toStdString() + "/../lib/libServiceLib.so",
                               folder + "libServiceLib.so");
    modulelib::host::SetAppPath(folder);
    if (!frame::LoadServiceLib(folder + "libServiceLib.so")) {
        std::fprintf(stderr, "service library not loaded\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Recorder rec;
    benchmark::RunSpecifiedBenchmarks(&rec);
    const auto& t = rec.times;
    std::printf("\nratios (same run):\n");
    std::printf("  load 100,000 rows to first screen / RapidJSON strict parse: %.2f (target <= 2)\n",
                Ratio(t, "BM_GridLoadToFirstScreen/100000", "BM_RapidJsonParse/100000"));
    std::printf("  first sort by text column / std::stable_sort of the keys:    %.2f (target <= 2)\n",
                Ratio(t, "BM_GridSortText/100000", "BM_StableSortTextKeys"));
    std::printf("  first sort by number column / std::stable_sort of the keys:  %.2f (target <= 2)\n",
                Ratio(t, "BM_GridSortNumber/100000", "BM_StableSortNumberKeys"));
    std::printf("  later sort by text column (keys kept) / std::stable_sort:     %.2f (target <= 2)\n",
                Ratio(t, "BM_GridResortText/100000", "BM_StableSortTextKeys"));
    std::printf("  later sort by number column (keys kept) / std::stable_sort:   %.2f (target <= 2)\n",
                Ratio(t, "BM_GridResortNumber/100000", "BM_StableSortNumberKeys"));
    std::printf("  JSON service parse / RapidJSON strict parse:                  %.2f (the part of the load below the grid)\n",
                Ratio(t, "BM_JsonServiceParse/100000", "BM_RapidJsonParse/100000"));
    std::printf("  scroll to the end, 100,000 rows / 1,000 rows:                 %.2f (target about 1)\n",
                Ratio(t, "BM_GridScrollToEnd/100000", "BM_GridScrollToEnd/1000"));
    // Runs after the benchmarks and outside their control, so a name filter does not leave it out.
    const MemoryFigures m = MeasureMemory(100000);
    std::printf("  memory held by the loaded grid: %.0f bytes per row, %.2f x the JSON text\n", m.heapPerRow, m.heapPerTextByte);
    std::printf("  peak memory while loading:      %.0f bytes per row, %.2f x the JSON text (%.1f MB text)\n", m.peakPerRow,
                m.peakPerTextByte, Rows(100000).size() / 1048576.0);
    // Comes last because the grids and JSON objects use the library. They are local to the
    // functions above and are gone by now.
    frame::UnloadServiceLib();
    return 0;
}
