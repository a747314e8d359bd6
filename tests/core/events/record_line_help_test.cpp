/*
 * Checks the help for a script line that is read rather than typed. directiveNote describes what a
 * .bytes or .zero line holds, from the bytes the line covers and the record's size, and gives
 * nothing for other lines. recordLineHelp takes a line and a caret column and gives captions: for
 * an instruction they match those InstructionHelp gives for typed text, for a directive they carry
 * its note.
 */
#include "core/events/record_line_help.h"
#include "core/platform/ansi_code_page.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// Built on the first call and shared by the cases. The statics are set up in the order written and
// destroyed in reverse, so the tables and the code page exist before the InstructionHelp made from
// them and outlive it; keep that order.
const InstructionHelp& help() {
    static const std::unique_ptr<ReferenceTableSet> tables = testing::scriptTables();
    static const std::unique_ptr<AnsiCodePage> codePage = AnsiCodePage::create(1252);
    static const InstructionHelp shared(*tables, *codePage);
    return shared;
}

// bytes is the half-open range the line covers in the record. note has no value, rather than an
// empty string, for a line that is no directive.
struct NoteCase {
    const char* name;
    std::u16string line;
    LineBytes bytes;
    std::optional<std::u16string> note;
};

class DirectiveNoteTest : public ::testing::TestWithParam<NoteCase> {};

TEST_P(DirectiveNoteTest, SaysWhatTheDirectiveHolds) {
    EXPECT_EQ(directiveNote(GetParam().line, GetParam().bytes, 8192), GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DirectiveNoteTest,
    ::testing::Values(
        NoteCase{"Bytes",
                 u".bytes 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10",
                 {0x24, 0x34},
                 u"16 bytes, 0024 to 0033"},
        NoteCase{"OneByte", u".bytes FF", {0x1A, 0x1B}, u"1 byte, 001A"},
        NoteCase{
            "ZeroToTheEnd", u".zero 8064", {0x80, 0x2000}, u"8,064 zero bytes, 0080 to the end"},
        NoteCase{"ZeroInTheMiddle", u".zero 512", {0x24, 0x224}, u"512 zero bytes, 0024 to 0223"},
        NoteCase{"IndentedZero", u"  .zero 16", {0x10, 0x20}, u"16 zero bytes, 0010 to 001F"},
        NoteCase{"FaultyDirectiveHoldsNothing", u".zero x", {0x10, 0x10}, u"0 zero bytes"},
        NoteCase{"Instruction", u"Wait(00030)", {0, 3}, std::nullopt},
        NoteCase{"Comment", u"; 004 Name", {0, 0}, std::nullopt},
        NoteCase{"UnknownDirective", u".zeros 4", {0, 0}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct HelpCase {
    const char* name;
    std::u16string line;
    std::size_t column;
    std::u16string structure;
    std::u16string parameterName;
    // What the captions are those of, as the help gives them for typed text.
    std::u16string explained;
};

class RecordLineHelpTest : public ::testing::TestWithParam<HelpCase> {};

// Read, not typed: on the name or before it the line is explained through
// its "(", its structure with the first parameter.
TEST_P(RecordLineHelpTest, ExplainsTheLineWhereverTheCaretStands) {
    const HelpCase& at = GetParam();
    // The cases share the range 0 to 4; it shows in the directive case, whose structure caption is
    // "4 bytes, 0000 to 0003".
    const HelpCaptions captions = recordLineHelp(help(), at.line, at.column, {0, 4}, 8192);
    EXPECT_EQ(captions.structure, at.structure);
    // starts_with leaves the rest of the caption open. With an empty parameterName it would pass
    // for any caption, which the check for emptiness below rules out.
    EXPECT_TRUE(captions.name.starts_with(at.parameterName))
        << std::string(captions.name.begin(), captions.name.end());
    EXPECT_EQ(captions.name.empty(), at.parameterName.empty());
    const HelpCaptions typed = help().captionsFor(at.explained);
    EXPECT_EQ(captions.information, typed.information);
    EXPECT_EQ(captions.currentParameter, typed.currentParameter);
}

// In Show(0004,01) column 11 lies before the last digit, so the text up to it is "Show(0004,0" and
// the second parameter is the current one. Columns 0 to 4 stop short of the "(" and are explained
// as "Show(" instead.
INSTANTIATE_TEST_SUITE_P(
    Columns, RecordLineHelpTest,
    ::testing::Values(HelpCase{"ColumnZero", u"Show(0004,01)", 0, u"Show( Dialog ; Speaker ; )",
                               u"Dialog : ", u"Show("},
                      HelpCase{"OnTheName", u"Show(0004,01)", 3, u"Show( Dialog ; Speaker ; )",
                               u"Dialog : ", u"Show("},
                      HelpCase{"BeforeTheParenthesis", u"Show(0004,01)", 4,
                               u"Show( Dialog ; Speaker ; )", u"Dialog : ", u"Show("},
                      HelpCase{"SecondValue", u"Show(0004,01)", 11, u"Show( Dialog ; Speaker ; )",
                               u"Speaker : ", u"Show(0004,0"},
                      HelpCase{"NoParameters", u"End()", 0, u"End( )", u"", u"End("},
                      HelpCase{"Directive", u".bytes 01 02 03 04", 3, u"4 bytes, 0000 to 0003", u"",
                               u""},
                      HelpCase{"Header", u"; 004 Name", 0, u"", u"", u""},
                      HelpCase{"EmptyLine", u"", 0, u"", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
