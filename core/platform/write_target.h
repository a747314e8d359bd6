#pragma once

#include "core/platform/atomic_file.h"
#include "core/platform/open_folder.h"
#include "tools/commands.h"

#include <optional>
#include <string>
#include <string_view>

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
    "its owner, group and mode; a file with other hard links is refused unless\n"
    "--break-hard-links.\n";

// Why a command gave up waiting for another one that writes in folder:
// "FILE: another margrove-lists is writing in FOLDER".
std::string anotherWriterText(const std::string& file, const std::string& folder);

// Takes the writers' lock on folder for a command that writes file there:
// one command writes in a folder at a time. Waits for another command for up
// to 10 seconds, then refuses (CommandFailure "FILE: another margrove-lists
// is writing in FOLDER"). The lock lasts as long as folder stays open. Then
// removes the temporary files that killed runs left there. A folder that
// could not be opened is left to the write to report.
void lockForWriting(const OpenFolder& folder, const std::string& file);

// The file that a writing command replaces, taken at the command's start and
// held to its end: "-" is standard output; any other path has its symbolic
// links resolved once, and its folder opened and locked (lockForWriting), so
// that the command reads, checks and replaces that one file, whatever
// happens to the path meanwhile.
class WriteTarget {
public:
    WriteTarget(const std::string& path, const CommandLine& line);

    bool isStandardOutput() const { return !folder_; }
    const std::string& path() const { return path_; }
    const OpenFolder& folder() const { return *folder_; }
    const std::string& name() const { return name_; }

    // Replaces the file by bytes (see replaceFileIn; a file with other hard
    // links only with --break-hard-links), or writes them to standard output.
    // A failure raises CommandFailure "PATH: cannot write the file: REASON";
    // an owner that could not be kept and broken hard links are reported on
    // the error stream.
    void write(ToolStreams& streams, std::string_view bytes,
               const ReplaceOptions& options = {}) const;

    // Refuses (CommandFailure) a file with other hard links before anything
    // is written, unless --break-hard-links.
    void refuseHardLinks() const;

private:
    std::string path_;
    std::optional<OpenFolder> folder_;
    std::string name_;
    bool breakHardLinks_ = false;
};

// Replaces the file name in folder, shown as path in messages, as
// WriteTarget::write does: a file with other hard links only with
// breakHardLinks.
void replaceInFolder(ToolStreams& streams, const OpenFolder& folder, const std::string& name,
                     const std::string& path, std::string_view bytes, ReplaceOptions options,
                     bool breakHardLinks);

// Reports an owner that a replacement could not keep, on the error stream;
// raises CommandFailure for a failure, naming the file as path.
void reportReplacement(ToolStreams& streams, const std::string& path,
                       const ReplaceOutcome& outcome);

} // namespace margrove::tools
