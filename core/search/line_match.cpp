/*
 * Finds where queries match on one instruction line and builds the hit to report. lineStatement
 * locates the name and "(" in the text, and instructionValues turns the encoded bytes into
 * numbers; these are the facts an EncodedInstructionLine carries. lineHit then asks leftmostMatch
 * for the match with the smallest byte column.
 */
#include "core/search/line_match.h"

#include "core/base/utf8.h"
#include "core/eventscript/parameter_value.h"

namespace margrove {

namespace {

// The byte where the value of slot starts in a line that encodes: past the
// slot's commas after the "(" at open, and past blanks.
std::size_t valueColumn(std::string_view line, std::size_t open, std::size_t slot) {
    // In "ADD( 1, 2)" with open 3 and slot 1, the scan passes the comma at 6, then the blank at 7,
    // and returns 8.
    std::size_t at = open + 1;
    for (std::size_t commas = 0; commas < slot && at < line.size(); ++at)
        if (line[at] == ',')
            ++commas;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at;
}

// An empty query value is a wildcard, and slots past the query's last value are not compared. A
// value given for a slot the line lacks is a mismatch.
bool valuesMatch(const SearchQuery& query, std::span<const unsigned> values) {
    for (std::size_t slot = 0; slot < query.values.size(); ++slot)
        if (query.values[slot] && (slot >= values.size() || *query.values[slot] != values[slot]))
            return false;
    return true;
}

// The leftmost match of the queries on an instruction line that encodes.
struct LineMatchAt {
    std::size_t column = 0;
    std::optional<std::uint8_t> slot;
};

std::optional<LineMatchAt> leftmostMatch(const QuerySet& queries,
                                         const EncodedInstructionLine& line) {
    std::optional<LineMatchAt> best;
    const auto consider = [&](LineMatchAt match) {
        // Strictly less, so on equal columns the query that comes first wins.
        if (!best || match.column < best->column)
            best = match;
    };
    for (const SearchQuery& query : queries.queries()) {
        if (query.form == QueryForm::ParameterNumber) {
            for (const WantedValue& wanted : query.wanted[line.opcode])
                if (wanted.slot < line.values.size() && line.values[wanted.slot] == wanted.value)
                    consider({valueColumn(line.text, line.open, wanted.slot), wanted.slot});
        } else if (query.opcode == line.opcode &&
                   (query.form == QueryForm::Name || valuesMatch(query, line.values))) {
            consider({line.name, std::nullopt});
        }
    }
    return best;
}

} // namespace

std::optional<LineStatement> lineStatement(const InstructionSet& instructions,
                                           std::string_view line, std::u16string& wide) {
    const std::size_t name = line.find_first_not_of(" \t");
    if (name == std::string_view::npos || line[name] == ';')
        return std::nullopt;
    // A line starting with "." gets no "(" even if it contains one, so its opcode is not looked
    // up.
    LineStatement statement{name, line[name] == '.' ? std::string_view::npos : line.find('(', name),
                            std::nullopt};
    if (statement.open != std::string_view::npos) {
        utf8ToUtf16(line.substr(name, statement.open - name), wide);
        statement.opcode = instructions.opcodeNamed(wide);
    }
    return statement;
}

std::size_t instructionValues(const InstructionFormat& format, std::span<const std::uint8_t> bytes,
                              std::span<unsigned, ParameterSlots> values) {
    // Byte 0 is skipped and the values follow it without gaps, low byte first: 34 12 in a two-byte
    // slot gives 0x1234. The caller must pass enough bytes for every slot of the format.
    std::size_t at = 1;
    for (std::size_t slot = 0; slot < format.parameters.size(); ++slot) {
        values[slot] = bytes[at++];
        if (parameterSize(format.parameters[slot]) == 2)
            values[slot] |= static_cast<unsigned>(bytes[at++]) << 8;
    }
    return format.parameters.size();
}

std::optional<ScriptHit> lineHit(const QueryLanguage& language, const QuerySet& queries,
                                 const EncodedInstructionLine& line, std::size_t lineNumber) {
    const std::optional<LineMatchAt> match = leftmostMatch(queries, line);
    if (!match)
        return std::nullopt;
    // The hit carries the column twice, in UTF-8 bytes and in UTF-16 units. An "é" before the
    // match counts as two in the first and one in the second.
    ScriptHit hit{lineNumber, match->column, utf8ToUtf16(line.text.substr(0, match->column)).size(),
                  line.text,  line.opcode,   match->slot,
                  {}};
    if (match->slot)
        hit.parameter = language.parameterName(line.opcode, *match->slot);
    return hit;
}

} // namespace margrove
