#include "tools/event_file_tables.h"

#include "core/eventscript/script_list_files.h"
#include "core/platform/ansi_code_page.h"

namespace margrove::tools {

void warnWhenNothingDecodes(const InstructionSet& instructions, const std::string& folder,
                            ToolStreams& streams) {
    if (instructions.decodableNamesStartingWith(u"").empty())
        reportError(streams, "warning: " + folder +
                                 "/lists names no decodable instruction; every record decodes "
                                 "as raw bytes");
}

std::unique_ptr<EventFileText> eventFileTextIn(const std::string& folder, bool eventNames,
                                               ToolStreams& streams) {
    const auto tables = scriptTablesIn(folder, eventNames);
    auto text = std::make_unique<EventFileText>(*tables, ansiCodePage());
    warnWhenNothingDecodes(text->instructions(), folder, streams);
    return text;
}

} // namespace margrove::tools
