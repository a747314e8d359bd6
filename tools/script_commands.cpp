#include "core/base/error_printer.h"
#include "core/events/event_record.h"
#include "core/eventscript/instruction_set.h"
#include "core/eventscript/script_decoder.h"
#include "core/eventscript/script_encoder.h"
#include "core/eventscript/script_list_files.h"
#include "core/files/file_argument.h"
#include "core/files/text_file.h"
#include "core/platform/ansi_code_page.h"
#include "tools/commands.h"
#include "tools/empty_script.h"
#include "tools/event_file_guard.h"
#include "tools/event_file_tables.h"
#include "tools/number_argument.h"
#include "tools/shared_options.h"
#include "tools/write_options.h"

#include <memory>

namespace margrove::tools {

namespace {

// The instruction set of the script lists under folder.
InstructionSet instructionsIn(const std::string& folder, ToolStreams& streams) {
    const auto tables = scriptTablesIn(folder, false);
    InstructionSet instructions(*tables, ansiCodePage());
    warnWhenNothingDecodes(instructions, folder, streams);
    return instructions;
}

int runDecode(const CommandLine& line, ToolStreams& streams) {
    const bool isPSP = line.has(PspOption.name);
    const int index = numberArgument(line.arguments[2], "INDEX");
    const std::size_t start =
        line.has("--from") ? static_cast<std::size_t>(numberArgument(line.value("--from"), "S"))
                           : 0;
    if (start > eventRecordSize(isPSP))
        throw UsageError("S lies past the record's end: " + line.value("--from"));
    const InstructionSet instructions = instructionsIn(line.arguments[0], streams);
    const EventRecord record = readEventRecord(line.arguments[1], index, isPSP);
    streams.out << decodeRecord(record, instructions, start);
    return ExitSuccess;
}

int runEncode(const CommandLine& line, ToolStreams& streams) {
    const std::string& folder = line.arguments[0];
    const std::string& scriptPath = line.arguments[1];
    const std::string& outPath = line.arguments[2];
    const std::size_t recordSize = eventRecordSize(line.has(PspOption.name));
    const WriteTarget target = writeTargetFor(outPath, line, inputsWithLists(folder, {scriptPath}));
    target.refuseUnreplaceable();
    // An existing OUT of another size is most likely an event file, which
    // encode would otherwise shrink to one record.
    refuseToReplaceAnEventFile(
        target, line, {recordSize, recordSize, "one record of " + std::to_string(recordSize)});
    const InstructionSet instructions = instructionsIn(folder, streams);
    const std::string text = readInputFile(scriptPath, streams.in);
    refuseAnEmptyScript(line, scriptPath, text, outPath);
    const EncodedScript script = encodeScript(text, instructions, recordSize);
    if (!script.errors.empty()) {
        printSourceErrors(streams.err, inputName(scriptPath), text, script.errors);
        reportError(streams, outputName(outPath) + " not written");
        return ExitFailure;
    }
    target.write(streams.out, notesOn(streams),
                 std::string_view(reinterpret_cast<const char*>(script.record.data()),
                                  script.record.size()));
    return ExitSuccess;
}

} // namespace

const Command& decodeCommand() {
    static const std::string help =
        "Loads the instruction, parameter and type code lists under DIR/lists as the\n"
        "editor does at start-up, reads event INDEX's record from EVENT-FILE as the\n"
        "editor's double-click does, and prints it as script text (UTF-8), one line\n"
        "each:\n\n"
        "  Name(value,value)   an instruction with its values in its types' forms\n"
        "  .bytes 0A FF ...    up to 16 bytes that are not decoded\n"
        "  .zero N             N zero bytes\n\n"
        "For example:\n\n"
        "  DisplayMessage(1234,05)\n"
        "  .bytes 99 01\n"
        "  .zero 8186\n\n"
        "Decoding starts at byte S (default 0; the bytes before it are written raw)\n"
        "and stops where the rest is all zero, where an opcode is not decodable (no\n"
        "usable name, or an Array parameter) or where its values would run past the\n"
        "record's end; the rest is written raw up to the record's last non-zero\n"
        "byte (encode pads with zeros, so a record of zeros prints nothing).\n"
        "'encode' turns the text back into the same bytes. INDEX and S are decimal,\n"
        "or hexadecimal after 0x.\n\n" +
        optionsHelp(12, {PspHelp, {"--from S", "start decoding at byte S of the record"}}) +
        "\n"
        "When the lists name no decodable instruction, a warning says so on standard\n"
        "error. When a list file or the record cannot be read, the error goes to\n"
        "standard error with the file's name, nothing to standard output, and the\n"
        "exit code is 1.\n";
    static const Command command{
        "decode",
        "decode [--psp] [--from S] DIR EVENT-FILE INDEX",
        "print one event's record as script text",
        help,
        ArgumentSpec{{PspOption, {"--from", true}}, 3, 3},
        runDecode,
    };
    return command;
}

const Command& encodeCommand() {
    static const std::string help =
        "Loads the instruction, parameter and type code lists under DIR/lists as the\n"
        "editor does at start-up and turns SCRIPT, script text as 'decode' prints\n"
        "it, into one record written to OUT: 8192 bytes, or 10240 with --psp, padded\n"
        "with zeros. SCRIPT '-' is standard input, OUT '-' standard output.\n\n"
        "Names match as in the instruction help (any ASCII letter case); values may\n"
        "have blanks around them and may be shorter than the printed form (1-3\n"
        "decimal digits for a decimal byte, 1-4 hex digits for a hex word, ...). A\n"
        "';' starts a comment line, or a comment after an instruction's ')'.\n\n" +
        optionsHelp(11,
                    {PspHelp,
                     {ForceOption.name, "replace OUT even when it is not one record of that size"},
                     {AllowEmptyOption.name, "write a record of zeros from a script that holds no\n"
                                             "instruction (only blank lines and comments)"}}) +
        std::string(BreakHardLinksHelp) +
        "\n"
        "Every fault is reported on standard error as SCRIPT:LINE:COLUMN: error:\n"
        "message, with the line and a caret under the fault (an unknown instruction,\n"
        "a wrong number of values, a value not of its type, an Array parameter, a\n"
        "malformed directive, a script longer than a record); then OUT is left as\n"
        "it was and the exit code is 1. OUT is replaced in one step, never left half\n"
        "written, and never when it is SCRIPT or one of the seven lists, or an\n"
        "existing file of another size than a record (most likely an event file:\n"
        "use 'put').\n\n" +
        std::string(WriterNote);
    static const Command command{
        "encode",
        "encode [--psp] [--force] DIR SCRIPT OUT",
        "write one event record from script text",
        help,
        ArgumentSpec{{PspOption, ForceOption, AllowEmptyOption, BreakHardLinksOption}, 3, 3},
        runEncode,
    };
    return command;
}

} // namespace margrove::tools
