/*
 * Builds the help shown for one line of a decoded record. A directive line is recognised first and
 * described from the byte range it covers; an instruction line goes to the instruction help with
 * the text up to a point derived from the caret; other lines yield empty captions.
 */
#include "core/events/record_line_help.h"

#include "core/base/hex_number.h"
#include "core/events/record_title.h"
#include "core/eventscript/instruction_line.h"

#include <algorithm>

namespace margrove {

namespace {

std::u16string offsetText(std::uint64_t offset) {
    const std::string digits = hexNumber(static_cast<std::size_t>(offset), 4);
    return std::u16string(digits.begin(), digits.end());
}

// The directive a line starts with, blanks before it skipped: "bytes",
// "zero", or nothing.
std::u16string_view directiveOf(std::u16string_view line) {
    const std::size_t first = line.find_first_not_of(u" \t");
    if (first == std::u16string_view::npos || line[first] != u'.')
        return {};
    const std::u16string_view rest = line.substr(first + 1);
    // The name must be followed by a blank or the line's end, so ".zero 16" matches and ".zeros"
    // does not.
    for (const std::u16string_view name :
         {std::u16string_view(u"bytes"), std::u16string_view(u"zero")})
        if (rest.starts_with(name) &&
            (rest.size() == name.size() || rest[name.size()] == u' ' || rest[name.size()] == u'\t'))
            return name;
    return {};
}

} // namespace

std::optional<std::u16string> directiveNote(std::u16string_view line, LineBytes bytes,
                                            std::size_t recordSize) {
    const std::u16string_view directive = directiveOf(line);
    if (directive.empty())
        return std::nullopt;
    const std::uint64_t count = bytes.end - bytes.start;
    std::u16string note = groupedNumber(count) + (directive == u"zero" ? u" zero" : u"") +
                          (count == 1 ? u" byte" : u" bytes");
    // An empty range has no last byte to name, so the note stops at the count.
    if (count == 0)
        return note;
    note += u", " + offsetText(bytes.start);
    // Tested before the single-byte case, so one byte at the end of an 8192-byte record reads "1
    // byte, 1FFF to the end".
    if (bytes.end >= recordSize)
        return note + u" to the end";
    if (count > 1)
        note += u" to " + offsetText(bytes.end - 1);
    return note;
}

HelpCaptions recordLineHelp(const InstructionHelp& help, std::u16string_view line,
                            std::size_t column, LineBytes bytes, std::size_t recordSize) {
    if (const std::optional<std::u16string> note = directiveNote(line, bytes, recordSize))
        return {{}, *note, {}, std::nullopt};
    if (!isInstructionLine(line))
        return {};
    const std::size_t paren = line.find(u'(');
    // With "(" at index 4, a caret at column 2 passes five characters, so the help sees the whole
    // name and its parenthesis. A caret at column 7 passes seven, which lets the captions follow
    // the values.
    const std::size_t through =
        paren != std::u16string_view::npos && column <= paren ? paren + 1 : column;
    HelpCaptions captions = help.captionsFor(line.substr(0, std::min(through, line.size())));
    // A decoded line never holds too many values: the warning would only
    // mean that the instruction takes none.
    if (captions.name == std::u16string(TooManyParametersText.begin(), TooManyParametersText.end()))
        captions.name.clear();
    return captions;
}

} // namespace margrove
