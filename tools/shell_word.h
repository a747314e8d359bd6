#pragma once

#include <string>

namespace margrove::tools {

// A word for a POSIX shell, quoted so that no character in it has a meaning.
inline std::string quotedForShell(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace margrove::tools
