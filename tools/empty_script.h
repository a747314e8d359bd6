#pragma once

#include "tools/commands.h"

#include <string>
#include <string_view>

namespace margrove::tools {

// The option that lets put and encode write a record of zeros.
inline constexpr OptionSpec AllowEmptyOption{"--allow-empty", false};

// Refuses (CommandFailure) a script that holds no instruction, only blank
// lines and comments, unless the command line has --allow-empty: it would
// make the record all zeros, which is seldom what was meant.
void refuseAnEmptyScript(const CommandLine& line, const std::string& scriptPath,
                         std::string_view script, const std::string& outPath);

} // namespace margrove::tools
