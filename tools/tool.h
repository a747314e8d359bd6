#pragma once

#include "tools/commands.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace margrove::tools {

// Runs the tool on its arguments (the program name left out) and returns the
// exit code: 0 done, 1 failed, 2 called wrongly. Output that could not be
// written is the command's failure (diff's 2), said with its reason.
int runTool(std::span<const std::string> words, ToolStreams& streams);

// Reports that standard output could not be written, with the system's
// reason when streams.out knows it: "cannot write the output: REASON".
void reportOutputFailure(ToolStreams& streams);

// Every command, in the order the tool's help lists them: the plain commands,
// then each group's sub-commands.
std::vector<std::reference_wrapper<const Command>> everyCommand();

} // namespace margrove::tools
