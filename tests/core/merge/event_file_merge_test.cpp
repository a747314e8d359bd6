/*
 * Encodes short scripts into event records, joins them into base, ours and theirs files, merges
 * the three and checks where each record of the result came from. The fixture holds the tables and
 * code page that both encoding and merging read, and two parameterised suites derive from it: one
 * for a file of a single record, one for the bytes after the last record. The remaining tests
 * check the labelled conflict text, the summary line over several records and the folder of files
 * a merge unpacks into. The merge gets bytes only, so conflict texts show scripts as written back
 * from records, Wait(00001) for Wait(1).
 */
#include "core/events/event_record.h"
#include "core/eventscript/script_encoder.h"
#include "core/merge/event_file_merge.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>
#include <map>

namespace margrove {
namespace {

const std::size_t RecordSize = eventRecordSize(false);
const MergeLabels Labels{"A.EVT", "BASE.EVT", "B.EVT"};

// The member order matters: members are built in the order they are declared, and text is built
// from *tables and *page, so both must stand above it. They are also destroyed after it.
class EventFileMerging : public ::testing::Test {
protected:
    // The record a script makes; the scripts here all encode.
    std::vector<std::uint8_t> record(const std::string& script) const {
        // The errors are checked with EXPECT because gtest's ASSERT macros return without a value
        // and do not compile in a function that returns one. A script that fails to encode still
        // yields a record, and the test goes on.
        const EncodedScript encoded = encodeScript(script, text.instructions(), RecordSize);
        EXPECT_TRUE(encoded.errors.empty()) << script;
        return encoded.record;
    }

    EventFileMerge merged(const std::vector<std::uint8_t>& base,
                          const std::vector<std::uint8_t>& ours,
                          const std::vector<std::uint8_t>& theirs) const {
        return mergeEventFiles({base, ours, theirs}, RecordSize, text, Labels);
    }

    std::unique_ptr<AnsiCodePage> page = AnsiCodePage::create(1252);
    std::unique_ptr<ReferenceTableSet> tables = [] {
        auto named = testing::scriptTables();
        // Event 0 gets a name, which the merge puts into the record's heading, "; 000 Opening". A
        // second record has none here, so its heading is just "; 001".
        named->EventNames[0] = "Opening";
        return named;
    }();
    EventFileText text{*tables, *page};
};

const std::string Base = "Wait(1)\nWait(2)\nWait(3)\n";

// Each row of the record table, with a file of one record.
struct RecordRow {
    const char* name;
    std::string ours;
    std::string theirs;
    MergeSource source;
    std::string result; // the record's script after the merge
};

// WithParamInterface adds only the parameter, so the fixture stays the single ::testing::Test
// base; TestWithParam would bring in a second one.
class RecordTable : public EventFileMerging, public ::testing::WithParamInterface<RecordRow> {};

TEST_P(RecordTable, TakesTheRecordFromWhereItChanged) {
    const RecordRow& row = GetParam();
    const EventFileMerge merge = merged(record(Base), record(row.ours), record(row.theirs));
    // The braces set every count to zero. Comparing the whole array then proves that the one
    // record was counted under the expected source and under no other.
    std::array<std::size_t, MergeSourceCount> sources{};
    sources[static_cast<std::size_t>(row.source)] = 1;
    EXPECT_EQ(merge.sources, sources);
    EXPECT_EQ(merge.bytes, record(row.result));
    EXPECT_EQ(merge.clean(), row.source != MergeSource::Conflict);
    EXPECT_EQ(merge.conflicts.size(), row.source == MergeSource::Conflict ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RecordTable,
    ::testing::Values(RecordRow{"NeitherChanged", Base, Base, MergeSource::Unchanged, Base},
                      RecordRow{"OursChanged", "End()\n", Base, MergeSource::Ours, "End()\n"},
                      RecordRow{"TheirsChanged", Base, "End()\n", MergeSource::Theirs, "End()\n"},
                      RecordRow{"BothChangedAlike", "End()\n", "End()\n", MergeSource::SameInBoth,
                                "End()\n"},
                      RecordRow{"BothChangedLinesApart", "Wait(9)\nWait(2)\nWait(3)\n",
                                "Wait(1)\nWait(2)\nWait(8)\n", MergeSource::MergedByLine,
                                "Wait(9)\nWait(2)\nWait(8)\n"},
                      // The file keeps OURS's record while the conflict stands.
                      RecordRow{"BothChangedOneLine", "Wait(1)\nWait(9)\nWait(3)\n",
                                "Wait(1)\nWait(8)\nWait(3)\n", MergeSource::Conflict,
                                "Wait(1)\nWait(9)\nWait(3)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Theirs changes the second Wait and also drops the third. The two changes touch, so Wait(00003)
// stands inside the conflict on our side and the base side, and is absent from theirs.
TEST_F(EventFileMerging, AConflictNamesItsRecordAndLabelsItsMarkers) {
    const EventFileMerge merge =
        merged(record(Base), record("Wait(1)\nWait(9)\nWait(3)\n"), record("Wait(1)\nWait(8)\n"));
    // This has to be an ASSERT: front() on an empty vector is undefined behaviour.
    ASSERT_EQ(merge.conflicts.size(), 1u);
    const RecordConflict& conflict = merge.conflicts.front();
    EXPECT_EQ(conflict.index, 0u);
    EXPECT_EQ(conflict.text, "; 000 Opening\nWait(00001)\n<<<<<<< A.EVT\nWait(00009)\n"
                             "Wait(00003)\n||||||| BASE.EVT\nWait(00002)\nWait(00003)\n=======\n"
                             "Wait(00008)\n>>>>>>> B.EVT\n");
    EXPECT_EQ(conflict.markedLines, (std::vector<std::pair<std::size_t, std::size_t>>{{3, 11}}));
}

// The bytes after the last record, by the same table as bytes only.
struct TailRow {
    const char* name;
    std::vector<std::uint8_t> ours;
    std::vector<std::uint8_t> theirs;
    MergeSource source;
    std::vector<std::uint8_t> result;
};

class TailTable : public EventFileMerging, public ::testing::WithParamInterface<TailRow> {};

TEST_P(TailTable, FollowsTheRecordTableAsBytes) {
    const TailRow& row = GetParam();
    // The record is the same in all three files, so only the tail can differ. It begins right
    // after that one record.
    const auto file = [&](const std::vector<std::uint8_t>& tail) {
        std::vector<std::uint8_t> bytes = record(Base);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    const EventFileMerge merge = merged(file({1, 2}), file(row.ours), file(row.theirs));
    EXPECT_TRUE(merge.hasTail);
    EXPECT_EQ(merge.tail, row.source);
    EXPECT_EQ(merge.bytes, file(row.result));
    EXPECT_EQ(merge.clean(), row.source != MergeSource::Conflict);
    // A tail in conflict adds no entry to conflicts. It shows only in merge.tail and in clean(),
    // so a caller that looks at conflicts alone would miss it. BothChangedDifferently changes
    // different bytes, yet is a conflict with ours kept, {1, 3}: the tail is taken whole, never
    // byte by byte.
    EXPECT_TRUE(merge.conflicts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TailTable,
    ::testing::Values(TailRow{"NeitherChanged", {1, 2}, {1, 2}, MergeSource::Unchanged, {1, 2}},
                      TailRow{"OursChanged", {1, 3}, {1, 2}, MergeSource::Ours, {1, 3}},
                      TailRow{"TheirsChanged", {1, 2}, {4, 2}, MergeSource::Theirs, {4, 2}},
                      TailRow{"BothChangedAlike", {5, 5}, {5, 5}, MergeSource::SameInBoth, {5, 5}},
                      TailRow{
                          "BothChangedDifferently", {1, 3}, {4, 2}, MergeSource::Conflict, {1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFileMerging, CountsEachSourceAndTheTail) {
    std::vector<std::uint8_t> base, ours, theirs;
    const auto add = [&](const std::string& b, const std::string& o, const std::string& t) {
        // Only the first pair names its type: the list's element type is deduced from it, and the
        // two braced pairs after it are converted to that type.
        for (auto [file, script] : {std::pair{&base, &b}, {&ours, &o}, {&theirs, &t}}) {
            // The record is kept in a variable because both iterators must come from the same
            // vector; two calls of record() would give two.
            const std::vector<std::uint8_t> bytes = record(*script);
            file->insert(file->end(), bytes.begin(), bytes.end());
        }
    };
    add(Base, Base, Base);
    add(Base, "End()\n", Base);
    add(Base, Base, "End()\n");
    add(Base, "End()\n", "End()\n");
    add(Base, "Wait(9)\nWait(2)\nWait(3)\n", "Wait(1)\nWait(2)\nWait(8)\n");
    EXPECT_EQ(mergeCounts(merged(base, ours, theirs)),
              "5 records: 1 unchanged, 1 from OURS, 1 from THEIRS, 1 the same in both, 1 merged "
              "by line; no tail");
    // The sixth record is the first conflict, and only now does the summary name a conflict count.
    // The other counts are printed even when they are zero, as the empty merge below shows.
    add(Base, "Wait(1)\nWait(9)\nWait(3)\n", "Wait(1)\nWait(8)\nWait(3)\n");
    // The tail bytes go in after the last add(). Put in earlier, they would shift the start of
    // each record added later.
    base.push_back(1);
    ours.push_back(2);
    theirs.push_back(3);
    EXPECT_EQ(mergeCounts(merged(base, ours, theirs)),
              "6 records: 1 unchanged, 1 from OURS, 1 from THEIRS, 1 the same in both, 1 merged "
              "by line, 1 in conflict; tail in conflict");
    EXPECT_EQ(mergeCounts(merged({}, {}, {})),
              "0 records: 0 unchanged, 0 from OURS, 0 from THEIRS, 0 the same in both, 0 merged "
              "by line; no tail");
}

TEST_F(EventFileMerging, UnpacksTheResultWithTheConflictsMarkedTexts) {
    std::vector<std::uint8_t> base = record(Base), ours = record("Wait(1)\nWait(9)\nWait(3)\n"),
                              theirs = record("Wait(1)\nWait(8)\nWait(3)\n");
    // The second record and the one-byte tail are alike in all three files, so record 0 is the
    // only conflict.
    for (auto* file : {&base, &ours, &theirs}) {
        const std::vector<std::uint8_t> second = record("End()\n");
        file->insert(file->end(), second.begin(), second.end());
        file->push_back(7);
    }
    const EventFileMerge merge = merged(base, ours, theirs);
    std::map<std::string, std::string> folder;
    unpackMerge(merge, false, text, [&](const std::string& name, std::string contents) {
        folder.emplace(name, std::move(contents));
    });
    // Two records, the tail and platform.txt make four; the count catches a file nobody expected.
    EXPECT_EQ(folder.size(), 4u);
    // A record in conflict is unpacked as its marked text, not as the script of our record that
    // merge.bytes holds in its place.
    EXPECT_EQ(folder.at("000.mgs"), merge.conflicts.front().text);
    EXPECT_EQ(folder.at("001.mgs"), "; 001\nEnd()\n");
    EXPECT_EQ(folder.at("tail.bin"), "\x07");
    EXPECT_EQ(folder.at("platform.txt"), "PSX\nrecords 2\ntail 1\n");
}

} // namespace
} // namespace margrove
