#include "core/eventscript/script_encoder.h"
#include "core/langserv/closest_names.h"
#include "core/langserv/completion_items.h"
#include "core/langserv/document_diagnostics.h"
#include "core/langserv/hover_help.h"
#include "core/langserv/inlay_hints.h"
#include "core/langserv/semantic_tokens.h"
#include "core/langserv/signature_help.h"
#include "tests/core/langserv/language_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace margrove {
namespace {

constexpr auto U8 = PositionEncoding::Utf8;
constexpr auto U16 = PositionEncoding::Utf16;
constexpr auto U32 = PositionEncoding::Utf32;

ScriptDocument documentOf(std::string_view text) {
    return ScriptDocument(text, testing::scriptLanguage());
}

// Diagnostics: the encoder's faults where the red wave shows them, and the overflow.

struct DiagnosticCase {
    std::string text;
    std::uint64_t recordSize;
    PositionEncoding encoding;
    std::vector<std::pair<TextRange, std::string>> expected;
};

class DiagnosticsTest : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(DiagnosticsTest, GivesTheEncodersFaultsOnTheirCharacters) {
    const DiagnosticCase& row = GetParam();
    std::vector<std::pair<TextRange, std::string>> found;
    for (const Diagnostic& diagnostic :
         documentDiagnostics(documentOf(row.text), row.recordSize, row.encoding))
        found.emplace_back(diagnostic.range, diagnostic.message);
    EXPECT_EQ(found, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DiagnosticsTest,
    ::testing::Values(
        DiagnosticCase{"Wait(00090)\n; fine\n", 8192, U16, {}},
        DiagnosticCase{"Wait(00090)\nBogus(1)\n",
                       8192,
                       U16,
                       {{{{1, 0}, {1, 5}}, "unknown instruction 'Bogus'"}}},
        // A missing value sits between two characters: marked on the one after it.
        DiagnosticCase{"Show(1,)",
                       8192,
                       U16,
                       {{{{0, 7}, {0, 8}},
                         "missing value; expected a Byte (unsigned) [Hexadecimal] ; 00 to FF"}}},
        // The same fault counted in each encoding after "😀" (4 bytes, 2 units, 1 character).
        DiagnosticCase{"Show(😀,01)",
                       8192,
                       U8,
                       {{{{0, 5}, {0, 9}},
                         "value '😀' is not a Word (unsigned) [Hexadecimal] ; 0000 to FFFF"}}},
        DiagnosticCase{"Show(😀,01)",
                       8192,
                       U16,
                       {{{{0, 5}, {0, 7}},
                         "value '😀' is not a Word (unsigned) [Hexadecimal] ; 0000 to FFFF"}}},
        DiagnosticCase{"Show(😀,01)",
                       8192,
                       U32,
                       {{{{0, 5}, {0, 6}},
                         "value '😀' is not a Word (unsigned) [Hexadecimal] ; 0000 to FFFF"}}},
        // A lone CR ends a line, as the encoder reads it.
        DiagnosticCase{"Wait(00090)\rBogus(1)\r\nEnd()",
                       8192,
                       U16,
                       {{{{1, 0}, {1, 5}}, "unknown instruction 'Bogus'"}}},
        // A byte-order mark is skipped, yet counts in the client's positions.
        DiagnosticCase{"\xEF\xBB\xBFWait(00090)\nEnd()", 8192, U16, {}},
        DiagnosticCase{"\xEF\xBB\xBF"
                       "Bogus(1)",
                       8192,
                       U8,
                       {{{{0, 3}, {0, 8}}, "unknown instruction 'Bogus'"}}},
        // Three bytes a line: the second line passes the end of a 4-byte record.
        DiagnosticCase{"Wait(00001)\nWait(00002)\nEnd()",
                       4,
                       U16,
                       {{{{1, 0}, {1, 1}},
                         "the script is 7 bytes long, longer than a record of 4 bytes (it passes "
                         "the end here)"}}}));

TEST(Diagnostics, SayWhatTheScriptEncoderSays) {
    const std::string text = "Wait(00001)\nShow(1,)\n.zero x\nNope()\nWait(00002)";
    const ScriptDocument document = documentOf(text);
    const EncodedScript encoded = encodeScript(text, document.language().instructions, 4);
    std::vector<std::string> expected;
    for (const SourceError& error : encoded.errors)
        expected.push_back(error.message);
    std::vector<std::string> found;
    for (const Diagnostic& diagnostic : documentDiagnostics(document, 4, U16))
        found.push_back(diagnostic.message);
    std::ranges::sort(expected);
    std::ranges::sort(found);
    EXPECT_EQ(found, expected);
}

// A document of many faulty lines gets at most MaxDiagnostics, the last
// counting the lines left out; the overflow keeps its place.
TEST(Diagnostics, StopAtTheMostWithTheCountOfTheLinesLeft) {
    std::string text;
    for (int line = 0; line < 1500; ++line)
        text += "Bogus(1)\n";
    for (const std::uint64_t recordSize : {std::uint64_t{8192}, std::uint64_t{0}}) {
        SCOPED_TRACE(recordSize);
        text += recordSize == 0 ? "Wait(00001)" : "";
        const std::vector<Diagnostic> found =
            documentDiagnostics(documentOf(text), recordSize, U16);
        ASSERT_EQ(found.size(), MaxDiagnostics);
        const std::size_t shown = recordSize == 0 ? 998 : 999;
        EXPECT_EQ(found[shown - 1].message, "unknown instruction 'Bogus'");
        EXPECT_EQ(found[shown].range, (TextRange{{shown, 0}, {shown, 1}}));
        EXPECT_EQ(found[shown].message, std::to_string(1500 - shown) + " more lines have faults");
        if (recordSize == 0) {
            EXPECT_EQ(found.back().range.start.line, 1500u);
        }
    }
}

// Hover: the captions with the caret at the end of the word, and the other notation.

struct HoverCase {
    std::string line;
    std::size_t character;
    std::optional<HoverHelp> expected;
};

class HoverTest : public ::testing::TestWithParam<HoverCase> {};

TEST_P(HoverTest, ShowsTheCaptionsOfTheWord) {
    const HoverCase& row = GetParam();
    const std::optional<HoverHelp> hover = hoverHelp(documentOf(row.line), {0, row.character}, U16);
    ASSERT_EQ(hover.has_value(), row.expected.has_value());
    if (!hover)
        return;
    EXPECT_EQ(hover->range, row.expected->range);
    EXPECT_EQ(hover->structure, row.expected->structure);
    EXPECT_EQ(hover->name, row.expected->name);
    EXPECT_EQ(hover->information, row.expected->information);
    EXPECT_EQ(hover->otherNotation, row.expected->otherNotation);
}

INSTANTIATE_TEST_SUITE_P(
    Words, HoverTest,
    ::testing::Values(
        // On the name the caret text holds no "(": the editor shows the description and name.
        HoverCase{"Show(00FF, 0A)", 2,
                  HoverHelp{{{0, 0}, {0, 4}}, "", "Show", "Shows a dialog", {}}},
        HoverCase{"Show(00FF, 0A)", 7,
                  HoverHelp{{{0, 5}, {0, 9}},
                            "Show( Dialog ; Speaker ; )",
                            "Dialog : Word (unsigned) [Hexadecimal] ; 0000 to FFFF",
                            "Which dialog",
                            "Decimal: 255"}},
        HoverCase{"Show(00FF, 0A)", 11,
                  HoverHelp{{{0, 11}, {0, 13}},
                            "Show( Dialog ; Speaker ; )",
                            "Speaker : Byte (unsigned) [Hexadecimal] ; 00 to FF",
                            "Who speaks",
                            "Decimal: 10"}},
        // Signed types read their other notation with a sign; decimal ones give hex.
        HoverCase{"Flags(00000001, 200, FF, FFFE, 00)", 21,
                  HoverHelp{{{0, 21}, {0, 23}},
                            "Flags( Bits ; Count ; Tint ; Offset ; Code ; )",
                            "Tint : Byte (signed) [Hexadecimal] ; 00 to FF",
                            "",
                            "Decimal: -1"}},
        HoverCase{"Wait(00300)", 6,
                  HoverHelp{{{0, 5}, {0, 10}},
                            "Wait( Frames ; )",
                            "Frames : Word (unsigned) [Decimal] ; 00000 to 65535",
                            "",
                            "Hexadecimal: 012C"}},
        // A value that does not parse has no other notation.
        HoverCase{"Wait(zz)", 5,
                  HoverHelp{{{0, 5}, {0, 7}},
                            "Wait( Frames ; )",
                            "Frames : Word (unsigned) [Decimal] ; 00000 to 65535",
                            "",
                            {}}},
        HoverCase{"Bogus(1)", 1, {}}, HoverCase{"; Show(1)", 3, {}},
        HoverCase{"Show(00FF, 0A)", 10, {}}, HoverCase{"Show(00FF, 0A) ; note", 17, {}}));

// Signature help: the structure, the parameters and the comma count.

struct SignatureCase {
    std::string line;
    std::size_t character;
    std::optional<std::size_t> activeParameter;
};

class SignatureTest : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTest, MarksTheParameterUnderTheCaret) {
    const SignatureCase& row = GetParam();
    const std::optional<SignatureHelp> help =
        signatureHelp(documentOf(row.line), {0, row.character}, U16);
    ASSERT_EQ(help.has_value(), row.activeParameter.has_value());
    if (!help)
        return;
    EXPECT_EQ(help->activeParameter, *row.activeParameter);
    EXPECT_EQ(help->label, "Show( Dialog ; Speaker ; )");
    EXPECT_EQ(help->documentation, "Shows a dialog");
    ASSERT_EQ(help->parameters.size(), 2u);
    EXPECT_EQ(help->parameters[0].label, "Dialog");
    EXPECT_EQ(help->parameters[0].documentation,
              "Word (unsigned) [Hexadecimal] ; 0000 to FFFF\nWhich dialog");
    EXPECT_EQ(help->parameters[1].label, "Speaker");
}

INSTANTIATE_TEST_SUITE_P(Carets, SignatureTest,
                         ::testing::Values(SignatureCase{"Show(", 5, 0},
                                           SignatureCase{"Show(00FF, 0A)", 7, 0},
                                           SignatureCase{"Show(00FF, 0A)", 11, 1},
                                           SignatureCase{"Show(00FF, 0A,", 14, 2},
                                           SignatureCase{"Show(00FF, 0A)", 4, {}},
                                           SignatureCase{"Show(00FF, 0A)", 14, {}},
                                           SignatureCase{"Nope(", 5, {}}));

// Completion: the editor's names, plain or as snippets.

TEST(Completion, OffersTheEditorsNamesWithSnippets) {
    const Completions plain = completions(documentOf("  Sh"), {0, 4}, U16, false);
    EXPECT_EQ(plain.replaced, (TextRange{{0, 2}, {0, 4}}));
    ASSERT_EQ(plain.items.size(), 2u);
    EXPECT_EQ(plain.items[0].label, "Shift");
    EXPECT_EQ(plain.items[0].insertText, "Shift(");
    EXPECT_EQ(plain.items[1].label, "Show");
    EXPECT_EQ(plain.items[1].detail, "Show( Dialog ; Speaker ; )");
    EXPECT_EQ(plain.items[1].documentation, "Shows a dialog");
    const Completions snippets = completions(documentOf("Sho"), {0, 3}, U16, true);
    ASSERT_EQ(snippets.items.size(), 1u);
    EXPECT_EQ(snippets.items[0].insertText, "Show(${1:Dialog}, ${2:Speaker})");
    EXPECT_EQ(completions(documentOf("End"), {0, 3}, U16, true).items[0].insertText, "End()");
    // A "(" after the name is kept: only the name is inserted.
    EXPECT_EQ(completions(documentOf("Sho(1)"), {0, 2}, U16, true).items[0].insertText, "Show");
    EXPECT_TRUE(completions(documentOf("Show(S"), {0, 6}, U16, true).items.empty());
}

// Inlay hints: offsets as the margin shows them, parameter names before values.

TEST(InlayHints, GiveOffsetsAndParameterNames) {
    const ScriptDocument document = documentOf("Show(00FF, 0A)\n.zero 300\n; end\nWait( 1)");
    std::vector<std::tuple<std::size_t, std::size_t, std::string>> found;
    for (const InlayHint& hint : inlayHints(document, 0, 9, U16))
        found.emplace_back(hint.position.line, hint.position.character, hint.label);
    const std::vector<std::tuple<std::size_t, std::size_t, std::string>> expected = {
        {0, 0, "0000"}, {0, 5, "Dialog:"}, {0, 11, "Speaker:"}, {1, 0, "0004"},
        {2, 0, "0130"}, {3, 0, "0130"},    {3, 6, "Frames:"}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(inlayHints(document, 1, 1, U16).size(), 1u);
}

// However wide the range asked for, hints come for MaxInlayHintLines lines from its start.
TEST(InlayHints, StopAfterTheMostLines) {
    std::string text;
    for (std::size_t line = 0; line < MaxInlayHintLines + 100; ++line)
        text += "; comment\n";
    const ScriptDocument document = documentOf(text);
    const std::vector<InlayHint> hints =
        inlayHints(document, 50, static_cast<std::size_t>(-1), U16);
    ASSERT_EQ(hints.size(), MaxInlayHintLines);
    EXPECT_EQ(hints.front().position.line, 50u);
    EXPECT_EQ(hints.back().position.line, 50 + MaxInlayHintLines - 1);
    EXPECT_TRUE(
        inlayHints(document, static_cast<std::size_t>(-1), static_cast<std::size_t>(-1), U16)
            .empty());
}

// Semantic tokens: names, numbers, comments and unknown names.

TEST(SemanticTokens, ClassifyTheParts) {
    const ScriptDocument document =
        documentOf("Show(00FF, 0A) ; hi\n; note\nBogus(-12)\n.bytes 0A");
    using K = SemanticTokenKind;
    const std::vector<SemanticToken> expected = {
        {{0, 0}, 4, K::Instruction}, {{0, 5}, 4, K::Number},  {{0, 11}, 2, K::Number},
        {{0, 15}, 4, K::Comment},    {{1, 0}, 6, K::Comment}, {{2, 0}, 5, K::UnknownName},
        {{2, 6}, 3, K::Number},      {{3, 7}, 2, K::Number}};
    EXPECT_EQ(semanticTokens(document, U16), expected);
}

// Code action: the three closest known names ("End" and "Shift" are both
// three edits from "shw").

TEST(ClosestNames, RankByEditsThenAlphabet) {
    const ScriptDocument document = documentOf("Shw(1)\nEnd()");
    EXPECT_EQ(closestNames(document.language().instructions, "shw"),
              (std::vector<std::string>{"Show", "End", "Shift"}));
    std::vector<std::string> replacements;
    for (const NameFix& fix : unknownNameFixes(document, 0, 1, U16)) {
        EXPECT_EQ(fix.range, (TextRange{{0, 0}, {0, 3}}));
        replacements.push_back(fix.replacement);
    }
    EXPECT_EQ(replacements, (std::vector<std::string>{"Show", "End", "Shift"}));
}

} // namespace
} // namespace margrove
