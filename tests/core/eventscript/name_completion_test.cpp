#include "core/eventscript/name_completion.h"
#include "core/platform/ansi_code_page.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct CompletionCase {
    std::u16string line;
    std::size_t caret;
    std::size_t typedStart;
    std::size_t nameEnd;
    bool addsParenthesis;
    std::vector<std::uint8_t> opcodes;
};

class NameCompletionTest : public ::testing::TestWithParam<CompletionCase> {};

// Show 10, Wait 11, End 12, Shift 13, Flags 14 are decodable; Table 15 has an
// Array parameter and is not.
TEST_P(NameCompletionTest, ListsTheDecodableNamesThatBeginWithTheTypedPart) {
    const auto tables = testing::scriptTables();
    const InstructionSet instructions(*tables, ansiCodePage());
    const CompletionCase& line = GetParam();
    const NameCompletion completion = completeName(instructions, line.line, line.caret);
    EXPECT_EQ(completion.typedStart, line.typedStart);
    EXPECT_EQ(completion.nameEnd, line.nameEnd);
    EXPECT_EQ(completion.addsParenthesis, line.addsParenthesis);
    EXPECT_EQ(completion.opcodes, line.opcodes);
}

INSTANTIATE_TEST_SUITE_P(Lines, NameCompletionTest,
                         ::testing::Values(
                             // Alphabetical, whatever the opcodes' order.
                             CompletionCase{u"", 0, 0, 0, true, {0x12, 0x14, 0x13, 0x10, 0x11}},
                             CompletionCase{u" \t", 2, 2, 2, true, {0x12, 0x14, 0x13, 0x10, 0x11}},
                             CompletionCase{u"s", 1, 0, 1, true, {0x13, 0x10}},
                             CompletionCase{u"  sHI", 5, 2, 5, true, {0x13}},
                             CompletionCase{u"Wait", 4, 0, 4, true, {0x11}},
                             CompletionCase{u"Ta", 2, 0, 2, true, {}},
                             CompletionCase{u"Show(", 5, 0, 5, true, {}},
                             CompletionCase{u"Sh ", 3, 0, 3, true, {}},
                             CompletionCase{u".z", 2, 0, 2, true, {}},
                             // The caret inside a name: the rest of it is replaced too, and a "("
                             // after it is kept instead of added. The whole name chooses, wherever
                             // the caret stands in it; when it names nothing, the part before the
                             // caret does.
                             CompletionCase{u"Wait(00090)", 2, 0, 4, false, {0x11}},
                             CompletionCase{u"  Show (1,2)", 4, 2, 6, true, {0x10}},
                             CompletionCase{u"Show", 0, 0, 4, true, {0x10}},
                             CompletionCase{u"Shi", 1, 0, 3, true, {0x13}},
                             CompletionCase{u"Shw,", 1, 0, 3, true, {0x13, 0x10}},
                             CompletionCase{u"End", 9, 0, 3, true, {0x12}}));

TEST(NameCompletion, EmptyTablesCompleteNothing) {
    const ReferenceTableSet tables;
    const InstructionSet instructions(tables, ansiCodePage());
    EXPECT_TRUE(completeName(instructions, u"", 0).opcodes.empty());
}

// Only the first of names that match alike is decodable, so only it is
// offered; the name typed exactly comes before the longer ones.
TEST(NameCompletion, NamesThatMatchAlikeOfferTheFirst) {
    ReferenceTableSet tables;
    tables.InstructionNames[0x20] = "FadeOut";
    tables.InstructionNames[0x21] = "Fade";
    tables.InstructionNames[0x22] = "FADE";
    tables.InstructionNames[0x23] = "FadeIn";
    const InstructionSet instructions(tables, ansiCodePage());
    EXPECT_EQ(completeName(instructions, u"fade", 4).opcodes,
              (std::vector<std::uint8_t>{0x21, 0x23, 0x20}));
}

} // namespace
} // namespace margrove
