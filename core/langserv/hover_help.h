#pragma once

#include "core/langserv/script_document.h"

#include <optional>
#include <string>

namespace margrove {

// What hovering over an instruction name or a value shows: the three help
// captions as the editor's help gives them with the caret at the end of the
// word, and for a value its number in the type's other notation.
struct HoverHelp {
    TextRange range; // the word
    std::string structure;
    std::string name;
    std::string information;
    std::optional<std::string> otherNotation; // "Decimal: 255", "Hexadecimal: FF"
};

// The help for the word at position of an instruction line whose name the
// instruction set knows; nothing elsewhere.
std::optional<HoverHelp> hoverHelp(const ScriptDocument& document, TextPosition position,
                                   PositionEncoding encoding);

} // namespace margrove
