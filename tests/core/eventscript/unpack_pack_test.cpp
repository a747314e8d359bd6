/*
 * Unpacks random event files into an in-memory folder, checks that folder as a packer would, and
 * packs it again to compare the bytes. The map of names to contents stands in for the disk:
 * unpacking fills it, the manifest, the fault check and the record run are read from it, and
 * packing fetches its record texts from it by index. The test runs once for each platform value.
 */
#include "core/events/event_record.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/folder_manifest.h"
#include "generators/random_event_files.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>

namespace margrove {
namespace {

// The parameter is isPSP; it selects the record size and the seed.
class UnpackPack : public ::testing::TestWithParam<bool> {};

// For any tables and any event file, packing the folder that unpacking
// wrote gives the file back byte for byte.
TEST_P(UnpackPack, PackingAnUnpackedFolderGivesTheFileBack) {
    const bool isPSP = GetParam();
    const auto codePage = AnsiCodePage::create(1252);
    std::mt19937 generator(isPSP ? 20261215 : 20261214);
    auto choose = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
    };
    std::size_t tails = 0;
    for (int round = 0; round < 30; ++round) {
        auto tables = std::make_unique<ReferenceTableSet>();
        testing::randomInstructionTables(choose, *tables);
        testing::randomEventNames(choose, *tables);
        // The names must be drawn into the tables before this is built from them.
        const EventFileText text(*tables, *codePage);
        const std::vector<std::uint8_t> file =
            testing::randomEventFile(choose, text.instructions(), eventRecordSize(isPSP));
        std::map<std::string, std::string> folder;
        unpackEventFile(file, isPSP, text, [&](const std::string& name, std::string contents) {
            // A name written twice would lose contents, so emplace must insert. The assertion
            // leaves only the lambda, and unpacking goes on after a failure.
            ASSERT_TRUE(folder.emplace(name, std::move(contents)).second) << name;
        });
        std::string fault;
        const std::optional<FolderManifest> manifest =
            readFolderManifest(folder.at(std::string(PlatformFileName)), fault);
        ASSERT_TRUE(manifest) << fault;
        ASSERT_EQ(manifest->isPSP, isPSP);
        std::vector<std::string> names;
        for (const auto& entry : folder)
            names.push_back(entry.first);
        const auto tailFile = folder.find(std::string(TailFileName));
        // An absent tail file is passed as nullopt, which keeps it distinct from a tail file of
        // size 0.
        ASSERT_TRUE(unpackedFolderFaults(names, *manifest,
                                         tailFile == folder.end() ? std::nullopt
                                                                  : std::optional<std::uint64_t>(
                                                                        tailFile->second.size()),
                                         eventRecordSize(isPSP))
                        .empty());
        const RecordFileRun run = recordFileRun(names);
        ASSERT_TRUE(run.missing.empty());
        const auto tail = folder.find(std::string(TailFileName));
        // Counts the rounds with a tail file, so that the check at the end can tell whether that
        // path was used.
        tails += tail != folder.end();
        std::string packed;
        // Packing pulls each record's text through the first callback and hands finished bytes to
        // the last one, possibly in pieces, so they are appended. Without a tail file an empty
        // tail is passed. The error callback should not run at all, as the texts come straight
        // from unpacking.
        ASSERT_TRUE(packEventFile(
            run.records, [&](std::size_t index) { return folder.at(recordFileName(index)); },
            tail == folder.end() ? std::string() : tail->second, text.instructions(),
            eventRecordSize(isPSP),
            [](std::size_t index, std::string_view, std::span<const SourceError> errors) {
                FAIL() << index << ':' << errors.front().line << ": " << errors.front().message;
            },
            [&](std::string_view bytes) { packed += bytes; }));
        ASSERT_EQ(packed, std::string(file.begin(), file.end())) << "round " << round;
    }
    EXPECT_GT(tails, 5u);
}

INSTANTIATE_TEST_SUITE_P(Platforms, UnpackPack, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Psp" : "Psx"; });

} // namespace
} // namespace margrove
