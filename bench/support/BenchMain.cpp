// Benchmark entry point: runs the registered benchmarks, keeps each run's time
// per iteration, then lets the program's ratio hooks compute and print ratios.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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
    explicit RecordingReporter(OutputOptions options) : ConsoleReporter(options) {}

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

// Colour codes only on a terminal, unless --benchmark_color says otherwise: piped output is read by
// scripts, which look for plain "ratio KEY VALUE" lines. A reporter of our own does not read that option
// itself, so it is read here.
bool colouredOutput(int argc, char** argv) {
    std::string_view colour = "auto";
    constexpr std::string_view kOption = "--benchmark_color=";
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with(kOption)) colour = argument.substr(kOption.size());
    }
    if (colour == "auto") return isatty(STDOUT_FILENO);
    // As Google Benchmark reads a yes/no option: anything but a no is a yes.
    std::string word(colour);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view no : {"", "0", "f", "n", "false", "no", "off"}) {
        if (word == no) return false;
    }
    return true;
}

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
    bool coloured = bench::colouredOutput(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RecordingReporter reporter(coloured ? benchmark::ConsoleReporter::OO_ColorTabular
                                               : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A coloured report puts a colour reset after its last newline: what the program prints next (its
    // ratios, and what computeRatios prints) starts on a line of its own.
    if (coloured) std::printf("\n");
    bench::computeRatios();
    for (const auto& [key, value] : bench::ratios()) std::printf("ratio %s %.2f\n", key.c_str(), value);
    return 0;
}
