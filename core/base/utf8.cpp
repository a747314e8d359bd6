/*
 * Converts between UTF-8, UTF-16 and code points. decodeUtf8 is the one strict reader: it reports
 * a bad sequence by leaving the position where it was, and its callers here then step over one
 * byte themselves. The writers, appendUtf8 and writeUtf16, do not check their input, so the
 * conversions replace what is malformed with U+FFFD before calling them.
 */
#include "core/base/utf8.h"

namespace margrove {

namespace {

// Writes a code point as one or two UTF-16 units from out on; gives how many.
std::size_t writeUtf16(char16_t* out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    // Leaves 20 bits, ten for each unit: U+1F600 becomes 0xF600, whose halves 0x3D and 0x200 give
    // D83D DE00.
    codePoint -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    return 2;
}

} // namespace

// The lead byte's high bits tell the length and each later byte carries six bits: U+20AC becomes
// E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint) {
    auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
    if (pos >= text.size())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    // The least value that needs this many bytes; C0 80 decodes to 0, below 0x80, and is refused
    // as overlong.
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        // A continuation byte (80 to BF) or anything from F8 up cannot start a character.
        return std::nullopt;
    }
    // Checked before the loop, which would otherwise read past the end of a sequence cut short.
    if (pos + length > text.size())
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // Four bytes can hold values up to 0x1FFFFF, hence the upper bound as well.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    // Moved only once the whole sequence has passed, which keeps pos unchanged on every failure.
    pos += length;
    return value;
}

void appendUtf16(std::u16string& out, char32_t codePoint) {
    char16_t units[2];
    out.append(units, writeUtf16(units, codePoint));
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    utf8ToUtf16(text, out);
    return out;
}

void utf8ToUtf16(std::string_view text, std::u16string& out) {
    // Never more units than bytes, so the units are written in place and the
    // string cut to their count; script text is mostly ASCII, a byte a unit.
    out.resize(text.size());
    // Sequences of one to three bytes give one unit and those of four give two, so units never
    // overtakes pos.
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < 0x80) {
            out[units++] = byte;
            ++pos;
        } else if (const std::optional<char32_t> codePoint = decodeUtf8(text, pos)) {
            units += writeUtf16(out.data() + units, *codePoint);
        } else {
            out[units++] = u'\uFFFD';
            ++pos;
        }
    }
    out.resize(units);
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // A high surrogate at the end of the text, or before anything but a low one, falls to the
        // replacement below.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, combineSurrogates(unit, text[++i]));
        } else {
            appendUtf8(out, isHighSurrogate(unit) || isLowSurrogate(unit) ? 0xFFFD : unit);
        }
    }
    return out;
}

std::size_t utf8CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // The loop's own step counts decoded characters and malformed bytes alike: "a", FF, "b" makes
    // 3.
    for (std::size_t pos = 0; pos < text.size(); ++count)
        if (!decodeUtf8(text, pos))
            ++pos;
    return count;
}

} // namespace margrove
