/*
 * Pins the exact text that decodeRecord writes for small records over the fixture tables.
 * Instructions are written from the start offset on until a byte cannot be read as one, and what
 * is left falls back to .bytes and .zero lines. Zeros at the end of the record are left out of the
 * text. A separate test covers an instruction name that is not ASCII.
 */
#include "core/eventscript/script_decoder.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct DecodeCase {
    const char* name;
    std::vector<std::uint8_t> bytes; // the record's start
    std::size_t recordSize;          // the rest is zero
    // Instructions are read from this offset; the bytes before it appear only as .bytes and .zero
    // lines.
    std::size_t start;
    std::string text;
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, WritesTheTextForm) {
    const DecodeCase& c = GetParam();
    const auto page = AnsiCodePage::create(1252);
    const InstructionSet instructions(*testing::scriptTables(), *page);
    std::vector<std::uint8_t> record = c.bytes;
    // The case gives only the leading bytes, so recordSize must not be below their count, or the
    // resize would cut them off.
    record.resize(c.recordSize, 0);
    EXPECT_EQ(decodeRecord(record, instructions, c.start), c.text);
}

// The zeros parameter sets the length of the run, so the same helper builds the runs of 15 and 16
// on both sides of the limit for a .zero line.
std::vector<std::uint8_t> sixteenZerosBetween(std::uint8_t before, std::uint8_t after,
                                              std::size_t zeros) {
    std::vector<std::uint8_t> bytes(zeros + 2, 0);
    bytes.front() = before;
    bytes.back() = after;
    return bytes;
}

// Words are stored low byte first: 34 12 prints as 1234, and FF 7F as +32767. With 15 zeros after
// 99, the first .bytes line is full at 16 bytes and 07 moves to the next; with 16 zeros the run
// becomes a .zero line. In BytesBeforeTheStart even a single zero gets a .zero line, because it
// ends the part before the start. ParametersPastTheEnd has an opcode needing three more bytes with
// two left, so it stays raw.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(
        DecodeCase{"AllZeroGivesNoText", {}, 8192, 0, ""},
        DecodeCase{"AllZeroFromAStart", {}, 8192, 100, ""},
        DecodeCase{"InstructionsThenZeros",
                   {0x10, 0x34, 0x12, 0x05, 0x11, 0x1E, 0x00, 0x12},
                   32,
                   0,
                   "Show(1234,05)\nWait(00030)\nEnd()\n"},
        DecodeCase{"ZeroValuesPrintWhole", {0x10}, 8, 0, "Show(0000,00)\n"},
        DecodeCase{"EveryValueType",
                   {0x13, 0x80, 0xFF, 0x7F, 0x14, 0x81, 0x07, 0xF0, 0x00, 0x80, 0x0C},
                   11,
                   0,
                   "Shift(-128,+32767)\nFlags(10000001,007,F0,8000,0C)\n"},
        DecodeCase{"UndecodableOpcodeStops",
                   {0x11, 0x01, 0x00, 0x99, 0x05},
                   16,
                   0,
                   "Wait(00001)\n.bytes 99 05\n"},
        DecodeCase{"ArrayInstructionStops", {0x15, 0x01}, 4, 0, ".bytes 15 01\n"},
        DecodeCase{"ZeroOpcodeBeforeMore", {0x12, 0x00, 0x12}, 3, 0, "End()\n.bytes 00 12\n"},
        DecodeCase{
            "ParametersPastTheEnd", {0x12, 0x10, 0x05, 0x06}, 4, 0, "End()\n.bytes 10 05 06\n"},
        DecodeCase{"InstructionEndsTheRecord", {0x11, 0x01, 0x02}, 3, 0, "Wait(00513)\n"},
        DecodeCase{
            "ShortZeroRunStaysInBytes", {0x99, 0, 0, 0, 0x07}, 8, 0, ".bytes 99 00 00 00 07\n"},
        DecodeCase{"FifteenZerosStayInBytes", sixteenZerosBetween(0x99, 0x07, 15), 17, 0,
                   ".bytes 99 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n.bytes 07\n"},
        DecodeCase{"SixteenZerosAreARun", sixteenZerosBetween(0x99, 0x07, 16), 18, 0,
                   ".bytes 99\n.zero 16\n.bytes 07\n"},
        DecodeCase{"BytesLinesHoldSixteen",
                   {0x99, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
                   18,
                   0,
                   ".bytes 99 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n.bytes 10 11\n"},
        DecodeCase{"BytesBeforeTheStart",
                   {0x11, 0x01, 0x00, 0x11, 0x02, 0x00},
                   6,
                   3,
                   ".bytes 11 01\n.zero 1\nWait(00002)\n"},
        DecodeCase{"StartAtTheEnd", {0x12}, 1, 1, ".bytes 12\n"},
        DecodeCase{"StartPastTheEnd", {0x12}, 1, 5, ".bytes 12\n"},
        DecodeCase{"StartPastTheLastNonZeroByte", {0x12}, 8, 4, ".bytes 12\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decode, WritesNamesThroughTheCodePageAsUtf8) {
    auto tables = testing::scriptTables();
    // Byte EE is U+00EE in code page 1252, which UTF-8 writes as the two bytes C3 AE.
    tables->InstructionNames[0x12] = "F\xEEn";
    const auto page = AnsiCodePage::create(1252);
    const InstructionSet instructions(*tables, *page);
    const std::vector<std::uint8_t> record = {0x12};
    EXPECT_EQ(decodeRecord(record, instructions), "F\xC3\xAEn()\n");
}

} // namespace
} // namespace margrove
