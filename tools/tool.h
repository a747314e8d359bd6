#pragma once

#include "tools/commands.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace margrove::tools {

// Runs the tool on its arguments (the program name left out) and returns the
// exit code: 0 done, 1 failed, 2 called wrongly.
int runTool(std::span<const std::string> words, ToolStreams& streams);

// Every command, in the order the tool's help lists them: the plain commands,
// then each group's sub-commands.
std::vector<std::reference_wrapper<const Command>> everyCommand();

} // namespace margrove::tools
