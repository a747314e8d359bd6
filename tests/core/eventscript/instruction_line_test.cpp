/*
 * Checks that isInstructionLine goes by the way a line starts: comments, dot directives and blank
 * lines do not count, and everything else tried here does.
 */
#include "core/eventscript/instruction_line.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct LineCase {
    std::u16string line;
    bool instruction;
};

class InstructionLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(InstructionLineTest, TellsInstructionsFromOtherLines) {
    EXPECT_EQ(isInstructionLine(GetParam().line), GetParam().instruction);
}

// "Shw" names no instruction and "Wait(" is unfinished, yet both count, so neither a known name
// nor a complete line is required. Leading blanks and tabs are skipped first.
INSTANTIATE_TEST_SUITE_P(Lines, InstructionLineTest,
                         ::testing::Values(LineCase{u"DisplayMessage(0002,03,00)", true},
                                           LineCase{u"  \tWait(", true}, LineCase{u"Shw", true},
                                           LineCase{u"; 002 Prologue", false},
                                           LineCase{u"  ; a note", false},
                                           LineCase{u".bytes 01 02", false},
                                           LineCase{u".zero 40", false}, LineCase{u"", false},
                                           LineCase{u" \t ", false}));

} // namespace
} // namespace margrove
