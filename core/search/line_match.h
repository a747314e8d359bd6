#pragma once

#include "core/search/script_search.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace margrove {

// Where a line that encodes as an instruction stands: its text (without its
// end), its opcode, its values (each its bytes as an unsigned number) and the
// byte columns of its name and of its "(".
struct EncodedInstructionLine {
    std::string_view text;
    std::uint8_t opcode = 0;
    std::span<const unsigned> values;
    std::size_t name = 0;
    std::size_t open = 0;
};

// A statement line's start: its first non-blank byte, its "(" (npos for a
// directive or a line without one) and the opcode that the name before "("
// has, looked up as the encoder looks it up.
struct LineStatement {
    std::size_t name = 0;
    std::size_t open = 0;
    std::optional<std::uint8_t> opcode;
};

// The statement of a line (UTF-8, without its end); nothing for a blank or
// comment line. wide is scratch space, kept between calls.
std::optional<LineStatement> lineStatement(const InstructionSet& instructions,
                                           std::string_view line, std::u16string& wide);

// The values of an encoded instruction's bytes, written into values (one a
// slot of the format); how many there are.
std::size_t instructionValues(const InstructionFormat& format, std::span<const std::uint8_t> bytes,
                              std::span<unsigned, ParameterSlots> values);

// The hit of the queries' leftmost match on the line numbered lineNumber
// (from 1), or nothing when no query matches it.
std::optional<ScriptHit> lineHit(const QueryLanguage& language, const QuerySet& queries,
                                 const EncodedInstructionLine& line, std::size_t lineNumber);

} // namespace margrove
