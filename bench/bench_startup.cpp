#include "bench/bench_failure.h"
#include "bench/sample_working_folder.h"
#include "core/platform/binary_file.h"
#include "core/reflists/list_files.h"
#include "core/reflists/list_parsing.h"
#include "core/reflists/reference_tables.h"
#include "core/settings/editor_settings.h"
#include "editor/app/main_window.h"
#include "editor/app/window_globals.h"
#include "editor/platform/error_box.h"
#include "support/paint_counter.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace margrove {
namespace {

// The start-up's loading as the editor runs it on the sample data: the
// settings, then the seven lists.
void BM_LoadTables(benchmark::State& state) {
    const bench::SampleWorkingFolder folder;
    for (auto _ : state) {
        LoadSettings();
        LoadReferenceTables();
        benchmark::DoNotOptimize(ReferenceTables.EventNames.data());
    }
}

// Only reading the bytes of the same eight files, as the file layer reads them:
// the floor under BM_LoadTables.
void BM_ReadListBytes(benchmark::State& state) {
    const bench::SampleWorkingFolder folder;
    std::vector<std::string> paths{settingsPathIn(folder.path().string())};
    for (const ListFileSpec& list : listFiles())
        paths.push_back((folder.path() / list.path).string());
    ListBuffer buffer;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            BinaryFile file = BinaryFile::openExisting(path);
            const auto size = static_cast<std::size_t>(file.size());
            file.readExact(buffer.data(), std::min(size, buffer.size()));
            file.close();
            benchmark::DoNotOptimize(buffer.data());
        }
    }
}

// The five windows made as the program makes them, on the sample data, the
// main window shown and its pending events processed, then all destroyed.
// Also tells how many paint events the main window's first show took
// ("paints"), and over how many widgets ("widgets"): the same figure when
// each widget paints once.
void BM_StartupWindows(benchmark::State& state) {
    const bench::SampleWorkingFolder folder;
    int errors = 0;
    const ErrorReporterOverride counted([&errors](const QString&) { ++errors; });
    int paints = 0;
    int widgets = 0;
    for (auto _ : state) {
        createWindows();
        const testing::PaintCounter counter(*Form1);
        Form1->show();
        QCoreApplication::processEvents();
        paints += counter.paints();
        widgets += counter.paintedWidgets();
        destroyWindows();
    }
    if (errors > 0)
        bench::failBenchmark(state, "start-up reported an error on the sample data");
    state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
    state.counters["widgets"] = benchmark::Counter(widgets, benchmark::Counter::kAvgIterations);
}

// The floor under BM_StartupWindows: an empty main window of the same size,
// shown, its pending events processed, destroyed.
void BM_BareMainWindow(benchmark::State& state) {
    const QSize size(TForm1::DesignedClientWidth,
                     TForm1::DesignedClientHeight + QMenuBar().sizeHint().height());
    for (auto _ : state) {
        auto* window = new QMainWindow;
        window->resize(size);
        window->show();
        QCoreApplication::processEvents();
        delete window;
    }
}

BENCHMARK(BM_LoadTables);
BENCHMARK(BM_ReadListBytes);
BENCHMARK(BM_StartupWindows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareMainWindow)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace margrove
