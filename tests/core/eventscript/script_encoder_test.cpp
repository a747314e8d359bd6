/*
 * Checks the way from script text to bytes, both for a whole script through encodeScript and for
 * one line through encodeLine. Valid scripts may be written loosely and are padded with zeros to
 * the record size, while a script with an error yields its errors and an empty record. The two
 * entry points place errors differently: a script counts lines and columns from 1 in characters, a
 * line counts columns from 0 in UTF-16 units.
 */
#include "core/eventscript/line_encoder.h"
#include "core/eventscript/script_encoder.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

class Encoding : public ::testing::Test {
protected:
    std::unique_ptr<AnsiCodePage> page = AnsiCodePage::create(1252);
    std::unique_ptr<ReferenceTableSet> tables = testing::scriptTables();
    // Built from the two members above, so it must stay declared after them: members are
    // initialized in the order of their declaration.
    InstructionSet instructions{*tables, *page};

    // Takes the bytes by value so that it can pad its own copy with zeros up to the record size.
    std::vector<std::uint8_t> recordOf(std::vector<std::uint8_t> bytes, std::size_t size = 8192) {
        bytes.resize(size, 0);
        return bytes;
    }
};

TEST_F(Encoding, AcceptsTheLooserFormsAndPadsTheRecord) {
    // Shows that blanks around values, letter case, missing leading zeros, tabs, a CR before the
    // line feed and a last line without a line end are all accepted. The number base comes from
    // the parameter's type: 1a in Show is hexadecimal and gives 1A 00, while 30 in Wait is decimal
    // and gives 1E 00. The -2 in Shift is a signed word, stored as FE FF.
    const EncodedScript script = encodeScript("; a comment line\n"
                                              "\n"
                                              "  show( 1a , F )  ; after the values\r\n"
                                              "\tWAIT(30)\n"
                                              ".bytes ab 00\tCD\n"
                                              ".zero 2\n"
                                              "Shift(-1,-2)\n"
                                              "End()",
                                              instructions, 8192);
    ASSERT_EQ(script.errors, std::vector<SourceError>{});
    EXPECT_EQ(script.record, recordOf({0x10, 0x1A, 0x00, 0x0F, 0x11, 0x1E, 0x00, 0xAB, 0x00, 0xCD,
                                       0x00, 0x00, 0x13, 0xFF, 0xFE, 0xFF, 0x12}));
}

TEST_F(Encoding, FillsAPspRecordExactly) {
    // 10239 zeros and the one byte of End make exactly 10240, so the last byte must be the opcode
    // and no padding follows.
    const EncodedScript script = encodeScript(".zero 10239\nEnd()\n", instructions, 10240);
    ASSERT_EQ(script.errors, std::vector<SourceError>{});
    EXPECT_EQ(script.record.size(), 10240u);
    EXPECT_EQ(script.record.back(), 0x12);
}

struct ErrorCase {
    const char* name;
    std::string script;
    // Each entry holds line, column, length and message. The whole list is compared, so a surplus
    // error or a different order fails as well.
    std::vector<SourceError> errors;
};

class ScriptErrors : public Encoding, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScriptErrors, AreEachReportedAtTheirLineAndColumn) {
    const EncodedScript script = encodeScript(GetParam().script, instructions, 8192);
    EXPECT_EQ(script.errors, GetParam().errors);
    // One error is enough to withhold the record, even when other lines are valid, as in
    // ErrorsOnSeveralLines.
    EXPECT_TRUE(script.record.empty());
}

// Shared end of several expected messages. It is a plain pointer, so a literal placed before it
// must first become a std::string to be joined with +.
const char* const ByteType = "Byte (unsigned) [Hexadecimal] ; 00 to FF";

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(
        ErrorCase{
            "UnknownInstruction", "End()\nJump(1)\n", {{2, 1, 4, "unknown instruction 'Jump'"}}},
        ErrorCase{
            "BlankBeforeTheParenthesis", "Wait (1)", {{1, 1, 5, "unknown instruction 'Wait '"}}},
        ErrorCase{"NoParenthesis", "End", {{1, 1, 3, "expected '(' after 'End'"}}},
        ErrorCase{"NoName", "  (1)", {{1, 3, 1, "missing instruction name before '('"}}},
        ErrorCase{"WrongCount", "Wait(1,2)", {{1, 5, 5, "Wait takes 1 value, found 2"}}},
        ErrorCase{"ValuesForNone", "End( 1 )", {{1, 4, 5, "End takes no values, found 1"}}},
        ErrorCase{"EmptyValue",
                  "Show(1,)",
                  {{1, 8, 1, std::string("missing value; expected a ") + ByteType}}},
        ErrorCase{"EveryBadValue",
                  "Show(10000, 100)",
                  {{1, 6, 5,
                    "value '10000' is out of range for Word (unsigned) [Hexadecimal]: 0000 to "
                    "FFFF"},
                   {1, 13, 3,
                    "value '100' is out of range for Byte (unsigned) [Hexadecimal]: 00 to FF"}}},
        ErrorCase{
            "OutOfRangeAgainstWrongForm",
            "Shift(-129, 99999)\nWait(99999)\nWait(0x10)",
            {{1, 7, 4, "value '-129' is out of range for Byte (signed) [Decimal]: -128 to +127"},
             {1, 13, 5,
              "value '99999' is out of range for Word (signed) [Decimal]: -32768 to +32767"},
             {2, 6, 5,
              "value '99999' is out of range for Word (unsigned) [Decimal]: 00000 to 65535"},
             {3, 6, 4, "value '0x10' is not a Word (unsigned) [Decimal] ; 00000 to 65535"}}},
        ErrorCase{"ArrayParameter",
                  "Table(1)",
                  {{1, 1, 5, "'Table' has an Array parameter (value 1), which has no text form"}}},
        ErrorCase{
            "NoClosingParenthesis", "Wait(1", {{1, 5, 2, "missing ')' at the end of the values"}}},
        ErrorCase{"TextAfterTheValues", "End() x", {{1, 7, 1, "unexpected text after ')': 'x'"}}},
        ErrorCase{"UnknownDirective",
                  ".byte 00",
                  {{1, 1, 5, "unknown directive '.byte'; expected .bytes or .zero"}}},
        ErrorCase{"BadBytes",
                  ".bytes 0 1G 123",
                  {{1, 8, 1, ".bytes takes bytes of two hex digits, not '0'"},
                   {1, 10, 2, ".bytes takes bytes of two hex digits, not '1G'"},
                   {1, 13, 3, ".bytes takes bytes of two hex digits, not '123'"}}},
        ErrorCase{"ZeroWithoutCount", ".zero", {{1, 1, 5, ".zero takes one decimal count"}}},
        ErrorCase{"ZeroWithTwoCounts",
                  ".zero 1 2",
                  {{1, 9, 1, ".zero takes one decimal count, not also '2'"}}},
        ErrorCase{"ZeroNotDecimal",
                  ".zero 0x10",
                  {{1, 7, 4, ".zero takes one decimal count, not '0x10'"}}},
        ErrorCase{"LongerThanARecord",
                  "End()\n.zero 8190\nEnd()\nEnd()\n",
                  {{4, 1, 1,
                    "the script is 8193 bytes long, longer than a record of 8192 bytes (it passes "
                    "the end here)"}}},
        ErrorCase{"HugeZeroCount",
                  ".zero 99999999999999999999999999\n.zero 1\n",
                  {{1, 1, 1,
                    "the script is at least 18446744073709551615 bytes long, longer than a record "
                    "of 8192 bytes (it passes the end here)"}}},
        ErrorCase{
            "ColumnsCountCharacters",
            "Show(\xF0\x9F\x98\x80,\xC3\xA9)",
            {{1, 6, 1,
              "value '\xF0\x9F\x98\x80' is not a Word (unsigned) [Hexadecimal] ; 0000 to FFFF"},
             {1, 8, 1, std::string("value '\xC3\xA9' is not a ") + ByteType}}},
        ErrorCase{"ErrorsOnSeveralLines",
                  "Jump()\nEnd()\nWait(x)\n",
                  {{1, 1, 4, "unknown instruction 'Jump'"},
                   {3, 6, 1, "value 'x' is not a Word (unsigned) [Decimal] ; 00000 to 65535"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpanCase {
    const char* name;
    std::u16string line;
    // Counted from 0, unlike the columns in ErrorCase.
    std::size_t column;
    std::size_t length;
};

class LineErrorSpans : public Encoding, public ::testing::WithParamInterface<SpanCase> {};

// Where live checking underlines the fault, in UTF-16 units of the line.
TEST_P(LineErrorSpans, CoverTheTokenAtFault) {
    const EncodedLine line = encodeLine(instructions, GetParam().line);
    // Exactly one error is required before it is indexed, as reading errors[0] of an empty list
    // would be undefined.
    ASSERT_EQ(line.errors.size(), 1u);
    EXPECT_EQ(line.errors[0].column, GetParam().column);
    EXPECT_EQ(line.errors[0].length, GetParam().length);
    // A faulty line yields no bytes, not even those of the operands before the fault, such as the
    // 00 in BadDirectiveOperand.
    EXPECT_TRUE(line.bytes.empty());
}

// A wrong count marks the whole argument list with both parentheses: in the Wait line it runs from
// unit 4 to unit 11, so 8 units. The character in BadValue lies outside the basic plane and takes
// two UTF-16 units, hence length 2, where the script's own columns would count it as one.
INSTANTIATE_TEST_SUITE_P(Cases, LineErrorSpans,
                         ::testing::Values(SpanCase{"UnknownName", u"  Jump(1)", 2, 4},
                                           SpanCase{"WrongCountIsTheArgumentList",
                                                    u"Wait( 1, 2 ) ; c", 4, 8},
                                           SpanCase{"BadValue", u"Show(1,  \U0001F600 )", 9, 2},
                                           SpanCase{"MalformedDirective", u"\t.zeros 4", 1, 6},
                                           SpanCase{"BadDirectiveOperand", u".bytes 00 0", 10, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Encoding, ALineGivesItsBytesOrItsZeroCount) {
    EXPECT_EQ(encodeLine(instructions, u"Wait(00030)").bytes,
              (std::vector<std::uint8_t>{0x11, 0x1E, 0x00}));
    // Zeros are returned as a count and not as bytes. The count may exceed a record here, because
    // the limit applies to the sum over the script and a single line has no record size to compare
    // with.
    const EncodedLine zeros = encodeLine(instructions, u".zero 70000");
    EXPECT_TRUE(zeros.bytes.empty());
    EXPECT_EQ(zeros.zeroBytes, 70000u);
    EXPECT_TRUE(encodeLine(instructions, u"   ; only a comment").errors.empty());
}

} // namespace
} // namespace margrove
