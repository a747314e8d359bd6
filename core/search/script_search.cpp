#include "core/search/script_search.h"

#include "core/base/text_lines.h"
#include "core/base/utf8.h"
#include "core/eventscript/line_encoder.h"
#include "core/eventscript/parameter_value.h"

#include <array>

namespace margrove {

namespace {

// The byte where the value of slot starts in a line that encodes: past the
// slot's commas after the "(" at open, and past blanks.
std::size_t valueColumn(std::string_view line, std::size_t open, std::size_t slot) {
    std::size_t at = open + 1;
    for (std::size_t commas = 0; commas < slot && at < line.size(); ++at)
        if (line[at] == ',')
            ++commas;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    return at;
}

// The values of an encoded instruction, each its bytes as an unsigned number.
std::array<unsigned, ParameterSlots> valuesOf(const InstructionFormat& format,
                                              const std::vector<std::uint8_t>& bytes) {
    std::array<unsigned, ParameterSlots> values{};
    std::size_t at = 1;
    for (std::size_t slot = 0; slot < format.parameters.size(); ++slot) {
        values[slot] = bytes[at++];
        if (parameterSize(format.parameters[slot]) == 2)
            values[slot] |= static_cast<unsigned>(bytes[at++]) << 8;
    }
    return values;
}

bool valuesMatch(const SearchQuery& query, const std::array<unsigned, ParameterSlots>& values) {
    for (std::size_t slot = 0; slot < query.values.size(); ++slot)
        if (query.values[slot] && *query.values[slot] != values[slot])
            return false;
    return true;
}

std::size_t utf16Length(std::string_view text) {
    return utf8ToUtf16(text).size();
}

// The leftmost match of the queries on an instruction line that encodes.
struct LineMatchAt {
    std::size_t column = 0;
    std::optional<std::uint8_t> slot;
};

std::optional<LineMatchAt> leftmostMatch(const QuerySet& queries, std::uint8_t opcode,
                                         const std::array<unsigned, ParameterSlots>& values,
                                         std::string_view line, std::size_t name,
                                         std::size_t open) {
    std::optional<LineMatchAt> best;
    const auto consider = [&](LineMatchAt match) {
        if (!best || match.column < best->column)
            best = match;
    };
    for (const SearchQuery& query : queries.queries()) {
        if (query.form == QueryForm::ParameterNumber) {
            for (const WantedValue& wanted : query.wanted[opcode])
                if (values[wanted.slot] == wanted.value)
                    consider({valueColumn(line, open, wanted.slot), wanted.slot});
        } else if (query.opcode == opcode &&
                   (query.form == QueryForm::Name || valuesMatch(query, values))) {
            consider({name, std::nullopt});
        }
    }
    return best;
}

} // namespace

QuerySet::QuerySet(std::vector<SearchQuery> queries) : queries_(std::move(queries)) {
    for (const SearchQuery& query : queries_) {
        if (query.form != QueryForm::ParameterNumber)
            opcodes_[query.opcode] = true;
        for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode)
            if (!query.wanted[opcode].empty())
                opcodes_[opcode] = true;
    }
}

ScriptSearch searchScript(const QueryLanguage& language, const QuerySet& queries,
                          std::string_view script, LineCheck check) {
    const InstructionSet& instructions = language.instructions();
    ScriptSearch search;
    std::u16string wide;
    const std::vector<std::string_view> lines = textLines(script);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        const std::size_t name = line.find_first_not_of(" \t");
        if (name == std::string_view::npos || line[name] == ';')
            continue;
        // The encoder's own look-up of the name before "(" tells whether the
        // line concerns a query before the line is encoded whole.
        const std::size_t open = line[name] == '.' ? std::string_view::npos : line.find('(', name);
        std::optional<std::uint8_t> opcode;
        if (open != std::string_view::npos) {
            utf8ToUtf16(line.substr(name, open - name), wide);
            opcode = instructions.opcodeNamed(wide);
        }
        const bool concerned = opcode && queries.concerns(*opcode);
        if (!concerned && check == LineCheck::ConcernedLines)
            continue;
        utf8ToUtf16(line, wide);
        const EncodedLine encoded = encodeLine(instructions, wide);
        if (!encoded.errors.empty()) {
            if (search.passedOver++ == 0)
                search.firstPassedOver = index + 1;
            continue;
        }
        if (!concerned)
            continue;
        const std::array<unsigned, ParameterSlots> values =
            valuesOf(instructions[*opcode], encoded.bytes);
        const std::optional<LineMatchAt> match =
            leftmostMatch(queries, *opcode, values, line, name, open);
        if (!match)
            continue;
        ScriptHit hit{index + 1, match->column, utf16Length(line.substr(0, match->column)),
                      line,      opcode,        match->slot,
                      {}};
        if (match->slot)
            hit.parameter = language.parameterName(*opcode, *match->slot);
        search.hits.push_back(hit);
    }
    return search;
}

std::vector<ScriptHit> searchLines(std::string_view script, const LineMatch& match) {
    std::vector<ScriptHit> hits;
    const std::vector<std::string_view> lines = textLines(script);
    for (std::size_t index = 0; index < lines.size(); ++index)
        if (const std::optional<std::size_t> column = match(lines[index]))
            hits.push_back({index + 1,
                            *column,
                            utf16Length(lines[index].substr(0, *column)),
                            lines[index],
                            std::nullopt,
                            std::nullopt,
                            {}});
    return hits;
}

} // namespace margrove
