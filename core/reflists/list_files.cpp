#include "core/reflists/list_files.h"

#include <type_traits>

namespace margrove {

const std::array<ListFileSpec, 7>& listFiles() {
    static const std::array<ListFileSpec, 7> files = {{
        {"lists/font_PSX_US.lst", ListFormat::WideStrings, FontEntriesLoaded,
         [](ReferenceTableSet& t) -> ListTable { return std::span(t.FontTable); }},
        {"lists/descriptions.lst", ListFormat::ByteStrings, OpcodeCount,
         [](ReferenceTableSet& t) -> ListTable { return std::span(t.InstructionDescriptions); }},
        {"lists/parameters.lst", ListFormat::ByteStrings, OpcodeCount * ParameterSlots,
         [](ReferenceTableSet& t) -> ListTable { return std::span(t.ParameterNames.slots); }},
        {"lists/information.lst", ListFormat::ByteStrings, OpcodeCount * ParameterSlots,
         [](ReferenceTableSet& t) -> ListTable {
             return std::span(t.ParameterDescriptions.slots);
         }},
        {"lists/instructions.lst", ListFormat::ByteStrings, OpcodeCount,
         [](ReferenceTableSet& t) -> ListTable { return std::span(t.InstructionNames); }},
        {"lists/format.lst", ListFormat::ByteMatrix, OpcodeCount * ParameterSlots,
         [](ReferenceTableSet& t) -> ListTable { return std::span(t.ParameterTypes.slots); }},
        {"lists/events_PSX_US.lst", ListFormat::ByteStrings, EventNamesLoaded,
         [](ReferenceTableSet& t) -> ListTable { return std::span(t.EventNames); }},
    }};
    return files;
}

void parseListFile(const ListFileSpec& file, const ListBuffer& buffer, ReferenceTableSet& tables) {
    std::visit(
        [&](auto slots) {
            const auto taken = slots.first(file.entriesTaken);
            if constexpr (std::is_same_v<decltype(slots), std::span<std::string>>)
                parseByteStringList(buffer, taken);
            else if constexpr (std::is_same_v<decltype(slots), std::span<std::u16string>>)
                parseWideStringList(buffer, taken);
            else
                parseByteMatrix(buffer, taken);
        },
        file.table(tables));
}

} // namespace margrove
