#pragma once

#include "core/reflists/list_files.h"
#include "tools/command_line.h"

#include <string_view>

namespace margrove::tools {

// The format --kind names, or else the one guessed from path; an unknown kind,
// or none for "-" (which has no name to guess from), raises UsageError.
ListFormat chosenFormat(const CommandLine& line, std::string_view path);

} // namespace margrove::tools
