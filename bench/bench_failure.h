#pragma once

#include <benchmark/benchmark.h>

namespace margrove::bench {

// Stops the benchmark with why in its report and makes the program exit 1, so
// that a run which no longer measures what it should fails the suite.
void failBenchmark(benchmark::State& state, const char* why);

bool anyBenchmarkFailed();

} // namespace margrove::bench
