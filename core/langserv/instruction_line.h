#pragma once

#include "core/langserv/script_document.h"
#include "core/langserv/script_line_parts.h"

#include <cstdint>
#include <optional>
#include <string>

namespace margrove {

// The instruction line that a position stands on: its text, its parts, the
// position's UTF-16 column and the opcode that its name has.
struct InstructionLineAt {
    std::u16string text;
    ScriptLineParts parts;
    std::size_t column = 0;
    std::uint8_t opcode = 0;
};

// Nothing for a position past the document's lines, on a line that is no
// instruction line, or whose name the document's instruction set does not know.
std::optional<InstructionLineAt>
instructionLineAt(const ScriptDocument& document, TextPosition position, PositionEncoding encoding);

} // namespace margrove
