#include "core/search/script_search.h"

#include "core/base/text_lines.h"
#include "core/base/utf8.h"
#include "core/eventscript/line_encoder.h"
#include "core/eventscript/parameter_value.h"
#include "core/search/line_match.h"

#include <array>

namespace margrove {

namespace {

std::size_t utf16Length(std::string_view text) {
    return utf8ToUtf16(text).size();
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
        // The encoder's own look-up of the name before "(" tells whether the
        // line concerns a query before the line is encoded whole.
        const std::optional<LineStatement> statement = lineStatement(instructions, line, wide);
        if (!statement)
            continue;
        const std::optional<std::uint8_t> opcode = statement->opcode;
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
        std::array<unsigned, ParameterSlots> values{};
        const std::size_t count = instructionValues(instructions[*opcode], encoded.bytes, values);
        if (std::optional<ScriptHit> hit = lineHit(
                language, queries,
                {line, *opcode, std::span(values).first(count), statement->name, statement->open},
                index + 1))
            search.hits.push_back(*hit);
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
