// The completion's tables as they come from commands' usage lines and options.
#include "tools/completion/completion_table.h"

#include <array>
#include <gtest/gtest.h>

namespace margrove {
namespace {

using tools::ArgumentSpec;
using tools::Command;

int runNothing(const tools::CommandLine&, tools::ToolStreams&) {
    return 0;
}

Command commandOf(std::string_view name, std::string_view usage, ArgumentSpec arguments) {
    return Command{name, usage, "", "", std::move(arguments), runNothing};
}

struct TableCase {
    const char* name;
    Command command;
    std::vector<std::string> lines; // each found whole in the tables
};

class CompletionTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(CompletionTable, HoldsWhatTheUsageLineAndTheOptionsSay) {
    const std::array<std::reference_wrapper<const Command>, 1> commands{GetParam().command};
    const std::array<std::string_view, 2> kinds{"8bit", "font"};
    // Each line is looked for whole, between two line ends.
    std::string table(1, '\n');
    table += tools::completionTable(commands, kinds);
    EXPECT_NE(table.find("\n_margrove_lists_kinds='8bit font'\n"), std::string::npos) << table;
    for (const std::string& line : GetParam().lines) {
        std::string whole(1, '\n');
        whole.append(line).push_back('\n');
        EXPECT_NE(table.find(whole), std::string::npos) << line << '\n' << table;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CompletionTable,
    ::testing::Values(
        TableCase{"RepeatedWordsAfterAFolderAndAFile",
                  commandOf("find", "find [--json] DIR SOURCE QUERY...",
                            ArgumentSpec{{{"--json", false}}, 3, 99}),
                  {"_margrove_lists_commands='find'", "    ['find']='--json --help'",
                   "    ['find']='dir file word...'"}},
        TableCase{"ValuesOfOptionsByTheirPlaceholders",
                  commandOf("build", "build [--kind KIND] [--conflicts FOLDER] TEXT OUT.lst",
                            ArgumentSpec{
                                {{"--kind", true}, {"--conflicts", true}, {"--from", true}}, 2, 2}),
                  {"    ['build --kind']=kind", "    ['build --conflicts']=dir",
                   "    ['build --from']=word", "    ['build']='file file'"}},
        TableCase{"AGroupsSubcommandWithAnImageAndAPathInIt",
                  commandOf("image get", "image get IMAGE PATH OUT", ArgumentSpec{{}, 3, 3}),
                  {"_margrove_lists_commands='image'", "    [image]='get'",
                   "    ['image get']='--help'", "    ['image get']='image image-path file'"}},
        TableCase{"AnOptionalFolderAndANumber",
                  commandOf("record", "record [--psp] [DIR] FILE INDEX",
                            ArgumentSpec{{{"--psp", false}}, 2, 3}),
                  {"    ['record']='dir file word'"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
