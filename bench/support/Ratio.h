#pragma once

#include <string>

namespace bench {

// Records a ratio that the benchmark program prints after the run, each on a line
// of its own as "ratio KEY VALUE", so that scripts can read it.
void reportRatio(const std::string& key, double value);

// Mean real time per iteration, in nanoseconds, of a finished benchmark run by name
// (the name Google Benchmark prints); 0 when it did not run.
double meanNanoseconds(const std::string& benchmarkName);

// Records the ratio of two finished runs' mean times, numerator over denominator; nothing when either
// did not run (a filtered run).
void reportTimeRatio(const std::string& key, const std::string& numerator, const std::string& denominator);

// Defined by each benchmark program: computes its ratios from the recorded times.
void computeRatios();

}  // namespace bench
