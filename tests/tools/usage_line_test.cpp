/*
 * Checks that the usage line of each entry in the command table also stands, word for word, in the
 * tool's general help, in the command's own help and in two places of the man page. The UsageLine
 * tests run once per command. Those about help run the tool in this process; those about the man
 * page search the text that manPageText makes of its roff source, read once and shared through
 * manPage(). ManPageText is tested first by itself, since the searches rely on what it returns.
 */
#include "man_page_text.h"
#include "tool_fixture.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

namespace margrove {

namespace tools {
// A command shows in a test's name and messages by its name.
void PrintTo(const std::reference_wrapper<const Command>& command, std::ostream* out) {
    *out << command.get().name;
}
} // namespace tools

namespace {

using testing::manPageText;
using testing::ManPageText;
using testing::runListsTool;

// ---- the man page's text as a reader sees it -------------------------------

TEST(ManPageText, ResolvesEscapesAndJoinsFontMacrosAsRoffDoes) {
    // Alternating font macros join their arguments without a space, so .IR KIND ] gives "KIND]",
    // and a doubled quote inside a quoted argument gives one quote. The .br starts a second entry,
    // the comment line vanishes, \e gives a backslash and \& gives nothing.
    const ManPageText page = manPageText(".TH T 1\n"
                                         ".SH SYNOPSIS\n"
                                         ".B tool run\n"
                                         ".RB [ \\-\\-kind\n"
                                         ".IR KIND ]\n"
                                         ".I \"A \"\"B\"\"\" C\\ D\n"
                                         ".br\n"
                                         ".\\\" a comment\n"
                                         "tool \\fBsay\\fR \\(aqx\\(aq \\e\\&.\n"
                                         ".SH DESCRIPTION\n"
                                         "Not in the synopsis.\n"
                                         ".SS run [\\-\\-kind KIND] \\f(CWA\\fP\n");
    EXPECT_EQ(page.synopsis,
              (std::vector<std::string>{"tool run [--kind KIND] A \"B\" C D", "tool say 'x' \\."}));
    EXPECT_EQ(page.subsectionHeadings, (std::vector<std::string>{"run [--kind KIND] A"}));
}

// ---- every command's usage line where a user looks for it ----------------

const ManPageText& manPage() {
    // Read and parsed on first use, then kept for the later tests. A file that does not open is
    // parsed as empty text.
    static const ManPageText page = [] {
        std::ifstream file(MARGROVE_LISTS_MAN_PAGE);
        return manPageText(std::string(std::istreambuf_iterator<char>(file), {}));
    }();
    return page;
}

// A last line without a newline counts as a line; a newline at the very end adds no empty one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Compares whole lines, so a usage line that is only the start of a longer one does not count.
bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::ranges::find(lines, line) != lines.end();
}

class UsageLine : public ::testing::TestWithParam<std::reference_wrapper<const tools::Command>> {
protected:
    const tools::Command& command() const { return GetParam(); }
    std::string usage() const { return std::string(command().usage); }
};

TEST_P(UsageLine, StandsInTheToolsHelpBeforeTheSummary) {
    const std::vector<std::string> lines = linesOf(runListsTool({"--help"}).out);
    EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) {
        // The two spaces after the usage matter: without them "x FILE" would also be found in the
        // line for "x FILE INDEX".
        return line.starts_with("  " + usage() + "  ") && line.ends_with(command().summary);
    })) << usage();
}

TEST_P(UsageLine, HeadsTheCommandsHelp) {
    std::istringstream name{std::string(command().name)};
    // A name may have several words, and the tool takes each as an argument of its own: "a b"
    // becomes a, b, --help.
    std::vector<std::string> words(std::istream_iterator<std::string>(name), {});
    words.push_back("--help");
    EXPECT_TRUE(runListsTool(words).out.starts_with("usage: margrove-lists " + usage() + "\n\n"));
}

TEST_P(UsageLine, StandsInTheManPagesSynopsis) {
    EXPECT_TRUE(holds(manPage().synopsis, "margrove-lists " + usage()))
        << ::testing::PrintToString(manPage().synopsis);
}

TEST_P(UsageLine, HeadsTheCommandsSectionOfTheManPage) {
    EXPECT_TRUE(holds(manPage().subsectionHeadings, usage()))
        << ::testing::PrintToString(manPage().subsectionHeadings);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, UsageLine, ::testing::ValuesIn(tools::everyCommand()),
                         [](const auto& info) {
                             std::string name(info.param.get().name);
                             // GoogleTest does not accept spaces in a test's name.
                             std::ranges::replace(name, ' ', '_');
                             return name;
                         });

} // namespace
} // namespace margrove
