#include "core/listtext/list_kind.h"
#include "tools/command_line.h"

#include <gtest/gtest.h>

namespace margrove::tools {
namespace {

const ArgumentSpec Spec{{{"--json", false}, {"--kind", true}}, 1, 2};

struct ParseCase {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> arguments;
    std::map<std::string, std::string, std::less<>> options;
};

class CommandLineParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParsing, SplitsOptionsFromArguments) {
    const ParseCase& c = GetParam();
    const CommandLine line = parseCommandLine(Spec, c.words);
    EXPECT_EQ(line.arguments, c.arguments);
    EXPECT_EQ(line.options, c.options);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParsing,
    ::testing::Values(
        ParseCase{"ArgumentsOnly", {"a", "b"}, {"a", "b"}, {}},
        ParseCase{"OptionsAnywhere", {"a", "--json", "b"}, {"a", "b"}, {{"--json", ""}}},
        ParseCase{"ValueAsNextWord", {"--kind", "font", "a"}, {"a"}, {{"--kind", "font"}}},
        ParseCase{"ValueAfterEquals", {"--kind=format", "a"}, {"a"}, {{"--kind", "format"}}},
        ParseCase{"DashDashEndsOptions", {"--", "--json", "-"}, {"--json", "-"}, {}},
        ParseCase{"HelpWinsOverEverything", {"--help", "--bogus"}, {}, {{"--help", ""}}},
        ParseCase{"ShortHelpIsHelp", {"a", "-h", "b", "c"}, {}, {{"--help", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> words;
    std::string message;
};

class CommandLineUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineUsage, RefusesWhatTheSpecDoesNotAllow) {
    try {
        parseCommandLine(Spec, GetParam().words);
        FAIL() << "parsed";
    } catch (const UsageError& error) {
        EXPECT_EQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineUsage,
    ::testing::Values(UsageCase{"UnknownOption", {"a", "--jsn"}, "unknown option --jsn"},
                      UsageCase{"SingleDash", {"-x", "a"}, "unknown option -x"},
                      UsageCase{"FlagWithValue", {"--json=yes", "a"}, "--json takes no value"},
                      UsageCase{"MissingValue", {"a", "--kind"}, "--kind needs a value"},
                      UsageCase{"MissingArgument", {"--json"}, "missing argument"},
                      UsageCase{"TooManyArguments", {"a", "b", "c"}, "too many arguments"}),
    [](const auto& info) { return std::string(info.param.name); });

struct KindCase {
    const char* path;
    ListFormat format;
    std::size_t taken;
};

class ListKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ListKinds, ComeFromTheFilesName) {
    const KindCase& c = GetParam();
    EXPECT_EQ(guessedFormat(c.path), c.format);
    EXPECT_EQ(entriesTakenFor(c.path, c.format), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListKinds,
    ::testing::Values(KindCase{"lists/font_PSX_US.lst", ListFormat::WideStrings, 2200},
                      KindCase{"FONT_JP.LST", ListFormat::WideStrings, 2200},
                      KindCase{"x/format.lst", ListFormat::ByteMatrix, 4096},
                      KindCase{"events_PSX_US.lst", ListFormat::ByteStrings, 500},
                      KindCase{"instructions.lst", ListFormat::ByteStrings, 256},
                      KindCase{"descriptions.lst", ListFormat::ByteStrings, 256},
                      KindCase{"information.lst", ListFormat::ByteStrings, 4096},
                      KindCase{"my_events.lst", ListFormat::ByteStrings, 4096},
                      KindCase{"font.txt", ListFormat::ByteStrings, 4096}));

TEST(ListKinds, AKindGivenForAKnownNameTakesTheLargestTableOfThatKind) {
    EXPECT_EQ(entriesTakenFor("events_PSX_US.lst", ListFormat::WideStrings), 2200u);
    EXPECT_EQ(formatNamed("8bit"), ListFormat::ByteStrings);
    EXPECT_EQ(formatNamed("utf8"), std::nullopt);
}

} // namespace
} // namespace margrove::tools
