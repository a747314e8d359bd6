#pragma once

#include "core/base/source_error.h"
#include "core/eventscript/instruction_set.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace margrove {

// A record made from script text, or the faults that keep it from being made.
struct EncodedScript {
    std::vector<std::uint8_t> record; // recordSize bytes, zero-padded; empty on error
    std::vector<SourceError> errors;
};

// Encodes UTF-8 script text (lines as textLines() splits them; a malformed
// byte reads as U+FFFD) line by line into one record of recordSize bytes. Every fault is
// reported, a script longer than the record with its byte count (unless it holds a
// conflict marker line, which leaves its length open); never more
// than the record is allocated, whatever a ".zero" line asks for.
EncodedScript encodeScript(std::string_view text, const InstructionSet& instructions,
                           std::size_t recordSize);

// The fault of a script of length bytes (the largest count standing for
// "at least" that many) that does not fit a record of recordSize bytes.
std::string recordOverflowMessage(std::uint64_t length, std::size_t recordSize);

} // namespace margrove
