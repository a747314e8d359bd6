#include "bench/bench_failure.h"

#include <atomic>

namespace margrove::bench {

namespace {
std::atomic<bool> failed{false};
}

void failBenchmark(benchmark::State& state, const char* why) {
    failed = true;
    state.SkipWithError(why);
}

bool anyBenchmarkFailed() {
    return failed;
}

} // namespace margrove::bench
