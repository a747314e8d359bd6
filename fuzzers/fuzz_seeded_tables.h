#pragma once

#include "core/platform/ansi_code_page.h"
#include "core/reflists/reference_tables.h"
#include "generators/random_scripts.h"

#include <map>
#include <memory>
#include <random>
#include <utility>

namespace margrove::fuzzing {

// What Made builds from the random tables of one of 256 seeds and a code page,
// made once per process from a generator seeded with the seed's number: fill
// takes thousands of choices, which the input would otherwise have to carry in
// every run.
template <typename Made, typename Fill>
const Made& seededOnce(const AnsiCodePage& page, std::uint8_t seed, Fill fill) {
    static std::map<std::pair<const AnsiCodePage*, std::uint8_t>, std::unique_ptr<Made>> made;
    std::unique_ptr<Made>& built = made[{&page, seed}];
    if (!built) {
        std::minstd_rand random(seed);
        auto choose = [&](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        const auto tables = std::make_unique<ReferenceTableSet>();
        fill(choose, *tables);
        built = std::make_unique<Made>(*tables, page);
    }
    return *built;
}

} // namespace margrove::fuzzing
