#include "core/events/record_hex_dump.h"

#include "core/base/hex_number.h"

#include <algorithm>
#include <cstdio>

namespace margrove {

namespace {

// "00000000 " before the first byte's blank.
constexpr std::size_t OffsetColumns = 9;
// Two blanks and the bar between the hex digits and the ASCII characters.
constexpr std::size_t BarColumns = 3;
// Where a fold's text starts, after the offset and two blanks.
constexpr std::size_t FoldColumn = OffsetColumns + 1;
constexpr std::size_t FoldedRowsAtLeast = 2;

enum class HexCase { Lower, Upper };

std::string offsetText(std::size_t offset, HexCase letters) {
    char text[32];
    std::snprintf(text, sizeof text, letters == HexCase::Lower ? "%08zx " : "%08zX ", offset);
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

void appendRow(std::string& dump, std::span<const std::uint8_t> row, std::size_t offset,
               HexCase letters) {
    dump += offsetText(offset, letters);
    std::string shown;
    for (std::size_t i = 0; i < row.size(); ++i) {
        char text[8];
        std::snprintf(text, sizeof text, letters == HexCase::Lower ? " %02x" : " %02X", row[i]);
        if (i == 8)
            dump += ' ';
        dump += text;
        shown += row[i] >= 0x20 && row[i] < 0x7F ? static_cast<char>(row[i]) : '.';
    }
    dump += "  |" + shown + "|\n";
}

// A fold's text after the offset.
std::string foldText(const HexDumpLine& fold, std::size_t size) {
    const std::uint64_t count = fold.end - fold.first;
    const std::uint64_t rows = (count + HexDumpBytesPerRow - 1) / HexDumpBytesPerRow;
    const std::string where = fold.end == size ? " zero bytes to the end ("
                                               : " zero bytes, " + hexNumber(fold.first, 4) +
                                                     " to " + hexNumber(fold.end - 1, 4) + " (";
    return "* " + std::to_string(count) + where + std::to_string(rows) + " rows)";
}

bool keptInRow(std::span<const LineBytes> kept, std::uint64_t first, std::uint64_t end) {
    return std::ranges::any_of(
        kept, [&](const LineBytes& bytes) { return bytes.start < end && first < bytes.end; });
}

// The rows of bytes that may fold: all zero and holding no kept byte.
std::vector<bool> foldableRows(std::span<const std::uint8_t> bytes,
                               std::span<const LineBytes> kept) {
    std::vector<bool> foldable;
    for (std::size_t first = 0; first < bytes.size(); first += HexDumpBytesPerRow) {
        const std::size_t end = std::min(first + HexDumpBytesPerRow, bytes.size());
        const auto row = bytes.subspan(first, end - first);
        foldable.push_back(std::ranges::all_of(row, [](std::uint8_t b) { return b == 0; }) &&
                           !keptInRow(kept, first, end));
    }
    return foldable;
}

} // namespace

std::string hexDumpText(std::span<const std::uint8_t> bytes) {
    std::string dump;
    for (std::size_t offset = 0; offset < bytes.size(); offset += HexDumpBytesPerRow)
        appendRow(dump, bytes.subspan(offset, std::min(HexDumpBytesPerRow, bytes.size() - offset)),
                  offset, HexCase::Lower);
    return dump;
}

FoldedHexDump foldedHexDump(std::span<const std::uint8_t> bytes,
                            std::span<const LineBytes> keptBytes) {
    FoldedHexDump dump;
    dump.size = bytes.size();
    const std::vector<bool> foldable = foldableRows(bytes, keptBytes);
    std::size_t row = 0;
    while (row < foldable.size()) {
        std::size_t runEnd = row;
        while (runEnd < foldable.size() && foldable[runEnd])
            ++runEnd;
        const std::size_t first = row * HexDumpBytesPerRow;
        if (runEnd - row >= FoldedRowsAtLeast) {
            const HexDumpLine fold{first, std::min(runEnd * HexDumpBytesPerRow, bytes.size()),
                                   true};
            dump.text +=
                offsetText(first, HexCase::Upper) + ' ' + foldText(fold, bytes.size()) + '\n';
            dump.lines.push_back(fold);
            row = runEnd;
            continue;
        }
        const std::size_t end = std::min(first + HexDumpBytesPerRow, bytes.size());
        appendRow(dump.text, bytes.subspan(first, end - first), first, HexCase::Upper);
        dump.lines.push_back({first, end, false});
        ++row;
    }
    return dump;
}

std::vector<HexDumpSpan> hexDumpSpans(const FoldedHexDump& dump, std::uint64_t start,
                                      std::uint64_t end) {
    std::vector<HexDumpSpan> spans;
    if (start >= end)
        return spans;
    for (std::size_t at = 0; at < dump.lines.size(); ++at) {
        const HexDumpLine& line = dump.lines[at];
        if (line.end <= start || line.first >= end)
            continue;
        if (line.folded) {
            spans.push_back({at, FoldColumn, FoldColumn + foldText(line, dump.size).size()});
            continue;
        }
        const auto first = static_cast<std::size_t>(std::max(start, line.first) - line.first);
        const auto last = static_cast<std::size_t>(std::min(end, line.end) - line.first) - 1;
        const std::size_t ascii = asciiColumn(static_cast<std::size_t>(line.end - line.first));
        spans.push_back({at, hexColumn(first), hexColumn(last) + 2});
        spans.push_back({at, ascii + first, ascii + last + 1});
    }
    return spans;
}

std::optional<std::uint64_t> hexDumpByteAt(const FoldedHexDump& dump, std::size_t line,
                                           std::size_t column) {
    if (line >= dump.lines.size())
        return std::nullopt;
    const HexDumpLine& shown = dump.lines[line];
    if (shown.folded) {
        if (column >= FoldColumn && column < FoldColumn + foldText(shown, dump.size).size())
            return shown.first;
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(shown.end - shown.first);
    const std::size_t ascii = asciiColumn(count);
    if (column >= ascii && column < ascii + count)
        return shown.first + (column - ascii);
    for (std::size_t i = 0; i < count; ++i)
        if (column >= hexColumn(i) && column < hexColumn(i) + 2)
            return shown.first + i;
    return std::nullopt;
}

std::optional<std::size_t> hexDumpLineOf(const FoldedHexDump& dump, std::uint64_t byte) {
    const auto found = std::ranges::upper_bound(dump.lines, byte, {}, &HexDumpLine::end);
    if (found == dump.lines.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - dump.lines.begin());
}

} // namespace margrove
