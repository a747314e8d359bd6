#include "events/event_record.h"
#include "eventscript/event_file_text.h"
#include "platform/atomic_file.h"
#include "platform/file_stamp.h"
#include "platform/hex_number.h"
#include "platform/path_names.h"
#include "tools/commands.h"
#include "tools/error_printer.h"
#include "tools/event_file_tables.h"
#include "tools/file_argument.h"
#include "tools/number_argument.h"
#include "tools/same_file.h"
#include "tools/text_file.h"

#include <unistd.h>

namespace margrove::tools {

namespace {

// Refuses a backup name longer than the folder's file system allows.
void checkBackupName(const std::string& backup) {
    const long longest = ::pathconf(folderOf(backup).c_str(), _PC_NAME_MAX);
    const std::size_t length = baseName(backup).size();
    if (longest > 0 && length > static_cast<std::size_t>(longest))
        throw CommandFailure(backup + ": the name is " + std::to_string(length) +
                             " bytes long, longer than the folder allows (" +
                             std::to_string(longest) +
                             "); nothing written; --no-backup replaces the file without a copy");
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
    refuseOutputOverInput(eventPath, {scriptPath});
    const std::string target = resolveLinks(eventPath);
    const std::string backup = target + "~";
    if (!line.has("--no-backup")) {
        refuseOutputOverInput(backup, {scriptPath});
        checkBackupName(backup);
    }

    const std::optional<FileStamp> stamp = fileStamp(target);
    std::string file = readInputFile(eventPath, streams.in);
    const std::size_t recordSize = eventRecordSize(isPSP);
    const std::size_t records = eventFileLayout(file.size(), recordSize).records;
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

    // Another program may write the file while this one does: its bytes win.
    const ReplaceOptions unchanged{true, [&] { return fileStamp(target) == stamp; }};
    const std::string changed = eventPath +
                                " changed while put was working (size, modification time or "
                                "inode); it was not replaced";
    if (!line.has("--no-backup")) {
        const int error = replaceFileContents(backup, file, unchanged);
        if (error == WriteAbandoned)
            throw CommandFailure(changed);
        if (error != 0)
            throw CommandFailure(backup + ": cannot write the file: " + writeFailureText(error) +
                                 "; " + eventPath + " not written");
    }
    replaceRecord(file, index, encoded.record);
    const int error = replaceFileContents(eventPath, file, unchanged);
    if (error == WriteAbandoned)
        throw CommandFailure(changed);
    if (error != 0)
        throw CommandFailure(eventPath + ": cannot write the file: " + writeFailureText(error));
    return ExitSuccess;
}

} // namespace

const Command& putCommand() {
    static const Command command{
        "put",
        "put [--psp] [--no-backup] DIR EVENT-FILE INDEX SCRIPT",
        "replace one record of an event file by a script",
        "Loads DIR/lists/*.lst, encodes SCRIPT as 'encode' does and puts the record\n"
        "in place of record INDEX of EVENT-FILE, keeping every other byte. INDEX is\n"
        "decimal, or hexadecimal after 0x; 'unpack' names its files in hexadecimal,\n"
        "so a SCRIPT that begins with unpack's header '; NNN' for another record is\n"
        "refused, with both numbers.\n\n"
        "  --psp        PSP records of 10240 bytes instead of PSX records of 8192\n"
        "  --no-backup  do not keep the previous contents in EVENT-FILE~\n\n"
        "The file must already hold the whole record. It is replaced in one step\n"
        "(mode kept, through a symbolic link, folder flushed); before that its\n"
        "previous contents are written, in one step too, to NAME~ beside the file\n"
        "actually written. If the file changes (size, modification time, inode)\n"
        "between the read and the replacement, nothing is replaced. Every fault is\n"
        "reported on standard error; then the file is left as it was and the exit\n"
        "code is 1.\n",
        ArgumentSpec{{{"--psp", false}, {"--no-backup", false}}, 4, 4},
        runPut,
    };
    return command;
}

} // namespace margrove::tools
