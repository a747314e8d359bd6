// Whole event files through an unpacked folder: over random tables and event
// names (one of 256 seeded sets, which the input picks), any event file (PSX
// or PSP, up to two whole records, partial last record, undecodable bytes)
// unpacks into a folder that packs back into the same bytes. Files of many
// whole records are the round-trip test's.

#include "core/events/event_record.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/folder_manifest.h"
#include "fuzzers/fuzz_code_page.h"
#include "fuzzers/fuzz_seeded_tables.h"
#include "fuzzers/fuzz_support.h"
#include "generators/random_event_files.h"
#include "generators/random_scripts.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <map>

using namespace margrove;
using margrove::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const AnsiCodePage& page = margrove::fuzzing::chooseCodePage(input);
    const bool isPSP = input.ConsumeBool();
    const EventFileText& text = margrove::fuzzing::seededOnce<EventFileText>(
        page, input.ConsumeIntegral<std::uint8_t>(), [](auto& choose, ReferenceTableSet& tables) {
            testing::randomInstructionTables(choose, tables);
            testing::randomEventNames(choose, tables);
        });
    // A choice that runs dry ends the record in zeros, so that a short input
    // makes a short script.
    auto choose = [&](std::size_t n) {
        return input.remaining_bytes() == 0 ? n - 1
                                            : input.ConsumeIntegralInRange<std::size_t>(0, n - 1);
    };
    // The file's shape comes first, so that the input picks it rather than
    // a choice that ran dry: up to two whole records, and now and then part
    // of one more. More records only repeat what the second one explores.
    const std::size_t recordSize = eventRecordSize(isPSP);
    const std::size_t wholeRecords = choose(3);
    const std::size_t partialSize = choose(2) == 1 ? choose(recordSize) : 0;
    std::vector<std::uint8_t> file;
    for (std::size_t record = 0; record <= wholeRecords; ++record) {
        const std::size_t bytes = record < wholeRecords ? recordSize : partialSize;
        const std::vector<std::uint8_t> made =
            testing::randomRecord(choose, text.instructions(), bytes);
        file.insert(file.end(), made.begin(), made.end());
    }

    std::map<std::string, std::string> folder;
    unpackEventFile(file, isPSP, text, [&](const std::string& name, std::string contents) {
        require(folder.emplace(name, std::move(contents)).second, "each file is written once");
    });
    std::string fault;
    const std::optional<FolderManifest> manifest =
        readFolderManifest(folder[std::string(PlatformFileName)], fault);
    require(manifest && manifest->isPSP == isPSP, "platform.txt names the platform");
    std::vector<std::string> names;
    for (const auto& entry : folder)
        names.push_back(entry.first);
    const RecordFileRun run = recordFileRun(names);
    require(run.missing.empty(), "the record files run without a gap");
    const auto tail = folder.find(std::string(TailFileName));
    const std::optional<std::uint64_t> tailSize =
        tail == folder.end() ? std::nullopt : std::optional<std::uint64_t>(tail->second.size());
    require(unpackedFolderFaults(names, *manifest, tailSize, recordSize).empty(),
            "the folder holds what its manifest says");
    std::string packed;
    const bool encoded = packEventFile(
        run.records, [&](std::size_t index) { return folder.at(recordFileName(index)); },
        tail == folder.end() ? std::string() : tail->second, text.instructions(), recordSize,
        [](std::size_t, std::string_view, std::span<const SourceError>) {
            require(false, "unpacked scripts encode");
        },
        [&](std::string_view bytes) { packed += bytes; });
    const std::string_view fileBytes(reinterpret_cast<const char*>(file.data()), file.size());
    require(encoded && packed == fileBytes, "packing the unpacked folder gives the file back");
    return 0;
}
