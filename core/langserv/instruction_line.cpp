/*
 * Resolves a position to its instruction line in steps that each may end with nothing: the line
 * exists, it is an instruction, and its name has an opcode.
 */
#include "core/langserv/instruction_line.h"

namespace margrove {

std::optional<InstructionLineAt> instructionLineAt(const ScriptDocument& document,
                                                   TextPosition position,
                                                   PositionEncoding encoding) {
    if (position.line >= document.lineCount())
        return std::nullopt;
    InstructionLineAt at;
    // The text is kept in the result because the spans in parts are offsets into it; callers cut
    // the values out of this string.
    at.text = document.line(position.line);
    at.parts = scriptLineParts(at.text);
    if (at.parts.kind != ScriptLineKind::Instruction)
        return std::nullopt;
    const std::optional<std::uint8_t> opcode =
        document.language().instructions.opcodeNamed(std::u16string_view(at.text).substr(
            at.parts.name.begin, at.parts.name.end - at.parts.name.begin));
    if (!opcode)
        return std::nullopt;
    // A character count past the line's end reads as the end, so the column never exceeds the
    // text's length.
    at.column = document.columnOf(position, encoding);
    at.opcode = *opcode;
    return at;
}

} // namespace margrove
