#include "core/events/record_hex_dump.h"

#include "core/events/record_space.h"

#include <algorithm>
#include <cstdio>

namespace margrove {

namespace {

// "00000000 " before the first byte's blank.
constexpr std::size_t OffsetColumns = 9;
// Two blanks and the bar between the hex digits and the ASCII characters.
constexpr std::size_t BarColumns = 3;

std::string offsetText(std::size_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "%08zx ", offset);
    return text;
}

// The column of byte i's first hex digit in its row.
std::size_t hexColumn(std::size_t i) {
    return OffsetColumns + 1 + 3 * i + (i >= 8 ? 1 : 0);
}

// The column of the first ASCII character in a row of count bytes.
std::size_t asciiColumn(std::size_t count) {
    return hexColumn(count - 1) + 2 + BarColumns;
}

std::size_t bytesInRow(std::size_t row, std::size_t shownBytes) {
    return std::min(HexDumpBytesPerRow, shownBytes - row * HexDumpBytesPerRow);
}

} // namespace

std::string hexDumpText(std::span<const std::uint8_t> bytes) {
    std::string dump;
    for (std::size_t offset = 0; offset < bytes.size(); offset += HexDumpBytesPerRow) {
        dump += offsetText(offset);
        std::string shown;
        for (std::size_t i = offset; i < offset + HexDumpBytesPerRow && i < bytes.size(); ++i) {
            char text[8];
            std::snprintf(text, sizeof text, i - offset == 8 ? "  %02x" : " %02x", bytes[i]);
            dump += text;
            shown += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
        }
        dump += "  |" + shown + "|\n";
    }
    return dump;
}

FoldedHexDump foldedHexDump(std::span<const std::uint8_t> bytes, std::size_t keptBytes) {
    const std::size_t kept = std::min(std::max(keptBytes, recordUsedBytes(bytes)), bytes.size());
    const std::size_t keptRows = (kept + HexDumpBytesPerRow - 1) / HexDumpBytesPerRow;
    const std::size_t shown = std::min(keptRows * HexDumpBytesPerRow, bytes.size());
    const std::size_t folded = bytes.size() - shown;
    if (folded <= HexDumpBytesPerRow)
        return {hexDumpText(bytes), bytes.size(), 0};
    const std::size_t foldedRows = (folded + HexDumpBytesPerRow - 1) / HexDumpBytesPerRow;
    return {hexDumpText(bytes.first(shown)) + offsetText(shown) + " * " + std::to_string(folded) +
                " zero bytes to the end (" + std::to_string(foldedRows) + " rows)\n",
            shown, folded};
}

std::vector<HexDumpSpan> hexDumpSpans(std::uint64_t start, std::uint64_t end,
                                      std::size_t shownBytes) {
    std::vector<HexDumpSpan> spans;
    end = std::min<std::uint64_t>(end, shownBytes);
    while (start < end) {
        const std::size_t row = static_cast<std::size_t>(start / HexDumpBytesPerRow);
        const std::size_t first = static_cast<std::size_t>(start % HexDumpBytesPerRow);
        const std::size_t last = static_cast<std::size_t>(std::min<std::uint64_t>(
                                     end - row * HexDumpBytesPerRow, HexDumpBytesPerRow)) -
                                 1;
        const std::size_t ascii = asciiColumn(bytesInRow(row, shownBytes));
        spans.push_back({row, hexColumn(first), hexColumn(last) + 2});
        spans.push_back({row, ascii + first, ascii + last + 1});
        start = (row + 1) * HexDumpBytesPerRow;
    }
    return spans;
}

std::optional<std::uint64_t> hexDumpByteAt(std::size_t row, std::size_t column,
                                           std::size_t shownBytes) {
    if (row >= (shownBytes + HexDumpBytesPerRow - 1) / HexDumpBytesPerRow)
        return std::nullopt;
    const std::size_t count = bytesInRow(row, shownBytes);
    const std::uint64_t rowStart = row * HexDumpBytesPerRow;
    const std::size_t ascii = asciiColumn(count);
    if (column >= ascii && column < ascii + count)
        return rowStart + (column - ascii);
    for (std::size_t i = 0; i < count; ++i)
        if (column >= hexColumn(i) && column < hexColumn(i) + 2)
            return rowStart + i;
    return std::nullopt;
}

} // namespace margrove
