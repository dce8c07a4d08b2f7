// Parameter strings: GetParamValue, SetParamValue and SetParamItem of the
// module beside a plain std::string::find-based version of the same job
// (the anchor), in one run. Prints the ratios of module to anchor.
//
// Strings: 100 items "nameNN=value of item NN" (and 10,000 items, to show
// that the time grows with the length only), plus 1 MB of ";" in front of
// one item as ExcuteHeronEvent may receive it.

#include <string>

#include <benchmark/benchmark.h>

#include "RatioReport.h"
#include "frame/BaseDll.h"
#include "frame/ParamStrings.h"

namespace {

// Builds parameter strings and runs each module function and a find-based counterpart on the same
// input. Run holds the timed loop, and the benchmark bodies only choose the string, the key and
// the function. The macro registers the two halves of a pair with the same sizes, and main
// rebuilds their names to tell the report which belongs to which. Suffixes and sizes must
// therefore agree between the macro and main.
std::string Items(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "name" + std::to_string(i) + "=value of item " + std::to_string(i) + ";";
    return s;
}

// ---- the anchor: find the key at an item boundary, cut, paste ----

std::size_t FindKey(const std::string& params, const std::string& key) {
    // A match counts only at the start or right after a ";", so the "me1=" inside "name1=" is
    // passed over. The key includes its "=", which keeps name1 from matching name10.
    for (std::size_t p = params.find(key); p != std::string::npos; p = params.find(key, p + 1))
        if (p == 0 || params[p - 1] == ';') return p;
    return std::string::npos;
}

// An absent item and an item with an empty value both give an empty string.
std::string FindGet(const std::string& params, const std::string& name) {
    const std::string key = name + "=";
    const std::size_t p = FindKey(params, key);
    if (p == std::string::npos) return {};
    const std::size_t e = params.find(';', p);
    // For "b" in "a=1;b=22;" the key is at 4 and the ";" at 8, so 8 - 4 - 2 = 2 characters are
    // cut: "22". Without a closing ";" the rest of the string is the value.
    return params.substr(p + key.size(), e == std::string::npos ? std::string::npos : e - p - key.size());
}

// Replaces the value of the first matching item, or appends a new item; later duplicates stay as
// they are.
std::string FindSet(const std::string& params, const std::string& name, const std::string& value) {
    const std::string key = name + "=";
    const std::size_t p = FindKey(params, key);
    std::string out;
    // Enough for the longest case, an appended item with a separator before it, so the string is
    // allocated at most once.
    out.reserve(params.size() + key.size() + value.size() + 1);
    if (p == std::string::npos) {
        out.append(params);
        // Both "a=1" and "a=1;" become "a=1;b=2"; an empty string gets no leading separator.
        if (!out.empty() && out.back() != ';') out += ';';
        return out.append(key).append(value);
    }
    const std::size_t e = params.find(';', p);
    out.append(params, 0, p + key.size()).append(value);
    // The copy starts at the ";" itself. Setting b to x in "a=1;b=22;c=3" joins "a=1;b=", "x" and
    // ";c=3".
    if (e != std::string::npos) out.append(params, e);
    return out;
}

// ---- benchmarks: Arg is the number of items ----

template <class F>
void Run(benchmark::State& state, const std::string& params, F f) {
    for (auto _ : state) benchmark::DoNotOptimize(f(params));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(params.size()));
}

void BM_GetLast_Module(benchmark::State& s) {
    const int n = int(s.range(0));
    // The last item is the longest search: name99 of 100 items.
    const std::string name = "name" + std::to_string(n - 1);
    Run(s, Items(n), [&](const std::string& p) { return frame::GetParamValue(p, name); });
}
void BM_GetLast_Find(benchmark::State& s) {
    const int n = int(s.range(0));
    const std::string name = "name" + std::to_string(n - 1);
    Run(s, Items(n), [&](const std::string& p) { return FindGet(p, name); });
}
void BM_GetMissing_Module(benchmark::State& s) {
    Run(s, Items(int(s.range(0))), [](const std::string& p) { return frame::GetParamValue(p, "absent"); });
}
void BM_GetMissing_Find(benchmark::State& s) {
    Run(s, Items(int(s.range(0))), [](const std::string& p) { return FindGet(p, "absent"); });
}
void BM_SetMiddle_Module(benchmark::State& s) {
    const int n = int(s.range(0));
    const std::string name = "name" + std::to_string(n / 2);
    Run(s, Items(n), [&](const std::string& p) { return frame::SetParamValue(p, name, "new value"); });
}
void BM_SetMiddle_Find(benchmark::State& s) {
    const int n = int(s.range(0));
    const std::string name = "name" + std::to_string(n / 2);
    Run(s, Items(n), [&](const std::string& p) { return FindSet(p, name, "new value"); });
}
void BM_SetNew_Module(benchmark::State& s) {
    // The generated string already ends in ";", so the counterpart appends the item without adding
    // a separator.
    Run(s, Items(int(s.range(0))), [](const std::string& p) { return frame::SetParamValue(p, "added", "new value"); });
}
void BM_SetNew_Find(benchmark::State& s) {
    Run(s, Items(int(s.range(0))), [](const std::string& p) { return FindSet(p, "added", "new value"); });
}
void BM_SetItemMiddle_Module(benchmark::State& s) {
    const int n = int(s.range(0));
    const std::string name = "name" + std::to_string(n / 2);
    Run(s, Items(n), [&](const std::string& p) { return frame::SetParamItem(p, name, "new value"); });
}
// Does the same work as BM_SetMiddle_Find, but under a name that fits the pair for SetParamItem.
void BM_SetItemMiddle_Find(benchmark::State& s) {
    const int n = int(s.range(0));
    const std::string name = "name" + std::to_string(n / 2);
    Run(s, Items(n), [&](const std::string& p) { return FindSet(p, name, "new value"); });
}

const std::string& Separators() {
    // 1,048,576 separators and a 16-character item with no ";" after it, so the value runs to the
    // end of the string. Built once and shared by both benchmarks.
    static const std::string s = std::string(1 << 20, ';') + "execMode=openUrl";
    return s;
}
void BM_GetAfterSeparators_Module(benchmark::State& s) {
    Run(s, Separators(), [](const std::string& p) { return frame::GetParamValue(p, "execMode"); });
}
void BM_GetAfterSeparators_Find(benchmark::State& s) {
    Run(s, Separators(), [](const std::string& p) { return FindGet(p, "execMode"); });
}

// Expands to two registrations, the last without its semicolon, which the place of use supplies.
#define KS_PAIR(name) \
    BENCHMARK(name##_Module)->Arg(100)->Arg(10000); \
    BENCHMARK(name##_Find)->Arg(100)->Arg(10000)
KS_PAIR(BM_GetLast);
KS_PAIR(BM_GetMissing);
KS_PAIR(BM_SetMiddle);
KS_PAIR(BM_SetNew);
KS_PAIR(BM_SetItemMiddle);
// Registered without an argument, so the name has no "/100" style ending, and main adds this pair
// separately.
BENCHMARK(BM_GetAfterSeparators_Module)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetAfterSeparators_Find)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Five kinds in two sizes give ten pairs, such as BM_GetLast_Module/100 with
    // BM_GetLast_Find/100. The module comes first and its anchor second.
    for (const char* what : {"BM_GetLast", "BM_GetMissing", "BM_SetMiddle", "BM_SetNew", "BM_SetItemMiddle"})
        for (const char* n : {"/100", "/10000"})
            pairs.emplace_back(std::string(what) + "_Module" + n, std::string(what) + "_Find" + n);
    pairs.emplace_back("BM_GetAfterSeparators_Module", "BM_GetAfterSeparators_Find");
    return bench::RunAndPrintRatios(argc, argv, pairs);
}
