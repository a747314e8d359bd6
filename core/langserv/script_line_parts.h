#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace margrove {

// A stretch of a line, [begin, end) in UTF-16 units.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool empty() const { return begin == end; }
    bool holds(std::size_t column) const { return column >= begin && column <= end; }
    bool operator==(const LineSpan&) const = default;
};

enum class ScriptLineKind { Blank, Comment, Directive, Instruction };

// Where the parts of one line of script text stand, found without the
// instruction set: the name (an instruction's, up to its "(", or a
// directive's word), the values (trimmed, between "(" and ")" or the line's
// end, split at commas; a directive's operands), and a ";" comment.
struct ScriptLineParts {
    ScriptLineKind kind = ScriptLineKind::Blank;
    LineSpan name;
    std::optional<std::size_t> open;
    std::vector<LineSpan> values;
    std::optional<LineSpan> comment;
};

ScriptLineParts scriptLineParts(std::u16string_view line);

// The word around column: the characters on either side of it up to a
// blank, a tab or one of "(),;"; empty where column touches none.
LineSpan wordAt(std::u16string_view line, std::size_t column);

} // namespace margrove
