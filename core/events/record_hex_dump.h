#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace margrove {

inline constexpr std::size_t HexDumpBytesPerRow = 16;

// A hex dump of bytes, one row for every 16: the offset as 8 hex digits, the
// bytes in lower-case hex (an extra blank after the eighth) and the printable
// ASCII ones between bars, others shown as ".".
std::string hexDumpText(std::span<const std::uint8_t> bytes);

// A hex dump that keeps every row up to the one holding byte keptBytes - 1
// or the last non-zero byte, whichever comes later, and folds the rows of
// zeros after them into one line, "00000030  * 8144 zero bytes to the end
// (509 rows)", when there are two or more of them. shownBytes is how many
// bytes have rows of their own, all of them when nothing is folded.
struct FoldedHexDump {
    std::string text;
    std::size_t shownBytes = 0;
    std::size_t foldedBytes = 0;
};
FoldedHexDump foldedHexDump(std::span<const std::uint8_t> bytes, std::size_t keptBytes);

// A stretch of one row of a dump's text, as columns from the row's start.
struct HexDumpSpan {
    std::size_t row = 0;
    std::size_t start = 0;
    std::size_t end = 0;

    bool operator==(const HexDumpSpan&) const = default;
};

// Where a dump shows the bytes from start up to end, of which the first
// shownBytes have rows: in each row, the stretch from the first byte's hex
// digits to the last one's, then the stretch of their ASCII characters.
// Nothing for bytes without a row.
std::vector<HexDumpSpan> hexDumpSpans(std::uint64_t start, std::uint64_t end,
                                      std::size_t shownBytes);

// The byte that the character at column of row shows, one of its two hex
// digits or its ASCII character; nothing for the offset, a blank, a bar or a
// row past shownBytes.
std::optional<std::uint64_t> hexDumpByteAt(std::size_t row, std::size_t column,
                                           std::size_t shownBytes);

} // namespace margrove
