/*
 * Checks that an event file unpacked into text files packs back to the same bytes, that packing
 * refuses a record whose header names another record, and that the file names worked out from a
 * size are those unpacking writes. The folder is held in memory: unpacking hands each file to a
 * callback, and packing asks for each record's text by index and hands out bytes in pieces. The
 * round trip goes through the manifest and the folder checks before it packs.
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

// The parameter says whether the file is a PSP one, which decides the record size and the seed.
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
    // Counts the rounds whose file left a tail. Without the check at the end, the test could pass
    // without ever having packed one.
    std::size_t tails = 0;
    for (int round = 0; round < 30; ++round) {
        auto tables = std::make_unique<ReferenceTableSet>();
        testing::randomInstructionTables(choose, *tables);
        testing::randomEventNames(choose, *tables);
        const EventFileText text(*tables, *codePage);
        const std::vector<std::uint8_t> file =
            testing::randomEventFile(choose, text.instructions(), eventRecordSize(isPSP));
        std::map<std::string, std::string> folder;
        unpackEventFile(file, isPSP, text, [&](const std::string& name, std::string contents) {
            // emplace refuses a name that is already there, so a file written twice fails here.
            // The assertion leaves only this lambda, and unpacking itself goes on.
            ASSERT_TRUE(folder.emplace(name, std::move(contents)).second) << name;
        });
        std::string fault;
        const std::optional<FolderManifest> manifest =
            readFolderManifest(folder.at(std::string(PlatformFileName)), fault);
        // Has to stop the test, since the manifest is dereferenced from here on.
        ASSERT_TRUE(manifest) << fault;
        ASSERT_EQ(manifest->isPSP, isPSP);
        std::vector<std::string> names;
        for (const auto& entry : folder)
            names.push_back(entry.first);
        const auto tailFile = folder.find(std::string(TailFileName));
        // A folder without a tail file passes no size at all, which is not the same as a tail of
        // size 0.
        ASSERT_TRUE(unpackedFolderFaults(names, *manifest,
                                         tailFile == folder.end() ? std::nullopt
                                                                  : std::optional<std::uint64_t>(
                                                                        tailFile->second.size()),
                                         eventRecordSize(isPSP))
                        .empty());
        // Works out from the names alone how many record files there are. Nothing may be missing,
        // because packing then asks for each index and folder.at throws for a name that is not
        // there.
        const RecordFileRun run = recordFileRun(names);
        ASSERT_TRUE(run.missing.empty());
        const auto tail = folder.find(std::string(TailFileName));
        tails += tail != folder.end();
        std::string packed;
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

// Each record's script, as pack reads it, with what pack says of it.
struct HeaderCase {
    const char* name;
    std::string script; // for record 1
    std::vector<SourceError> faults;
};

// Google Test finds this through the argument's namespace and prints the row's name in place of
// its raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.name;
}

class PackedHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PackedHeader, NamesTheFilesOwnRecordOrNone) {
    const auto codePage = AnsiCodePage::create(1252);
    // Empty tables are enough, as the scripts here hold only comments and blank lines.
    const ReferenceTableSet tables;
    const EventFileText text(tables, *codePage);
    std::vector<SourceError> faults;
    std::string packed;
    const bool done = packEventFile(
        2,
        [&](std::size_t index) { return index == 0 ? std::string("; 000\n") : GetParam().script; },
        {}, text.instructions(), 8192,
        [&](std::size_t index, std::string_view, std::span<const SourceError> errors) {
            // Record 0 has the matching header "; 000", so only record 1 can be at fault.
            EXPECT_EQ(index, 1u);
            // Copied, because a span owns nothing and the errors are compared after the call.
            faults.assign(errors.begin(), errors.end());
        },
        [&](std::string_view bytes) { packed += bytes; });
    EXPECT_EQ(done, GetParam().faults.empty());
    EXPECT_EQ(faults, GetParam().faults);
    // Record 0 went out before record 1 was read; the write is then abandoned.
    EXPECT_EQ(packed.size(), done ? 2 * 8192u : 8192u);
}

// Record numbers in headers are hexadecimal: 1F3 is 256 + 15 * 16 + 3 = 499. The number counts
// only at the start of the comment, so "to do: 000 first" names no record.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackedHeader,
    ::testing::Values(HeaderCase{"its_own", "; 001 Name\n", {}}, HeaderCase{"none", "\n", {}},
                      HeaderCase{"a_plain_comment", "; to do: 000 first\n", {}},
                      HeaderCase{"a_copy_of_record_0",
                                 "; 000 Opening\n",
                                 {{1, 1, 1, "header names record 000 (0), not 001"}}},
                      HeaderCase{"a_far_record",
                                 "; 1F3\n",
                                 {{1, 1, 1, "header names record 1F3 (499), not 001"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnpackedFileNames, AreTheNamesUnpackWrites) {
    const auto codePage = AnsiCodePage::create(1252);
    const ReferenceTableSet tables;
    const EventFileText text(tables, *codePage);
    // An empty file, exactly one record, and three records with 5 bytes left over, too few for a
    // fourth.
    for (const std::size_t size : {std::size_t{0}, std::size_t{8192}, std::size_t{3 * 8192 + 5}}) {
        std::vector<std::string> written;
        unpackEventFile(std::vector<std::uint8_t>(size), false, text,
                        [&](const std::string& name, std::string) { written.push_back(name); });
        // Comparing vectors checks the order of the names too, not just which ones there are.
        EXPECT_EQ(unpackedFileNames(size, false), written) << size;
    }
}

} // namespace
} // namespace margrove
