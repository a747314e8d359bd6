#pragma once

#include "core/eventscript/instruction_set.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace margrove {

// A fault in a line of script text: where the token at fault stands in the
// line as given (UTF-16 units from the line's start) and what is wrong.
struct ScriptLineError {
    std::size_t column = 0;
    std::size_t length = 0;
    std::string message; // UTF-8

    bool operator==(const ScriptLineError&) const = default;
};

// What one line stands for: bytes, then zeroBytes zeros (a ".zero" line,
// counted but never stored; saturates at the largest count), or errors.
struct EncodedLine {
    std::vector<std::uint8_t> bytes;
    std::uint64_t zeroBytes = 0;
    std::vector<ScriptLineError> errors;
};

// Checks and encodes one line of script text (without its LF) against the
// instruction set; its cost depends only on the line's length. Blank lines and
// ";" comment lines give nothing. Every fault of the line is reported: an
// unknown instruction (at the name), a wrong number of values (at the whole
// argument list), a value not of its type (at the value), an instruction with
// an Array parameter (at the name), a malformed directive (at the directive,
// or at its faulty operand) and unparsable syntax around them. A conflict marker
// line is one fault, UnresolvedConflictMessage on the whole line.
EncodedLine encodeLine(const InstructionSet& instructions, std::u16string_view line);

} // namespace margrove
