#include "core/discimage/raw_sector.h"

#include <array>
#include <benchmark/benchmark.h>
#include <random>

namespace margrove {
namespace {

// The sector coder alone, as image put runs it on each sector: new user data
// into a raw sector, then its EDC and P and Q parity. MB/s counts the raw
// sectors' bytes, as a copy of the image's bytes (dd) would.
void BM_SectorCoder(benchmark::State& state) {
    const auto kind = static_cast<disc::SectorKind>(state.range(0));
    std::mt19937 random(3);
    std::array<std::uint8_t, disc::RawSectorSize> sector{};
    std::array<std::uint8_t, disc::UserDataSize> data{};
    for (auto& byte : sector)
        byte = static_cast<std::uint8_t>(random());
    for (auto& byte : data)
        byte = static_cast<std::uint8_t>(random());
    for (auto _ : state) {
        disc::refillRawSector(sector, kind, data);
        benchmark::DoNotOptimize(sector.data());
        benchmark::ClobberMemory();
        ++data[state.iterations() % data.size()];
    }
    state.counters["MB"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * disc::RawSectorSize / 1e6,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SectorCoder)
    ->ArgName("kind")
    ->Arg(static_cast<int>(disc::SectorKind::Mode1))
    ->Arg(static_cast<int>(disc::SectorKind::Mode2Form1));

} // namespace
} // namespace margrove
