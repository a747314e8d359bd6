#pragma once

#include "core/eventscript/event_file_text.h"
#include "tools/commands.h"

#include <memory>
#include <string>

namespace margrove::tools {

// Says on the error stream that folder's lists name no decodable
// instruction, when they do not: every record would then decode as raw bytes.
void warnWhenNothingDecodes(const InstructionSet& instructions, const std::string& folder,
                            ToolStreams& streams);

// The record texts of folder's lists, loaded and built once for a whole
// command (the event names only with eventNames), warning as above.
std::unique_ptr<EventFileText> eventFileTextIn(const std::string& folder, bool eventNames,
                                               ToolStreams& streams);

} // namespace margrove::tools
