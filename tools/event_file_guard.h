#pragma once

#include "core/files/write_target.h"
#include "tools/commands.h"

#include <cstdint>
#include <string>

namespace margrove::tools {

// The sizes a command writes OUT in: from smallest to largest bytes, in words
// for the message ("one record of 8192").
struct WrittenSizes {
    std::uint64_t smallest = 0;
    std::uint64_t largest = 0;
    std::string words;
};

// Refuses (CommandFailure) to replace an existing OUT of a size the command
// never writes, unless the command line has --force: most likely an event
// file, which the command would shrink to what it writes.
void refuseToReplaceAnEventFile(const WriteTarget& target, const CommandLine& line,
                                const WrittenSizes& sizes);

} // namespace margrove::tools
