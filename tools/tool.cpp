#include "tools/tool.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace margrove::tools {

namespace {

std::span<const std::reference_wrapper<const Command>> commands() {
    static const auto all = std::to_array<std::reference_wrapper<const Command>>({
        dumpCommand(),
        exportCommand(),
        buildCommand(),
        checkCommand(),
        recordCommand(),
        explainCommand(),
        decodeCommand(),
        encodeCommand(),
        unpackCommand(),
        packCommand(),
        putCommand(),
        diffCommand(),
        mergeCommand(),
        textCommand(),
        findCommand(),
        lspCommand(),
    });
    return all;
}

std::span<const std::reference_wrapper<const CommandGroup>> commandGroups() {
    static const auto all = std::to_array<std::reference_wrapper<const CommandGroup>>(
        {imageCommands(), patchCommands()});
    return all;
}

void printCommandLine(std::ostream& out, const Command& command) {
    std::string usage(command.usage);
    usage.resize(std::max<std::size_t>(usage.size() + 2, 36), ' ');
    out << "  " << usage << command.summary << '\n';
}

void printGroupHelp(std::ostream& out, const CommandGroup& group) {
    out << "usage: " << ToolName << ' ' << group.name << " SUBCOMMAND [ARGUMENTS]\n\n"
        << group.summary << "\n\nSubcommands:\n";
    for (const Command& command : group.commands)
        printCommandLine(out, command);
    out << "\nRun '" << ToolName << ' ' << group.name
        << " SUBCOMMAND --help' for a subcommand's details.\n";
}

void printToolHelp(std::ostream& out) {
    out << "usage: " << ToolName << " COMMAND [OPTIONS] [ARGUMENTS]\n\n"
        << "Margrove's command line: lists, event files, scripts, disc images and patches.\n\n"
        << "Commands:\n";
    for (const Command& command : everyCommand())
        printCommandLine(out, command);
    out << "\nRun '" << ToolName << " COMMAND --help' for a command's details, '" << ToolName
        << " --version' for the version.\n"
        << "Exit codes: 0 done, 1 failed, 2 called wrongly; diff: 0 same, 1 different,\n"
           "2 trouble; find: 0 found, 1 nothing found, 2 trouble; merge: 0 merged,\n"
           "1 conflicts, 2 trouble; patch apply --check: 0 applies or is already\n"
           "applied, 1 does not.\n";
}

int usageFailure(ToolStreams& streams, std::string_view what, std::string_view usage) {
    streams.err << ToolName << ": " << what << '\n'
                << "usage: " << ToolName << ' ' << usage << '\n';
    return ExitUsage;
}

} // namespace

std::vector<std::reference_wrapper<const Command>> everyCommand() {
    std::vector<std::reference_wrapper<const Command>> every(commands().begin(), commands().end());
    for (const CommandGroup& group : commandGroups())
        every.insert(every.end(), group.commands.begin(), group.commands.end());
    return every;
}

void reportError(ToolStreams& streams, std::string_view text) {
    streams.err << ToolName << ": " << text << '\n';
}

namespace {

// Why a file could not be opened for reading, where the editor's text says
// only that access was denied.
std::string accessDeniedReason(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "is a directory";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    return "permission denied";
}

} // namespace

std::string fileErrorText(const InOutError& error) {
    std::string_view path = error.path();
    if (path.empty())
        return error.what();
    // The editor's generic "I/O error 40" says nothing to a shell user.
    std::string text =
        error.code() == ELOOP ? "too many levels of symbolic links" : std::string(error.what());
    if (error.code() == InOutError::AccessDenied)
        text += " (" + accessDeniedReason(error.path()) + ")";
    if (path.starts_with("./"))
        path.remove_prefix(2);
    return std::string(path) + ": " + text;
}

namespace {

// Runs the command; whatever it cannot do ends here with its message.
int runCommand(const Command& command, const CommandLine& line, ToolStreams& streams) {
    try {
        return command.run(line, streams);
    } catch (const UsageError& error) {
        return usageFailure(streams, std::string(command.name) + ": " + error.what(),
                            command.usage);
    } catch (const InOutError& error) {
        reportError(streams, fileErrorText(error));
        return command.failureCode;
    } catch (const std::exception& error) {
        reportError(streams, error.what());
        return command.failureCode;
    }
}

} // namespace

void reportOutputFailure(ToolStreams& streams) {
    const int error = streams.outError ? streams.outError() : 0;
    reportError(streams, "cannot write the output" +
                             (error != 0 ? ": " + std::string(std::strerror(error)) : ""));
}

int runTool(std::span<const std::string> words, ToolStreams& streams) {
    constexpr std::string_view toolUsage = "COMMAND [OPTIONS] [ARGUMENTS] (see --help)";
    if (words.empty())
        return usageFailure(streams, "missing command", toolUsage);
    if (asksForHelp(words[0])) {
        printToolHelp(streams.out);
        return ExitSuccess;
    }
    if (words[0] == "--version") {
        streams.out << ToolName << ' ' << MARGROVE_VERSION << '\n';
        return ExitSuccess;
    }
    const Command* command = nullptr;
    for (const Command& candidate : commands())
        if (candidate.name == words[0])
            command = &candidate;
    std::span<const std::string> rest = words.subspan(1);
    for (const CommandGroup& group : commandGroups()) {
        if (group.name != words[0])
            continue;
        const std::string groupUsage = std::string(group.name) + " SUBCOMMAND (see --help)";
        if (rest.empty())
            return usageFailure(streams, words[0] + ": missing subcommand", groupUsage);
        if (asksForHelp(rest[0])) {
            printGroupHelp(streams.out, group);
            return ExitSuccess;
        }
        for (const Command& candidate : group.commands)
            if (candidate.name == words[0] + ' ' + rest[0])
                command = &candidate;
        if (command == nullptr)
            return usageFailure(streams, words[0] + ": unknown subcommand " + rest[0], groupUsage);
        rest = rest.subspan(1);
    }
    if (command == nullptr)
        return usageFailure(streams, "unknown command " + words[0], toolUsage);

    CommandLine line;
    try {
        line = parseCommandLine(command->arguments, rest);
    } catch (const UsageError& error) {
        return usageFailure(streams, std::string(command->name) + ": " + error.what(),
                            command->usage);
    }
    if (line.has("--help")) {
        streams.out << "usage: " << ToolName << ' ' << command->usage << "\n\n" << command->help;
        return ExitSuccess;
    }
    const int code = runCommand(*command, line, streams);
    if (streams.out.flush())
        return code;
    reportOutputFailure(streams);
    return command->failureCode;
}

} // namespace margrove::tools
