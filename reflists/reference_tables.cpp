#include "reflists/reference_tables.h"

#include "reflists/list_parsing.h"

#include <memory>

namespace margrove {

ReferenceTableSet ReferenceTables;

const std::array<ListFileSpec, 7>& listFiles() {
    static const std::array<ListFileSpec, 7> files = {{
        {"lists/font_PSX_US.lst", ListFormat::WideStrings, FontEntriesLoaded},
        {"lists/descriptions.lst", ListFormat::ByteStrings, OpcodeCount},
        {"lists/parameters.lst", ListFormat::ByteStrings, OpcodeCount * ParameterSlots},
        {"lists/information.lst", ListFormat::ByteStrings, OpcodeCount * ParameterSlots},
        {"lists/instructions.lst", ListFormat::ByteStrings, OpcodeCount},
        {"lists/format.lst", ListFormat::ByteMatrix, OpcodeCount * ParameterSlots},
        {"lists/events_PSX_US.lst", ListFormat::ByteStrings, EventNamesLoaded},
    }};
    return files;
}

void loadReferenceTables(const std::string& folder, ReferenceTableSet& tables) {
    // One buffer serves every file and lives only while the tables load.
    auto buffer = std::make_unique<ListBuffer>();
    auto path = [&](std::size_t step) { return folder + "/" + listFiles()[step].path; };

    readListFile(path(0), *buffer);
    parseWideStringList(*buffer, std::span(tables.FontTable).first(FontEntriesLoaded));
    readListFile(path(1), *buffer);
    parseByteStringList(*buffer, tables.InstructionDescriptions);
    readListFile(path(2), *buffer);
    parseByteStringList(*buffer, tables.ParameterNames.slots);
    readListFile(path(3), *buffer);
    parseByteStringList(*buffer, tables.ParameterDescriptions.slots);
    readListFile(path(4), *buffer);
    parseByteStringList(*buffer, tables.InstructionNames);
    readListFile(path(5), *buffer);
    parseByteMatrix(*buffer, tables.ParameterTypes.slots);
    readListFile(path(6), *buffer);
    parseByteStringList(*buffer, std::span(tables.EventNames).first(EventNamesLoaded));
}

void LoadReferenceTables() {
    loadReferenceTables(".", ReferenceTables);
}

} // namespace margrove
