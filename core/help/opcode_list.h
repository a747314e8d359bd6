#pragma once

#include <string>
#include <vector>

namespace margrove {

// The fixed rows shown beside the text area: opcodes 10 to FF, each as two
// upper-case hex digits, a blank and the instruction's name or nothing.
const std::vector<std::string>& opcodeListRows();

} // namespace margrove
