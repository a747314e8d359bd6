#include "core/listtext/list_kind.h"
#include "core/listtext/list_text.h"
#include "core/platform/ansi_code_page.h"
#include "tools/commands.h"
#include "tools/kind_option.h"
#include "tools/shared_options.h"

namespace margrove::tools {

namespace {

// What the editor reads of the file but does not take, said on standard error.
void reportLeftOut(ToolStreams& streams, const std::string& path, const ListLoadOutcome& outcome) {
    const std::string file = path + ": ";
    if (outcome.bytesCut > 0)
        reportError(streams, file + "left out the " + std::to_string(outcome.bytesCut) +
                                 " bytes after the first " + std::to_string(ListBufferSize) +
                                 ", which the editor never reads");
    if (outcome.dropsRunOnString)
        reportError(streams, file + "left out entry " + std::to_string(outcome.entriesStored) +
                                 ", which runs into the buffer's end without its terminator; the "
                                 "editor drops it");
    if (outcome.bytesNotTaken > 0)
        reportError(streams, file + "left out " + std::to_string(outcome.entriesNotTaken) +
                                 (outcome.entriesNotTaken == 1 ? " entry (" : " entries (") +
                                 std::to_string(outcome.bytesNotTaken) + " bytes) after the " +
                                 std::to_string(outcome.entriesTaken) + " the editor takes");
}

int runExport(const CommandLine& line, ToolStreams& streams) {
    const std::string& path = line.arguments[0];
    const ListFormat format = chosenFormat(line, path);
    const ListFileScan scan = scanListFile(path, format);
    const ListLoadOutcome outcome = loadOutcome(scan, entriesTakenFor(path, format));
    streams.out << listText(scan, outcome, ansiCodePage());
    reportLeftOut(streams, path, outcome);
    return ExitSuccess;
}

} // namespace

const Command& exportCommand() {
    static const std::string help =
        "Reads FILE.lst as the editor does and prints the entries the editor takes as\n"
        "UTF-8 text, one entry a line, for 'build' to turn back into a list file.\n\n" +
        optionsHelp(
            15, {{"--kind KIND", "8bit, font or format; by default font*.lst is the font list,\n"
                                 "format*.lst the type codes and any other name an 8-bit list."}}) +
        "\n"
        "Escapes: \\\\ backslash, \\n line feed, \\r carriage return, \\t tab, \\xHH a\n"
        "byte the ANSI code page cannot show (8-bit lists), \\uXXXX a font unit that\n"
        "cannot be shown (a lone surrogate, a control character). When the file ends\n"
        "inside its last entry, the last line ends with \\z (no terminator) or, in the\n"
        "font list, \\xHH (the file's last, odd byte). The format list is written one\n"
        "opcode a line, 16 decimal type codes separated by blanks.\n\n"
        "What the editor never takes is left out, each part named on standard error:\n"
        "bytes past the first 16384, a string that runs into the buffer's end without\n"
        "its terminator, and entries after the last one its table takes (500 event\n"
        "names, 256 instructions or descriptions, 4096 parameter names, descriptions\n"
        "or type codes, 2200 font entries; for other file names the largest table of\n"
        "the kind). The exit code is still 0: the text is what the editor loads.\n";
    static const Command command{
        "export", "export [--kind KIND] FILE.lst",  "print a list file as editable UTF-8 text",
        help,     ArgumentSpec{{KindOption}, 1, 1}, runExport,
    };
    return command;
}

} // namespace margrove::tools
