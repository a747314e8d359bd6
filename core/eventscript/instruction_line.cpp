#include "core/eventscript/instruction_line.h"

namespace margrove {

bool isInstructionLine(std::u16string_view line) {
    const std::size_t first = line.find_first_not_of(u" \t");
    return first != std::u16string_view::npos && line[first] != u';' && line[first] != u'.';
}

} // namespace margrove
