#pragma once

#include "eventscript/instruction_set.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace margrove {

// The instructions that can complete the name typed on a line: the decodable
// opcodes, in opcode order, whose names begin with the text before the caret
// without its leading blanks and tabs, and where that typed part begins (in
// UTF-16 units), the place a chosen name replaces it from.
struct NameCompletion {
    std::size_t typedStart = 0;
    std::vector<std::uint8_t> opcodes;
};

// The completions for a line's text from its start up to the caret; none
// where that text is not the start of a name (it holds a "(", for one).
NameCompletion completeName(const InstructionSet& instructions,
                            std::u16string_view lineBeforeCaret);

} // namespace margrove
