#include "core/reflists/reference_tables.h"

#include "core/reflists/list_files.h"

#include <memory>

namespace margrove {

ReferenceTableSet ReferenceTables;

void loadReferenceTables(const std::string& folder, ReferenceTableSet& tables) {
    // One buffer serves every file and lives only while the tables load.
    auto buffer = std::make_unique<ListBuffer>();
    for (const ListFileSpec& file : listFiles()) {
        readListFile(folder + "/" + file.path, *buffer);
        parseListFile(file, *buffer, tables);
    }
}

void LoadReferenceTables() {
    loadReferenceTables(".", ReferenceTables);
}

} // namespace margrove
