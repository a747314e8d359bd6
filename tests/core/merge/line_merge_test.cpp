/*
 * Checks the three-way merge of text at two levels: plain lines, and the texts of one record that
 * must encode again after merging. The first suite compares merged text and conflict markers with
 * fixed results, and a separate test finds the marked line ranges in such text. The record suite
 * then expects one of two outcomes: the encoded bytes, or a conflict that carries the text to be
 * edited. A merge without any marker still ends as a conflict when its text does not encode or
 * does not fit the record.
 */
#include "core/eventscript/script_encoder.h"
#include "core/merge/line_merge.h"
#include "core/merge/record_text_merge.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

const MergeLabels Labels{"A.EVT", "BASE.EVT", "B.EVT"};

// git's own merge: apart changes merge, neighbouring or equal lines conflict.
struct LineCase {
    const char* name;
    std::string ours;
    std::string theirs;
    LineMerge expected;
};

class LineMerging : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineMerging, MergesAsGitDoes) {
    const LineMerge merged = mergeLines("a\nb\nc\nd\n", GetParam().ours, GetParam().theirs, Labels);
    EXPECT_EQ(merged.clean, GetParam().expected.clean);
    EXPECT_EQ(merged.text, GetParam().expected.text);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LineMerging,
    ::testing::Values(
        LineCase{"ApartMerge", "A\nb\nc\nd\n", "a\nb\nc\nD\n", {true, "A\nb\nc\nD\n"}},
        LineCase{"NeighboursConflict",
                 "a\nB\nc\nd\n",
                 "a\nb\nC\nd\n",
                 {false, "a\n<<<<<<< A.EVT\nB\nc\n||||||| BASE.EVT\nb\nc\n=======\nb\n"
                         "C\n>>>>>>> B.EVT\nd\n"}},
        LineCase{"TheSameLineConflicts",
                 "a\nb\nX\nd\n",
                 "a\nb\nY\nd\n",
                 {false, "a\nb\n<<<<<<< A.EVT\nX\n||||||| BASE.EVT\nc\n=======\nY\n"
                         ">>>>>>> B.EVT\nd\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConflictLineRanges, RunFromEachOpeningToItsClosingMarker) {
    EXPECT_EQ(conflictLineRanges("a\n<<<<<<< A\nb\n=======\nc\n>>>>>>> B\nd\n<<<<<<< A\n"
                                 "||||||| O\n=======\n>>>>>>> B\n"),
              (std::vector<std::pair<std::size_t, std::size_t>>{{2, 6}, {8, 11}}));
    // A separator with no opening marker before it starts no range.
    EXPECT_TRUE(conflictLineRanges("a\n=======\n").empty());
}

// A record's three texts merged and encoded into 12 bytes: each Wait is 3.
constexpr std::string_view BaseText = "; 000 Opening\nWait(00001)\nWait(00002)\nWait(00003)\n";

// A row fills either record or conflictText. An empty conflictText means that the merge is
// expected to succeed.
struct RecordCase {
    const char* name;
    std::string ours;
    std::string theirs;
    std::vector<std::uint8_t> record; // when merged
    std::string conflictText;         // when not
    std::vector<std::pair<std::size_t, std::size_t>> markedLines;
    std::vector<std::string> faults;
};

// The instructions are built from *tables and *page, so they must stay declared last.
class RecordTextMerging : public ::testing::TestWithParam<RecordCase> {
protected:
    std::unique_ptr<AnsiCodePage> page = AnsiCodePage::create(1252);
    std::unique_ptr<ReferenceTableSet> tables = testing::scriptTables();
    InstructionSet instructions{*tables, *page};
};

TEST_P(RecordTextMerging, EncodesACleanMergeOrKeepsItsConflict) {
    const RecordCase& row = GetParam();
    const RecordTextMerge merged =
        mergeRecordTexts(7, {BaseText, row.ours, row.theirs}, instructions, 12, Labels);
    // This is checked for conflicts too, where row.record is empty: a merge that fails must hand
    // back no bytes.
    EXPECT_EQ(merged.record, row.record);
    ASSERT_EQ(merged.conflict.has_value(), !row.conflictText.empty());
    if (!merged.conflict)
        return;
    EXPECT_EQ(merged.conflict->index, 7u);
    EXPECT_EQ(merged.conflict->text, row.conflictText);
    EXPECT_EQ(merged.conflict->markedLines, row.markedLines);
    // Faults list what stopped the encoding. A conflict between lines has markers and no faults;
    // one from encoding has faults and no marked lines.
    EXPECT_EQ(merged.conflict->faults, row.faults);
}

// In ConflictBySize each side alone takes 11 bytes and fits, but the merge holds 3 + 2 + 3 + 3 + 1
// + 1 = 13. The second End() is the byte too many.
const std::string TooLong = "the script is 13 bytes long, longer than a record of 12 bytes (it "
                            "passes the end here)";

INSTANTIATE_TEST_SUITE_P(
    Records, RecordTextMerging,
    ::testing::Values(
        RecordCase{"Clean",
                   "; 000 Opening\nWait(00009)\nWait(00002)\nWait(00003)\n",
                   "; 000 Opening\nWait(00001)\nWait(00002)\nWait(00008)\n",
                   {0x11, 9, 0, 0x11, 2, 0, 0x11, 8, 0, 0, 0, 0},
                   {},
                   {},
                   {}},
        RecordCase{"Conflict",
                   "; 000 Opening\nWait(00001)\nWait(00009)\nWait(00003)\n",
                   "; 000 Opening\nWait(00001)\nWait(00008)\nWait(00003)\n",
                   {},
                   "; 000 Opening\nWait(00001)\n<<<<<<< A.EVT\nWait(00009)\n||||||| BASE.EVT\n"
                   "Wait(00002)\n=======\nWait(00008)\n>>>>>>> B.EVT\nWait(00003)\n",
                   {{3, 9}},
                   {}},
        RecordCase{"ConflictBySize",
                   "; 000 Opening\nWait(00001)\n.zero 2\nWait(00002)\nWait(00003)\n",
                   "; 000 Opening\nWait(00001)\nWait(00002)\nWait(00003)\nEnd()\nEnd()\n",
                   {},
                   "; 000 Opening\n; merged by line, but not encoded: line 8: " + TooLong +
                       "\nWait(00001)\n.zero 2\nWait(00002)\nWait(00003)\nEnd()\nEnd()\n",
                   {},
                   {"line 8: " + TooLong}},
        RecordCase{"ConflictByALineThatDoesNotEncode",
                   "; 000 Opening\nWiat(00001)\nWait(00002)\nWait(00003)\n",
                   "; 000 Opening\nWait(00001)\nWait(00002)\nWait(00)\n",
                   {},
                   "; 000 Opening\n; merged by line, but not encoded: line 3: unknown "
                   "instruction 'Wiat'\nWiat(00001)\nWait(00002)\nWait(00)\n",
                   {},
                   {"line 3: unknown instruction 'Wiat'"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
