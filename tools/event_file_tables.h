#pragma once

#include "core/eventscript/event_file_text.h"
#include "tools/commands.h"

#include <memory>
#include <string>
#include <vector>

namespace margrove::tools {

// The paths of the lists under folder that scripts are read and written
// with: instruction names, parameter names and type codes. The others may be
// absent.
std::vector<std::string> scriptListPaths(const std::string& folder);

// The paths of all the list files under folder that the editor reads: no
// writing command may replace one of them by mistake.
std::vector<std::string> allListPaths(const std::string& folder);

// Reads the script lists under folder, and with eventNames the event names
// list too, in the editor's order with its code; a list that fails raises
// InOutError, since a script read against part of the tables would be wrong.
std::unique_ptr<ReferenceTableSet> scriptTablesIn(const std::string& folder, bool eventNames);

// Says on the error stream that folder's lists name no decodable
// instruction, when they do not: every record would then decode as raw bytes.
void warnWhenNothingDecodes(const InstructionSet& instructions, const std::string& folder,
                            ToolStreams& streams);

// The record texts of folder's lists, loaded and built once for a whole
// command (the event names only with eventNames), warning as above.
std::unique_ptr<EventFileText> eventFileTextIn(const std::string& folder, bool eventNames,
                                               ToolStreams& streams);

// "FOLDER/NAME", or NAME alone for the folder ".".
std::string pathIn(const std::string& folder, std::string_view name);

} // namespace margrove::tools
