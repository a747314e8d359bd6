#pragma once

#include "tools/commands.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace margrove::tools {

// The tables that the bash completion of the tool completes from, as bash
// declarations, made from the commands' own names, usage lines and options:
// the command words, each group's subcommands, each command's options, what
// each option's value is, what each argument is (a file, a folder, a disc
// image, a path inside that image or a word) and the names --kind takes.
std::string completionTable(std::span<const std::reference_wrapper<const Command>> commands,
                            std::span<const std::string_view> kindNames);

} // namespace margrove::tools
