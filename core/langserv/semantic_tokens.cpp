#include "core/langserv/semantic_tokens.h"

#include "core/langserv/script_line_parts.h"

#include <algorithm>

namespace margrove {

namespace {

bool isNumber(std::u16string_view text) {
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
        text.remove_prefix(1);
    return !text.empty() && std::ranges::all_of(text, [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
}

} // namespace

std::vector<SemanticToken> semanticTokens(const ScriptDocument& document,
                                          PositionEncoding encoding) {
    std::vector<SemanticToken> tokens;
    for (std::size_t index = 0; index < document.lineCount(); ++index) {
        const std::u16string line = document.line(index);
        const ScriptLineParts parts = scriptLineParts(line);
        const auto add = [&](LineSpan span, SemanticTokenKind kind) {
            const TextPosition start = document.positionOf(index, span.begin, encoding);
            tokens.push_back(
                {start, document.positionOf(index, span.end, encoding).character - start.character,
                 kind});
        };
        const auto text = [&](LineSpan span) {
            return std::u16string_view(line).substr(span.begin, span.end - span.begin);
        };
        if (parts.kind == ScriptLineKind::Instruction && !parts.name.empty())
            add(parts.name, document.language().instructions.opcodeNamed(text(parts.name))
                                ? SemanticTokenKind::Instruction
                                : SemanticTokenKind::UnknownName);
        for (const LineSpan& value : parts.values)
            if (isNumber(text(value)))
                add(value, SemanticTokenKind::Number);
        if (parts.comment)
            add(*parts.comment, SemanticTokenKind::Comment);
    }
    return tokens;
}

} // namespace margrove
