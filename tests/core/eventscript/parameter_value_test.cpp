/*
 * Checks the text form of parameter values, type by type and in both directions. One table is
 * written with appendValueText and read back with parseValueText, a second holds looser forms that
 * reading also takes, and a third holds text that has to give no value. All three share one kind
 * of row and one helper, which converts the text to UTF-16 for the parser.
 */
#include "core/base/utf8.h"
#include "core/eventscript/parameter_value.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// The value is the raw bit pattern, also for signed types: -1 is 0xFF in type 5 and 0xFFFF in type
// 9. Rows of refused text leave it at 0, and it is not compared there.
struct ValueCase {
    int type;
    unsigned value;
    std::string text;
};

// Google Test takes only letters, digits and underscores in these names, so "-" becomes "M" and
// other signs become "P": type 5 with "-128" gives "Type5_M128". Two rows of one suite must not
// end up with the same name.
std::string caseName(const ValueCase& c) {
    std::string name = "Type" + std::to_string(c.type) + "_";
    for (char ch : c.text)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : ch == '-' ? 'M' : 'P';
    return name;
}

std::optional<unsigned> parsed(int type, const std::string& text) {
    return parseValueText(static_cast<ParameterTypeCode>(type), utf8ToUtf16(text));
}

// The form the decoder writes, read back to the same value.
class ValueForms : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueForms, WriteAndReadBack) {
    const ValueCase& c = GetParam();
    std::string text;
    appendValueText(text, static_cast<ParameterTypeCode>(c.type), c.value);
    EXPECT_EQ(text, c.text);
    // An empty optional never equals a number, so text that is refused fails here too.
    EXPECT_EQ(parsed(c.type, c.text), c.value);
}

// Unsigned forms are padded to the full width of their type, signed ones have a sign and no
// padding. In type 5, 0x80 is 128 - 256 = -128. Types 10 and 255 are written as two hexadecimal
// digits.
INSTANTIATE_TEST_SUITE_P(
    EdgeValues, ValueForms,
    ::testing::Values(
        ValueCase{1, 0, "00000000"}, ValueCase{1, 0xA5, "10100101"}, ValueCase{1, 0xFF, "11111111"},
        ValueCase{2, 0, "00"}, ValueCase{2, 0xFF, "FF"}, ValueCase{3, 0, "000"},
        ValueCase{3, 7, "007"}, ValueCase{3, 255, "255"}, ValueCase{4, 0x80, "80"},
        ValueCase{4, 0x0A, "0A"}, ValueCase{5, 0, "+0"}, ValueCase{5, 127, "+127"},
        ValueCase{5, 0x80, "-128"}, ValueCase{5, 0xFF, "-1"}, ValueCase{6, 0, "0000"},
        ValueCase{6, 0xBEEF, "BEEF"}, ValueCase{7, 0, "00000"}, ValueCase{7, 42, "00042"},
        ValueCase{7, 65535, "65535"}, ValueCase{8, 0x8000, "8000"}, ValueCase{9, 0, "+0"},
        ValueCase{9, 32767, "+32767"}, ValueCase{9, 0x8000, "-32768"}, ValueCase{9, 0xFFFF, "-1"},
        ValueCase{10, 0xAB, "AB"}, ValueCase{255, 0x0C, "0C"}),
    [](const auto& info) { return caseName(info.param); });

// Shorter and other forms that the encoder accepts.
class AcceptedForms : public ::testing::TestWithParam<ValueCase> {};

TEST_P(AcceptedForms, ReadAsTheirValue) {
    EXPECT_EQ(parsed(GetParam().type, GetParam().text), GetParam().value);
}

// Padding and the plus sign may be left out, and hexadecimal digits may be in lower case. "-2" in
// type 5 is 256 - 2 = 0xFE.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedForms,
                         ::testing::Values(ValueCase{1, 1, "1"}, ValueCase{1, 5, "101"},
                                           ValueCase{2, 10, "a"}, ValueCase{3, 7, "7"},
                                           ValueCase{5, 127, "127"}, ValueCase{5, 0, "-0"},
                                           ValueCase{5, 0xFE, "-2"}, ValueCase{6, 0xBEEF, "beef"},
                                           ValueCase{6, 15, "F"}, ValueCase{7, 9, "9"},
                                           ValueCase{9, 123, "123"}, ValueCase{9, 0xFFFE, "-00002"},
                                           ValueCase{200, 15, "f"}),
                         [](const auto& info) { return caseName(info.param); });

// Text that is not of the type: wrong digits, too many digits, out of range.
class RefusedForms : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RefusedForms, AreNoValue) {
    EXPECT_EQ(parsed(GetParam().type, GetParam().text), std::nullopt);
}

// The number of digits is limited as well as the value: "0007" would fit type 3 but has four
// digits where three are allowed, while "256" has three and is out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedForms,
    ::testing::Values(ValueCase{1, 0, "2"}, ValueCase{1, 0, "111111111"}, ValueCase{1, 0, ""},
                      ValueCase{2, 0, "100"}, ValueCase{2, 0, "-1"}, ValueCase{2, 0, "G"},
                      ValueCase{3, 0, "256"}, ValueCase{3, 0, "0007"}, ValueCase{3, 0, "+1"},
                      ValueCase{3, 0, "1 2"}, ValueCase{5, 0, "128"}, ValueCase{5, 0, "-129"},
                      ValueCase{5, 0, "+1000"}, ValueCase{5, 0, "-"}, ValueCase{6, 0, "10000"},
                      ValueCase{6, 0, "0x10"}, ValueCase{7, 0, "65536"}, ValueCase{7, 0, "000001"},
                      ValueCase{9, 0, "32768"}, ValueCase{9, 0, "-32769"}, ValueCase{9, 0, "++1"}),
    [](const auto& info) { return caseName(info.param); });

} // namespace
} // namespace margrove
