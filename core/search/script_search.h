#pragma once

#include "core/search/query_language.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace margrove {

// Queries searched together: a line matches when any of them does.
class QuerySet {
public:
    explicit QuerySet(std::vector<SearchQuery> queries);

    const std::vector<SearchQuery>& queries() const { return queries_; }
    // Whether any query can match a line of this opcode.
    bool concerns(std::uint8_t opcode) const { return opcodes_[opcode]; }

private:
    std::vector<SearchQuery> queries_;
    std::bitset<OpcodeCount> opcodes_;
};

// One line that a search found, at its leftmost match: the instruction's name
// for NAME forms, the value's first non-blank byte for PARAM=NUMBER.
struct ScriptHit {
    std::size_t line = 0;               // 1-based, the header line of a record text being line 1
    std::size_t column = 0;             // 0-based, in bytes of the line's UTF-8
    std::size_t utf16Column = 0;        // 0-based, in UTF-16 units
    std::string_view text;              // the line without its end, inside the searched text
    std::optional<std::uint8_t> opcode; // nothing for a plain text hit
    // The parameter matched by PARAM=NUMBER: its slot and name (UTF-8, held
    // by the query language); nothing and empty for the NAME forms.
    std::optional<std::uint8_t> slot;
    std::string_view parameter;
};

// What a search of one script text found, and the lines it passed over
// because they do not encode: how many, and the first one's number.
struct ScriptSearch {
    std::vector<ScriptHit> hits;
    std::size_t passedOver = 0;
    std::size_t firstPassedOver = 0;
};

// Whether every line is encoded, so that each line that does not encode is
// counted, or only the lines whose instruction name a query concerns: enough
// for texts known to encode, as decoded records are, and cheaper.
enum class LineCheck { EveryLine, ConcernedLines };

// Searches each line of a script text (UTF-8, lines as textLines gives them)
// for the queries: a line counts only when it encodes, as the encoder reads
// it, and then its values are compared as encoded. Hits come in line order,
// one a line.
ScriptSearch searchScript(const QueryLanguage& language, const QuerySet& queries,
                          std::string_view script, LineCheck check = LineCheck::EveryLine);

// The byte column of a line's first match, or nothing: a plain text search
// of a front-end, in its own sense of letter case.
using LineMatch = std::function<std::optional<std::size_t>(std::string_view line)>;

// Searches each line of a script text with match, giving hits as
// searchScript does, without opcode or parameter.
std::vector<ScriptHit> searchLines(std::string_view script, const LineMatch& match);

} // namespace margrove
