#pragma once

#include <cstddef>
#include <string_view>

namespace margrove {

// How a client counts the characters of a line: in UTF-8 bytes, UTF-16
// units or Unicode characters.
enum class PositionEncoding { Utf8, Utf16, Utf32 };

// A place in a document: its line (from 0) and the count before it on that
// line, in the document's position encoding.
struct TextPosition {
    std::size_t line = 0;
    std::size_t character = 0;

    bool operator==(const TextPosition&) const = default;
};

struct TextRange {
    TextPosition start;
    TextPosition end;

    bool operator==(const TextRange&) const = default;
};

// The UTF-16 column of a count in encoding on line; a count past the line's
// end, or inside a character, gives the end of that character or line.
std::size_t utf16Column(std::u16string_view line, std::size_t character, PositionEncoding encoding);

// The count in encoding that a UTF-16 column of line stands for.
std::size_t characterOf(std::u16string_view line, std::size_t column, PositionEncoding encoding);

} // namespace margrove
