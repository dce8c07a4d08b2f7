// The JSON service on a large company list: parsing, freeing, memory,
// writing and reading every record by path. RapidJSON's strict
// Document::Parse on the same text is the anchor: at the end the program
// prints each figure as a ratio to it, both measured in this run.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <set>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include <servicelib/ServiceFactory.h>
#include <servicelib/SuperObject.h>

// Generates company lists as JSON text and times parsing, freeing, writing and reading through the
// service's interfaces beside RapidJSON. The macros register the benchmarks, and build the shared
// 100000-company texts, before main runs. Memory is measured in forked children that send one
// number back through a pipe. Collector keeps time and counters under the benchmark's name while
// the console output goes on as usual, and main looks these names up to print the ratios. A
// renamed benchmark therefore has to be renamed in main too, or its line reads "not measured".
extern "C" servicelib::IServiceFactory* ServiceFactory();

namespace {

using servicelib::ISOService;
using servicelib::ISuperArray;
using servicelib::ISuperObject;

// The service is created on the first call and shared by all later ones, so its creation is not
// repeated in each round.
rtl::ComPtr<ISOService> Service() {
    static rtl::ComPtr<ISOService> so = [] {
        rtl::ComPtr<ISOService> s;
        servicelib::CreateServiceAs<ISOService>(ServiceFactory(), "svrlib://servicelib/SOService.svr",
                                                servicelib::IID_ISOService, s);
        return s;
    }();
    return so;
}

// A company list as the back end returns it: {"details":[{...}, ...]}.
std::string CompanyList(int count, bool lenient) {
    std::string out = lenient ? "{details:[" : "{\"details\":[";
    // Reserves 33,000,000 bytes for 100000 companies, which keeps the string from being copied
    // again and again as it grows. It is an estimate, not a limit.
    out.reserve(static_cast<size_t>(count) * 330);
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        std::string n = std::to_string(i);
        std::string q = lenient ? "" : "\"";
        // For i = 7 the strict record begins {"qyid":7,"nsrsbh":"91450100MA5K7". The memo holds
        // escaped quotes and a backslash, so a reader has to unescape and cannot just copy every
        // string.
        out += "{" + q + "qyid" + q + ":" + n + "," + q + "nsrsbh" + q + ":\"91450100MA5K" + n + "\"," + q + "qymc" + q +
               ":\"南宁演示商贸有限公司" + n + "\"," + q + "zzszt" + q + ":\"1\"," + q + "smzt" + q + ":\"0\"," + q +
               "xzqhdm" + q + ":\"450103\"," + q + "nsrlx" + q + ":\"一般纳税人\"," + q + "hydm" + q + ":\"5191\"," + q +
               "lxr" + q + ":\"联系人" + n + "\"," + q + "lxdh" + q + ":\"0771-555" + n + "\"," + q + "memo1" + q +
               ":\"备注 \\\"引号\\\" 与\\\\反斜杠\"," + q + "sbzt" + q + ":\"已申报:green\"," + q + "ybtse" + q +
               ":1234.56," + q + "sfyx" + q + ":true}";
    }
    return out + "]}";
}

constexpr int kCompanies = 100000;

// Resident bytes of this process.
size_t Resident() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The first two fields are the total and the resident size, both in pages. If they cannot
        // be read the result is 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Declared here because MemoryOf calls it by a name that does not depend on the template
// parameter, so it must be known before the template.
const std::string& StrictText();

// The memory a document takes: the growth of the resident set of a fresh
// child process while it reads the text and keeps the document. The heap is
// trimmed first, so that neither reader is handed pages that are already there.
template <class Read>
double MemoryOf(Read parse) {
    int fds[2];
    // A result of 0 means no measurement, and Ratio prints it as such.
    if (pipe(fds) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Fetched before the first reading, so that the text's own pages do not count as growth.
        const std::string& text = StrictText();
        malloc_trim(0);
        size_t before = Resident();
        auto doc = parse(text);
        // Keeps the document from being optimised away; it is still alive when the second reading
        // is taken.
        benchmark::DoNotOptimize(doc.get());
        double grown = static_cast<double>(Resident() - before);
        if (write(fds[1], &grown, sizeof grown) != sizeof grown) _exit(1);
        // Leaves without running static destructors or flushing output buffers inherited from the
        // parent, which would otherwise print their content twice.
        _exit(0);
    }
    // The parent must give up its own write end, or the read below would wait for ever if the
    // child died without writing.
    close(fds[1]);
    double grown = 0;
    if (pid < 0 || read(fds[0], &grown, sizeof grown) != sizeof grown) grown = 0;
    close(fds[0]);
    // Collects the ended child, so that no zombie process remains.
    if (pid > 0) waitpid(pid, nullptr, 0);
    return grown;
}

// Registered first: the children fork before the other benchmarks have used the heap.
void BM_Memory(benchmark::State& state) {
    double rapid = 0, doc = 0;
    for (auto _ : state) {
        // Both readers return an owning pointer with get(), which is all MemoryOf needs to keep
        // the document alive for the second reading.
        rapid = MemoryOf([](const std::string& text) {
            auto d = std::make_unique<rapidjson::Document>();
            d->Parse(text.c_str(), text.size());
            return d;
        });
        doc = MemoryOf([](const std::string& text) { return Service()->SO(text); });
    }
    // main reads the counters by these names.
    state.counters["rapidjson_bytes"] = rapid;
    state.counters["document_bytes"] = doc;
}

const std::string& StrictText() {
    static const std::string text = CompanyList(kCompanies, false);
    return text;
}

// The strict text with one unquoted member name in the last company.
const std::string& UnquotedNearTheEnd() {
    // The last match of "sfyx" with its quotes, 6 characters, becomes the 4 characters without
    // them, so the text ends in sfyx:true}]}. A strict reader would get through nearly all of the
    // text before it met the error.
    static const std::string text = [] {
        std::string t = StrictText();
        size_t at = t.rfind("\"sfyx\"");
        t.replace(at, 6, "sfyx");
        return t;
    }();
    return text;
}

BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RapidJsonParse(benchmark::State& state) {
    const std::string& text = StrictText();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<rapidjson::Document>();
        state.ResumeTiming();
        doc->Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(doc.get());
        // The error check and the freeing stay outside the timing. The clock must run again at the
        // end of the round, since the next one begins by pausing it.
        state.PauseTiming();
        if (doc->HasParseError()) state.SkipWithError("RapidJSON could not parse the text");
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);

void BM_RapidJsonFree(benchmark::State& state) {
    const std::string& text = StrictText();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<rapidjson::Document>();
        doc->Parse(text.c_str(), text.size());
        state.ResumeTiming();
        doc.reset();
    }
}
// Only the short freeing is timed. The library picks its round count by timed work, so without a
// fixed count it could run very many rounds, each with an untimed parse.
BENCHMARK(BM_RapidJsonFree)->Unit(benchmark::kMillisecond)->Iterations(10);

// Parsing alone (the document is freed outside the timing).
void BM_DocumentParse(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        // This pair times nothing, but gives each round as many clock stops as BM_RapidJsonParse
        // has, so both figures carry the same overhead.
        state.PauseTiming();
        state.ResumeTiming();
        rtl::ComPtr<ISuperObject> o = Service()->SO(*text);
        benchmark::DoNotOptimize(o.get());
        state.PauseTiming();
        if (!o) state.SkipWithError("the text was not read");
        o.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text->size()));
}
// The second macro argument becomes part of the name, here BM_DocumentParse/strict. The pointer
// stays valid because the text is a function-local static.
BENCHMARK_CAPTURE(BM_DocumentParse, strict, &StrictText())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DocumentParse, unquoted_near_end, &UnquotedNearTheEnd())->Unit(benchmark::kMillisecond);

void BM_DocumentFree(benchmark::State& state) {
    const std::string& text = StrictText();
    for (auto _ : state) {
        state.PauseTiming();
        rtl::ComPtr<ISuperObject> o = Service()->SO(text);
        // The measure rests on the array keeping the tree alive after the root pointer is dropped,
        // so that the timed reset is the one that frees it.
        rtl::ComPtr<ISuperArray> details = o->A("details");  // a view held while the root goes
        o.reset();
        state.ResumeTiming();
        details.reset();
    }
}
BENCHMARK(BM_DocumentFree)->Unit(benchmark::kMillisecond)->Iterations(10);

// Unlike BM_DocumentParse, this times the freeing as well, because the pointer goes out of scope
// inside each timed round.
void BM_ParseCompanyList(benchmark::State& state) {
    const std::string text = CompanyList(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        rtl::ComPtr<ISuperObject> o = Service()->SO(text);
        benchmark::DoNotOptimize(o.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseCompanyList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Here every member name is unquoted, not just one near the end. Bytes per second refer to the
// shorter lenient text, so compare times with BM_ParseCompanyList rather than rates.
void BM_ParseLenientCompanyList(benchmark::State& state) {
    const std::string text = CompanyList(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        rtl::ComPtr<ISuperObject> o = Service()->SO(text);
        benchmark::DoNotOptimize(o.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLenientCompanyList)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteCompanyList(benchmark::State& state) {
    // Parsed once before the loop, so that only the writing is timed, including the allocation and
    // release of the result string.
    rtl::ComPtr<ISuperObject> o = Service()->SO(CompanyList(static_cast<int>(state.range(0)), false));
    for (auto _ : state) {
        std::string json = o->AsJSon();
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(BM_WriteCompanyList)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadEveryCompany(benchmark::State& state) {
    rtl::ComPtr<ISuperObject> o = Service()->SO(CompanyList(static_cast<int>(state.range(0)), false));
    rtl::ComPtr<ISuperArray> details = o->A("details");
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0, n = details->Length(); i < n; ++i) {
            rtl::ComPtr<ISuperObject> c = details->O(i);
            // Two strings and one number are read from each company; adding them to the total
            // gives every read a visible use.
            total += c->S("nsrsbh").size() + c->S("qymc").size() + static_cast<size_t>(c->I("qyid"));
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadEveryCompany)->Arg(100000)->Unit(benchmark::kMillisecond);

// Keeps the time and counters of every run for the ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    // Called by the library as results come in. Plain runs and medians are kept; other aggregates
    // such as the mean are dropped.
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the benchmark.
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            // Put together from function and arguments only, so suffixes such as the fixed
            // iteration count stay out and main can look up plain BM_DocumentFree. With an
            // argument the key is like BM_ParseCompanyList/100000.
            const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            // Once a median is stored, a later plain run must not overwrite it.
            if (!median && medians.count(name)) continue;
            if (median) medians.insert(name);
            Result& x = results[name];
            // The time comes in the unit of the registration, so a benchmark has to be registered
            // in milliseconds for this field to hold them.
            x.ms = r.GetAdjustedRealTime();
            for (const auto& [k, c] : r.counters) x.counters[k] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Result {
        double ms = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results;
    std::set<std::string> medians;
};

// The scale turns a ratio into a percentage: 4 ms of freeing against 200 ms of parsing gives 4 /
// 200 * 100 = 2, which is "ok" for a goal of 5. A value or anchor of 0, as from a benchmark that
// was filtered out, gives no ratio.
void Ratio(const char* what, double value, double anchor, const char* unit, double goal, double scale = 1) {
    if (anchor <= 0 || value <= 0) {
        std::printf("%-40s not measured\n", what);
        return;
    }
    const double r = value / anchor * scale;
    std::printf("%-40s %8.3f %s (goal at most %g) %s\n", what, r, unit, goal, r <= goal ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto& r = collector.results;
    // Returns a copy, and an empty result for an unknown name. The copy also allows the [] lookups
    // below, which insert a 0 for a missing counter and so cannot work on the const map.
    auto get = [&](const std::string& name) {
        auto it = r.find(name);
        return it == r.end() ? Collector::Result{} : it->second;
    };
    const auto anchor = get("BM_RapidJsonParse");
    std::printf("\nMemory: RapidJSON %.1f MB, the document %.1f MB\n", get("BM_Memory").counters["rapidjson_bytes"] / 1e6,
                get("BM_Memory").counters["document_bytes"] / 1e6);
    std::printf("\nRatios to RapidJSON's strict Document::Parse on the same %d companies, this run:\n", kCompanies);
    Ratio("parse", get("BM_DocumentParse/strict").ms, anchor.ms, "x RapidJSON", 1.2);
    // The anchor here is the service's own parse time, not RapidJSON's.
    Ratio("free (of the document's own parse)", get("BM_DocumentFree").ms, get("BM_DocumentParse/strict").ms,
          "% of parse", 5, 100);
    auto memory = get("BM_Memory").counters;
    Ratio("memory", memory["document_bytes"], memory["rapidjson_bytes"], "x RapidJSON", 1.5);
    Ratio("one unquoted key near the end", get("BM_DocumentParse/unquoted_near_end").ms, anchor.ms, "x RapidJSON", 1.2);
    std::printf("(RapidJSON frees its document in %.3f ms)\n", get("BM_RapidJsonFree").ms);
    benchmark::Shutdown();
    // A missed goal is only printed; it does not change the exit code.
    return 0;
}
