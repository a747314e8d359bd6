#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/eventscript/line_encoder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace margrove {

// The stretch of a record that one line of script text stands for: its bytes
// from start up to end; start equals end for a line that takes no byte.
struct LineBytes {
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    bool empty() const { return start == end; }
    bool operator==(const LineBytes&) const = default;
};

// Where the bytes of an encoded line that starts at start end, stopping at
// the largest offset.
std::uint64_t encodedLineEnd(std::uint64_t start, const EncodedLine& line);

// The bytes each line of UTF-8 script text (lines ended by LF) stands for in
// the record the text encodes, counted as the encoder counts them: a line
// starts where the lines before it end; a faulty line counts what it
// encodes, which may be nothing. One entry a line, the empty line after a
// last LF included; counts stop at the largest offset.
std::vector<LineBytes> scriptLineBytes(std::string_view text, const InstructionSet& instructions);

// Where each line of the text starts: the start of its scriptLineBytes.
std::vector<std::uint64_t> scriptLineOffsets(std::string_view text,
                                             const InstructionSet& instructions);

// The line whose bytes hold byte, for lines as scriptLineBytes gives them;
// nothing when no line does (the byte lies past the text's last byte).
std::optional<std::size_t> lineHoldingByte(std::span<const LineBytes> lines, std::uint64_t byte);

} // namespace margrove
