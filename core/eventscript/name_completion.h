#pragma once

#include "core/eventscript/instruction_set.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace margrove {

// The instructions that can complete the name typed on a line, and the part
// of the line a chosen name replaces (UTF-16 units from the line's start):
// the typed part, from its first character after leading blanks and tabs to
// the caret, and the rest of the name after the caret, up to a blank, a tab
// or one of "(),;". A "(" is added to the chosen name only when none follows
// the replaced part.
struct NameCompletion {
    std::size_t typedStart = 0;
    std::size_t nameEnd = 0;
    bool addsParenthesis = true;
    std::vector<std::uint8_t> opcodes;
};

// The completions for a line with the caret at caretColumn (UTF-16 units; a
// column past the end reads as the end): the decodable opcodes whose names
// begin with the whole name around the caret (the typed part and the rest
// after the caret), case-folded as the help folds them, or, when none does,
// with the typed part alone; the one named exactly first and the others in
// alphabetical order; none where the typed part is not the start of a name
// (it holds a "(", for one).
NameCompletion completeName(const InstructionSet& instructions, std::u16string_view line,
                            std::size_t caretColumn);

} // namespace margrove
