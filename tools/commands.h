#pragma once

#include "core/base/refusal.h"
#include "core/platform/io_error.h"
#include "tools/command_line.h"

#include <functional>
#include <istream>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string_view>

namespace margrove::tools {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

inline constexpr std::string_view ToolName = "margrove-lists";

struct ToolStreams {
    std::ostream& out;
    std::ostream& err;
    std::istream& in; // what "-" reads as an input file
    // The errno of out's first failed write, when out can tell it.
    std::function<int()> outError = {};
};

// A command's failure, whose text is the whole message after the tool's name;
// exit code 1. The core's refusals are the commands' failures.
using CommandFailure = Refusal;

// One command of the tool: how it is called, its help and what it does.
struct Command {
    std::string_view name;
    std::string_view usage;   // after the tool's name
    std::string_view summary; // one line for the tool's help
    std::string_view help;    // what --help prints after the usage line
    ArgumentSpec arguments;
    int (*run)(const CommandLine& line, ToolStreams& streams);
    // The exit code when the command cannot do its work (diff's is 2, as
    // diff and cmp have it, since its 1 says "different").
    int failureCode = ExitFailure;
};

// A command word that leads to sub-commands, each a Command whose name is
// the two words ("image list").
struct CommandGroup {
    std::string_view name;
    std::string_view summary; // one line for the group's help
    std::span<const std::reference_wrapper<const Command>> commands;
};

const Command& dumpCommand();
const Command& exportCommand();
const Command& buildCommand();
const Command& checkCommand();
const Command& recordCommand();
const Command& explainCommand();
const Command& decodeCommand();
const Command& encodeCommand();
const Command& unpackCommand();
const Command& packCommand();
const Command& putCommand();
const Command& diffCommand();
const Command& mergeCommand();
const Command& textCommand();
const Command& findCommand();
const Command& lspCommand();
const CommandGroup& imageCommands();
const CommandGroup& patchCommands();

// Writes "margrove-lists: text" and a line break to the error stream.
void reportError(ToolStreams& streams, std::string_view text);

// An input/output error's text after the path of the file it concerns
// ("lists/format.lst: File not found"), a leading "./" left out. The generic
// "File access denied" gets its reason: "(is a directory)", "(not a regular
// file)" or "(permission denied)"; a link loop is "too many levels of symbolic
// links".
std::string fileErrorText(const InOutError& error);

} // namespace margrove::tools
