#pragma once

#include <string_view>

namespace margrove {

// Whether a line of script text stands for an instruction: it holds
// something besides blanks and tabs, and is neither a ";" comment (a
// record's header line is one) nor a directive (".bytes", ".zero").
bool isInstructionLine(std::u16string_view line);

} // namespace margrove
