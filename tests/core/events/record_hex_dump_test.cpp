/*
 * Builds records that are zero except for a few set bytes, and checks how they turn into hex dump
 * text and how byte offsets and text positions map onto each other. foldedHexDump takes a record
 * and the byte ranges to keep, and gives the text plus one HexDumpLine per line of it;
 * hexDumpSpans, hexDumpByteAt and hexDumpLineOf then work on that result, not on the record.
 * Ranges are half-open throughout, while the printed texts name the last byte itself. The unfolded
 * dump and the count of used and free bytes are checked at the end.
 */
#include "core/events/record_hex_dump.h"
#include "core/events/record_space.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace margrove {
namespace {

// The vector starts out all zero, so a case lists just its non-zero bytes as offset and value.
// Offsets go through the unchecked operator[], so each must be below size.
std::vector<std::uint8_t>
recordWith(std::size_t size, std::initializer_list<std::pair<std::size_t, std::uint8_t>> at) {
    std::vector<std::uint8_t> record(size);
    for (const auto& [offset, byte] : at)
        record[offset] = byte;
    return record;
}

// kept holds the ranges whose rows must stay visible even when they are zero; lines holds the
// expected rows as first byte, end and folded flag. lastLine is the final line without its
// newline, which pins the wording, the byte count and the row count of a fold.
struct FoldCase {
    const char* name;
    std::vector<std::uint8_t> record;
    std::vector<LineBytes> kept;
    std::vector<HexDumpLine> lines;
    std::string lastLine;
};

class FoldedHexDumpTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldedHexDumpTest, FoldsEveryRunOfZeroRowsThatHoldNoKeptByte) {
    const FoldCase& fold = GetParam();
    const FoldedHexDump dump = foldedHexDump(fold.record, fold.kept);
    EXPECT_EQ(dump.lines, fold.lines);
    // One newline per entry in lines means that a line index names the same line in the text and
    // in lines.
    EXPECT_EQ(static_cast<std::size_t>(std::count(dump.text.begin(), dump.text.end(), '\n')),
              dump.lines.size());
    // The final newline has to go first, or rfind would find it and leave an empty last line. When
    // the dump is a single fold, as for PspRecordOfZeros, rfind gives npos and npos + 1 wraps to
    // 0, so the whole text is compared.
    const std::string text = dump.text.substr(0, dump.text.size() - 1);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), fold.lastLine);
}

// Two rules decide: a row with a kept byte stays, and a lone zero row stays because a fold takes
// at least two. In OneZeroRowStays the rows at 16 and 48 are zero but have no free zero row beside
// them. In KeptBytesReachTheNextRow the range ends at 17, so byte 16 keeps the second row and the
// fold starts at 32: 8192 - 32 = 8160 bytes, or 510 rows.
INSTANTIATE_TEST_SUITE_P(
    Records, FoldedHexDumpTest,
    ::testing::Values(
        FoldCase{"PsxRecord",
                 recordWith(8192, {{0, 0x13}, {13, 0x01}}),
                 {{0, 14}},
                 {{0, 16, false}, {16, 8192, true}},
                 "00000010  * 8176 zero bytes to the end (511 rows)"},
        FoldCase{"KeptBytesReachTheNextRow",
                 recordWith(8192, {{0, 0x13}, {13, 0x01}}),
                 {{0, 17}},
                 {{0, 16, false}, {16, 32, false}, {32, 8192, true}},
                 "00000020  * 8160 zero bytes to the end (510 rows)"},
        FoldCase{"PspRecordOfZeros",
                 recordWith(10240, {}),
                 {},
                 {{0, 10240, true}},
                 "00000000  * 10240 zero bytes to the end (640 rows)"},
        FoldCase{"OneZeroRowStays",
                 recordWith(64, {{40, 0xff}}),
                 {{0, 3}},
                 {{0, 16, false}, {16, 32, false}, {32, 48, false}, {48, 64, false}},
                 "00000030  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|"},
        FoldCase{"TwoZeroRowsFold",
                 recordWith(64, {{31, 0x41}}),
                 {},
                 {{0, 16, false}, {16, 32, false}, {32, 64, true}},
                 "00000020  * 32 zero bytes to the end (2 rows)"},
        FoldCase{"FullRecordInUpperCase",
                 recordWith(32, {{31, 0xab}}),
                 {},
                 {{0, 16, false}, {16, 32, false}},
                 "00000010  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 AB  |................|"},
        // A ".zero 512" line from 0024 between instructions: the rows that
        // hold the instructions' bytes stay, the whole zero rows between fold.
        FoldCase{"RunInTheMiddle",
                 recordWith(8192, {{0x23, 0x01}, {0x224, 0x01}}),
                 {{0, 0x24}, {0x224, 0x225}},
                 {{0, 16, false},
                  {16, 32, false},
                  {32, 48, false},
                  {48, 0x220, true},
                  {0x220, 0x230, false},
                  {0x230, 8192, true}},
                 "00000230  * 7632 zero bytes to the end (477 rows)"},
        // Zero rows that hold a kept byte (an instruction's zero values) stay.
        FoldCase{
            "ZeroRowsOfAnInstructionStay",
            recordWith(80, {{0, 0x01}, {79, 0x02}}),
            {{0, 40}, {79, 80}},
            {{0, 16, false}, {16, 32, false}, {32, 48, false}, {48, 64, false}, {64, 80, false}},
            "00000040  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 02  |................|"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FoldedHexDump, NamesTheFirstAndLastByteOfAFoldInTheMiddle) {
    // The first kept range ends at 0x24, inside row 0x20, so the fold begins at 0x30 and runs up
    // to row 0x220: 0x1F0 = 496 bytes, 31 rows. A fold that stops before the record's end names
    // its last byte, 021F, instead of saying "to the end".
    const FoldedHexDump dump = foldedHexDump(recordWith(8192, {{0x23, 0x01}, {0x224, 0x01}}),
                                             std::vector<LineBytes>{{0, 0x24}, {0x224, 0x225}});
    // The leading newline ties the match to the start of a line. The text after the fold shows
    // that row 0x220 follows at once, with the byte at 0x224 in fifth place.
    EXPECT_NE(dump.text.find("\n00000030  * 496 zero bytes, 0030 to 021F (31 rows)\n"
                             "00000220  00 00 00 00 01 00"),
              std::string::npos)
        << dump.text;
}

// The dump of event 2's first bytes, a row, then a fold from 0010:
// "00000000  13 2C 02 01 2E 09 00 02  30 02 00 03 00 01 00 00  |.,......0.......|":
// byte i's hex digits at column 10 + 3i (one more from the ninth on), its
// character at 61 + i.
FoldedHexDump eventTwoDump() {
    return foldedHexDump(recordWith(8192, {{0, 0x13}, {1, 0x2c}, {13, 0x01}}),
                         std::vector<LineBytes>{{0, 14}});
}

// start and end give a half-open byte range. Each expected span is a line index, a first column
// and the column after the last one; a row gives one span for the hex digits and another for the
// characters.
struct SpanCase {
    const char* name;
    std::uint64_t start;
    std::uint64_t end;
    std::vector<HexDumpSpan> spans;
};

class HexDumpSpansTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(HexDumpSpansTest, CoverTheHexDigitsAndCharactersOfTheBytes) {
    const SpanCase& span = GetParam();
    EXPECT_EQ(hexDumpSpans(eventTwoDump(), span.start, span.end), span.spans);
}

// Byte 7 starts at column 10 + 21 = 31 and byte 8, past the extra blank, at 10 + 24 + 1 = 35, so
// bytes 7 to 9 cover columns 31 to 37 in one span. A range that reaches a fold marks the fold's
// whole text, 39 characters from column 10 to 49, however few of its bytes are meant. An empty
// range, or one past the record, gives no spans.
INSTANTIATE_TEST_SUITE_P(
    Ranges, HexDumpSpansTest,
    ::testing::Values(SpanCase{"FirstFourBytes", 0, 4, {{0, 10, 21}, {0, 61, 65}}},
                      SpanCase{"AcrossTheMiddleBlank", 7, 9, {{0, 31, 37}, {0, 68, 70}}},
                      // "* 8176 zero bytes to the end (511 rows)" from column 10.
                      SpanCase{"IntoTheFold", 14, 18, {{0, 53, 58}, {0, 75, 77}, {1, 10, 49}}},
                      SpanCase{"NoBytes", 4, 4, {}},
                      SpanCase{"InsideTheFold", 40, 50, {{1, 10, 49}}},
                      SpanCase{"PastTheEnd", 9000, 9010, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// byte has no value where the position shows no byte: in the offset, on a blank or a bar, or on a
// line that does not exist.
struct ByteAtCase {
    const char* name;
    std::size_t line;
    std::size_t column;
    std::optional<std::uint64_t> byte;
};

class HexDumpByteAtTest : public ::testing::TestWithParam<ByteAtCase> {};

TEST_P(HexDumpByteAtTest, NamesTheByteACharacterShows) {
    const ByteAtCase& at = GetParam();
    // Keeping all 64 bytes stops the zero rows from folding, so line n of the dump is row n and
    // its bytes start at 16 * n.
    const FoldedHexDump dump =
        foldedHexDump(recordWith(64, {{63, 1}}), std::vector<LineBytes>{{0, 64}});
    EXPECT_EQ(hexDumpByteAt(dump, at.line, at.column), at.byte);
}

INSTANTIATE_TEST_SUITE_P(Columns, HexDumpByteAtTest,
                         ::testing::Values(ByteAtCase{"Offset", 0, 3, std::nullopt},
                                           ByteAtCase{"BlankBeforeFirstByte", 0, 9, std::nullopt},
                                           ByteAtCase{"FirstHexDigit", 0, 10, 0},
                                           ByteAtCase{"SecondHexDigit", 0, 11, 0},
                                           ByteAtCase{"BlankBetweenBytes", 0, 12, std::nullopt},
                                           ByteAtCase{"NinthByte", 1, 35, 24},
                                           ByteAtCase{"LastHexDigit", 2, 57, 47},
                                           ByteAtCase{"Bar", 0, 60, std::nullopt},
                                           ByteAtCase{"FirstCharacter", 0, 61, 0},
                                           ByteAtCase{"LastCharacter", 3, 76, 63},
                                           ByteAtCase{"ClosingBar", 3, 77, std::nullopt},
                                           ByteAtCase{"LinePastTheEnd", 4, 10, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fold stands for its first byte, and every byte it holds is on its line.
TEST(FoldedHexDump, FindsTheLineThatShowsAByte) {
    const FoldedHexDump dump = eventTwoDump();
    // A fold's text starts at column 10 like a row's digits, so column 9 still shows no byte.
    EXPECT_EQ(hexDumpByteAt(dump, 1, 9), std::nullopt);
    EXPECT_EQ(hexDumpByteAt(dump, 1, 30), 16u);
    EXPECT_EQ(hexDumpLineOf(dump, 0), 0u);
    EXPECT_EQ(hexDumpLineOf(dump, 15), 0u);
    EXPECT_EQ(hexDumpLineOf(dump, 16), 1u);
    EXPECT_EQ(hexDumpLineOf(dump, 8191), 1u);
    // 8192 is the record's size, one past its last byte, so no line shows it.
    EXPECT_EQ(hexDumpLineOf(dump, 8192), std::nullopt);
}

// The plain dump gives every row, zero rows included, in hexdump -C's lower case.
TEST(HexDump, GivesEveryRow) {
    const std::string dump = hexDumpText(recordWith(8192, {{0, 0x13}, {1, 0xab}}));
    // 8192 bytes at 16 a row make 512 lines; folded, the same record would take two.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 512);
    EXPECT_EQ(dump.substr(0, dump.find('\n') + 1),
              "00000000  13 ab 00 00 00 00 00 00  00 00 00 00 00 00 00 00  "
              "|................|\n");
}

// used is the offset of the last non-zero byte plus one, so zeros before that byte count as used:
// with bytes 0 and 13 set it is 14, and 8192 - 14 = 8178 are free.
struct SpaceCase {
    std::vector<std::uint8_t> record;
    std::size_t used;
    std::u16string text;
};

class RecordSpaceTest : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(RecordSpaceTest, CountsUpToTheLastNonZeroByte) {
    const SpaceCase& space = GetParam();
    EXPECT_EQ(recordUsedBytes(space.record), space.used);
    EXPECT_EQ(recordSpaceText(space.used, space.record.size()), space.text);
}

// The second case covers the singular "1 byte", the last one a record whose final byte is set,
// which leaves nothing free.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordSpaceTest,
    ::testing::Values(
        SpaceCase{recordWith(8192, {}), 0, u"0 bytes used, 8,192 free"},
        SpaceCase{recordWith(8192, {{0, 1}}), 1, u"1 byte used, 8,191 free"},
        SpaceCase{recordWith(8192, {{0, 0x13}, {13, 1}}), 14, u"14 bytes used, 8,178 free"},
        SpaceCase{recordWith(10240, {{10239, 7}}), 10240, u"10,240 bytes used, 0 free"}));

} // namespace
} // namespace margrove
