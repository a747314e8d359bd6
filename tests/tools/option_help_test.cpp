/*
 * Checks the exact text of optionsHelp: labels indented by two blanks, and help texts, with their
 * further lines, starting at the given column.
 */
#include "tools/option_help.h"

#include <gtest/gtest.h>

namespace margrove::tools {
namespace {

TEST(OptionsHelp, AlignsTheTextsAtTheColumn) {
    EXPECT_EQ(optionsHelp(12, {{"--psp", "PSP records"}, {"--from S", "start at byte S"}}),
              "  --psp     PSP records\n"
              "  --from S  start at byte S\n");
}

TEST(OptionsHelp, IndentsFurtherLinesToTheColumn) {
    EXPECT_EQ(optionsHelp(10, {{"--json", "one object\nwith keys\nand arrays"}}),
              "  --json  one object\n"
              "          with keys\n"
              "          and arrays\n");
}

// "  --force" takes 9 characters and two blanks reach column 11; "  --allow-empty" takes 15, so
// its text follows after two blanks.
TEST(OptionsHelp, PutsTwoBlanksAfterALabelThatReachesTheColumn) {
    EXPECT_EQ(optionsHelp(11, {{"--force", "replace"}, {"--allow-empty", "write zeros\nonly"}}),
              "  --force  replace\n"
              "  --allow-empty  write zeros\n"
              "           only\n");
}

TEST(OptionsHelp, IsEmptyWithoutOptions) {
    EXPECT_EQ(optionsHelp(9, {}), "");
}

} // namespace
} // namespace margrove::tools
