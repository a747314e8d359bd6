/*
 * Links the document to the script search in both directions. referenceQuery turns a position into
 * a query by way of the instruction line it stands on; hitRange turns a hit of such a search back
 * into a client range by splitting the hit's text into parts again. Neither keeps state.
 */
#include "core/langserv/reference_target.h"

#include "core/base/utf8.h"
#include "core/eventscript/parameter_value.h"
#include "core/langserv/instruction_line.h"

namespace margrove {

std::optional<SearchQuery> referenceQuery(const ScriptDocument& document, TextPosition position,
                                          PositionEncoding encoding) {
    const std::optional<InstructionLineAt> at = instructionLineAt(document, position, encoding);
    if (!at)
        return std::nullopt;
    const ScriptLanguage& language = document.language();
    const ScriptLineParts& parts = at->parts;
    if (parts.name.holds(at->column))
        return language.queries.nameQuery(at->opcode);
    const std::vector<ParameterTypeCode>& types = language.instructions[at->opcode].parameters;
    // Value and parameter type go together by index, and the loop stops at the shorter list, so a
    // value beyond the instruction's parameters gives no query.
    for (std::size_t slot = 0; slot < parts.values.size() && slot < types.size(); ++slot) {
        const LineSpan value = parts.values[slot];
        if (value.empty() || !value.holds(at->column))
            continue;
        const std::optional<unsigned> number = parseValueText(
            types[slot],
            std::u16string_view(at->text).substr(value.begin, value.end - value.begin));
        if (!number)
            return std::nullopt;
        return language.queries.valueQuery(at->opcode, slot, *number);
    }
    return std::nullopt;
}

TextRange hitRange(const ScriptHit& hit, std::string_view searched, PositionEncoding encoding) {
    const std::u16string line = utf8ToUtf16(hit.text);
    const ScriptLineParts parts = scriptLineParts(line);
    LineSpan span = parts.name;
    // A hit without a slot, or with one that the line's values do not reach, is marked at its
    // instruction name.
    if (hit.slot && *hit.slot < parts.values.size())
        span = parts.values[*hit.slot];
    const bool afterMark = hit.line == 1 && searched.starts_with("\xEF\xBB\xBF");
    // The mark is three bytes in UTF-8 and one unit in the other encodings. A name at column 0 of
    // the first line so starts at character 3 in UTF-8, else at 1.
    const std::size_t mark = !afterMark ? 0 : encoding == PositionEncoding::Utf8 ? 3 : 1;
    // Hits count lines from 1, clients from 0.
    const std::size_t row = hit.line - 1;
    return {{row, mark + characterOf(line, span.begin, encoding)},
            {row, mark + characterOf(line, span.end, encoding)}};
}

} // namespace margrove
