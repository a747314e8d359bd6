#include "core/langserv/script_document.h"
#include "tests/core/langserv/language_fixture.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct EditCase {
    std::string text;
    TextRange range;
    std::string inserted;
    PositionEncoding encoding;
    std::string expected;
};

class ScriptDocumentEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(ScriptDocumentEditTest, ReplacesTheRangeAndKeepsTheRest) {
    const EditCase& edit = GetParam();
    ScriptDocument document(edit.text, testing::scriptLanguage());
    document.replace(edit.range, edit.inserted, edit.encoding);
    EXPECT_EQ(document.text(), edit.expected);
    // The per-line results equal those of the text read afresh.
    const ScriptDocument fresh(edit.expected, testing::scriptLanguage());
    ASSERT_EQ(document.lineCount(), fresh.lineCount());
    for (std::size_t line = 0; line < fresh.lineCount(); ++line) {
        EXPECT_EQ(document.errors(line), fresh.errors(line));
        EXPECT_EQ(document.lineOffset(line), fresh.lineOffset(line));
    }
    EXPECT_EQ(document.length(), fresh.length());
    EXPECT_EQ(document.faultyLineCount(), fresh.faultyLineCount());
}

constexpr auto U8 = PositionEncoding::Utf8;
constexpr auto U16 = PositionEncoding::Utf16;
constexpr auto U32 = PositionEncoding::Utf32;

INSTANTIATE_TEST_SUITE_P(
    Edits, ScriptDocumentEditTest,
    ::testing::Values(
        EditCase{"Wait(00090)", {{0, 5}, {0, 10}}, "00001", U16, "Wait(00001)"},
        EditCase{"End()\nEnd()", {{0, 5}, {1, 0}}, "", U16, "End()End()"},
        // A line whose bytes change moves every later offset; one whose bytes stay moves none.
        EditCase{
            "Wait(00001)\nEnd()\nEnd()", {{0, 0}, {0, 11}}, "End()", U16, "End()\nEnd()\nEnd()"},
        EditCase{
            "Wait(00001)\nEnd()\nEnd()", {{0, 0}, {0, 0}}, " ", U16, " Wait(00001)\nEnd()\nEnd()"},
        EditCase{"End()", {{0, 5}, {0, 5}}, "\nWait(00001)\n", U16, "End()\nWait(00001)\n"},
        // Faulty lines replaced by more faulty lines than there were.
        EditCase{"Nope()\nEnd(\nEnd()",
                 {{0, 2}, {1, 3}},
                 "\nBad()\nWorse(",
                 U16,
                 "No\nBad()\nWorse((\nEnd()"},
        // Counts in each encoding: "é" is 2 UTF-8 bytes, "😀" 4 bytes, 2 units, 1 character.
        EditCase{"; é😀x", {{0, 8}, {0, 9}}, "y", U8, "; é😀y"},
        EditCase{"; é😀x", {{0, 5}, {0, 6}}, "y", U16, "; é😀y"},
        EditCase{"; é😀x", {{0, 4}, {0, 5}}, "y", U32, "; é😀y"},
        // Past the end of a line or of the document means its end.
        EditCase{"End()\nEnd()", {{0, 99}, {0, 99}}, ";", U16, "End();\nEnd()"},
        EditCase{"End()", {{7, 0}, {9, 9}}, "\n", U16, "End()\n"},
        // A CR before the LF is no character of the line.
        EditCase{"End()\r\nEnd()", {{0, 9}, {0, 9}}, " ;", U16, "End() ;\r\nEnd()"},
        // A lone CR ends a line too; a LF put after one makes the two a CR LF.
        EditCase{"End()\rEnd()", {{1, 0}, {1, 0}}, ";", U16, "End()\r;End()"},
        EditCase{"End()\rEnd()", {{1, 0}, {1, 0}}, "\n", U16, "End()\r\nEnd()"},
        EditCase{"End()\r\n\nEnd()", {{0, 5}, {1, 0}}, "", U16, "End()\nEnd()"},
        EditCase{"End()\r;\nEnd()", {{1, 0}, {1, 1}}, "", U16, "End()\r\nEnd()"},
        // Before a byte-order mark, or after it.
        EditCase{"\xEF\xBB\xBF"
                 "End()",
                 {{0, 1}, {0, 1}},
                 ";",
                 U16,
                 "\xEF\xBB\xBF;End()"},
        EditCase{"\xEF\xBB\xBF"
                 "End()",
                 {{0, 0}, {0, 1}},
                 "",
                 U16,
                 "End()"},
        // Positions past the end are clamped: the text after them stays.
        EditCase{"End()\nEnd()", {{5, 0}, {1, 0}}, "", U16, "End()\n"}));

struct LinesCase {
    std::string text;
    std::vector<std::u16string> lines;
};

void PrintTo(const LinesCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.text);
}

class ScriptDocumentLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Lines end as the encoder ends them: at LF, CR LF or a lone CR; a
// byte-order mark at the start is no part of the first line's text.
TEST_P(ScriptDocumentLinesTest, EndAsTheEncoderEndsThem) {
    const ScriptDocument document(GetParam().text, testing::scriptLanguage());
    std::vector<std::u16string> lines;
    for (std::size_t line = 0; line < document.lineCount(); ++line) {
        lines.push_back(document.line(line));
        EXPECT_TRUE(document.errors(line).empty()) << line;
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(document.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptDocumentLinesTest,
    ::testing::Values(LinesCase{"End()\rWait(00001)", {u"End()", u"Wait(00001)"}},
                      LinesCase{"End()\r\rEnd()\r\n\n", {u"End()", u"", u"End()", u"", u""}},
                      LinesCase{"\xEF\xBB\xBFWait(00001)\r\n", {u"Wait(00001)", u""}}));

TEST(ScriptDocument, CountsAByteOrderMarkInPositionsOnly) {
    const ScriptDocument document("\xEF\xBB\xBFWait(00001)\nEnd()", testing::scriptLanguage());
    EXPECT_EQ(document.positionOf(0, 0, U16), (TextPosition{0, 1}));
    EXPECT_EQ(document.positionOf(0, 0, U8), (TextPosition{0, 3}));
    EXPECT_EQ(document.columnOf({0, 6}, U16), 5u);
    EXPECT_EQ(document.columnOf({0, 0}, U16), 0u);
    EXPECT_EQ(document.positionOf(1, 0, U16), (TextPosition{1, 0}));
    EXPECT_EQ(document.lineOffset(1), 3u);
}

struct ClampCase {
    TextPosition position;
    TextPosition clamped;
};

void PrintTo(const ClampCase& row, std::ostream* out) {
    *out << row.position.line << ":" << row.position.character;
}

class ScriptDocumentClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(ScriptDocumentClampTest, KeepsPositionsInTheDocument) {
    const ScriptDocument document("; é\r\nEnd()", testing::scriptLanguage());
    EXPECT_EQ(document.clamped(GetParam().position, U8), GetParam().clamped);
}

INSTANTIATE_TEST_SUITE_P(Positions, ScriptDocumentClampTest,
                         ::testing::Values(ClampCase{{0, 4}, {0, 4}}, ClampCase{{0, 5}, {0, 4}},
                                           ClampCase{{1, 5}, {1, 5}}, ClampCase{{1, 6}, {1, 5}},
                                           ClampCase{{2, 0}, {1, 5}},
                                           ClampCase{{static_cast<std::size_t>(-1),
                                                      static_cast<std::size_t>(-1)},
                                                     {1, 5}}));

TEST(ScriptDocument, FindsTheFirstLineBeyondTheRecord) {
    ScriptDocument document("Wait(00001)\n.zero 3\nEnd()\n", testing::scriptLanguage());
    EXPECT_EQ(document.length(), 7u);
    EXPECT_EQ(document.firstLineBeyond(7), std::nullopt);
    EXPECT_EQ(document.firstLineBeyond(6), 2u);
    EXPECT_EQ(document.firstLineBeyond(3), 1u);
}

} // namespace
} // namespace margrove
