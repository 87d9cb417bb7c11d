// Benchmark entry point: runs the registered benchmarks, keeps each run's time
// per iteration, then lets the program's ratio hooks compute and print ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"

namespace bench {

namespace {
std::map<std::string, double>& times() {
    static std::map<std::string, double> t;
    return t;
}
std::vector<std::pair<std::string, double>>& ratios() {
    static std::vector<std::pair<std::string, double>> r;
    return r;
}

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times()[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                                benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                                benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

void reportRatio(const std::string& key, double value) { ratios().emplace_back(key, value); }

double meanNanoseconds(const std::string& name) {
    auto it = times().find(name);
    return it == times().end() ? 0.0 : it->second;
}

void reportTimeRatio(const std::string& key, const std::string& numerator, const std::string& denominator) {
    double top = meanNanoseconds(numerator);
    double bottom = meanNanoseconds(denominator);
    if (top > 0 && bottom > 0) reportRatio(key, top / bottom);
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::computeRatios();
    for (const auto& [key, value] : bench::ratios()) std::printf("ratio %s %.2f\n", key.c_str(), value);
    return 0;
}
