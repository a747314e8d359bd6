#include "core/langserv/script_line_parts.h"

#include <algorithm>

namespace margrove {

namespace {

constexpr std::u16string_view Blanks = u" \t";
constexpr std::u16string_view WordEnds = u" \t(),;";

LineSpan trimmed(std::u16string_view line, LineSpan span) {
    while (span.begin < span.end && Blanks.find(line[span.begin]) != std::u16string_view::npos)
        ++span.begin;
    while (span.end > span.begin && Blanks.find(line[span.end - 1]) != std::u16string_view::npos)
        --span.end;
    return span;
}

void addValues(std::u16string_view line, LineSpan inside, ScriptLineParts& parts) {
    if (trimmed(line, inside).empty())
        return;
    std::size_t begin = inside.begin;
    for (std::size_t at = inside.begin; at <= inside.end; ++at)
        if (at == inside.end || line[at] == u',') {
            parts.values.push_back(trimmed(line, {begin, at}));
            begin = at + 1;
        }
}

void addOperands(std::u16string_view line, LineSpan rest, ScriptLineParts& parts) {
    std::size_t at = rest.begin;
    while (at < rest.end) {
        const std::size_t begin = line.find_first_not_of(Blanks, at);
        if (begin >= rest.end)
            return;
        at = std::min(line.find_first_of(Blanks, begin), rest.end);
        parts.values.push_back({begin, at});
    }
}

} // namespace

ScriptLineParts scriptLineParts(std::u16string_view line) {
    ScriptLineParts parts;
    const LineSpan content = trimmed(line, {0, line.size()});
    if (content.empty())
        return parts;
    if (line[content.begin] == u';') {
        parts.kind = ScriptLineKind::Comment;
        parts.comment = content;
        return parts;
    }
    if (line[content.begin] == u'.') {
        parts.kind = ScriptLineKind::Directive;
        const std::size_t wordEnd =
            std::min(line.find_first_of(Blanks, content.begin), content.end);
        parts.name = {content.begin, wordEnd};
        addOperands(line, {wordEnd, content.end}, parts);
        return parts;
    }
    parts.kind = ScriptLineKind::Instruction;
    const std::size_t open = line.find(u'(', content.begin);
    if (open == std::u16string_view::npos) {
        parts.name = content;
        return parts;
    }
    parts.name = trimmed(line, {content.begin, open});
    parts.open = open;
    const std::size_t close = std::min(line.find(u')', open), content.end);
    addValues(line, {open + 1, close}, parts);
    const std::size_t semicolon = close < content.end ? line.find(u';', close) : close;
    if (semicolon < content.end)
        parts.comment = LineSpan{semicolon, content.end};
    return parts;
}

LineSpan wordAt(std::u16string_view line, std::size_t column) {
    column = std::min(column, line.size());
    std::size_t begin = column;
    while (begin > 0 && WordEnds.find(line[begin - 1]) == std::u16string_view::npos)
        --begin;
    const std::size_t end = std::min(line.find_first_of(WordEnds, column), line.size());
    return {begin, end};
}

} // namespace margrove
