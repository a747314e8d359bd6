#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace margrove {

// The ASCII letters A to Z lower-cased; every other byte keeps its value,
// whatever the locale or the code page.
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Lower-cases the ASCII letters of 8-bit text in place, as asciiLower does:
// how instruction names, INI names and list file names match.
inline void lowerCaseAscii(std::string& text) {
    for (char& c : text)
        c = asciiLower(c);
}

// True when the two texts differ at most in the letter case of ASCII letters.
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace margrove
