#pragma once
// Runs the registered benchmarks with the console reporter and then prints,
// for each pair (measure, anchor), the ratio of their real times taken in
// this same run: "ratio <measure> / <anchor> = 1.23".

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // The real time of a benchmark by its full name, or a negative value.
    double Time(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> times_;
};

// Returns 0 when every pair was measured, 1 otherwise.
// `digits`: decimals of the printed ratios.
inline int RunAndPrintRatios(int argc, char** argv,
                             const std::vector<std::pair<std::string, std::string>>& pairs, int digits = 2) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int missing = 0;
    for (const auto& [measure, anchor] : pairs) {
        const double m = reporter.Time(measure), a = reporter.Time(anchor);
        if (m < 0 || a <= 0) {
            std::printf("ratio %s / %s: not measured\n", measure.c_str(), anchor.c_str());
            missing = 1;
            continue;
        }
        std::printf("ratio %s / %s = %.*f\n", measure.c_str(), anchor.c_str(), digits, m / a);
    }
    return missing;
}

}  // namespace bench
