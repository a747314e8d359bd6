#include "core/langserv/inlay_hints.h"

#include "core/base/utf8.h"
#include "core/langserv/script_line_parts.h"

#include <algorithm>
#include <cstdio>

namespace margrove {

namespace {

std::string offsetText(std::uint64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "%04llx", static_cast<unsigned long long>(offset));
    return text;
}

void addParameterNames(const ScriptDocument& document, std::size_t index, PositionEncoding encoding,
                       std::vector<InlayHint>& hints) {
    const std::u16string line = document.line(index);
    const ScriptLineParts parts = scriptLineParts(line);
    if (parts.kind != ScriptLineKind::Instruction || !parts.open)
        return;
    const ScriptLanguage& language = document.language();
    const std::optional<std::uint8_t> opcode = language.instructions.opcodeNamed(
        std::u16string_view(line).substr(parts.name.begin, parts.name.end - parts.name.begin));
    if (!opcode)
        return;
    std::size_t slot = 0;
    for (const LineSpan& value : parts.values) {
        while (slot < ParameterSlots && language.tables->ParameterNames(*opcode, slot).empty())
            ++slot;
        if (slot == ParameterSlots)
            return;
        hints.push_back({document.positionOf(index, value.begin, encoding),
                         utf16ToUtf8(language.codePage.toWide(
                             language.tables->ParameterNames(*opcode, slot++))) +
                             ":",
                         InlayHintKind::Parameter});
    }
}

} // namespace

std::vector<InlayHint> inlayHints(const ScriptDocument& document, std::size_t firstLine,
                                  std::size_t lastLine, PositionEncoding encoding) {
    std::vector<InlayHint> hints;
    if (firstLine >= document.lineCount())
        return hints;
    const std::size_t end =
        std::min({lastLine, document.lineCount() - 1, firstLine + (MaxInlayHintLines - 1)});
    for (std::size_t index = firstLine; index <= end; ++index) {
        hints.push_back(
            {{index, 0}, offsetText(document.lineOffset(index)), InlayHintKind::Offset});
        addParameterNames(document, index, encoding, hints);
    }
    return hints;
}

} // namespace margrove
