#include "tools/event_file_tables.h"

#include "core/platform/ansi_code_page.h"
#include "core/reflists/list_files.h"
#include "core/reflists/list_parsing.h"
#include "core/reflists/reference_tables.h"

namespace margrove::tools {

namespace {

bool scriptsUse(const ListFileSpec& file) {
    const std::string_view path = file.path;
    return path == "lists/instructions.lst" || path == "lists/parameters.lst" ||
           path == "lists/format.lst";
}

bool namesEvents(const ListFileSpec& file) {
    return std::string_view(file.path) == "lists/events_PSX_US.lst";
}

} // namespace

std::vector<std::string> scriptListPaths(const std::string& folder) {
    std::vector<std::string> paths;
    for (const ListFileSpec& file : listFiles())
        if (scriptsUse(file))
            paths.push_back(folder + "/" + file.path);
    return paths;
}

std::vector<std::string> allListPaths(const std::string& folder) {
    std::vector<std::string> paths;
    for (const ListFileSpec& file : listFiles())
        paths.push_back(folder + "/" + file.path);
    return paths;
}

std::unique_ptr<ReferenceTableSet> scriptTablesIn(const std::string& folder, bool eventNames) {
    auto tables = std::make_unique<ReferenceTableSet>();
    auto buffer = std::make_unique<ListBuffer>();
    for (const ListFileSpec& file : listFiles()) {
        if (!scriptsUse(file) && !(eventNames && namesEvents(file)))
            continue;
        readListFile(folder + "/" + file.path, *buffer);
        parseListFile(file, *buffer, *tables);
    }
    return tables;
}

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

std::string pathIn(const std::string& folder, std::string_view name) {
    if (folder == ".")
        return std::string(name);
    return folder.ends_with('/') ? folder + std::string(name) : folder + '/' + std::string(name);
}

} // namespace margrove::tools
