#include "core/listtext/list_file_scan.h"
#include "support/list_fixture.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

using testing::bufferOf;
using testing::bytes;
using namespace std::string_literals;

struct ScanCase {
    const char* name;
    ListFormat format;
    std::string file;
    std::size_t taken;
    // What loading does with it
    std::size_t found, stored, cut;
    bool drops;
    std::size_t notTaken, bytesNotTaken, pastEnd;
    bool whole;
};

class ListLoadOutcomes : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ListLoadOutcomes, TellWhatTheEditorTakes) {
    const ScanCase& c = GetParam();
    const ListFileScan scan =
        scanListBuffer(*bufferOf(c.file), static_cast<std::int64_t>(c.file.size()), c.format);
    const ListLoadOutcome outcome = loadOutcome(scan, c.taken);
    EXPECT_EQ(outcome.entriesFound, c.found);
    EXPECT_EQ(outcome.entriesStored, c.stored);
    EXPECT_EQ(outcome.entriesLeftEmpty(), c.taken - c.stored);
    EXPECT_EQ(outcome.bytesCut, c.cut);
    EXPECT_EQ(outcome.dropsRunOnString, c.drops);
    EXPECT_EQ(outcome.entriesNotTaken, c.notTaken);
    EXPECT_EQ(outcome.bytesNotTaken, c.bytesNotTaken);
    EXPECT_EQ(outcome.bytesPastEnd, c.pastEnd);
    EXPECT_EQ(outcome.loadsWhole(), c.whole);
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

constexpr auto Bytes = ListFormat::ByteStrings;
constexpr auto Wide = ListFormat::WideStrings;
constexpr auto Matrix = ListFormat::ByteMatrix;

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLoadOutcomes,
    ::testing::Values(
        //       name, format, file, taken, found, stored, cut, drops, notTaken, bytes, past, whole
        ScanCase{"Empty", Bytes, "", 4, 0, 0, 0, false, 0, 0, 0, true},
        ScanCase{"FewerStrings", Bytes, "A\0BC\0"s, 4, 2, 2, 0, false, 0, 0, 0, true},
        ScanCase{"ZeroBytes", Bytes, std::string(3, '\0'), 4, 3, 3, 0, false, 0, 0, 0, true},
        ScanCase{"NoLastTerminator", Bytes, "A\0B"s, 4, 2, 2, 0, false, 0, 0, 1, true},
        ScanCase{"MoreStrings", Bytes, "A\0B\0CD\0"s, 2, 3, 2, 0, false, 1, 3, 0, false},
        ScanCase{"RunOnStringDropped", Bytes, "A\0"s + std::string(16382, 'B'), 4, 1, 1, 0, true, 0,
                 0, 0, false},
        ScanCase{"RunOnStringAfterTheLastTaken", Bytes, "A\0"s + std::string(16382, 'B'), 1, 1, 1,
                 0, false, 1, 16382, 0, false},
        ScanCase{"LongerThanTheBuffer", Bytes, repeated("A\0"s, 10000), 4096, 8192, 4096, 3616,
                 false, 4096, 8192, 0, false},
        ScanCase{"FontOddLength", Wide, bytes({0x41, 0, 0x42}), 4, 1, 1, 0, false, 0, 0, 3, true},
        ScanCase{"FontHalfTerminator", Wide, bytes({0x41, 0, 0}), 4, 1, 1, 0, false, 0, 0, 1, true},
        ScanCase{"FontNoTerminator", Wide, bytes({0x41, 0, 0x42, 0}), 4, 1, 1, 0, false, 0, 0, 2,
                 true},
        ScanCase{"FontZeroUnits", Wide, std::string(6, '\0'), 4, 3, 3, 0, false, 0, 0, 0, true},
        ScanCase{"MatrixShort", Matrix, std::string(100, '\1'), 4096, 100, 100, 0, false, 0, 0, 0,
                 true},
        ScanCase{"MatrixLong", Matrix, std::string(5000, '\1'), 4096, 5000, 4096, 0, false, 904,
                 904, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListFileScan, KeepsEveryEntryAndWhereItEnds) {
    const ListFileScan scan = scanListBuffer(*bufferOf("A\0BC\0\0D"s), 7, ListFormat::ByteStrings);
    EXPECT_EQ(scan.byteEntries, (std::vector<std::string>{"A", "BC", "", "D"}));
    EXPECT_EQ(scan.entryEnds, (std::vector<std::size_t>{2, 5, 6, 8}));
    EXPECT_EQ(scan.bytesRead, 7u);
    EXPECT_FALSE(scan.runsIntoBufferEnd);
}

} // namespace
} // namespace margrove
