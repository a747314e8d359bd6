#include "core/base/error_printer.h"
#include "core/files/file_argument.h"
#include "core/files/text_file.h"
#include "core/listtext/list_kind.h"
#include "core/listtext/list_text.h"
#include "core/platform/ansi_code_page.h"
#include "core/reflists/list_parsing.h"
#include "tools/commands.h"
#include "tools/event_file_guard.h"
#include "tools/kind_option.h"
#include "tools/shared_options.h"
#include "tools/write_options.h"

namespace margrove::tools {

namespace {

int runBuild(const CommandLine& line, ToolStreams& streams) {
    const std::string& textPath = line.arguments[0];
    const std::string& listPath = line.arguments[1];
    const ListFormat format = chosenFormat(line, listPath);
    const WriteTarget target = writeTargetFor(listPath, line, {textPath});
    target.refuseUnreplaceable();
    // The editor reads no more of a list than its buffer, and build writes no
    // more: a larger OUT is most likely an event file.
    refuseToReplaceAnEventFile(
        target, line,
        {0, ListBufferSize, "a list file (at most " + std::to_string(ListBufferSize) + " bytes)"});
    const std::string text = readInputFile(textPath, streams.in);
    std::string bytes;
    try {
        bytes = listFileFromText(text, format, entriesTakenFor(listPath, format), ansiCodePage());
    } catch (const ListTextError& error) {
        printSourceErrors(streams.err, inputName(textPath), text, {&error.error(), 1});
        reportError(streams, outputName(listPath) + " not written");
        return ExitFailure;
    }
    target.write(streams.out, notesOn(streams), bytes);
    return ExitSuccess;
}

} // namespace

const Command& buildCommand() {
    static const std::string help =
        "Turns TEXT, in the text form that 'export' prints, into the list file OUT.lst.\n"
        "Building what 'export' printed gives back the same bytes for every file that\n"
        "the editor loads whole. TEXT '-' is standard input, OUT.lst '-' standard\n"
        "output (then --kind is needed).\n\n" +
        optionsHelp(
            15, {{"--kind KIND", "8bit, font or format; by default guessed from OUT.lst's name\n"
                                 "as for 'export'."},
                 {ForceOption.name, "replace OUT.lst even when it holds more than 16384 bytes"}}) +
        std::string(BreakHardLinksHelp) +
        "\n"
        "Text that the editor would not load as written is refused as TEXT:LINE:COLUMN:\n"
        "error: message, with the line and a caret under the fault, and OUT.lst is left\n"
        "as it was: a character the ANSI code page cannot write, a zero inside an entry,\n"
        "more entries than the list's table takes, a file over 16384 bytes, or a last\n"
        "string that would run into the buffer's end. OUT.lst is replaced in one step,\n"
        "never left half written, and never when it is TEXT itself, nor when it holds\n"
        "more than 16384 bytes (most likely an event file; see --force). A UTF-8\n"
        "byte-order mark is skipped; LF, CR LF and CR all end a line.\n\n" +
        std::string(WriterNote);
    static const Command command{
        "build",
        "build [--kind KIND] [--force] TEXT OUT.lst",
        "write a list file from its UTF-8 text form",
        help,
        ArgumentSpec{{KindOption, ForceOption, BreakHardLinksOption}, 2, 2},
        runBuild,
    };
    return command;
}

} // namespace margrove::tools
