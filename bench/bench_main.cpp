#include "bench/bench_failure.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// The benchmarks' one application, made before the first benchmark and gone
// after the last, so that every widget a benchmark makes lives inside it.
// Windows go to the offscreen platform unless QT_QPA_PLATFORM names another.
// Exits 1 when a benchmark failed, which Google Benchmark itself does not tell.
int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return margrove::bench::anyBenchmarkFailed() ? 1 : 0;
}
