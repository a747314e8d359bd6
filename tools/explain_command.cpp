#include "core/base/json_writer.h"
#include "core/base/utf8.h"
#include "core/help/instruction_help.h"
#include "core/platform/ansi_code_page.h"
#include "core/platform/io_error.h"
#include "core/reflists/reference_tables.h"
#include "tools/commands.h"
#include "tools/shared_options.h"

#include <memory>

namespace margrove::tools {

namespace {

int runExplain(const CommandLine& line, ToolStreams& streams) {
    const bool folderGiven = line.arguments.size() == 2;
    const std::string folder = folderGiven ? line.arguments[0] : ".";
    const std::u16string caretText = utf8ToUtf16(line.arguments[folderGiven ? 1 : 0]);
    auto tables = std::make_unique<ReferenceTableSet>();
    int code = ExitSuccess;
    // As in the editor, the help works with whatever loaded before a failure.
    try {
        loadReferenceTables(folder, *tables);
    } catch (const InOutError& error) {
        reportError(streams, fileErrorText(error));
        code = ExitFailure;
    }
    const InstructionHelp help(*tables, ansiCodePage());
    const HelpCaptions captions = help.captionsFor(caretText);
    if (line.has(JsonOption.name)) {
        JsonWriter json(streams.out);
        json.beginObject();
        json.key(u"information");
        json.value(captions.information);
        json.key(u"structure");
        json.value(captions.structure);
        json.key(u"name");
        json.value(captions.name);
        json.endObject();
        json.finish();
    } else {
        streams.out << "information: " << utf16ToUtf8(captions.information) << '\n'
                    << "structure: " << utf16ToUtf8(captions.structure) << '\n'
                    << "name: " << utf16ToUtf8(captions.name) << '\n';
    }
    return code;
}

} // namespace

const Command& explainCommand() {
    static const std::string help =
        std::string(LoadsListsAsTheEditorHelp) +
        "prints the three captions the editor shows when TEXT is the caret's line from\n"
        "its start up to the caret: the information, the instruction's structure and\n"
        "the name. TEXT is read as UTF-8 and goes through the ANSI code page like typed\n"
        "text; for example 'DisplayMessage(' or 'displaymessage(12,'.\n\n" +
        optionsHelp(
            10, {{JsonOption.name, "one object with the keys information, structure and name"}}) +
        "\n"
        "When a list file fails, the captions are made from what loaded, as in the\n"
        "editor, the error goes to standard error and the exit code is 1.\n";
    static const Command command{
        "explain", "explain [--json] [DIR] TEXT",    "print the help captions for a caret's line",
        help,      ArgumentSpec{{JsonOption}, 1, 2}, runExplain,
    };
    return command;
}

} // namespace margrove::tools
