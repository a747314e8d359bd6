#include "core/langserv/script_document.h"

#include "core/eventscript/script_line_offsets.h"
#include "core/platform/utf8.h"

#include <algorithm>
#include <limits>

namespace margrove {

namespace {

// Hands each line of text, without its LF, to take, in order.
template <typename Take> void eachLine(std::string_view text, Take take) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        take(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

std::u16string withoutCarriageReturn(std::u16string line) {
    if (!line.empty() && line.back() == u'\r')
        line.pop_back();
    return line;
}

} // namespace

ScriptDocument::ScriptDocument(std::string_view utf8Text,
                               std::shared_ptr<const ScriptLanguage> language)
    : language_(std::move(language)) {
    setText(utf8Text);
}

ScriptDocument::Line ScriptDocument::encoded(std::string_view text) const {
    EncodedLine line = encodeLine(language_->instructions, utf8ToUtf16(text));
    auto errors =
        line.errors.empty()
            ? nullptr
            : std::make_unique<const std::vector<ScriptLineError>>(std::move(line.errors));
    return {LineText(text), std::move(errors), encodedLineEnd(0, line)};
}

void ScriptDocument::setText(std::string_view utf8Text) {
    // Made in place at its final size: a long text's lines are never copied
    // while the vector grows.
    lines_.clear();
    lines_.shrink_to_fit();
    lines_.reserve(static_cast<std::size_t>(std::ranges::count(utf8Text, '\n')) + 1);
    eachLine(utf8Text, [&](std::string_view line) { lines_.push_back(encoded(line)); });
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
    if (range.end.line < range.start.line ||
        (range.end.line == range.start.line && range.end.character < range.start.character))
        std::swap(range.start, range.end);
    const std::size_t first = std::min(range.start.line, lines_.size() - 1);
    const std::size_t last = std::min(range.end.line, lines_.size() - 1);
    const std::u16string before = utf8ToUtf16(lines_[first].text.view());
    const std::u16string after = utf8ToUtf16(lines_[last].text.view());
    const std::size_t startColumn = columnOf(range.start, encoding);
    const std::size_t endColumn =
        std::max(columnOf(range.end, encoding), first == last ? startColumn : std::size_t{0});
    std::string joined = utf16ToUtf8(std::u16string_view(before).substr(0, startColumn));
    joined += utf8Text;
    joined += utf16ToUtf8(std::u16string_view(after).substr(endColumn));
    std::vector<std::string_view> pieces;
    eachLine(joined, [&](std::string_view line) { pieces.push_back(line); });
    const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first);
    const std::size_t replaced = last - first + 1;
    faultyLines_ -= countFaulty(first, first + replaced);
    const std::size_t kept = std::min(replaced, pieces.size());
    for (std::size_t i = 0; i < kept; ++i)
        at[static_cast<std::ptrdiff_t>(i)] = encoded(pieces[i]);
    if (pieces.size() < replaced) {
        lines_.erase(at + static_cast<std::ptrdiff_t>(kept),
                     at + static_cast<std::ptrdiff_t>(replaced));
    } else {
        std::vector<Line> added;
        for (std::size_t i = kept; i < pieces.size(); ++i)
            added.push_back(encoded(pieces[i]));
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

std::u16string ScriptDocument::line(std::size_t index) const {
    return withoutCarriageReturn(utf8ToUtf16(lines_[index].text.view()));
}

std::optional<std::size_t> ScriptDocument::firstLineBeyond(std::uint64_t recordSize) const {
    const auto found = std::ranges::upper_bound(ends_, recordSize);
    if (found == ends_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - ends_.begin());
}

std::size_t ScriptDocument::columnOf(TextPosition position, PositionEncoding encoding) const {
    if (position.line >= lines_.size())
        return line(lines_.size() - 1).size();
    return utf16Column(line(position.line), position.character, encoding);
}

TextPosition ScriptDocument::positionOf(std::size_t line, std::size_t column,
                                        PositionEncoding encoding) const {
    return {line, characterOf(this->line(line), column, encoding)};
}

std::string ScriptDocument::text() const {
    std::string text;
    for (const Line& line : lines_) {
        if (&line != &lines_.front())
            text += '\n';
        text += line.text.view();
    }
    return text;
}

} // namespace margrove
