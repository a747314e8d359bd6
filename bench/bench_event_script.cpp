#include "bench/bench_failure.h"
#include "core/events/event_record.h"
#include "core/eventscript/instruction_set.h"
#include "core/eventscript/script_decoder.h"
#include "core/eventscript/script_encoder.h"
#include "core/files/text_file.h"
#include "core/reflists/reference_tables.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <iostream>
#include <memory>

namespace margrove {
namespace {

const std::string Samples = MARGROVE_SAMPLES_DIR;
const std::string SampleScripts = MARGROVE_SAMPLE_SCRIPTS_DIR;

const InstructionSet& sampleInstructions() {
    static const auto page = AnsiCodePage::create(1252);
    static const InstructionSet instructions = [] {
        auto tables = std::make_unique<ReferenceTableSet>();
        loadReferenceTables(Samples, *tables);
        return InstructionSet(*tables, *page);
    }();
    return instructions;
}

// Every record of the sample file, read as the editor's double-click reads one.
void BM_ReadEventFile(benchmark::State& state) {
    const std::string path = Samples + "/TEST.EVT";
    for (auto _ : state)
        for (int event = 0; event < 500; ++event)
            benchmark::DoNotOptimize(readEventRecord(path, event, false));
    state.SetBytesProcessed(state.iterations() * 500 * 8192);
}
BENCHMARK(BM_ReadEventFile)->Unit(benchmark::kMillisecond);

// The same records, already in memory, decoded to text.
void BM_DecodeEventFile(benchmark::State& state) {
    const std::string file = readInputFile(Samples + "/TEST.EVT", std::cin);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()),
                                              file.size());
    const InstructionSet& instructions = sampleInstructions();
    for (auto _ : state)
        for (std::size_t event = 0; event < 500; ++event)
            benchmark::DoNotOptimize(decodeRecord(
                bytes.subspan(event * PsxEventRecordSize, PsxEventRecordSize), instructions));
    state.SetBytesProcessed(state.iterations() * 500 * 8192);
}
BENCHMARK(BM_DecodeEventFile)->Unit(benchmark::kMillisecond);

// The largest sample script, encoded into one record.
void BM_EncodeRecord(benchmark::State& state) {
    std::string largest;
    for (const auto& entry : std::filesystem::directory_iterator(SampleScripts)) {
        std::string script = readInputFile(entry.path().string(), std::cin);
        if (script.size() > largest.size())
            largest = std::move(script);
    }
    for (std::size_t at = largest.find("{event}"); at != std::string::npos;
         at = largest.find("{event}"))
        largest.replace(at, 7, "01F3");
    const InstructionSet& instructions = sampleInstructions();
    if (!encodeScript(largest, instructions, PsxEventRecordSize).errors.empty())
        bench::failBenchmark(state, "the sample script does not encode");
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeScript(largest, instructions, PsxEventRecordSize));
}
BENCHMARK(BM_EncodeRecord)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace margrove
