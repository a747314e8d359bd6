#include "core/base/error_printer.h"

#include "core/base/escaped_name.h"
#include "core/base/text_lines.h"
#include "core/base/utf8.h"

#include <algorithm>
#include <vector>

namespace margrove {

namespace {

constexpr std::string_view Ellipsis = "\u2026";
constexpr std::size_t TabWidth = 8;
// A message whose quoted tokens are bounded is still bounded as a whole, in
// case a token's own quotes hide where it ends.
constexpr std::size_t ShownMessageCharacters = 200;

// One character of the input as it is echoed: itself, or "\xHH" for each byte
// of a control character, NUL or a malformed sequence. A tab is kept for the
// caller to expand or escape.
struct ShownCharacter {
    std::string text;
    bool tab = false;
    std::size_t width() const { return tab ? TabWidth : utf8CharacterCount(text); }
};

// The characters of text, which callers keep short: the vector costs some
// forty bytes a character.
std::vector<ShownCharacter> shownCharacters(std::string_view text) {
    std::vector<ShownCharacter> shown;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == '\t') {
            shown.push_back({"\t", true});
            ++pos;
        } else {
            shown.push_back({shownCharacterAt(text, pos)});
        }
    }
    return shown;
}

// The byte offset of character index in text (its size when past the end).
std::size_t offsetOfCharacter(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < index && pos < text.size(); ++i)
        if (!decodeUtf8(text, pos))
            ++pos;
    return pos;
}

// At most count characters of text, each escaped, tabs too; the last of them
// is a cut mark when text holds more.
std::string escapedPrefix(std::string_view text, std::size_t count) {
    const bool cut = utf8CharacterCount(text) > count;
    std::string shown;
    for (const ShownCharacter& c :
         shownCharacters(text.substr(0, offsetOfCharacter(text, cut ? count - 1 : count))))
        shown += c.tab ? hexEscapes("\t") : c.text;
    return cut ? shown.append(Ellipsis) : shown;
}

// The message with every quoted token cut to ShownTokenCharacters and the
// whole cut to ShownMessageCharacters.
std::string shownMessage(std::string_view message) {
    std::string text;
    while (!message.empty()) {
        const std::size_t quote = message.find_first_of("'\"");
        const std::size_t close =
            quote == std::string_view::npos ? quote : message.find(message[quote], quote + 1);
        if (close == std::string_view::npos) {
            text += escapedPrefix(message, ShownMessageCharacters);
            break;
        }
        text += escapedPrefix(message.substr(0, quote + 1), ShownMessageCharacters);
        text += escapedPrefix(message.substr(quote + 1, close - quote - 1), ShownTokenCharacters);
        text += message[close];
        message.remove_prefix(close + 1);
    }
    return escapedPrefix(text, ShownMessageCharacters);
}

// Which characters of a piece of a line are shown: [first, last), at most
// ShownLineCharacters wide with the cut marks, with the span's start inside.
struct Window {
    std::size_t first = 0;
    std::size_t last = 0;
};

Window windowAround(const std::vector<ShownCharacter>& piece, std::size_t spanStart,
                    bool wholeLine) {
    std::size_t total = 0;
    for (const ShownCharacter& c : piece)
        total += c.width();
    if (wholeLine && total <= ShownLineCharacters)
        return {0, piece.size()};
    const std::size_t budget = ShownLineCharacters - 2; // room for both cut marks
    Window window{std::min(spanStart, piece.size()), std::min(spanStart, piece.size())};
    std::size_t used = 0;
    // Some context before the span, then as much after it as fits, then
    // whatever is left before it.
    while (window.first > 0 && used + piece[window.first - 1].width() <= budget / 4)
        used += piece[--window.first].width();
    while (window.last < piece.size() && used + piece[window.last].width() <= budget)
        used += piece[window.last++].width();
    while (window.first > 0 && used + piece[window.first - 1].width() <= budget)
        used += piece[--window.first].width();
    return window;
}

// The shown line and the caret line under the span [spanStart, spanEnd) of a
// line's characters. Only the characters a window around the span could hold
// are decoded, so that a line of megabytes costs no more than one pass.
std::pair<std::string, std::string> shownLineAndCarets(std::string_view text, std::size_t spanStart,
                                                       std::size_t spanEnd) {
    const std::size_t count = utf8CharacterCount(text);
    spanStart = std::min(spanStart, count);
    const std::size_t pieceFirst = spanStart - std::min(spanStart, ShownLineCharacters);
    const std::size_t pieceLast = std::min(count, spanStart + ShownLineCharacters);
    const std::string_view rest = text.substr(offsetOfCharacter(text, pieceFirst));
    const std::vector<ShownCharacter> piece =
        shownCharacters(rest.substr(0, offsetOfCharacter(rest, pieceLast - pieceFirst)));
    spanStart -= pieceFirst;
    spanEnd -= pieceFirst;
    const bool wholeLine = pieceFirst == 0 && pieceLast == count;
    const Window window = windowAround(piece, spanStart, wholeLine);

    std::string shown;
    std::string carets;
    std::size_t width = 0;
    if (window.first > 0 || pieceFirst > 0) {
        shown += Ellipsis;
        carets += ' ';
        width = 1;
    }
    for (std::size_t i = window.first; i < window.last; ++i) {
        const std::size_t cells = piece[i].tab ? TabWidth - width % TabWidth : piece[i].width();
        shown += piece[i].tab ? std::string(cells, ' ') : piece[i].text;
        if (i >= spanStart && i < spanEnd) {
            carets += i == spanStart ? '^' : '~';
            carets.append(cells - 1, '~');
        } else {
            carets.append(cells, ' ');
        }
        width += cells;
    }
    const bool cutAfter = window.last < piece.size() || pieceLast < count;
    if (cutAfter)
        shown += Ellipsis;
    // A span at the line's end (a missing ')') points just past it.
    else if (spanStart >= window.last)
        carets += '^';
    carets.erase(carets.find_last_not_of(' ') + 1);
    return {shown, carets};
}

} // namespace

void printSourceErrors(std::ostream& out, std::string_view name, std::string_view text,
                       std::span<const SourceError> errors) {
    const std::vector<std::string_view> lines = textLines(text);
    const std::string shownName = escapedPrefix(name, name.size());
    for (const SourceError& error : errors) {
        out << shownName << ':' << error.line << ':' << error.column
            << ": error: " << shownMessage(error.message) << '\n';
        if (error.line == 0 || error.line > lines.size())
            continue;
        const std::size_t spanStart = error.column == 0 ? 0 : error.column - 1;
        const auto [shown, carets] = shownLineAndCarets(
            lines[error.line - 1], spanStart, spanStart + std::max<std::size_t>(error.length, 1));
        out << shown << '\n' << carets << '\n';
    }
}

} // namespace margrove
