/*
 * Turns typed hexadecimal text into a byte offset within a record, or into a sentence that says
 * why it is refused. The text is trimmed, stripped of an optional prefix and read digit by digit
 * before the range is checked, so malformed text is reported as such even when its digits are
 * already too large.
 */
#include "core/events/record_offset.h"

#include "core/base/hex_number.h"

#include <limits>

namespace margrove {

namespace {

std::optional<unsigned> hexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return static_cast<unsigned>(c - u'0');
    if (c >= u'a' && c <= u'f')
        return static_cast<unsigned>(c - u'a' + 10);
    if (c >= u'A' && c <= u'F')
        return static_cast<unsigned>(c - u'A' + 10);
    return std::nullopt;
}

constexpr std::u16string_view NotAnOffset =
    u"Not a hexadecimal offset: type it as the margin shows it, 0024 or 0x24.";

std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

OffsetRequest parseRecordOffset(std::u16string_view text, std::size_t recordSize) {
    if (recordSize == 0)
        return {std::nullopt, u"No record is shown."};
    const std::size_t first = text.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos)
        return {std::nullopt, u"Type an offset in hexadecimal, as the margin shows it: 0024 or "
                              u"0x24."};
    // A non-blank character is known to exist here, so the search for the last one cannot fail.
    text = text.substr(first, text.find_last_not_of(u" \t") + 1 - first);
    if (text.starts_with(u"0x") || text.starts_with(u"0X"))
        text.remove_prefix(2);
    std::uint64_t offset = 0;
    bool beyond = false;
    for (const char16_t c : text) {
        const std::optional<unsigned> digit = hexDigitValue(c);
        if (!digit)
            return {std::nullopt, std::u16string(NotAnOffset)};
        // Tested before the shift, which would drop the top four bits: a 1 followed by sixteen
        // zeros would otherwise wrap to 0 and be accepted.
        beyond = beyond || offset > (std::numeric_limits<std::uint64_t>::max() >> 4);
        offset = (offset << 4) | *digit;
    }
    // Only a prefix without digits, such as "0x", gets here empty.
    if (text.empty())
        return {std::nullopt, std::u16string(NotAnOffset)};
    if (beyond || offset >= recordSize)
        return {std::nullopt, u"Past the record's end: its last byte is " +
                                  ascii(hexNumber(recordSize - 1, 4)) + u"."};
    return {offset, {}};
}

} // namespace margrove
