#pragma once

#include "tools/command_line.h"
#include "tools/option_help.h"

#include <string_view>

namespace margrove::tools {

// Options that several commands take. Each command's help says what --json,
// --force and --kind do for it; --psp means the same to every command.
inline constexpr OptionSpec PspOption{"--psp", false};
inline constexpr OptionSpec JsonOption{"--json", false};
inline constexpr OptionSpec ForceOption{"--force", false};
inline constexpr OptionSpec KindOption{"--kind", true};

inline constexpr OptionHelp PspHelp{PspOption.name,
                                    "PSP records of 10240 bytes instead of PSX records of 8192"};

// How the help of a command that reads the lists as the editor does begins.
inline constexpr std::string_view LoadsListsAsTheEditorHelp =
    "Loads DIR/lists/*.lst (DIR defaults to \".\") as the editor does at start-up and\n";

} // namespace margrove::tools
