#pragma once

#include "core/files/write_target.h"
#include "tools/commands.h"

#include <string>
#include <string_view>
#include <vector>

namespace margrove::tools {

// The option that lets a command replace a file with other hard links.
inline constexpr OptionSpec BreakHardLinksOption{"--break-hard-links", false};

// The help line of BreakHardLinksOption.
inline constexpr std::string_view BreakHardLinksHelp =
    "  --break-hard-links  replace a file that has other hard links: this name\n"
    "               alone gets the new contents, the other names keep the old\n";

// What every writing command's help says of how it writes.
inline constexpr std::string_view WriterNote =
    "One command writes in a folder at a time: another one waits for it up to\n"
    "10 seconds, then gives up. A symbolic link is followed once, at the start,\n"
    "and the file it leads to is replaced, never written through. The file keeps\n"
    "its owner, group and mode, its ACL and extended attributes; a file with other\n"
    "hard links is refused unless --break-hard-links. The file written is never\n"
    "one of the command's inputs, DIR's lists included.\n";

// The file a command writes, with --break-hard-links as the command line says,
// which may be none of inputs, the files the command reads.
inline WriteTarget writeTargetFor(const std::string& path, const CommandLine& line,
                                  const std::vector<std::string>& inputs) {
    return WriteTarget(path, line.has(BreakHardLinksOption.name), inputs);
}

// The notes of a write, each as "margrove-lists: NOTE" on the error stream.
inline WriteNotes notesOn(ToolStreams& streams) {
    return [&streams](const std::string& note) { reportError(streams, note); };
}

} // namespace margrove::tools
