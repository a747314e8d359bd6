/*
 * Checks how script lines map to byte positions in the record, and back from a byte to its line.
 * scriptLineOffsets gives the start of each line, scriptLineBytes gives start and end pairs, and
 * lineHoldingByte searches such pairs. Lines that encode nothing still have an entry, so an index
 * in these lists is a line index counted from 0.
 */
#include "core/eventscript/script_line_offsets.h"
#include "core/platform/ansi_code_page.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// Show takes 4 bytes, End 1, Wait 3; a comment, a blank or a faulty line
// none, a ".zero" line its count.
TEST(ScriptLineOffsets, EachLineStartsWhereTheLinesBeforeItEnd) {
    const auto tables = testing::scriptTables();
    const InstructionSet instructions(*tables, ansiCodePage());
    // The line feed after Wait opens an empty last line, so seven written lines give eight
    // offsets, and the last one, 15, is the total.
    EXPECT_EQ(scriptLineOffsets("Show(0001,02)\nEnd()\n; note\nShw(1)\n.zero 5\n.bytes 01 02\n"
                                "Wait(00001)\n",
                                instructions),
              (std::vector<std::uint64_t>{0, 4, 5, 5, 5, 10, 12, 15}));
    EXPECT_EQ(scriptLineOffsets("", instructions), (std::vector<std::uint64_t>{0}));
}

TEST(ScriptLineOffsets, AHugeZeroCountStopsAtTheLargestOffset) {
    // Empty tables are enough, since .zero lines name no instruction.
    const ReferenceTableSet tables;
    const InstructionSet instructions(tables, ansiCodePage());
    const auto offsets = scriptLineOffsets(
        ".zero 99999999999999999999999\n.zero 99999999999999999999999\n.zero 1\n", instructions);
    ASSERT_EQ(offsets.size(), 4u);
    // One huge count must leave room for the second to move the offset on; after that the sum
    // stays at the maximum and does not wrap.
    EXPECT_LT(offsets[1], offsets[2]);
    EXPECT_EQ(offsets[3], std::numeric_limits<std::uint64_t>::max());
}

TEST(ScriptLineBytes, EachLineTakesWhatItEncodes) {
    const auto tables = testing::scriptTables();
    const InstructionSet instructions(*tables, ansiCodePage());
    // The end is exclusive, so a line that takes nothing has equal numbers, as the header and the
    // empty last line do.
    EXPECT_EQ(scriptLineBytes("; 002 Name\nShow(0001,02)\nEnd()\n.zero 5\n", instructions),
              (std::vector<LineBytes>{{0, 0}, {0, 4}, {4, 5}, {5, 10}, {10, 10}}));
}

struct HoldingCase {
    std::uint64_t byte;
    std::optional<std::size_t> line;
};

class LineHoldingByteTest : public ::testing::TestWithParam<HoldingCase> {};

// A header and a comment take no byte; Show takes 0 to 3, End 4, ".zero 5" 5 to 9.
TEST_P(LineHoldingByteTest, NamesTheLineWhoseBytesHoldTheByte) {
    const std::vector<LineBytes> lines{{0, 0}, {0, 4}, {4, 4}, {4, 5}, {5, 10}, {10, 10}};
    EXPECT_EQ(lineHoldingByte(lines, GetParam().byte), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Bytes, LineHoldingByteTest,
                         ::testing::Values(HoldingCase{0, 1}, HoldingCase{3, 1}, HoldingCase{4, 3},
                                           HoldingCase{5, 4}, HoldingCase{9, 4},
                                           HoldingCase{10, std::nullopt},
                                           HoldingCase{8191, std::nullopt}));

} // namespace
} // namespace margrove
