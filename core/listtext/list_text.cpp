/*
 * Turns list files into editable text and that text back into list files. On the way out, listText
 * writes one line for an entry, or one line for sixteen type codes. On the way in,
 * listFileFromText cuts the text into lines; string lists pass through LineReader into TextEntry
 * values and then into file bytes, while the type-code list goes straight to bytes. The finished
 * string list is parsed again and compared with its entries, so limits that depend on the whole
 * file are checked after the single lines. Refusals of the text pass through refuseAt, which
 * throws ListTextError with a line, column and length.
 */
#include "core/listtext/list_text.h"

#include "core/base/hex_digit.h"
#include "core/base/text_lines.h"
#include "core/base/utf8.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace margrove {

namespace {

// Shared by both directions: listText breaks its lines after this many codes, and matrixFromLines
// expects as many on all lines but the last.
constexpr std::size_t CodesPerLine = ParameterSlots;

// Characters that would break a line, hide in it or not survive an editor
// are written as escapes.
bool showable(char32_t c) {
    // These are the control ranges: below U+0020, U+007F, and U+0080 to U+009F. A space and U+00A0
    // are therefore shown as themselves.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        return false;
    // Half a surrogate pair has no valid UTF-8 form, so it can only be written as an escape.
    if (isHighSurrogate(c) || isLowSurrogate(c))
        return false;
    // Line and paragraph separators may be taken for line breaks, and U+FEFF for a byte-order
    // mark; the other three are noncharacters or its swapped form.
    return c != 0x2028 && c != 0x2029 && c != 0xFEFF && c != 0xFFFE && c != 0xFFFF;
}

// Returns null when the character has no short escape, so callers also use it as a test.
// characterEscape reads these letters back, so the two must list the same characters.
const char* namedEscape(char32_t c) {
    switch (c) {
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return nullptr;
    }
}

std::string hexEscape(char kind, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, kind == 'x' ? "\\x%02X" : "\\u%04X", value);
    return text;
}

void appendCharacter(std::string& text, char32_t c) {
    // The named escape has to be tried first: a backslash counts as showable and would otherwise
    // be written bare and read back as the start of an escape.
    if (const char* escape = namedEscape(c))
        text += escape;
    else
        appendUtf8(text, c);
}

// The character that bytes stand for, when they are exactly one character
// that the page writes back as the same bytes.
std::optional<char32_t> oneCharacter(std::string_view bytes, const AnsiCodePage& codePage) {
    const std::u16string wide = codePage.toWide(bytes);
    char32_t c = 0;
    // One unit that is no surrogate, or one whole pair, counts as a character. Two separate
    // characters, half a pair or no units at all give nothing.
    if (wide.size() == 1 && !isHighSurrogate(wide[0]) && !isLowSurrogate(wide[0]))
        c = wide[0];
    else if (wide.size() == 2 && isHighSurrogate(wide[0]) && isLowSurrogate(wide[1]))
        c = combineSurrogates(wide[0], wide[1]);
    else
        return std::nullopt;
    // Several byte sequences may decode to one character. If the page writes it back with other
    // bytes, showing the character would change the file, so the caller has to fall back on \xHH.
    if (codePage.toAnsi(wide) != bytes)
        return std::nullopt;
    return c;
}

// Refuses the bytes [begin, end) of line number's text.
[[noreturn]] void refuseAt(std::size_t number, std::string_view line, std::size_t begin,
                           std::size_t end, std::string what) {
    // Callers may point one past the line's end, as hexDigits does when digits are missing: with a
    // line of 3 bytes, an end of 4 becomes 3. Clamping also keeps the substr calls below in range.
    begin = std::min(begin, line.size());
    end = std::clamp(end, begin, line.size());
    const std::size_t length = utf8CharacterCount(line.substr(begin, end - begin));
    // Columns count characters from 1, not bytes, so text before the fault that takes several
    // bytes a character does not shift the column. The length is at least 1 so that an empty line
    // still has a span to mark.
    throw ListTextError({number, utf8CharacterCount(line.substr(0, begin)) + 1,
                         std::max<std::size_t>(length, 1), std::move(what)});
}

[[noreturn]] void refuseLine(std::size_t number, std::string_view line, std::string what) {
    refuseAt(number, line, 0, line.size(), std::move(what));
}

// How the file ends after an entry: normally with its terminator.
enum class EntryEnd { Terminator, FileEnd, FinalByte };

// One line after reading. Only bytes or only units is filled, depending on the format, and
// finalByte has a meaning only when end is FinalByte.
struct TextEntry {
    std::string bytes;    // 8-bit lists
    std::u16string units; // the font list
    EntryEnd end = EntryEnd::Terminator;
    unsigned char finalByte = 0;
};

// Reads one line of a string list, escape by escape.
class LineReader {
public:
    LineReader(std::string_view line, std::size_t number) : line_(line), number_(number) {}

    bool atEnd() const { return pos_ >= line_.size(); }
    std::size_t number() const { return number_; }
    std::string_view text() const { return line_; }

    [[noreturn]] void refuseLine(std::string what) const {
        margrove::refuseLine(number_, line_, std::move(what));
    }

    // The next plain character, or nothing when an escape comes next.
    std::optional<char32_t> plainCharacter() {
        // Needs a reader that is not at the end, since the character at pos_ is read without a
        // check; readEntryLine tests atEnd before the call.
        if (line_[pos_] == '\\')
            return std::nullopt;
        std::optional<char32_t> c = decodeUtf8(line_, pos_);
        if (!c)
            refuseAt(number_, line_, pos_, pos_ + 1, "the text is not valid UTF-8");
        return c;
    }

    // The letter of the escape at the reader, which is consumed.
    char escapeLetter() {
        if (pos_ + 1 >= line_.size())
            refuseAt(number_, line_, pos_, pos_ + 1,
                     "a lone \\ ends the line (write \\\\ for a backslash)");
        const char letter = line_[pos_ + 1];
        // Kept before pos_ moves on, so that a refusal found later, in the digits or after the
        // escape, can mark the escape from its backslash.
        escapeStart_ = pos_;
        pos_ += 2;
        return letter;
    }

    unsigned hexDigits(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i, ++pos_) {
            // Past the line's end a zero stands in for the digit. It is no hexadecimal digit, so
            // \x4 at the end of a line is refused in the same way as \x4g.
            const char c = pos_ < line_.size() ? line_[pos_] : '\0';
            const int digit = hexDigitValue(static_cast<unsigned char>(c));
            if (digit == 16)
                refuseAt(number_, line_, escapeStart_, pos_ + 1,
                         std::string("\\") + (count == 2 ? "x" : "u") + " needs " +
                             std::to_string(count) + " hexadecimal digits");
            // Digits come highest first: for \x41 the value goes from 4 to 4 * 16 + 1 = 65. Two or
            // four digits cannot overflow it.
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return value;
    }

    // Call it after the whole escape, digits included, has been consumed, because it looks only at
    // whether anything follows.
    void requireLineEnd(const char* escape) {
        if (!atEnd())
            refuseAt(number_, line_, escapeStart_, pos_,
                     std::string(escape) + " may only end a line");
    }

    [[noreturn]] void unknownEscape(char letter) {
        // A byte outside printable ASCII may be just the first of a longer UTF-8 character, and
        // quoting it alone would break the message, so only the backslash is shown.
        std::string shown = letter > ' ' && letter < 0x7F ? std::string("\\") + letter : "\\";
        refuseAt(number_, line_, escapeStart_, pos_,
                 "unknown escape " + shown + " (write \\\\ for a backslash)");
    }

private:
    std::string_view line_;
    std::size_t number_;
    std::size_t pos_ = 0;
    std::size_t escapeStart_ = 0; // where the last escape's backslash stands
};

// Expects one whole character: a single unit, or two units that form a surrogate pair. The code
// point is added because some characters look alike or show nothing.
std::string describeCharacter(std::u16string_view character) {
    char32_t c = character[0];
    if (character.size() == 2)
        c = combineSurrogates(c, character[1]);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    std::string description = "\"";
    description.append(utf16ToUtf8(character)).append("\" (").append(code).append(")");
    return description;
}

// Writes text through the code page, refusing any character the page cannot
// write as itself.
void appendThroughCodePage(std::string& bytes, std::u16string_view text,
                           const AnsiCodePage& codePage, const LineReader& line) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        // A pair has to go to the code page as one character; converted separately, its halves
        // would be refused even where the page can write the pair.
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            length = 2;
        const std::u16string_view character = text.substr(i, length);
        if (length == 1 && (isHighSurrogate(text[i]) || isLowSurrogate(text[i])))
            line.refuseLine(hexEscape('u', text[i]) + " is half a surrogate pair; code page " +
                            std::to_string(codePage.number()) + " cannot write it");
        // Conversion may put a substitute, such as a question mark, for a character the page
        // lacks. Decoding the result and comparing it with the source finds that, so no substitute
        // gets into the file.
        const std::string written = codePage.toAnsi(character);
        if (codePage.toWide(written) != character)
            line.refuseLine(describeCharacter(character) + " cannot be written in code page " +
                            std::to_string(codePage.number()));
        bytes += written;
        i += length;
    }
}

// The character an escape stands for in every kind of list: "\\", "\n", "\r", "\t".
std::optional<char16_t> characterEscape(char letter) {
    switch (letter) {
    case '\\':
        return u'\\';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        return std::nullopt;
    }
}

// Reads the rest of a line into text: plain characters, the escapes every
// format knows, and \z, which ends the file inside this entry. A format's own
// escapes go to ownEscape, which says whether it knew the letter.
template <typename OwnEscape>
void readEntryLine(LineReader& reader, std::u16string& text, TextEntry& entry,
                   OwnEscape ownEscape) {
    // The text argument may be entry.units itself, as in readWideEntry, so both are only appended
    // to or set here and not cleared.
    while (!reader.atEnd()) {
        if (std::optional<char32_t> c = reader.plainCharacter()) {
            appendUtf16(text, *c);
            continue;
        }
        const char letter = reader.escapeLetter();
        if (std::optional<char16_t> c = characterEscape(letter)) {
            text += *c;
        } else if (letter == 'z') {
            // Nothing may follow \z, so the loop ends after this. Whether the line is also the
            // last one is checked later, in stringListFromLines, because the reader sees one line
            // only.
            reader.requireLineEnd("\\z");
            entry.end = EntryEnd::FileEnd;
        } else if (!ownEscape(letter)) {
            reader.unknownEscape(letter);
        }
    }
}

TextEntry readByteEntry(LineReader& reader, const AnsiCodePage& codePage) {
    TextEntry entry;
    std::u16string pending; // text still to go through the code page
    // Plain text is collected and converted in runs, while \xHH bytes skip the code page. For
    // ab\x81c the steps are: convert ab, add the byte 81, then convert c in the last flush.
    auto flush = [&] {
        appendThroughCodePage(entry.bytes, pending, codePage, reader);
        pending.clear();
    };
    readEntryLine(reader, pending, entry, [&](char letter) {
        if (letter == 'x') {
            // The text before the byte must be written first, or the byte would land ahead of it.
            flush();
            entry.bytes += static_cast<char>(reader.hexDigits(2));
        } else if (letter == 'u') {
            pending += static_cast<char16_t>(reader.hexDigits(4));
        } else {
            return false;
        }
        return true;
    });
    flush();
    if (entry.bytes.find('\0') != std::string::npos)
        reader.refuseLine("a zero byte would end the entry early");
    return entry;
}

TextEntry readWideEntry(LineReader& reader) {
    TextEntry entry;
    readEntryLine(reader, entry.units, entry, [&](char letter) {
        if (letter == 'u') {
            // Stored without a check for surrogates, since the font list keeps units as they are.
            entry.units += static_cast<char16_t>(reader.hexDigits(4));
        } else if (letter == 'x') {
            // Kept apart from units because it is half a unit. For the same reason 00 is accepted
            // here, while the zero test below looks only at whole units.
            entry.finalByte = static_cast<unsigned char>(reader.hexDigits(2));
            reader.requireLineEnd("\\xHH in a font list");
            entry.end = EntryEnd::FinalByte;
        } else {
            return false;
        }
        return true;
    });
    if (entry.units.find(u'\0') != std::u16string::npos)
        reader.refuseLine("a zero unit would end the entry early");
    return entry;
}

// The bytes of the list file the entry takes.
std::size_t entryByteCount(const TextEntry& entry, ListFormat format) {
    const std::size_t unit = format == ListFormat::ByteStrings ? 1 : 2;
    const std::size_t text =
        format == ListFormat::ByteStrings ? entry.bytes.size() : entry.units.size() * 2;
    return text + (entry.end == EntryEnd::Terminator  ? unit
                   : entry.end == EntryEnd::FinalByte ? 1
                                                      : 0);
}

std::string fileBytes(const std::vector<TextEntry>& entries, ListFormat format) {
    std::string bytes;
    for (const TextEntry& entry : entries) {
        if (format == ListFormat::ByteStrings) {
            bytes += entry.bytes;
            if (entry.end == EntryEnd::Terminator)
                bytes += '\0';
            continue;
        }
        // Units are written low byte first, whatever the machine's own order: U+0141 becomes 41
        // 01.
        for (char16_t unit : entry.units) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        if (entry.end == EntryEnd::Terminator)
            bytes.append(2, '\0');
        else if (entry.end == EntryEnd::FinalByte)
            bytes += static_cast<char>(entry.finalByte);
    }
    return bytes;
}

// Loads the bytes as the editor does and checks every entry comes back as written.
void checkLoadsAsWritten(const std::string& bytes, const std::vector<TextEntry>& entries,
                         const std::vector<std::string_view>& lines, ListFormat format,
                         std::size_t entriesTaken) {
    auto buffer = std::make_unique<ListBuffer>();
    // The zeros behind the file's bytes are what ends a last entry written without its terminator,
    // so the fill must come before the copy.
    buffer->fill(0);
    // The copy has no bound of its own; the caller has already refused anything longer than
    // ListBufferSize.
    std::copy(bytes.begin(), bytes.end(), buffer->begin());
    std::vector<std::string> byteTable(format == ListFormat::ByteStrings ? entriesTaken : 0);
    std::vector<std::u16string> wideTable(format == ListFormat::WideStrings ? entriesTaken : 0);
    const ListParseResult parsed = format == ListFormat::ByteStrings
                                       ? parseByteStringList(*buffer, byteTable)
                                       : parseWideStringList(*buffer, wideTable);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i >= parsed.stored)
            refuseLine(i + 1, lines[i],
                       "the entry runs into the end of the " + std::to_string(ListBufferSize) +
                           "-byte buffer without its terminator; the editor would drop it");
        bool same = true;
        if (format == ListFormat::ByteStrings) {
            same = byteTable[i] == entries[i].bytes;
        } else {
            std::u16string expected = entries[i].units;
            // The final byte pairs with the zero after the file, so \x41 loads as one more unit,
            // U+0041. With 00 the pair is a terminator and adds no unit.
            if (entries[i].end == EntryEnd::FinalByte && entries[i].finalByte != 0)
                expected += static_cast<char16_t>(entries[i].finalByte);
            same = wideTable[i] == expected;
        }
        if (!same)
            refuseLine(i + 1, lines[i], "the editor would not load the entry as written");
    }
}

std::string stringListFromLines(const std::vector<std::string_view>& lines, ListFormat format,
                                std::size_t entriesTaken, const AnsiCodePage& codePage) {
    std::vector<TextEntry> entries;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineReader reader(lines[i], i + 1);
        entries.push_back(format == ListFormat::ByteStrings ? readByteEntry(reader, codePage)
                                                            : readWideEntry(reader));
        const TextEntry& entry = entries.back();
        // Without a terminator this entry would run into the next line's text, and the two would
        // load as one.
        if (entry.end != EntryEnd::Terminator && i + 1 < lines.size())
            refuseLine(i + 1, lines[i],
                       "only the last line may end the file inside its entry (\\z or a final "
                       "\\xHH)");
        // An entry with only a final \xHH passes, because that byte is itself in the file.
        if (entry.end == EntryEnd::FileEnd && entry.bytes.empty() && entry.units.empty())
            refuseLine(i + 1, lines[i],
                       "\\z needs text before it: an empty entry without its terminator "
                       "is no entry");
    }
    if (entries.size() > entriesTaken)
        refuseLine(entriesTaken + 1, lines[entriesTaken],
                   "the text has " + std::to_string(entries.size()) +
                       " entries; the editor takes only " + std::to_string(entriesTaken) +
                       " from this list");
    std::string bytes = fileBytes(entries, format);
    if (bytes.size() > ListBufferSize) {
        // Said at the entry that passes the buffer's end.
        std::size_t line = 0;
        // The line number is raised after each addition, so it leaves the loop counted from 1. If
        // the second entry passes the limit, line is 2 and its text is lines[1]. The loop stays
        // within entries because their sizes add up to more than the buffer.
        for (std::size_t size = 0; size <= ListBufferSize; ++line)
            size += entryByteCount(entries[line], format);
        refuseLine(line, lines[line - 1],
                   "the list file would be " + std::to_string(bytes.size()) +
                       " bytes; the editor reads only its first " + std::to_string(ListBufferSize));
    }
    // Has to come after the size check, which keeps the copy into the buffer in range.
    checkLoadsAsWritten(bytes, entries, lines, format, entriesTaken);
    return bytes;
}

std::string matrixFromLines(const std::vector<std::string_view>& lines, std::size_t entriesTaken) {
    std::string bytes;
    std::size_t passedAt = 0; // the line that passes the table's end
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view rest = lines[i];
        std::size_t codes = 0;
        while (true) {
            const std::size_t start = rest.find_first_not_of(" \t");
            // No token is left. A blank line thus holds zero codes, which is accepted only on the
            // last line.
            if (start == std::string_view::npos)
                break;
            rest.remove_prefix(start);
            const std::string_view token = rest.substr(0, rest.find_first_of(" \t"));
            rest.remove_prefix(token.size());
            // At most three digits keeps std::stoi from throwing. 256 stands for anything that is
            // no number, so 1000, -1 and 300 all meet the same refusal below, while 007 is read as
            // 7.
            const bool digits = !token.empty() && token.size() <= 3 &&
                                token.find_first_not_of("0123456789") == std::string_view::npos;
            const unsigned value =
                digits ? static_cast<unsigned>(std::stoi(std::string(token))) : 256;
            // The token is a view into the line, so the distance between the two pointers is its
            // byte offset there.
            const std::size_t at = static_cast<std::size_t>(token.data() - lines[i].data());
            if (value > 255)
                refuseAt(i + 1, lines[i], at, at + token.size(),
                         std::string(1, '"').append(token).append(
                             "\" is not a type code from 0 to 255"));
            if (++codes > CodesPerLine)
                refuseAt(i + 1, lines[i], at, at + token.size(),
                         "an opcode has only 16 type codes");
            bytes += static_cast<char>(value);
        }
        if (codes < CodesPerLine && i + 1 < lines.size())
            refuseLine(i + 1, lines[i], "only the last line may hold fewer than 16 type codes");
        // Only the first such line is remembered, and reading goes on: the message needs the total
        // count, and a bad code on a later line is reported before the excess.
        if (bytes.size() > entriesTaken && passedAt == 0)
            passedAt = i + 1;
    }
    if (passedAt != 0)
        refuseLine(passedAt, lines[passedAt - 1],
                   "the text has " + std::to_string(bytes.size()) +
                       " type codes; the editor takes only " + std::to_string(entriesTaken));
    return bytes;
}

} // namespace

std::string byteEntryText(std::string_view bytes, const AnsiCodePage& codePage) {
    std::string text;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A character is one byte, or two in a double-byte page.
        std::optional<char32_t> c;
        std::size_t length = 1;
        // One byte is tried before two. On a double-byte page a lead byte alone should fail the
        // round trip in oneCharacter, and then the pair is tried; near the end of bytes the second
        // try is skipped.
        for (; length <= 2 && i + length <= bytes.size(); ++length) {
            c = oneCharacter(bytes.substr(i, length), codePage);
            if (c)
                break;
        }
        if (c && (namedEscape(*c) || showable(*c))) {
            appendCharacter(text, *c);
            i += length;
        } else {
            // Only one byte is escaped, even when two bytes decoded to a character that may not be
            // shown. The next byte is then looked at afresh, and reading the line back still gives
            // the same bytes.
            text += hexEscape('x', static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return text;
}

std::string wideEntryText(std::u16string_view units) {
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // Raising i here steps over the low half, which the loop would otherwise meet again as
            // a lone surrogate.
            appendUtf8(text, combineSurrogates(unit, units[++i]));
        } else if (namedEscape(unit) || showable(unit)) {
            appendCharacter(text, unit);
        } else {
            text += hexEscape('u', unit);
        }
    }
    return text;
}

std::string listText(const ListFileScan& scan, const ListLoadOutcome& outcome,
                     const AnsiCodePage& codePage) {
    std::string text;
    const std::size_t stored = outcome.entriesStored;
    if (scan.format == ListFormat::ByteMatrix) {
        for (std::size_t i = 0; i < stored; ++i) {
            text += std::to_string(scan.codes[i]);
            // A line ends after a full set of codes and after the last code, so 18 codes give a
            // line of 16 and a line of 2, without an empty line after exactly 16.
            text += (i + 1) % CodesPerLine == 0 || i + 1 == stored ? '\n' : ' ';
        }
        return text;
    }
    for (std::size_t i = 0; i < stored; ++i) {
        // Only the last entry can reach past the file's end, so the others count as fully
        // terminated.
        const std::size_t pastEnd = i + 1 == stored ? outcome.bytesPastEnd : 0;
        if (scan.format == ListFormat::ByteStrings) {
            text += byteEntryText(scan.byteEntries[i], codePage);
            if (pastEnd == 1)
                text += "\\z";
        } else {
            std::u16string_view units = scan.wideEntries[i];
            // A count of 3 is the high byte of the last unit plus the two bytes of the terminator;
            // 2 is the terminator alone, and 1 is its second half. They become a final \xHH, \z
            // and \x00, which readWideEntry turns back into the same file end.
            if (pastEnd == 3) {
                // The file ends on the low byte of the last unit.
                text += wideEntryText(units.substr(0, units.size() - 1));
                // The unit's high byte lay past the file's end and was read as zero, so the unit
                // fits in two digits.
                text += hexEscape('x', units.back());
            } else {
                text += wideEntryText(units);
                if (pastEnd == 2)
                    text += "\\z";
                else if (pastEnd == 1)
                    text += "\\x00";
            }
        }
        text += '\n';
    }
    return text;
}

std::string listFileFromText(std::string_view text, ListFormat format, std::size_t entriesTaken,
                             const AnsiCodePage& codePage) {
    const std::vector<std::string_view> lines = textLines(text);
    // The type codes are plain numbers, so the code page plays no part on this path.
    if (format == ListFormat::ByteMatrix)
        return matrixFromLines(lines, entriesTaken);
    return stringListFromLines(lines, format, entriesTaken, codePage);
}

} // namespace margrove
