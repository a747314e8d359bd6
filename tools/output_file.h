#pragma once

#include "tools/commands.h"

#include <string>
#include <string_view>

namespace margrove::tools {

// Replaces the file at path with bytes in one step and returns the exit code;
// a file that cannot be written is reported and keeps what it held.
int writeOutputFile(ToolStreams& streams, const std::string& path, std::string_view bytes);

} // namespace margrove::tools
