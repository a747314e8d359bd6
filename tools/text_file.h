#pragma once

#include <string>

namespace margrove::tools {

// The whole of a file's bytes; a file that cannot be read raises InOutError
// naming it.
std::string readTextFile(const std::string& path);

} // namespace margrove::tools
