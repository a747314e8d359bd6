/*
 * Turns raw name bytes into text and back. Escaping steps through the name one decoded character
 * at a time, while unescaping goes byte by byte; the two are inverse because a literal backslash
 * is itself escaped.
 */
#include "core/base/escaped_name.h"

#include "core/base/hex_digit.h"
#include "core/base/utf8.h"

#include <cstdio>

namespace margrove {

std::string hexEscapes(std::string_view bytes) {
    std::string text;
    for (unsigned char byte : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", byte);
        text += escape;
    }
    return text;
}

namespace {

bool isControlCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

} // namespace

std::string shownCharacterAt(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    const std::optional<char32_t> c = decodeUtf8(text, pos);
    // On failure decodeUtf8 leaves pos alone, so the step of one byte below is what keeps a
    // caller's loop moving.
    if (!c)
        ++pos;
    const std::string_view bytes = text.substr(start, pos - start);
    return !c || isControlCharacter(*c) ? hexEscapes(bytes) : std::string(bytes);
}

std::string escapedName(std::string_view name) {
    std::string text;
    for (std::size_t pos = 0; pos < name.size();)
        text += name[pos] == '\\' ? hexEscapes(name.substr(pos++, 1)) : shownCharacterAt(name, pos);
    return text;
}

std::string unescapedName(std::string_view typed) {
    std::string name;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // All four characters must be present: a name ending in "\x4" keeps those three as typed.
        const bool escape = typed[i] == '\\' && i + 3 < typed.size() && typed[i + 1] == 'x' &&
                            hexDigitValue(typed[i + 2]) < 16 && hexDigitValue(typed[i + 3]) < 16;
        if (escape) {
            // "\x5C" gives 5 * 16 + 12 = 92, a backslash, which is not scanned again.
            name +=
                static_cast<char>(hexDigitValue(typed[i + 2]) * 16 + hexDigitValue(typed[i + 3]));
            i += 3;
        } else {
            name += typed[i];
        }
    }
    return name;
}

} // namespace margrove
