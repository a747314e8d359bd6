#include "core/base/hex_number.h"
#include "core/base/json_writer.h"
#include "core/listtext/list_text.h"
#include "core/platform/ansi_code_page.h"
#include "core/platform/io_error.h"
#include "core/reflists/reference_tables.h"
#include "tools/commands.h"
#include "tools/shared_options.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace margrove::tools {

namespace {

std::string parameterIndex(std::size_t slot) {
    return hexNumber(slot / ParameterSlots, 2) + ":" + std::to_string(slot % ParameterSlots);
}

void printLine(std::ostream& out, const std::string& index, const std::string& text) {
    out << index;
    if (!text.empty())
        out << ' ' << text;
    out << '\n';
}

template <typename Table, typename Index, typename Show>
void printTable(std::ostream& out, std::string_view name, const Table& table, Index index,
                Show show) {
    out << '[' << name << "]\n";
    for (std::size_t i = 0; i < table.size(); ++i)
        printLine(out, index(i), show(table[i]));
    out << '\n';
}

void printPlain(std::ostream& out, const ReferenceTableSet& tables) {
    const AnsiCodePage& page = ansiCodePage();
    auto text = [&](const std::string& bytes) { return byteEntryText(bytes, page); };
    auto opcode = [](std::size_t i) { return hexNumber(i, 2); };
    printTable(
        out, "EventNames", tables.EventNames, [](std::size_t i) { return hexNumber(i, 3); }, text);
    printTable(out, "InstructionNames", tables.InstructionNames, opcode, text);
    printTable(out, "InstructionDescriptions", tables.InstructionDescriptions, opcode, text);
    printTable(out, "ParameterNames", tables.ParameterNames.slots, parameterIndex, text);
    printTable(out, "ParameterDescriptions", tables.ParameterDescriptions.slots, parameterIndex,
               text);
    printTable(out, "ParameterTypes", tables.ParameterTypes.slots, parameterIndex,
               [](ParameterTypeCode code) { return std::to_string(code); });
    printTable(
        out, "FontTable", tables.FontTable,
        [](std::size_t i) {
            char index[8];
            std::snprintf(index, sizeof index, "%04zu", i);
            return std::string(index);
        },
        [](const std::u16string& units) { return wideEntryText(units); });
}

template <typename Table>
void writeStrings(JsonWriter& json, std::u16string_view name, const Table& table) {
    const AnsiCodePage& page = ansiCodePage();
    json.key(name);
    json.beginArray();
    for (const std::string& bytes : table)
        json.value(page.toWide(bytes));
    json.endArray();
}

// A 256 × 16 table as 256 arrays of 16, one opcode a line.
template <typename T, typename Write>
void writePerParameter(JsonWriter& json, std::u16string_view name, const PerParameter<T>& table,
                       Write write) {
    json.key(name);
    json.beginArray();
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode) {
        json.beginArray(JsonWriter::Layout::Inline);
        for (std::size_t slot = 0; slot < ParameterSlots; ++slot)
            write(table(opcode, slot));
        json.endArray();
    }
    json.endArray();
}

void printJson(std::ostream& out, const ReferenceTableSet& tables) {
    const AnsiCodePage& page = ansiCodePage();
    JsonWriter json(out);
    auto writeText = [&](const std::string& bytes) { json.value(page.toWide(bytes)); };
    json.beginObject();
    writeStrings(json, u"EventNames", tables.EventNames);
    writeStrings(json, u"InstructionNames", tables.InstructionNames);
    writeStrings(json, u"InstructionDescriptions", tables.InstructionDescriptions);
    writePerParameter(json, u"ParameterNames", tables.ParameterNames, writeText);
    writePerParameter(json, u"ParameterDescriptions", tables.ParameterDescriptions, writeText);
    writePerParameter(json, u"ParameterTypes", tables.ParameterTypes,
                      [&](ParameterTypeCode code) { json.value(static_cast<long long>(code)); });
    json.key(u"FontTable");
    json.beginArray();
    for (const std::u16string& units : tables.FontTable)
        json.value(units);
    json.endArray();
    json.endObject();
    json.finish();
}

int runDump(const CommandLine& line, ToolStreams& streams) {
    const std::string folder = line.arguments.empty() ? "." : line.arguments[0];
    auto tables = std::make_unique<ReferenceTableSet>();
    int code = ExitSuccess;
    // As at the editor's start-up: what loaded before a failing file stays.
    try {
        loadReferenceTables(folder, *tables);
    } catch (const InOutError& error) {
        reportError(streams, fileErrorText(error));
        code = ExitFailure;
    }
    if (line.has(JsonOption.name))
        printJson(streams.out, *tables);
    else
        printPlain(streams.out, *tables);
    return code;
}

} // namespace

const Command& dumpCommand() {
    static const std::string help =
        std::string(LoadsListsAsTheEditorHelp) +
        "prints the seven reference tables, every slot of each.\n\n"
        "The plain form gives one entry a line: its index (event numbers as three hex\n"
        "digits, opcodes as two, parameters as OPCODE:SLOT, font entries in decimal),\n"
        "a blank and the text, written as in the text form of 'export'.\n\n" +
        optionsHelp(10, {{JsonOption.name,
                          "one object with the keys EventNames, InstructionNames,\n"
                          "InstructionDescriptions, ParameterNames, ParameterDescriptions\n"
                          "(256 arrays of 16 strings each), ParameterTypes (256 arrays of 16\n"
                          "numbers) and FontTable; 8-bit text is converted through the ANSI code\n"
                          "page, font units are kept exactly (a lone surrogate as \\uXXXX)."}}) +
        "\n"
        "When a list file fails, the tables are printed as the editor would hold them\n"
        "(the files before it loaded, the rest empty), the error goes to standard error\n"
        "and the exit code is 1.\n";
    static const Command command{
        "dump",
        "dump [--json] [DIR]",
        "print the seven tables as the editor loads them",
        help,
        ArgumentSpec{{JsonOption}, 0, 1},
        runDump,
    };
    return command;
}

} // namespace margrove::tools
