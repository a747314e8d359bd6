#pragma once

#include "tools/commands.h"

#include <span>
#include <string>

namespace margrove::tools {

// Runs the tool on its arguments (the program name left out) and returns the
// exit code: 0 done, 1 failed, 2 called wrongly.
int runTool(std::span<const std::string> words, ToolStreams& streams);

} // namespace margrove::tools
