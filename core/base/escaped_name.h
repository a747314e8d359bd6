#pragma once

#include <string>
#include <string_view>

namespace margrove {

// "\xHH" for each byte of bytes, in upper-case hexadecimal.
std::string hexEscapes(std::string_view bytes);

// The character of text that starts at pos as a terminal may be sent it:
// itself, or "\xHH" for each of its bytes when it is a control character or
// a malformed UTF-8 sequence (of one byte); control characters are C0
// (tab and NUL included), DEL and C1. Advances pos past it.
std::string shownCharacterAt(std::string_view text, std::size_t& pos);

// A name read from a file (a disc image's file or folder) as shown in a
// message or a listing: each control character and each byte of a malformed
// UTF-8 sequence written "\xHH", and a backslash written "\x5C", so that
// unescapedName gives the name's bytes back.
std::string escapedName(std::string_view name);

// The bytes that a name typed in escapedName's form stands for: each "\xHH"
// (H in either case) becomes byte HH; every other character, a backslash
// not followed by x and two hexadecimal digits included, stands for itself.
std::string unescapedName(std::string_view typed);

} // namespace margrove
