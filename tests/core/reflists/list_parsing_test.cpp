/*
 * Feeds hand-made and random buffers to the three list parsers, and files on disk to readListFile.
 * A parser is given a whole ListBuffer and no file length, so a short file reads as if zeros
 * followed it; readListFile provides those zeros by clearing what the file does not fill. The
 * table-driven tests and the matrix test prefill the output with a marker, which tells an entry
 * written as empty from one the parser left alone.
 */
#include "core/platform/io_error.h"
#include "core/reflists/list_parsing.h"
#include "support/list_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace margrove {
namespace {

using testing::bufferOf;
using testing::bytes;
using namespace std::string_literals;

// The case with nine strings needs a table of exactly eight, so that its last string is the
// surplus one.
constexpr std::size_t Entries = 8;
const std::string Kept = "kept";

// A file's bytes and the entries a table of eight takes from them; every
// entry starts as "kept", so entries the parser leaves alone show.
struct ByteListCase {
    const char* name;
    std::string file;
    std::vector<std::string> expected;
    // Counts entries written as empty too: a file of two strings stores eight, because the zeros
    // behind it give six empty entries.
    std::size_t stored;
    // Set when the buffer ends before the table is full, whether inside a string or right before
    // the next one. Strings left over after a full table do not set it.
    bool dropped;
};

std::vector<std::string> padded(std::vector<std::string> first, const std::string& rest) {
    // Only the missing entries get rest. With "" they are entries the parser wrote as empty; with
    // Kept they are entries it must not touch.
    first.resize(Entries, rest);
    return first;
}

class ByteListParsing : public ::testing::TestWithParam<ByteListCase> {};

TEST_P(ByteListParsing, TakesStringsUpToTheBuffersEnd) {
    const ByteListCase& c = GetParam();
    std::vector<std::string> entries(Entries, Kept);
    const ListParseResult result = parseByteStringList(*bufferOf(c.file), entries);
    EXPECT_EQ(entries, c.expected);
    EXPECT_EQ(result.stored, c.stored);
    EXPECT_EQ(result.droppedUnterminated, c.dropped);
}

// The string and its zero take 16383 + 1 = 16384 bytes, the whole buffer. Entry 1 would start at
// offset 16384, where nothing is left, so one entry is stored and the drop is reported.
const std::string FullBufferEndingInZero = std::string(16383, 'A') + '\0';
// The first string ends with the zero at offset 8191. The second runs from 8192 to the last
// offset, 16383, without a zero, so it is dropped whole and not stored cut.
const std::string FullBufferUnterminated = std::string(8191, 'A') + '\0' + std::string(8192, 'B');

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteListParsing,
    ::testing::Values(ByteListCase{"TwoStrings", bytes({0x41, 0x00, 0x42, 0x43, 0x00}),
                                   padded({"A", "BC"}, ""), Entries, false},
                      ByteListCase{"ZeroBytesAreEmptyEntries", std::string(3, '\0') + "X" + '\0',
                                   padded({"", "", "", "X"}, ""), Entries, false},
                      ByteListCase{"ZeroAfterTheFileEndsTheLastString", std::string("A\0B", 3),
                                   padded({"A", "B"}, ""), Entries, false},
                      ByteListCase{"EveryNonZeroByteIsAChar", bytes({0x80, 0xFF, 0x01, 0x00}),
                                   padded({"\x80\xFF\x01"}, ""), Entries, false},
                      ByteListCase{"MoreStringsThanEntries",
                                   "a\0b\0c\0d\0e\0f\0g\0h\0i\0"s,
                                   {"a", "b", "c", "d", "e", "f", "g", "h"},
                                   Entries,
                                   false},
                      // Entries that would start at the buffer's end keep their values too.
                      ByteListCase{"FullBufferEndingInZero", FullBufferEndingInZero,
                                   padded({std::string(16383, 'A')}, Kept), 1, true},
                      ByteListCase{"FullBufferUnterminatedDropsTheRest", FullBufferUnterminated,
                                   padded({std::string(8191, 'A')}, Kept), 1, true},
                      ByteListCase{"OneStringFillingTheBufferIsDropped", std::string(16384, 'A'),
                                   padded({}, Kept), 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct WideListCase {
    const char* name;
    std::string file;
    std::vector<std::u16string> expected;
    bool dropped;
};

std::vector<std::u16string> paddedWide(std::vector<std::u16string> first,
                                       const std::u16string& rest) {
    first.resize(Entries, rest);
    return first;
}

class WideListParsing : public ::testing::TestWithParam<WideListCase> {};

TEST_P(WideListParsing, TakesLittleEndianUnitsAsTheyAre) {
    const WideListCase& c = GetParam();
    std::vector<std::u16string> entries(Entries, u"kept");
    const ListParseResult result = parseWideStringList(*bufferOf(c.file), entries);
    EXPECT_EQ(entries, c.expected);
    EXPECT_EQ(result.droppedUnterminated, c.dropped);
}

// The low byte comes first, so 00 41 is the unit 4100 and its zero byte ends nothing; only a whole
// zero unit does. In the surrogate case the literal is split after D800, because the hex escape
// would otherwise take the A as a further digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideListParsing,
    ::testing::Values(WideListCase{"AandBC", bytes({0x41, 0, 0, 0, 0x42, 0, 0x43, 0, 0, 0}),
                                   paddedWide({u"A", u"BC"}, u""), false},
                      WideListCase{"OddLengthLastByteIsALowByte", bytes({0x41, 0, 0x42}),
                                   paddedWide({u"AB"}, u""), false},
                      WideListCase{"LoneSurrogatesKept",
                                   bytes({0x00, 0xD8, 0x41, 0, 0, 0, 0x00, 0xDC, 0, 0}),
                                   paddedWide({u"\xD800"
                                               u"A",
                                               u"\xDC00"},
                                              u""),
                                   false},
                      WideListCase{"ZeroUnitsAreEmptyEntries",
                                   bytes({0, 0, 0, 0, 0, 0, 0x58, 0, 0, 0}),
                                   paddedWide({u"", u"", u"", u"X"}, u""), false},
                      WideListCase{"ZeroByteAtAnOddOffsetIsNoTerminator", bytes({0x00, 0x41, 0, 0}),
                                   paddedWide({u"\x4100"}, u""), false},
                      WideListCase{"HighUnitsKept", bytes({0xFF, 0xFF, 0, 0}),
                                   paddedWide({u"\xFFFF"}, u""), false},
                      WideListCase{"FullBufferUnterminatedIsDropped",
                                   [] {
                                       // 8192 units of two bytes fill the 16384 bytes exactly,
                                       // which leaves no room for a zero unit.
                                       std::string file;
                                       for (int i = 0; i < 8192; ++i)
                                           file += bytes({0x41, 0});
                                       return file;
                                   }(),
                                   paddedWide({}, u"kept"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteMatrixParsing, ByteKIsCodeK) {
    std::string file;
    for (int i = 0; i < 300; ++i)
        file += static_cast<char>(i);
    // The 99 would show in any code the parser skipped. The file has 300 bytes, so codes 300 to
    // 4095 must be overwritten with 0.
    std::vector<std::uint8_t> codes(4096, 99);
    parseByteMatrix(*bufferOf(file), codes);
    // The cast to char keeps the low eight bits, so code 255 is 255, code 256 is 0 again and code
    // 299 is 43.
    for (std::size_t k = 0; k < codes.size(); ++k)
        ASSERT_EQ(codes[k], k < 300 ? k % 256 : 0) << "code " << k;
}

// Whatever the bytes, parsing stays inside the buffer and its cursor never
// passes the end. Under the sanitizers this also catches any read past it.
TEST(ListParsing, NeverReadsPastTheBuffer) {
    // The fixed seed gives the same 200 buffers on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        ListBuffer buffer;
        // Mostly non-zero bytes, so strings run long and reach the end.
        const int zeroOneIn = 1 + round % 64;
        // With zeroOneIn at 1 the remainder is always 0, so rounds 0, 64, 128 and 192 parse a
        // buffer of zeros alone. At 64 about 256 zeros are spread over it. The other branch gives
        // 1 to 255 and adds no zero of its own.
        for (auto& byte : buffer)
            byte = random() % zeroOneIn == 0 ? 0 : static_cast<unsigned char>(1 + random() % 255);
        std::vector<std::string> narrow(4096);
        std::vector<std::u16string> wide(2200);
        std::vector<std::uint8_t> codes(4096);
        const ListParseResult byteResult = parseByteStringList(buffer, narrow);
        const ListParseResult wideResult = parseWideStringList(buffer, wide);
        parseByteMatrix(buffer, codes);
        EXPECT_LE(byteResult.bytesUsed, ListBufferSize);
        EXPECT_LE(wideResult.bytesUsed, ListBufferSize);
        // Each stored string used its chars and one terminator. A sum above the buffer's size
        // would mean that some entry took bytes from outside, even if bytesUsed looked right.
        std::size_t narrowBytes = 0;
        for (std::size_t i = 0; i < byteResult.stored; ++i)
            narrowBytes += narrow[i].size() + 1;
        std::size_t wideBytes = 0;
        for (std::size_t i = 0; i < wideResult.stored; ++i)
            wideBytes += 2 * (wide[i].size() + 1);
        EXPECT_LE(narrowBytes, ListBufferSize);
        EXPECT_LE(wideBytes, ListBufferSize);
    }
}

TEST(ReadListFile, ClearsTheBufferAndReadsAtMostItsSize) {
    testing::TempFolder folder;
    std::string content;
    // The values run from 1 to 200, never 0, so the first read leaves no zero in the buffer. The
    // zeros found after the second read must then come from readListFile itself.
    for (int i = 0; i < 20000; ++i)
        content += static_cast<char>(1 + i % 200);
    const std::string big = folder.write("big.lst", content);
    const std::string small = folder.write("small.lst", "AB");

    ListBuffer buffer;
    buffer.fill(0xEE);
    // The result is the size of the file, not the count of bytes kept: 20000, though the buffer
    // holds 16384.
    EXPECT_EQ(readListFile(big, buffer), 20000);
    // The buffer's end stops the comparison, and content is longer than that. The cast matters for
    // values above 127, which are negative where char is signed.
    EXPECT_TRUE(
        std::equal(buffer.begin(), buffer.end(), content.begin(),
                   [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }));

    EXPECT_EQ(readListFile(small, buffer), 2);
    EXPECT_EQ(buffer[0], 'A');
    EXPECT_EQ(buffer[1], 'B');
    EXPECT_TRUE(std::all_of(buffer.begin() + 2, buffer.end(), [](auto b) { return b == 0; }));
}

TEST(ReadListFile, RaisesTheFileLayersError) {
    testing::TempFolder folder;
    // Writing a file below it makes "folder" a directory, which the last check then tries to read
    // as a list.
    folder.write("folder/inside", "");
    ListBuffer buffer;
    try {
        readListFile(folder.file("missing.lst"), buffer);
        FAIL() << "a missing file loaded";
    } catch (const InOutError& error) {
        EXPECT_EQ(error.code(), InOutError::FileNotFound);
        EXPECT_STREQ(error.what(), "File not found");
    }
    EXPECT_THROW(readListFile(folder.file("folder"), buffer), InOutError);
}

} // namespace
} // namespace margrove
