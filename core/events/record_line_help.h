#pragma once

#include "core/eventscript/script_line_offsets.h"
#include "core/help/instruction_help.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// What a directive line holds, in the record window's notation: "16 bytes,
// 0024 to 0033" for ".bytes", "8,064 zero bytes, 0080 to the end" for
// ".zero" (the end being recordSize); bytes are the line's. Nothing for a
// line that is no directive.
std::optional<std::u16string> directiveNote(std::u16string_view line, LineBytes bytes,
                                            std::size_t recordSize);

// The record window's help strip for the caret at column (UTF-16 units) of
// line: a directive's note as the structure caption; for an instruction the
// help's captions for the text up to the caret, or through the line's "("
// while the caret stands on the name or before it, since the text is read,
// not typed, and without the warning about too many values, which a decoded
// line never holds; nothing for other lines.
HelpCaptions recordLineHelp(const InstructionHelp& help, std::u16string_view line,
                            std::size_t column, LineBytes bytes, std::size_t recordSize);

} // namespace margrove
