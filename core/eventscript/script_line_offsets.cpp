#include "core/eventscript/script_line_offsets.h"

#include "core/base/utf8.h"
#include "core/eventscript/line_encoder.h"

#include <algorithm>
#include <limits>

namespace margrove {

std::uint64_t encodedLineEnd(std::uint64_t start, const EncodedLine& line) {
    // A ".zero" line may ask for any count; offsets stop at the largest.
    constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t length = line.bytes.size() + std::min(line.zeroBytes, Largest / 2);
    return start > Largest - length ? Largest : start + length;
}

std::vector<LineBytes> scriptLineBytes(std::string_view text, const InstructionSet& instructions) {
    std::vector<LineBytes> lines;
    std::uint64_t offset = 0;
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const EncodedLine line =
            encodeLine(instructions, utf8ToUtf16(text.substr(lineStart, lineEnd - lineStart)));
        const std::uint64_t end = encodedLineEnd(offset, line);
        lines.push_back({offset, end});
        offset = end;
        lineStart = lineEnd + 1;
    }
    return lines;
}

std::vector<std::uint64_t> scriptLineOffsets(std::string_view text,
                                             const InstructionSet& instructions) {
    std::vector<std::uint64_t> offsets;
    for (const LineBytes& line : scriptLineBytes(text, instructions))
        offsets.push_back(line.start);
    return offsets;
}

std::optional<std::size_t> lineHoldingByte(std::span<const LineBytes> lines, std::uint64_t byte) {
    // Lines follow one another, so the first that ends after the byte starts
    // at or before it.
    const auto found = std::ranges::upper_bound(lines, byte, {}, &LineBytes::end);
    if (found == lines.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - lines.begin());
}

} // namespace margrove
