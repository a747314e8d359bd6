#include "core/langserv/text_position.h"

#include "core/base/utf8.h"

namespace margrove {

namespace {

// How many units of encoding a character takes (or a stretch of them), and
// how many UTF-16 units it spans. A lone surrogate reads as U+FFFD, as
// every conversion of the project reads it.
struct CharacterSize {
    std::size_t counted = 1;
    std::size_t units = 1;
};

CharacterSize characterSize(std::u16string_view line, std::size_t at, PositionEncoding encoding) {
    const char16_t unit = line[at];
    const bool pair = isHighSurrogate(unit) && at + 1 < line.size() && isLowSurrogate(line[at + 1]);
    switch (encoding) {
    case PositionEncoding::Utf16:
        return {pair ? 2u : 1u, pair ? 2u : 1u};
    case PositionEncoding::Utf32:
        return {1, pair ? 2u : 1u};
    case PositionEncoding::Utf8:
        break;
    }
    if (pair)
        return {4, 2};
    return {unit < 0x80 ? 1u : unit < 0x800 ? 2u : 3u, 1};
}

// Walks line from its start, character by character, while both the column
// and the count stay below their limits: where the walk stops, in both.
CharacterSize walk(std::u16string_view line, std::size_t columnLimit, std::size_t countLimit,
                   PositionEncoding encoding) {
    CharacterSize at{0, 0};
    while (at.units < line.size() && at.units < columnLimit && at.counted < countLimit) {
        const CharacterSize size = characterSize(line, at.units, encoding);
        at.counted += size.counted;
        at.units += size.units;
    }
    return at;
}

} // namespace

std::size_t utf16Column(std::u16string_view line, std::size_t character,
                        PositionEncoding encoding) {
    return walk(line, line.size(), character, encoding).units;
}

std::size_t characterOf(std::u16string_view line, std::size_t column, PositionEncoding encoding) {
    return walk(line, column, std::u16string_view::npos, encoding).counted;
}

} // namespace margrove
