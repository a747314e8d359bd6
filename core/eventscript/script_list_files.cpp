#include "core/eventscript/script_list_files.h"

#include "core/reflists/list_files.h"
#include "core/reflists/list_parsing.h"

#include <iterator>

namespace margrove {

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

std::vector<std::string> inputsWithLists(const std::string& folder,
                                         std::vector<std::string> files) {
    std::vector<std::string> inputs = allListPaths(folder);
    inputs.insert(inputs.end(), std::make_move_iterator(files.begin()),
                  std::make_move_iterator(files.end()));
    return inputs;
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

} // namespace margrove
