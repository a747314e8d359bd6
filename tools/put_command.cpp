#include "core/events/event_record.h"
#include "core/eventscript/event_file_text.h"
#include "core/platform/atomic_file.h"
#include "core/platform/file_stamp.h"
#include "core/platform/hex_number.h"
#include "core/platform/whole_file.h"
#include "tools/commands.h"
#include "tools/empty_script.h"
#include "tools/error_printer.h"
#include "tools/event_file_tables.h"
#include "tools/file_argument.h"
#include "tools/number_argument.h"
#include "tools/same_file.h"
#include "tools/shared_options.h"
#include "tools/text_file.h"
#include "tools/write_target.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove::tools {

namespace {

// Refuses a backup name longer than the folder's file system allows.
void checkBackupName(const WriteTarget& target, const std::string& backupPath) {
    const long longest = ::fpathconf(target.folder().fd(), _PC_NAME_MAX);
    const std::size_t length = target.name().size() + 1;
    if (longest > 0 && length > static_cast<std::size_t>(longest))
        throw CommandFailure(backupPath + ": the name is " + std::to_string(length) +
                             " bytes long, longer than the folder allows (" +
                             std::to_string(longest) +
                             "); nothing written; --no-backup replaces the file without a copy");
}

// The file's bytes and what they were like when read, through the target's
// folder: the file the path led to at the start, never a link put there since.
struct ReadEventFile {
    std::string bytes;
    std::optional<FileStamp> stamp;
    struct stat status {};
};

ReadEventFile readEventFile(const WriteTarget& target) {
    ReadEventFile read;
    read.stamp = fileStampIn(target.folder(), target.name());
    WholeFile file = readWholeFileIn(target.folder(), target.name(), MaxInputBytes);
    if (file.error != 0 || ::fstatat(target.folder().fd(), target.name().c_str(), &read.status,
                                     AT_SYMLINK_NOFOLLOW) != 0)
        throw CommandFailure(target.path() + ": cannot read the file: " +
                             writeFailureText(file.error != 0 ? file.error : errno));
    read.bytes = std::move(file.bytes);
    return read;
}

int runPut(const CommandLine& line, ToolStreams& streams) {
    const bool isPSP = line.has("--psp");
    const std::string& eventPath = line.arguments[1];
    const std::string& indexText = line.arguments[2];
    const std::string& scriptPath = line.arguments[3];
    if (isStandardStream(eventPath))
        throw UsageError("EVENT-FILE must be a file: put changes it in place");
    const auto index = static_cast<std::size_t>(numberArgument(indexText, "INDEX"));
    const std::string script = readInputFile(scriptPath, streams.in);
    if (const auto named = headerRecordIndex(script); named && *named != index)
        throw CommandFailure(scriptPath + "'s header names record " + hexNumber(*named, 3) + " (" +
                             std::to_string(*named) + "); INDEX is " + indexText);
    refuseAnEmptyScript(line, scriptPath, script, eventPath);
    std::vector<std::string> inputs = allListPaths(line.arguments[0]);
    inputs.push_back(scriptPath);
    refuseOutputOverInput(eventPath, inputs);
    const WriteTarget target(eventPath, line);
    const bool backup = !line.has("--no-backup");
    const std::string backupName = target.name() + "~";
    const std::string backupPath = target.folder().pathOf(backupName);
    if (backup) {
        refuseOutputOverInput(backupPath, {scriptPath});
        checkBackupName(target, backupPath);
    }
    target.refuseHardLinks();

    ReadEventFile file = readEventFile(target);
    const std::size_t recordSize = eventRecordSize(isPSP);
    const std::size_t records = eventFileLayout(file.bytes.size(), recordSize).records;
    if (index >= records)
        throw CommandFailure(eventPath + ": Read beyond end of file (it holds " +
                             std::to_string(records) + (records == 1 ? " record" : " records") +
                             " of " + std::to_string(recordSize) + " bytes); nothing written");

    const std::unique_ptr<EventFileText> text = eventFileTextIn(line.arguments[0], false, streams);
    const EncodedScript encoded = encodeScript(script, text->instructions(), recordSize);
    printSourceErrors(streams.err, inputName(scriptPath), script, encoded.errors);
    if (!encoded.errors.empty()) {
        reportError(streams, eventPath + " not written");
        return ExitFailure;
    }

    // A program that does not take the writers' lock may still write the
    // file meanwhile: its bytes win.
    bool changed = false;
    ReplaceOptions unchanged;
    unchanged.stillWanted = [&] {
        changed = fileStampIn(target.folder(), target.name()) != file.stamp;
        return !changed;
    };
    const auto refuseWhenChanged = [&] {
        if (changed)
            throw CommandFailure(eventPath +
                                 " changed while put was working (size, modification time or "
                                 "inode); it was not replaced");
    };
    if (backup) {
        ReplaceOptions likeTheFile = unchanged;
        likeTheFile.like = file.status;
        const ReplaceOutcome outcome =
            replaceFileIn(target.folder(), backupName, file.bytes, likeTheFile);
        refuseWhenChanged();
        if (outcome.error != 0)
            throw CommandFailure(backupPath +
                                 ": cannot write the file: " + writeFailureText(outcome.error) +
                                 "; " + eventPath + " not written");
        reportReplacement(streams, backupPath, outcome);
    }
    replaceRecord(file.bytes, index, encoded.record);
    try {
        target.write(streams, file.bytes, unchanged);
    } catch (const CommandFailure&) {
        refuseWhenChanged();
        throw;
    }
    return ExitSuccess;
}

} // namespace

const Command& putCommand() {
    static const std::string help =
        "Loads DIR/lists/*.lst, encodes SCRIPT as 'encode' does and puts the record\n"
        "in place of record INDEX of EVENT-FILE, keeping every other byte. INDEX is\n"
        "decimal, or hexadecimal after 0x; 'unpack' names its files in hexadecimal,\n"
        "so a SCRIPT whose first line is a header for another record is refused,\n"
        "with both numbers. A header is ';', one or more blanks or tabs, three or\n"
        "more upper-case hexadecimal digits, then a blank or the line's end\n"
        "('; 01A Name'); any other first line is a comment like the others.\n\n" +
        optionsHelp(15,
                    {PspHelp,
                     {"--no-backup", "do not keep the previous contents in EVENT-FILE~"},
                     {AllowEmptyOption.name, "put a record of zeros from a script that holds no\n"
                                             "instruction (only blank lines and comments)"}}) +
        std::string(BreakHardLinksHelp) +
        "\n"
        "The file must already hold the whole record, and may not be one of DIR's\n"
        "lists. It is replaced in one step (folder flushed); before that its\n"
        "previous contents are written, in one step too, to NAME~ beside the file\n"
        "actually written, with the file's owner and mode; a NAME~ that is a\n"
        "symbolic link is replaced, not followed. If the file changes (size,\n"
        "modification time, inode) between the read and the replacement, nothing\n"
        "is replaced. Every fault is reported on standard error; then the file is\n"
        "left as it was and the exit code is 1.\n\n" +
        std::string(WriterNote);
    static const Command command{
        "put",
        "put [--psp] [--no-backup] DIR EVENT-FILE INDEX SCRIPT",
        "replace one record of an event file by a script",
        help,
        ArgumentSpec{
            {PspOption, {"--no-backup", false}, AllowEmptyOption, BreakHardLinksOption}, 4, 4},
        runPut,
    };
    return command;
}

} // namespace margrove::tools
