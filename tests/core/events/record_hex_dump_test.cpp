/*
 * Checks the text view of a record: the hex dump, its folding of trailing zero rows, the mapping
 * between bytes and text columns in both directions, and the count of used bytes. The records are
 * built from a size and a few non-zero bytes, and the expected values are written out by hand. The
 * folded dump is also compared with the plain dump, which must agree with it up to the fold. The
 * span and byte lookups take the number of shown bytes, so nothing inside the fold maps to a byte.
 */
#include "core/events/record_hex_dump.h"
#include "core/events/record_space.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// The record starts as zeros and the listed bytes are then set. Each offset must be below size,
// and for a repeated offset the later entry wins.
std::vector<std::uint8_t>
recordWith(std::size_t size, std::initializer_list<std::pair<std::size_t, std::uint8_t>> at) {
    std::vector<std::uint8_t> record(size);
    for (const auto& [offset, byte] : at)
        record[offset] = byte;
    return record;
}

struct FoldCase {
    const char* name;
    std::vector<std::uint8_t> record;
    // The fold starts at a row boundary at or after this count: 14 kept bytes show 16, and 17 show
    // 32.
    std::size_t keptBytes;
    // Together with foldedBytes this makes up the whole record, as in 16 + 8176 = 8192.
    std::size_t shownBytes;
    std::size_t foldedBytes;
    std::string lastLine;
};

class FoldedHexDumpTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldedHexDumpTest, FoldsTheZeroRowsAfterTheKeptBytes) {
    const FoldCase& fold = GetParam();
    const FoldedHexDump dump = foldedHexDump(fold.record, fold.keptBytes);
    EXPECT_EQ(dump.shownBytes, fold.shownBytes);
    EXPECT_EQ(dump.foldedBytes, fold.foldedBytes);
    // Every row before the fold is the plain dump's.
    const std::string rows = hexDumpText(std::span(fold.record).first(dump.shownBytes));
    EXPECT_EQ(dump.text.substr(0, rows.size()), rows);
    // The final newline is cut off first; otherwise the search for the last line's start would
    // stop at it and give an empty line.
    const std::string text = dump.text.substr(0, dump.text.size() - 1);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), fold.lastLine);
}

// A single zero row is shown as it is and two are folded. With 0xff at byte 40, the third row must
// be shown and only the fourth is zero, so all 64 bytes appear. With 0x41 at byte 31, two zero
// rows follow and become one line for 32 bytes.
INSTANTIATE_TEST_SUITE_P(
    Records, FoldedHexDumpTest,
    ::testing::Values(
        FoldCase{"PsxRecord", recordWith(8192, {{0, 0x13}, {13, 0x01}}), 14, 16, 8176,
                 "00000010  * 8176 zero bytes to the end (511 rows)"},
        FoldCase{"KeptBytesReachTheNextRow", recordWith(8192, {{0, 0x13}, {13, 0x01}}), 17, 32,
                 8160, "00000020  * 8160 zero bytes to the end (510 rows)"},
        FoldCase{"PspRecordOfZeros", recordWith(10240, {}), 0, 0, 10240,
                 "00000000  * 10240 zero bytes to the end (640 rows)"},
        FoldCase{"OneZeroRowAfterANonZeroByteBeyondTheKeptOnes", recordWith(64, {{40, 0xff}}), 3,
                 64, 0,
                 "00000030  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|"},
        FoldCase{"TwoZeroRowsFold", recordWith(64, {{31, 0x41}}), 0, 32, 32,
                 "00000020  * 32 zero bytes to the end (2 rows)"},
        FoldCase{"FullRecord", recordWith(32, {{31, 0x41}}), 0, 32, 0,
                 "00000010  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 41  |...............A|"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both the byte range and the columns of each span leave out their end. A span gives its row,
// first column and end column.
struct SpanCase {
    const char* name;
    std::uint64_t start;
    std::uint64_t end;
    std::size_t shownBytes;
    std::vector<HexDumpSpan> spans;
};

class HexDumpSpansTest : public ::testing::TestWithParam<SpanCase> {};

// "00000000  13 2c 02 01 2e 09 00 02  30 02 00 03 00 01 00 00  |.,......0.......|":
// byte i's hex digits at column 10 + 3i (one more from the ninth on), its
// character at 61 + i.
TEST_P(HexDumpSpansTest, CoverTheHexDigitsAndCharactersOfTheBytes) {
    const SpanCase& span = GetParam();
    EXPECT_EQ(hexDumpSpans(span.start, span.end, span.shownBytes), span.spans);
}

// Bytes 14 to 17 cross a row: 14 and 15 have their digits at columns 53 to 57 of row 0, 16 and 17
// at columns 10 to 14 of row 1, and each row adds a span for the characters. With 32 bytes shown,
// the range 30 to 40 is cut to bytes 30 and 31, and 40 to 50 gives no spans.
INSTANTIATE_TEST_SUITE_P(
    Ranges, HexDumpSpansTest,
    ::testing::Values(
        SpanCase{"FirstFourBytes", 0, 4, 8192, {{0, 10, 21}, {0, 61, 65}}},
        SpanCase{"AcrossTheMiddleBlank", 7, 9, 8192, {{0, 31, 37}, {0, 68, 70}}},
        SpanCase{"AcrossRows", 14, 18, 8192, {{0, 53, 58}, {0, 75, 77}, {1, 10, 15}, {1, 61, 63}}},
        SpanCase{"NoBytes", 4, 4, 8192, {}},
        SpanCase{"CutAtTheFold", 30, 40, 32, {{1, 53, 58}, {1, 75, 77}}},
        SpanCase{"InsideTheFold", 40, 50, 32, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ByteAtCase {
    const char* name;
    std::size_t row;
    std::size_t column;
    std::optional<std::uint64_t> byte;
};

class HexDumpByteAtTest : public ::testing::TestWithParam<ByteAtCase> {};

TEST_P(HexDumpByteAtTest, NamesTheByteACharacterShows) {
    const ByteAtCase& at = GetParam();
    // The 64 shown bytes make rows 0 to 3, so row 4 has no byte at any column.
    EXPECT_EQ(hexDumpByteAt(at.row, at.column, 64), at.byte);
}

// Both digits of a byte name it, but the blanks and bars around them name none. Row 1, column 35
// is the ninth byte of its row, 16 + 8 = 24; row 3, column 76 is the last character, 48 + 15 = 63.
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
                                           ByteAtCase{"RowPastTheShownBytes", 4, 10, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The plain dump gives every row, zero rows included.
TEST(HexDump, GivesEveryRow) {
    const std::string dump = hexDumpText(recordWith(8192, {{0, 0x13}}));
    // 8192 / 16 = 512 rows, each ended by a newline, the last one included.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 512);
    EXPECT_EQ(dump.substr(0, dump.find('\n') + 1),
              "00000000  13 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  "
              "|................|\n");
}

struct SpaceCase {
    std::vector<std::uint8_t> record;
    // One more than the offset of the last non-zero byte, so zeros before it count as used: with
    // bytes 0 and 13 set, 14 are used.
    std::size_t used;
    std::u16string text;
};

class RecordSpaceTest : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(RecordSpaceTest, CountsUpToTheLastNonZeroByte) {
    const SpaceCase& space = GetParam();
    EXPECT_EQ(recordUsedBytes(space.record), space.used);
    // The text is made from the expected count, not the computed one, so an error in counting
    // doesn't also fail this check.
    EXPECT_EQ(recordSpaceText(space.used, space.record.size()), space.text);
}

// The cases cover both ends, an empty record and one whose last byte is set, and the singular "1
// byte".
INSTANTIATE_TEST_SUITE_P(
    Records, RecordSpaceTest,
    ::testing::Values(
        SpaceCase{recordWith(8192, {}), 0, u"0 bytes used, 8,192 free"},
        SpaceCase{recordWith(8192, {{0, 1}}), 1, u"1 byte used, 8,191 free"},
        SpaceCase{recordWith(8192, {{0, 0x13}, {13, 1}}), 14, u"14 bytes used, 8,178 free"},
        SpaceCase{recordWith(10240, {{10239, 7}}), 10240, u"10,240 bytes used, 0 free"}));

} // namespace
} // namespace margrove
