#pragma once

#include "core/eventscript/script_line_offsets.h"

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
// ASCII ones between bars, others shown as ".". hexdump -C's form, which the
// command line keeps.
std::string hexDumpText(std::span<const std::uint8_t> bytes);

// One line of a folded dump: the bytes from first up to end, in a row of their
// own or folded into one line of zeros.
struct HexDumpLine {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    bool folded = false;

    bool operator==(const HexDumpLine&) const = default;
};

// The record window's dump: hexDumpText's rows in upper-case hex, except that
// every run of two or more rows of zeros that hold no byte of keptBytes folds
// into one line, "00000030  * 496 zero bytes, 0030 to 021F (31 rows)", or
// "00000080  * 8064 zero bytes to the end (504 rows)" for the run that ends
// the bytes. lines gives what each line of text shows, in order.
struct FoldedHexDump {
    std::string text;
    std::vector<HexDumpLine> lines;
    std::size_t size = 0;
};
FoldedHexDump foldedHexDump(std::span<const std::uint8_t> bytes,
                            std::span<const LineBytes> keptBytes);

// A stretch of one line of a dump's text, as columns from the line's start.
struct HexDumpSpan {
    std::size_t row = 0;
    std::size_t start = 0;
    std::size_t end = 0;

    bool operator==(const HexDumpSpan&) const = default;
};

// Where the dump shows the bytes from start up to end: in each row, the
// stretch from the first byte's hex digits to the last one's, then the
// stretch of their ASCII characters; a fold that holds any of them, its text
// after the offset. row is the line of the dump's text.
std::vector<HexDumpSpan> hexDumpSpans(const FoldedHexDump& dump, std::uint64_t start,
                                      std::uint64_t end);

// The byte that the character at column of line shows: one of its two hex
// digits or its ASCII character, or for a fold any character of its text
// after the offset, which stands for the fold's first byte. Nothing for the
// offset, a blank, a bar or a line past the dump's end.
std::optional<std::uint64_t> hexDumpByteAt(const FoldedHexDump& dump, std::size_t line,
                                           std::size_t column);

// The line of the dump's text that shows byte; nothing past the dump's end.
std::optional<std::size_t> hexDumpLineOf(const FoldedHexDump& dump, std::uint64_t byte);

} // namespace margrove
