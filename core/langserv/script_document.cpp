#include "core/langserv/script_document.h"

#include "core/base/utf8.h"
#include "core/eventscript/script_line_offsets.h"

#include <algorithm>
#include <limits>

namespace margrove {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Hands each line of text to take, in order, without its end (LF, CR LF or
// a lone CR) and with it; the last line, possibly empty, has none.
template <typename Take> void eachLine(std::string_view text, Take take) {
    std::size_t start = 0;
    for (;;) {
        // Two searches for one byte each, as textLines makes them.
        const std::size_t lineFeed = text.find('\n', start);
        const std::size_t carriageReturn = text.substr(0, lineFeed).find('\r', start);
        const std::size_t end =
            carriageReturn == std::string_view::npos ? lineFeed : carriageReturn;
        if (end == std::string_view::npos)
            return take(text.substr(start), LineEnd::None);
        const bool crLf = text.compare(end, 2, "\r\n") == 0;
        take(text.substr(start, end - start), crLf                ? LineEnd::CrLf
                                              : text[end] == '\r' ? LineEnd::Cr
                                                                  : LineEnd::Lf);
        start = end + (crLf ? 2 : 1);
    }
}

std::size_t lineCountOf(std::string_view text) {
    std::size_t count = 0;
    eachLine(text, [&](std::string_view, LineEnd) { ++count; });
    return count;
}

} // namespace

ScriptDocument::ScriptDocument(std::string_view utf8Text,
                               std::shared_ptr<const ScriptLanguage> language)
    : language_(std::move(language)) {
    setText(utf8Text);
}

ScriptDocument::Line ScriptDocument::encoded(std::string_view text, LineEnd end,
                                             std::size_t index) const {
    std::string_view content = text;
    // The encoder skips a byte-order mark at the start, and so do its faults' columns.
    if (index == 0 && content.starts_with(ByteOrderMark))
        content.remove_prefix(ByteOrderMark.size());
    EncodedLine line = encodeLine(language_->instructions, utf8ToUtf16(content));
    auto errors =
        line.errors.empty()
            ? nullptr
            : std::make_unique<const std::vector<ScriptLineError>>(std::move(line.errors));
    return {LineText(text, end), std::move(errors), encodedLineEnd(0, line)};
}

void ScriptDocument::setText(std::string_view utf8Text) {
    // Made in place at its final size: a long text's lines are never copied
    // while the vector grows.
    lines_.clear();
    lines_.shrink_to_fit();
    lines_.reserve(lineCountOf(utf8Text));
    eachLine(utf8Text, [&](std::string_view line, LineEnd end) {
        lines_.push_back(encoded(line, end, lines_.size()));
    });
    faultyLines_ = countFaulty(0, lines_.size());
    ends_.assign(lines_.size(), 0);
    sumFrom(0, lines_.size());
}

void ScriptDocument::setLanguage(std::shared_ptr<const ScriptLanguage> language) {
    language_ = std::move(language);
    setText(text());
}

void ScriptDocument::replace(TextRange range, std::string_view utf8Text,
                             PositionEncoding encoding) {
    range = {clamped(range.start, encoding), clamped(range.end, encoding)};
    if (range.end.line < range.start.line ||
        (range.end.line == range.start.line && range.end.character < range.start.character))
        std::swap(range.start, range.end);
    std::size_t first = range.start.line;
    const std::size_t last = range.end.line;
    const std::u16string before = utf8ToUtf16(lines_[first].text.view());
    const std::u16string after = utf8ToUtf16(lines_[last].text.view());
    const std::size_t startColumn = storedColumnOf(range.start, encoding);
    const std::size_t endColumn =
        std::max(storedColumnOf(range.end, encoding), first == last ? startColumn : 0);
    std::string joined = utf16ToUtf8(std::u16string_view(before).substr(0, startColumn));
    joined += utf8Text;
    joined += utf16ToUtf8(std::u16string_view(after).substr(endColumn));
    joined += lineEndText(lines_[last].text.end());
    // A LF right after a line that ends in a lone CR makes the two one CR LF.
    if (first > 0 && joined.starts_with('\n') && lines_[first - 1].text.end() == LineEnd::Cr) {
        --first;
        joined.insert(0, std::string(lines_[first].text.view()) + "\r");
    }
    std::vector<std::pair<std::string_view, LineEnd>> pieces;
    eachLine(joined, [&](std::string_view line, LineEnd end) { pieces.emplace_back(line, end); });
    // Before a line that stays, the text ends with a line's end: no line follows it.
    if (last + 1 < lines_.size())
        pieces.pop_back();
    const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first);
    const std::size_t replaced = last - first + 1;
    faultyLines_ -= countFaulty(first, first + replaced);
    const std::size_t kept = std::min(replaced, pieces.size());
    for (std::size_t i = 0; i < kept; ++i)
        at[static_cast<std::ptrdiff_t>(i)] = encoded(pieces[i].first, pieces[i].second, first + i);
    if (pieces.size() < replaced) {
        lines_.erase(at + static_cast<std::ptrdiff_t>(kept),
                     at + static_cast<std::ptrdiff_t>(replaced));
    } else {
        std::vector<Line> added;
        for (std::size_t i = kept; i < pieces.size(); ++i)
            added.push_back(encoded(pieces[i].first, pieces[i].second, first + i));
        lines_.insert(at + static_cast<std::ptrdiff_t>(kept),
                      std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    }
    // When lines came or went, every end after the edit stands elsewhere now
    // and is counted again.
    faultyLines_ += countFaulty(first, first + pieces.size());
    ends_.resize(lines_.size());
    sumFrom(first, pieces.size() == replaced ? first + replaced : lines_.size());
}

std::size_t ScriptDocument::countFaulty(std::size_t begin, std::size_t end) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin() + static_cast<std::ptrdiff_t>(begin),
                      lines_.begin() + static_cast<std::ptrdiff_t>(end),
                      [](const Line& line) { return line.errors != nullptr; }));
}

void ScriptDocument::sumFrom(std::size_t index, std::size_t changedEnd) {
    constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t offset = lineOffset(index);
    for (; index < lines_.size(); ++index) {
        const std::uint64_t bytes = lines_[index].bytes;
        offset = offset > Largest - bytes ? Largest : offset + bytes;
        // Past the changed lines, an end that stays keeps every later one.
        if (index >= changedEnd && ends_[index] == offset)
            return;
        ends_[index] = offset;
    }
}

std::u16string ScriptDocument::storedLine(std::size_t index) const {
    return utf8ToUtf16(lines_[index].text.view());
}

std::size_t ScriptDocument::markUnits(std::size_t index) const {
    return index == 0 && lines_[0].text.view().starts_with(ByteOrderMark) ? 1 : 0;
}

std::u16string ScriptDocument::line(std::size_t index) const {
    return storedLine(index).substr(markUnits(index));
}

std::optional<std::size_t> ScriptDocument::firstLineBeyond(std::uint64_t recordSize) const {
    const auto found = std::ranges::upper_bound(ends_, recordSize);
    if (found == ends_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - ends_.begin());
}

TextPosition ScriptDocument::clamped(TextPosition position, PositionEncoding encoding) const {
    if (position.line >= lines_.size()) {
        const std::size_t last = lines_.size() - 1;
        return {last, characterOf(storedLine(last), std::u16string::npos, encoding)};
    }
    const std::u16string line = storedLine(position.line);
    return {position.line, std::min(position.character, characterOf(line, line.size(), encoding))};
}

std::size_t ScriptDocument::storedColumnOf(TextPosition position, PositionEncoding encoding) const {
    if (position.line >= lines_.size())
        return storedLine(lines_.size() - 1).size();
    return utf16Column(storedLine(position.line), position.character, encoding);
}

std::size_t ScriptDocument::columnOf(TextPosition position, PositionEncoding encoding) const {
    const std::size_t mark = markUnits(std::min(position.line, lines_.size() - 1));
    return std::max(storedColumnOf(position, encoding), mark) - mark;
}

TextPosition ScriptDocument::positionOf(std::size_t line, std::size_t column,
                                        PositionEncoding encoding) const {
    return {line, characterOf(storedLine(line), column + markUnits(line), encoding)};
}

std::string ScriptDocument::text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.text.view();
        text += lineEndText(line.text.end());
    }
    return text;
}

} // namespace margrove
