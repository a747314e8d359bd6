/*
 * Checks how a typed hexadecimal offset is read against the size of a record. parseRecordOffset
 * gives either an offset below that size or a refusal text, and the cases compare both fields, so
 * a success carries no refusal and a refusal no offset.
 */
#include "core/events/record_offset.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct OffsetCase {
    const char* name;
    std::u16string text;
    std::optional<std::uint64_t> offset;
    std::u16string refusal;
};

class ParseRecordOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ParseRecordOffsetTest, ReadsTheMarginsNotation) {
    const OffsetRequest request = parseRecordOffset(GetParam().text, 8192);
    EXPECT_EQ(request.offset, GetParam().offset);
    EXPECT_EQ(request.refusal, GetParam().refusal);
}

const std::u16string NotAnOffset =
    u"Not a hexadecimal offset: type it as the margin shows it, 0024 or 0x24.";
const std::u16string PastTheEnd = u"Past the record's end: its last byte is 1FFF.";

// 1FFF is 8191, the last byte of an 8192-byte record, and 2000 the first offset refused. Twenty F
// digits do not fit in 64 bits and must still count as past the end, not wrap round to some other
// offset. Blanks are dropped at the ends but refused inside.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseRecordOffsetTest,
    ::testing::Values(
        OffsetCase{"AsTheMarginShowsIt", u"0024", 0x24, {}},
        OffsetCase{"WithoutLeadingZeros", u"24", 0x24, {}},
        OffsetCase{"WithPrefix", u"0x24", 0x24, {}},
        OffsetCase{"WithUpperCasePrefix", u"0X1f", 0x1F, {}},
        OffsetCase{"LowerCaseLetters", u"00ab", 0xAB, {}},
        OffsetCase{"BlanksAround", u"  7C\t", 0x7C, {}}, OffsetCase{"FirstByte", u"0", 0, {}},
        OffsetCase{"LastByte", u"1FFF", 0x1FFF, {}},
        OffsetCase{"PastTheEnd", u"2000", std::nullopt, PastTheEnd},
        OffsetCase{"FarPastTheEnd", u"FFFFFFFFFFFFFFFFFFFF", std::nullopt, PastTheEnd},
        OffsetCase{"Empty", u"  ", std::nullopt,
                   u"Type an offset in hexadecimal, as the margin shows it: 0024 or 0x24."},
        OffsetCase{"PrefixAlone", u"0x", std::nullopt, NotAnOffset},
        OffsetCase{"NotHex", u"24h", std::nullopt, NotAnOffset},
        OffsetCase{"Negative", u"-1", std::nullopt, NotAnOffset},
        OffsetCase{"BlankInside", u"00 24", std::nullopt, NotAnOffset}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseRecordOffset, RefusesEveryOffsetWithoutARecord) {
    // With a size of 0 there is no last byte to name, so even offset 0 gets a refusal of its own.
    // The checks after it show that the limit follows the size passed in: for 10240 the last byte
    // is 10239, or 27FF.
    EXPECT_EQ(parseRecordOffset(u"0", 0).refusal, u"No record is shown.");
    EXPECT_EQ(parseRecordOffset(u"27FF", 10240).offset, 0x27FFu);
    EXPECT_EQ(parseRecordOffset(u"2800", 10240).refusal,
              u"Past the record's end: its last byte is 27FF.");
}

} // namespace
} // namespace margrove
