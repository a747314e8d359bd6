// Making a PPF 3.0 patch from two byte strings: where records start and end,
// their undo data, the validation block, the longer file, chunk boundaries,
// and what is refused; each made patch is read back by the reader.
#include "core/base/refusal.h"
#include "core/discimage/byte_source.h"
#include "core/patch/ppf_make.h"
#include "core/patch/ppf_patch.h"
#include "ppf_bytes.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

using testing::bytesOf;

// The boundary cases place their changes around this offset, 1,048,576. It should equal the amount
// makePpf compares at a time: with another value those cases would still run, but their changes
// would no longer straddle a boundary.
constexpr std::size_t Chunk = 1024 * 1024;

struct Made {
    bool made = false;
    std::string bytes;
};

// Runs makePpf on two strings in memory and joins the pieces it hands out in the order they come.
// The files are named a and b, the letters a refusal's message shows.
Made make(const std::string& original, const std::string& modified,
          const patch::MakeOptions& options = {}) {
    const disc::MemoryBytes from(bytesOf(original));
    const disc::MemoryBytes to(bytesOf(modified));
    Made result;
    result.made = patch::makePpf(
        from, to, options, [&](std::string_view piece) { result.bytes += piece; }, "a", "b");
    return result;
}

struct Record {
    std::uint64_t offset;
    std::string patched;
    std::string original;
    bool operator==(const Record&) const = default;
};

// GoogleTest calls this when a comparison fails. It prints the offset and length in place of the
// raw bytes, so two records that differ only in content look alike.
void PrintTo(const Record& record, std::ostream* out) {
    *out << record.offset << ':' << record.patched.size() << " bytes";
}

std::vector<Record> recordsOf(const std::string& ppf) {
    std::vector<Record> records;
    // The loop binds to a member of the temporary patch, which keeps the whole patch alive until
    // the loop ends.
    for (const patch::PpfRecord& record : patch::readPpf(bytesOf(ppf), "made.ppf").records)
        records.push_back({record.offset,
                           {record.patched.begin(), record.patched.end()},
                           {record.original.begin(), record.original.end()}});
    return records;
}

// original with each of changes' bytes replaced by 'X'.
std::string changed(std::string original, const std::vector<std::size_t>& changes) {
    // Positions must lie inside the string, as operator[] does not check them.
    for (const std::size_t at : changes)
        original[at] = 'X';
    return original;
}

struct RecordCase {
    const char* name;
    std::string original;
    std::string modified;
    std::vector<Record> records;
};

class MadeRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(MadeRecords, StartAndEndOnDifferingBytes) {
    const Made made = make(GetParam().original, GetParam().modified);
    ASSERT_TRUE(made.made);
    EXPECT_EQ(recordsOf(made.bytes), GetParam().records);
}

const std::string Dots(600, '.');

// Both ends are included when they are a multiple of 8 apart: 0 to 256 gives 33 positions. Seven
// equal bytes lie between neighbours, the widest gap that still joins.
std::vector<std::size_t> everyEighth(std::size_t from, std::size_t to) {
    std::vector<std::size_t> at;
    for (std::size_t i = from; i <= to; i += 8)
        at.push_back(i);
    return at;
}

// Changes at 10 and 18 have seven equal bytes between them and make one record of 9; at 10 and 19
// the gap is eight and they stay apart. A length is one byte, so 300 changed bytes from 5 split
// into 255 at 5 and 45 at 260. Changes at 0, 8 up to 248 make 249 bytes; taking in 256 would need
// 257, so the record ends at 248 without trailing equal bytes. Bytes past the original's end count
// as changed even when zero, or the file would not grow.
INSTANTIATE_TEST_SUITE_P(
    Cases, MadeRecords,
    ::testing::Values(
        RecordCase{"OneByte", "abc", "aXc", {{1, "X", "b"}}},
        RecordCase{
            "EightApartJoin", Dots, changed(Dots, {10, 18}), {{10, "X.......X", "........."}}},
        RecordCase{"NineApartStaySeparate",
                   Dots,
                   changed(Dots, {10, 19}),
                   {{10, "X", "."}, {19, "X", "."}}},
        RecordCase{"LongChangeSplitsAt255",
                   Dots,
                   Dots.substr(0, 5) + std::string(300, 'X') + Dots.substr(305),
                   {{5, std::string(255, 'X'), std::string(255, '.')},
                    {260, std::string(45, 'X'), std::string(45, '.')}}},
        RecordCase{"JoinedRunEndsBeforeReaching255",
                   Dots,
                   changed(Dots, everyEighth(0, 256)),
                   {{0, changed(std::string(249, '.'), everyEighth(0, 248)), std::string(249, '.')},
                    {256, "X", "."}}},
        RecordCase{"LongerFileCoveredWholeWithZerosAsUndo",
                   "abc",
                   "abcXYZ",
                   {{3, "XYZ", std::string(3, '\0')}}},
        RecordCase{"LongerFileJoinsTheLastChange",
                   "abcdef",
                   "abXdefQQ",
                   {{2, "XdefQQ", std::string("cdef\0\0", 6)}}},
        RecordCase{"ZerosAddedAreCoveredToo",
                   "ab",
                   std::string("ab\0\0", 4),
                   {{2, std::string(2, '\0'), std::string(2, '\0')}}},
        RecordCase{"LongExtensionSplitsAt255",
                   "",
                   std::string(300, 'Z'),
                   {{0, std::string(255, 'Z'), std::string(255, '\0')},
                    {255, std::string(45, 'Z'), std::string(45, '\0')}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoundaryCase {
    const char* name;
    std::vector<std::size_t> changes;
    std::vector<std::pair<std::uint64_t, std::size_t>> records; // offset, length
};

class ChunkBoundary : public ::testing::TestWithParam<BoundaryCase> {};

// The original is all dots, so offsets and lengths describe the records fully once their undo data
// is seen to be dots.
TEST_P(ChunkBoundary, RecordsAreTheSameAsWithinAChunk) {
    const std::string original(2 * Chunk + 100, '.');
    const Made made = make(original, changed(original, GetParam().changes));
    ASSERT_TRUE(made.made);
    std::vector<std::pair<std::uint64_t, std::size_t>> found;
    for (const Record& record : recordsOf(made.bytes)) {
        found.emplace_back(record.offset, record.patched.size());
        EXPECT_EQ(record.original, std::string(record.patched.size(), '.'));
    }
    EXPECT_EQ(found, GetParam().records);
}

// Chunk - 3 to Chunk + 4 is 8 bytes, one record over the boundary. In CappedAcross the first
// record runs from Chunk - 200 to Chunk + 48, 249 bytes; reaching Chunk + 56 would take 257, so a
// second starts there and covers 145 bytes up to Chunk + 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkBoundary,
    ::testing::Values(
        BoundaryCase{"JoinedAcross", {Chunk - 3, Chunk + 4}, {{Chunk - 3, 8}}},
        BoundaryCase{"NineApartAcross", {Chunk - 5, Chunk + 4}, {{Chunk - 5, 1}, {Chunk + 4, 1}}},
        BoundaryCase{"LastByteOfAChunkThenFarAway",
                     {Chunk - 1, Chunk + 200},
                     {{Chunk - 1, 1}, {Chunk + 200, 1}}},
        BoundaryCase{"CappedAcross",
                     everyEighth(Chunk - 200, Chunk + 200),
                     {{Chunk - 200, 249}, {Chunk + 56, 145}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MadePatch, HeaderIsVersion3BinWithTheDescriptionPadded) {
    patch::MakeOptions options;
    options.description = "Margrove mod";
    const Made made = make("abc", "aXc", options);
    const patch::PpfPatch read = patch::readPpf(bytesOf(made.bytes), "made.ppf");
    EXPECT_EQ(read.version, patch::PpfVersion::V3);
    EXPECT_EQ(read.imageType, patch::ImageType::Bin);
    // The reader keeps the padding: 12 characters and 38 spaces fill the 50-byte field.
    EXPECT_EQ(read.description, "Margrove mod" + std::string(38, ' '));
    EXPECT_TRUE(read.hasUndo);
    EXPECT_TRUE(read.validation.empty()) << "abc holds no bytes at 0x9320";
    EXPECT_FALSE(read.fileId);
    EXPECT_EQ(made.bytes.substr(0, 6), std::string("PPF30\x02", 6));
}

TEST(MadePatch, WithoutUndoDataRecordsHoldOnlyTheNewBytes) {
    patch::MakeOptions options;
    options.undo = false;
    const Made made = make("abc", "aXc", options);
    const patch::PpfPatch read = patch::readPpf(bytesOf(made.bytes), "made.ppf");
    EXPECT_FALSE(read.hasUndo);
    EXPECT_EQ(recordsOf(made.bytes), (std::vector<Record>{{1, "X", ""}}));
}

struct ValidationCase {
    const char* name;
    std::size_t change; // the byte changed in modified
    bool allowed;
    bool present;
};

class MadeValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(MadeValidation, IsTheOriginalsBlockWhenModifiedKeepsIt) {
    std::string original(0x9320 + 1024 + 10, '\0');
    // The pattern makes a block read from a neighbouring offset differ from the expected one. It
    // also differs from 'X' at each position the cases change, so every change is a real one.
    for (std::size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<char>(i * 7);
    patch::MakeOptions options;
    options.validation = GetParam().allowed;
    const Made made = make(original, changed(original, {GetParam().change}), options);
    const patch::PpfPatch read = patch::readPpf(bytesOf(made.bytes), "made.ppf");
    if (!GetParam().present) {
        EXPECT_TRUE(read.validation.empty());
        return;
    }
    EXPECT_EQ(std::string(read.validation.begin(), read.validation.end()),
              original.substr(0x9320, 1024));
}

// The block covers 1,024 bytes from 0x9320, so 0x9320 + 1023 is its last byte and 0x9320 + 1024
// the first one after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MadeValidation,
    ::testing::Values(ValidationCase{"ChangeElsewhere", 5, true, true},
                      ValidationCase{"ChangeJustAfter", 0x9320 + 1024, true, true},
                      ValidationCase{"ChangeInside", 0x9320 + 1023, true, false},
                      ValidationCase{"LeftOut", 5, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MadePatch, IdenticalFilesMakeNothing) {
    EXPECT_FALSE(make(Dots, Dots).made);
    EXPECT_FALSE(make("", "").made);
}

TEST(MadePatch, AShorterModifiedIsRefused) {
    try {
        make("abcd", "abc");
        // Reached when nothing is thrown; an exception of another type passes the handler and
        // fails the test too.
        FAIL() << "made";
    } catch (const Refusal& refusal) {
        EXPECT_STREQ(refusal.what(),
                     "b is shorter than a (3 bytes, not 4): PPF cannot shorten a file");
    }
}

class BadDescription : public ::testing::TestWithParam<std::string> {};

TEST_P(BadDescription, IsRefused) {
    EXPECT_THROW(patch::checkDescription(GetParam()), Refusal);
}

// One byte too many, then bytes outside printable ASCII: UTF-8, a tab, a newline, a NUL and DEL.
// The NUL case gives its length, since a plain literal would end before the NUL and leave the
// acceptable "nul".
INSTANTIATE_TEST_SUITE_P(Cases, BadDescription,
                         ::testing::Values(std::string(51, 'a'), "caf\xC3\xA9", "tab\there",
                                           "line\n", std::string("nul\0", 4), "del\x7F"));

// The upper limits of both rules: 50 bytes fill the field exactly, and '~' is the last printable
// ASCII character.
TEST(Description, OfFiftyPrintableBytesIsTaken) {
    EXPECT_NO_THROW(patch::checkDescription(std::string(50, '~')));
    EXPECT_NO_THROW(patch::checkDescription(""));
}

} // namespace
} // namespace margrove
