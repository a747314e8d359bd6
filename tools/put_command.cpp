#include "core/base/error_printer.h"
#include "core/events/event_record.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/record_put.h"
#include "core/files/file_argument.h"
#include "core/files/text_file.h"
#include "tools/commands.h"
#include "tools/empty_script.h"
#include "tools/event_file_tables.h"
#include "tools/number_argument.h"
#include "tools/shared_options.h"
#include "tools/write_options.h"

namespace margrove::tools {

namespace {

int runPut(const CommandLine& line, ToolStreams& streams) {
    const std::string& eventPath = line.arguments[1];
    const std::string& indexText = line.arguments[2];
    const std::string& scriptPath = line.arguments[3];
    if (isStandardStream(eventPath))
        throw UsageError("EVENT-FILE must be a file: put changes it in place");
    RecordPut put;
    put.eventPath = eventPath;
    put.listsFolder = line.arguments[0];
    put.scriptPath = scriptPath;
    put.index = static_cast<std::size_t>(numberArgument(indexText, "INDEX"));
    put.recordSize = eventRecordSize(line.has(PspOption.name));
    put.backup = !line.has("--no-backup");
    put.breakHardLinks = line.has(BreakHardLinksOption.name);
    const std::string script = readInputFile(scriptPath, streams.in);
    if (const auto header = otherRecordsHeader(script, put.index))
        throw CommandFailure(scriptPath + "'s " + *header + "; INDEX is " + indexText);
    refuseAnEmptyScript(line, scriptPath, script, eventPath);

    const auto encode = [&]() -> std::optional<std::vector<std::uint8_t>> {
        const std::unique_ptr<EventFileText> text =
            eventFileTextIn(line.arguments[0], false, streams);
        EncodedScript encoded = encodeScript(script, text->instructions(), put.recordSize);
        printSourceErrors(streams.err, inputName(scriptPath), script, encoded.errors);
        if (!encoded.errors.empty())
            return std::nullopt;
        return std::move(encoded.record);
    };
    if (!putRecord(put, encode, notesOn(streams))) {
        reportError(streams, eventPath + " not written");
        return ExitFailure;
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
        "actually written, with the file's owner, mode, ACL and attributes; a NAME~\n"
        "that is a symbolic link is replaced, not followed. A file that could not be\n"
        "replaced (read-only, immutable, ...) is refused before NAME~ is touched, and\n"
        "an earlier NAME~ is replaced only by a whole new one, so that a run killed\n"
        "at any moment leaves the previous contents in the file or in NAME~. If the\n"
        "file changes (size, modification time, inode) between the read and the\n"
        "replacement, nothing is replaced. Every fault is reported on standard\n"
        "error; then the file is left as it was and the exit code is 1.\n\n" +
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
