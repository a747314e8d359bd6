// The PPF reader on files written out by hand: the header of each version,
// records with and without undo data, FILE_ID.DIZ, every refusal; and the
// records joined into runs.
#include "core/base/refusal.h"
#include "core/patch/patch_runs.h"
#include "core/patch/ppf_patch.h"
#include "ppf_bytes.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

using patch::ImageType;
using patch::PpfVersion;
using patch::readPpf;
using testing::bytesOf;
using testing::ppfRecord;

// Copies by length, so zero bytes inside the data are kept.
std::string asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// ---- headers ----------------------------------------------------------------

struct HeaderCase {
    const char* name;
    std::string bytes;
    PpfVersion version;
    ImageType imageType;
    std::string validation; // the block read, empty for none
    // Set for version 2, the one version here whose header holds a size.
    std::optional<std::uint32_t> imageSize;
    bool undo;
    std::uint64_t firstOffset; // the first record's
    std::string firstPatched;
    std::string firstOriginal;
    // No value means no FILE_ID.DIZ section; an empty string means a section with no text in it.
    std::optional<std::string> fileId;
};

class PpfHeader : public ::testing::TestWithParam<HeaderCase> {};

// Every case's header must carry the description "A mod", which is checked here without its
// padding and is not a field of the case. Versions 1 and 2 have no image type byte, and their
// cases expect Bin.
TEST_P(PpfHeader, GivesTheFieldsAndTheFirstRecord) {
    const HeaderCase& c = GetParam();
    const patch::PpfPatch read = readPpf(bytesOf(c.bytes), "p.ppf");
    EXPECT_EQ(read.version, c.version);
    EXPECT_EQ(read.imageType, c.imageType);
    EXPECT_EQ(asText(read.validation), c.validation);
    EXPECT_EQ(read.imageSize, c.imageSize);
    EXPECT_EQ(read.hasUndo, c.undo);
    EXPECT_EQ(read.fileId, c.fileId);
    ASSERT_FALSE(read.records.empty());
    EXPECT_EQ(read.records[0].offset, c.firstOffset);
    EXPECT_EQ(asText(read.records[0].patched), c.firstPatched);
    EXPECT_EQ(asText(read.records[0].original), c.firstOriginal);
    EXPECT_EQ(patch::trimmedDescription(read), "A mod");
}

// BlockA must stay above V2, which copies it while the file's globals are built from top to
// bottom.
const std::string BlockA = testing::validationBlock('a');
const std::string V1 = testing::ppfStart(1, "A mod");
const std::string V2 = testing::ppfStart(2, "A mod") + testing::littleEndian(123456, 4) + BlockA;
// A version 3 header with the description "A mod", which ppf3Header cannot set. Without a block it
// is 56 + 4 = 60 bytes, so the first record starts at 0x3C, the position many of the refusals
// name.
std::string v3(int imageType, bool validation, bool undo) {
    std::string header = testing::ppfStart(3, "A mod");
    header += static_cast<char>(imageType);
    header += validation ? '\1' : '\0';
    header += undo ? '\1' : '\0';
    return header + '\0' + (validation ? BlockA : "");
}

// The offset 0x01020304 has four different bytes, so a wrong byte order shows, and 0x123456789A
// needs more than 32 bits. The version 1 record ends in what looks like a FILE_ID.DIZ trailer with
// a length of 1; its 20 bytes must stay record data, because the section is not looked for in
// version 1. The length after the end marker takes four bytes in version 2 and two in version 3.
INSTANTIATE_TEST_SUITE_P(
    Versions, PpfHeader,
    ::testing::Values(
        HeaderCase{"Version1FourByteOffsets", V1 + ppfRecord(0x01020304, "xy", {}, 4),
                   PpfVersion::V1, ImageType::Bin, "", std::nullopt, false, 0x01020304, "xy", "",
                   std::nullopt},
        HeaderCase{"Version1EndingLikeAFileIdKeepsItAsRecords",
                   V1 + ppfRecord(16, std::string("@END_FILE_ID.DIZ\x01\x00\x00\x00", 20), {}, 4),
                   PpfVersion::V1, ImageType::Bin, "", std::nullopt, false, 16,
                   std::string("@END_FILE_ID.DIZ\x01\x00\x00\x00", 20), "", std::nullopt},
        HeaderCase{"Version2SizeAndBlock",
                   V2 + ppfRecord(7, "z", {}, 4) + testing::ppfFileId("hello\r\n", 4),
                   PpfVersion::V2, ImageType::Bin, BlockA, 123456, false, 7, "z", "", "hello\r\n"},
        HeaderCase{"Version3BinWithBlockAndUndo",
                   v3(0, true, true) + ppfRecord(0x123456789A, "new", "old"), PpfVersion::V3,
                   ImageType::Bin, BlockA, std::nullopt, true, 0x123456789A, "new", "old",
                   std::nullopt},
        HeaderCase{"Version3GiWithoutBlock", v3(1, false, false) + ppfRecord(9, "n"),
                   PpfVersion::V3, ImageType::Gi, "", std::nullopt, false, 9, "n", "",
                   std::nullopt},
        HeaderCase{"Version3FileIdWithTwoByteLength",
                   v3(0, false, true) + ppfRecord(9, "n", "o") + testing::ppfFileId("diz", 2),
                   PpfVersion::V3, ImageType::Bin, "", std::nullopt, true, 9, "n", "o", "diz"},
        HeaderCase{"Version3EmptyFileId",
                   v3(0, false, false) + ppfRecord(9, "n") + testing::ppfFileId("", 2),
                   PpfVersion::V3, ImageType::Bin, "", std::nullopt, false, 9, "n", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The offsets go 50, 10, 51, so a reader that sorted them would fail. File order has to survive,
// because PatchRuns lets later records win. The 255-byte record has the largest length one byte
// can give, which would go wrong if read as signed.
TEST(PpfRecords, AreReadInTheFilesOrderWithTheirUndoData) {
    const std::string bytes = v3(0, false, true) + ppfRecord(50, "ab", "AB") +
                              ppfRecord(10, std::string(255, 'x'), std::string(255, 'y')) +
                              ppfRecord(51, "c", "C");
    const patch::PpfPatch read = readPpf(bytesOf(bytes), "p.ppf");
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[1].offset, 10u);
    EXPECT_EQ(asText(read.records[1].patched), std::string(255, 'x'));
    EXPECT_EQ(asText(read.records[1].original), std::string(255, 'y'));
    // end() is the offset after the last byte: 51 + 1.
    EXPECT_EQ(read.records[2].end(), 52u);
}

// ---- refusals -----------------------------------------------------------------

struct RefusalCase {
    const char* name;
    std::string bytes;
    std::string message;
};

class PpfRefusal : public ::testing::TestWithParam<RefusalCase> {};

// The whole message is compared, so a change of wording in the reader has to be made in the cases
// too.
TEST_P(PpfRefusal, NamesTheFileAndTheReason) {
    try {
        readPpf(bytesOf(GetParam().bytes), "p.ppf");
        FAIL() << "read";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(std::string(refusal.what()), GetParam().message);
    }
}

// Takes raw flag bytes, so that a case can hold values v3 cannot make from its bools, such as 2 or
// 7.
std::string withFlags(char imageType, char validation, char undo) {
    return testing::ppfStart(3) + imageType + validation + undo + '\0';
}

// Byte counts and positions in the messages follow from the layout: version 2 without its block
// has 56 + 4 + 5 = 65 bytes, and a second record after a 60-byte header and a 10-byte record
// starts at 70, 0x46. Adding 2 to the offset of all ones would wrap to 1 and pass a plain
// comparison of ends, while 0x7FFFFFFFFFFFFFFF plus one byte goes just past the signed 64-bit
// limit. The 18 dashes take the room of the begin marker, so its text is what is wrong, not the
// length.
INSTANTIATE_TEST_SUITE_P(
    Each, PpfRefusal,
    ::testing::Values(
        RefusalCase{"Empty", "", "p.ppf is not a PPF patch"},
        RefusalCase{"OtherMagic", "PPF40" + std::string(60, ' '), "p.ppf is not a PPF patch"},
        RefusalCase{"HeaderCutShort", std::string("PPF10\0abc", 9),
                    "p.ppf: the PPF header is cut short (9 bytes)"},
        RefusalCase{"Version2WithoutItsBlock", testing::ppfStart(2) + "1234" + "short",
                    "p.ppf: the PPF header is cut short (65 bytes)"},
        RefusalCase{"Version3ValidationBlockMissing", withFlags(0, 1, 0) + "xyz",
                    "p.ppf: the PPF header is cut short (63 bytes)"},
        RefusalCase{"UnknownImageType", withFlags(2, 0, 0) + ppfRecord(0, "a"),
                    "p.ppf: unknown image type 2"},
        RefusalCase{"UnknownValidationFlag", withFlags(0, 7, 0) + ppfRecord(0, "a"),
                    "p.ppf: unknown validation flag 7"},
        RefusalCase{"UnknownUndoFlag", withFlags(0, 0, 2) + ppfRecord(0, "a"),
                    "p.ppf: unknown undo flag 2"},
        RefusalCase{"NoRecords", v3(0, false, false), "p.ppf holds no records"},
        RefusalCase{"RecordOfLengthZero",
                    v3(0, false, false) + ppfRecord(0, "a") + testing::littleEndian(5, 8) + '\0',
                    "p.ppf: the record at byte 0x46 has length 0"},
        RefusalCase{"OffsetCutShort", v3(0, false, false) + "1234567",
                    "p.ppf: the record at byte 0x3C is cut short"},
        RefusalCase{"DataCutShort", v3(0, false, false) + testing::littleEndian(5, 8) + '\3' + "ab",
                    "p.ppf: the record at byte 0x3C is cut short"},
        RefusalCase{"UndoDataCutShort", v3(0, false, true) + ppfRecord(5, "abc", "AB"),
                    "p.ppf: the record at byte 0x3C is cut short"},
        RefusalCase{"OffsetThatWouldWrap",
                    v3(0, false, false) + ppfRecord(0xFFFFFFFFFFFFFFFFull, "ab"),
                    "p.ppf: the record at byte 0x3C reaches past the largest file offset"},
        RefusalCase{"OffsetPastTheLargestFile",
                    v3(0, false, false) + ppfRecord(0x7FFFFFFFFFFFFFFFull, "a"),
                    "p.ppf: the record at byte 0x3C reaches past the largest file offset"},
        RefusalCase{"FileIdLongerThanTheFile",
                    v3(0, false, false) + ppfRecord(0, "a") + "@BEGIN_FILE_ID.DIZ" +
                        "@END_FILE_ID.DIZ" + testing::littleEndian(40000, 2),
                    "p.ppf: its FILE_ID.DIZ is longer (40000 bytes) than the file holds"},
        RefusalCase{"FileIdWithoutItsBegin",
                    v3(0, false, false) + ppfRecord(0, "a") + std::string(18, '-') + "diz" +
                        "@END_FILE_ID.DIZ" + testing::littleEndian(3, 2),
                    "p.ppf: its FILE_ID.DIZ has no @BEGIN_FILE_ID.DIZ line"},
        RefusalCase{"FileIdAlone", V2 + testing::ppfFileId("only", 4), "p.ppf holds no records"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- runs -----------------------------------------------------------------------

struct RunCase {
    const char* name;
    std::string records; // with undo data
    // This list and the two after it run in parallel, one entry for each run in order of offset.
    std::vector<std::uint64_t> offsets;
    std::vector<std::string> patched;
    std::vector<std::string> original;
};

class PatchRuns : public ::testing::TestWithParam<RunCase> {};

// Each run is filled twice, once with the new bytes and once with the undo data. The two follow
// opposite rules where records overlap: the last record to write a byte gives its new value, the
// first one its undo value.
TEST_P(PatchRuns, JoinTouchingAndOverlappingRecordsLaterWritesWinning) {
    const std::string bytes = v3(0, false, true) + GetParam().records;
    const patch::PpfPatch read = readPpf(bytesOf(bytes), "p.ppf");
    const patch::PatchRuns runs(read);
    std::vector<std::uint64_t> offsets;
    std::vector<std::string> patched;
    std::vector<std::string> original;
    std::vector<std::uint8_t> bytesOfRun(3, '?'); // a buffer used before is filled whole
    for (std::size_t run = 0; run < runs.size(); ++run) {
        offsets.push_back(runs.offset(run));
        runs.fill(run, patch::RecordBytes::Patched, bytesOfRun);
        // Copied out at once, because the next fill reuses the buffer.
        patched.emplace_back(bytesOfRun.begin(), bytesOfRun.end());
        runs.fill(run, patch::RecordBytes::Original, bytesOfRun);
        original.emplace_back(bytesOfRun.begin(), bytesOfRun.end());
    }
    EXPECT_EQ(offsets, GetParam().offsets);
    EXPECT_EQ(patched, GetParam().patched);
    EXPECT_EQ(original, GetParam().original);
}

// Records at 10 and 13 leave byte 12 uncovered and stay apart; at 10 and 12 they touch and join,
// in either file order. In OverlappingLaterWinsFirstUndoKept "xy" replaces bytes 11 and 12, but
// its undo data "yy" is ignored because the first record already covers them. InsideAnother turns
// this round: the small record comes first, so its "q" is kept as undo while "abc" wins. In
// ChainOfThree the last record links the other two: byte 14 becomes "x" and keeps the undo "E" of
// the record before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchRuns,
    ::testing::Values(RunCase{"Apart",
                              ppfRecord(10, "ab", "AB") + ppfRecord(13, "c", "C"),
                              {10, 13},
                              {"ab", "c"},
                              {"AB", "C"}},
                      RunCase{"Touching",
                              ppfRecord(10, "ab", "AB") + ppfRecord(12, "c", "C"),
                              {10},
                              {"abc"},
                              {"ABC"}},
                      RunCase{"OutOfOrder",
                              ppfRecord(12, "c", "C") + ppfRecord(10, "ab", "AB"),
                              {10},
                              {"abc"},
                              {"ABC"}},
                      RunCase{"OverlappingLaterWinsFirstUndoKept",
                              ppfRecord(10, "abcd", "ABCD") + ppfRecord(11, "xy", "yy"),
                              {10},
                              {"axyd"},
                              {"ABCD"}},
                      RunCase{"InsideAnother",
                              ppfRecord(11, "x", "q") + ppfRecord(10, "abc", "ABC"),
                              {10},
                              {"abc"},
                              {"AqC"}},
                      RunCase{"ChainOfThree",
                              ppfRecord(19, "e", "E") + ppfRecord(10, "abcde", "ABCDE") +
                                  ppfRecord(14, "xyzuv", "XYZUV"),
                              {10},
                              {"abcdxyzuve"},
                              {"ABCDEYZUVE"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes 10 to 14 are covered by two records that share 12 and 13, and byte 30 by a third: 5 + 1 =
// 6, where adding up the lengths would give 8.
TEST(PatchRuns, CoverTheBytesOnce) {
    const std::string bytes =
        v3(0, false, false) + ppfRecord(10, "abcd") + ppfRecord(12, "xyz") + ppfRecord(30, "q");
    // The patch is a temporary that is gone after this line, while the bytes it was read from live
    // on, so the runs must not refer to the patch object itself.
    const patch::PatchRuns runs(readPpf(bytesOf(bytes), "p.ppf"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs.coveredBytes(), 6u);
}

// The prefix stays lower case, there is no padding, and zero still gives one digit. The second
// value needs more than 32 bits.
TEST(OffsetText, IsUpperCaseHexadecimal) {
    EXPECT_EQ(patch::offsetText(0), "0x0");
    EXPECT_EQ(patch::offsetText(0x9320ABCDEFull), "0x9320ABCDEF");
}

} // namespace
} // namespace margrove
