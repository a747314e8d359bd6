// Directory records made byte by byte: each field the reader takes, and each
// inconsistency it refuses.
#include "core/discimage/directory_record.h"
#include "core/discimage/image_error.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// The defaults describe a consistent record of one plain file, so a test changes just the field it
// is about. The ten-character identifier gives a record of 33 + 10 + 1 = 44 bytes, the length on
// which the damage cases below depend.
struct RecordFields {
    std::string identifier = "TEST.EVT;1";
    std::uint32_t sector = 58;
    std::uint32_t length = 5000;
    std::uint8_t flags = 0;
    std::uint8_t unitSize = 0;
    std::uint8_t gapSize = 0;
    std::uint8_t extendedAttributes = 0;
    std::string systemUse;
};

// Writes the value twice in 2 * n bytes, low byte first and then high byte first, as ISO 9660
// stores its numbers. With value 58, n = 4 and at = 2, bytes 2 to 5 hold 3A 00 00 00 and bytes 6
// to 9 hold 00 00 00 3A. The caller must have sized the record already.
void putBoth(std::vector<std::uint8_t>& record, std::size_t at, std::uint32_t value,
             std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        record[at + 2 * n - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::vector<std::uint8_t> recordBytes(const RecordFields& fields) {
    const std::size_t name = fields.identifier.size();
    // An even-length name is followed by one pad byte so that the system use field starts at an
    // even offset: 33 + 10 + 1 = 44 for the default name, and 33 + 5 = 38 for a name of five
    // characters.
    const std::size_t padding = name % 2 == 0 ? 1 : 0;
    std::vector<std::uint8_t> record(33 + name + padding + fields.systemUse.size());
    // The length is a single byte, so name and system use together must keep the record within 255
    // bytes.
    record[0] = static_cast<std::uint8_t>(record.size());
    record[1] = fields.extendedAttributes;
    putBoth(record, 2, fields.sector, 4);
    putBoth(record, 10, fields.length, 4);
    record[25] = fields.flags;
    record[26] = fields.unitSize;
    record[27] = fields.gapSize;
    putBoth(record, 28, 1, 2);
    record[32] = static_cast<std::uint8_t>(name);
    std::copy(fields.identifier.begin(), fields.identifier.end(), record.begin() + 33);
    std::copy(fields.systemUse.begin(), fields.systemUse.end(),
              record.begin() + 33 + name + padding);
    return record;
}

// The XA field: owner, attributes (big-endian), "XA", file number, reserved.
std::string xaField(unsigned attributes) {
    // The zero fill leaves the owner, the file number and the reserved bytes at 0. Attributes
    // 0x1000 become the bytes 0x10 and 0x00 at offsets 4 and 5.
    std::string field(14, '\0');
    field[4] = static_cast<char>(attributes >> 8);
    field[5] = static_cast<char>(attributes & 0xFF);
    field[6] = 'X';
    field[7] = 'A';
    return field;
}

TEST(DirectoryRecord, GivesItsFields) {
    const disc::DirectoryRecord record = disc::parseDirectoryRecord(recordBytes({}));
    EXPECT_EQ(record.identifier, "TEST.EVT;1");
    EXPECT_EQ(record.extent.sector, 58u);
    EXPECT_EQ(record.extent.length, 5000u);
    EXPECT_FALSE(record.isDirectory || record.continues || record.interleaved || record.xaForm2);
}

struct FlagCase {
    const char* name;
    RecordFields fields;
    bool isDirectory, continues, interleaved, xaForm2;
    std::uint32_t sector;
};

class DirectoryRecordFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(DirectoryRecordFlags, AreRead) {
    const disc::DirectoryRecord record = disc::parseDirectoryRecord(recordBytes(GetParam().fields));
    EXPECT_EQ(record.isDirectory, GetParam().isDirectory);
    EXPECT_EQ(record.continues, GetParam().continues);
    EXPECT_EQ(record.interleaved, GetParam().interleaved);
    EXPECT_EQ(record.xaForm2, GetParam().xaForm2);
    EXPECT_EQ(record.extent.sector, GetParam().sector);
}

// Starts from the default fields and lets the callable change them by reference, which makes each
// case a single expression. The auto parameter makes this a template, as every lambda has a type
// of its own.
RecordFields with(auto change) {
    RecordFields fields;
    change(fields);
    return fields;
}

// A nonzero unit size or gap size is enough on its own to count as interleaved, and so is XA
// attribute 0x2000. ExtendedAttributes expects sector 60 because the file's data begins after the
// 2 blocks of extended attributes: 58 + 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryRecordFlags,
    ::testing::Values(
        FlagCase{"Folder", with([](auto& f) { f.flags = 0x02; }), true, false, false, false, 58},
        FlagCase{"MultiExtent", with([](auto& f) { f.flags = 0x80; }), false, true, false, false,
                 58},
        FlagCase{"UnitSize", with([](auto& f) { f.unitSize = 1; }), false, false, true, false, 58},
        FlagCase{"GapSize", with([](auto& f) { f.gapSize = 2; }), false, false, true, false, 58},
        FlagCase{"XaForm1", with([](auto& f) { f.systemUse = xaField(0x0800); }), false, false,
                 false, false, 58},
        FlagCase{"XaForm2", with([](auto& f) { f.systemUse = xaField(0x1000); }), false, false,
                 false, true, 58},
        FlagCase{"XaInterleaved", with([](auto& f) { f.systemUse = xaField(0x2000); }), false,
                 false, true, false, 58},
        FlagCase{"OddNameHasNoPadding", with([](auto& f) {
                     // Five characters need no pad byte, so the XA field starts at 38. A parser
                     // that skipped a pad byte regardless would miss the "XA" mark and report Form
                     // 1.
                     f.identifier = "A.B;1";
                     f.systemUse = xaField(0x1000);
                 }),
                 false, false, false, true, 58},
        FlagCase{"ExtendedAttributes", with([](auto& f) { f.extendedAttributes = 2; }), false,
                 false, false, false, 60}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    std::size_t keep; // bytes given to the parser; 0 for all
};

class DamagedDirectoryRecord : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDirectoryRecord, IsRefused) {
    std::vector<std::uint8_t> bytes = recordBytes({});
    bytes[GetParam().at] = GetParam().value;
    // A nonzero keep must not exceed the record's 44 bytes, since first() requires a count within
    // the span.
    const std::size_t keep = GetParam().keep == 0 ? bytes.size() : GetParam().keep;
    EXPECT_THROW(disc::parseDirectoryRecord(std::span(bytes).first(keep)), disc::DiscImageError);
}

// The three Orders cases change one of a number's two copies, so that they disagree: byte 31 makes
// the sequence number 1 in one order and 7 in the other. LongerThanItsSector claims 60 bytes where
// 44 are given, and CutShort claims 44 where 40 are. NameBeyondTheRecord would need 33 + 30 = 63
// bytes.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedDirectoryRecord,
                         ::testing::Values(DamageCase{"LocationOrders", 9, 0x12, 0},
                                           DamageCase{"LengthOrders", 10, 0x12, 0},
                                           DamageCase{"SequenceOrders", 31, 7, 0},
                                           DamageCase{"LongerThanItsSector", 0, 60, 0},
                                           DamageCase{"CutShort", 0, 44, 40},
                                           DamageCase{"ShorterThanItsFixedPart", 0, 20, 0},
                                           DamageCase{"NameBeyondTheRecord", 32, 30, 0},
                                           DamageCase{"EmptyName", 32, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
