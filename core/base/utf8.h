#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// Appends the UTF-8 form of a Unicode scalar value.
void appendUtf8(std::string& out, char32_t codePoint);

// The character that starts at pos, advancing pos past it; nothing (and pos
// unchanged) for a malformed, overlong or surrogate sequence.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

// Conversions for text shown or typed; a malformed sequence or a lone
// surrogate becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// The same into out, whose memory is kept for a loop over many lines.
void utf8ToUtf16(std::string_view text, std::u16string& out);
std::string utf16ToUtf8(std::u16string_view text);

// How many characters text holds, counted as utf8ToUtf16 reads them: a
// malformed byte is one character.
std::size_t utf8CharacterCount(std::string_view text);

// Appends a code point as one or two UTF-16 units.
void appendUtf16(std::u16string& out, char32_t codePoint);

inline bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point of a high surrogate followed by a low one.
constexpr char32_t combineSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

} // namespace margrove
