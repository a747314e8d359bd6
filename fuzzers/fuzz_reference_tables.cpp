// loadReferenceTables over seven list files written from the input, some of
// them left out: the tables match what the parsers make of each file's first
// 16384 bytes, and the first missing file stops the load with its error.

#include "fuzzers/fuzz_support.h"
#include "platform/io_error.h"
#include "reflists/list_files.h"
#include "reflists/reference_tables.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

ListBuffer bufferOf(std::string_view bytes) {
    ListBuffer buffer{};
    std::memcpy(buffer.data(), bytes.data(), std::min(bytes.size(), ListBufferSize));
    return buffer;
}

// The tables a load of these files makes, one file after the other, up to
// but not including the file at stop.
void expectedTables(const std::array<std::string, 7>& files, std::size_t stop,
                    ReferenceTableSet& tables) {
    for (std::size_t step = 0; step < stop; ++step)
        parseListFile(listFiles()[step], bufferOf(files[step]), tables);
}

bool sameTables(const ReferenceTableSet& a, const ReferenceTableSet& b) {
    return a.EventNames == b.EventNames && a.InstructionNames == b.InstructionNames &&
           a.InstructionDescriptions == b.InstructionDescriptions &&
           a.ParameterNames.slots == b.ParameterNames.slots &&
           a.ParameterDescriptions.slots == b.ParameterDescriptions.slots &&
           a.ParameterTypes.slots == b.ParameterTypes.slots && a.FontTable == b.FontTable;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto missing = input.ConsumeIntegral<std::uint8_t>();
    std::array<std::string, 7> files;
    for (std::size_t step = 0; step < files.size(); ++step)
        files[step] = input.ConsumeRandomLengthString(ListBufferSize + 64);

    const std::string& folder = fuzzing::scratchFolder();
    std::filesystem::create_directories(folder + "/lists");
    std::size_t firstMissing = files.size();
    for (std::size_t step = 0; step < files.size(); ++step) {
        const std::string path = folder + "/" + listFiles()[step].path;
        if (missing & (1u << step)) {
            std::filesystem::remove(path);
            firstMissing = std::min(firstMissing, step);
        } else {
            fuzzing::writeFile(path, files[step]);
        }
    }

    // The tables live across runs, emptied before each, so that a run costs
    // loading, not allocation.
    static const auto empty = std::make_unique<ReferenceTableSet>();
    static const auto loaded = std::make_unique<ReferenceTableSet>();
    static const auto expected = std::make_unique<ReferenceTableSet>();
    *loaded = *empty;
    *expected = *empty;
    std::string error;
    try {
        loadReferenceTables(folder, *loaded);
    } catch (const InOutError& failure) {
        error = failure.what();
    }
    require(error == (firstMissing < files.size() ? "File not found" : ""),
            "only a missing file stops the load, with \"File not found\"");

    expectedTables(files, firstMissing, *expected);
    require(sameTables(*loaded, *expected),
            "each file read fills its table; the failing file's and later tables stay empty");
    return 0;
}
