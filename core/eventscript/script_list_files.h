#pragma once

#include "core/reflists/reference_tables.h"

#include <memory>
#include <string>
#include <vector>

namespace margrove {

// The paths of the lists under folder that scripts are read and written
// with: instruction names, parameter names and type codes. The others may be
// absent.
std::vector<std::string> scriptListPaths(const std::string& folder);

// The paths of all the list files under folder that the editor reads: no
// writing command may replace one of them by mistake.
std::vector<std::string> allListPaths(const std::string& folder);

// The inputs of a command that reads the lists under folder and files: every
// list's path (allListPaths), then files, for the command's WriteTarget.
std::vector<std::string> inputsWithLists(const std::string& folder, std::vector<std::string> files);

// Reads the script lists under folder, and with eventNames the event names
// list too, in the editor's order with its code; a list that fails raises
// InOutError, since a script read against part of the tables would be wrong.
std::unique_ptr<ReferenceTableSet> scriptTablesIn(const std::string& folder, bool eventNames);

} // namespace margrove
