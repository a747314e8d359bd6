#include "core/langserv/signature_help.h"

#include "core/base/utf8.h"
#include "core/langserv/instruction_line.h"
#include "core/langserv/script_line_parts.h"
#include "core/reflists/parameter_types.h"

namespace margrove {

std::optional<SignatureHelp> signatureHelp(const ScriptDocument& document, TextPosition position,
                                           PositionEncoding encoding) {
    const std::optional<InstructionLineAt> at = instructionLineAt(document, position, encoding);
    if (!at)
        return std::nullopt;
    const ScriptLineParts& parts = at->parts;
    const std::u16string_view caretText = std::u16string_view(at->text).substr(0, at->column);
    if (!parts.open || at->column <= *parts.open ||
        caretText.find(u')', *parts.open) != std::u16string_view::npos)
        return std::nullopt;
    const ScriptLanguage& language = document.language();
    const std::optional<std::uint8_t> opcode = at->opcode;
    const ReferenceTableSet& tables = *language.tables;
    SignatureHelp help;
    help.label = utf16ToUtf8(language.help.structureOf(*opcode));
    help.documentation =
        utf16ToUtf8(language.codePage.toWide(tables.InstructionDescriptions[*opcode]));
    const std::bitset<ParameterSlots>& named = language.instructions[*opcode].namedSlots;
    for (std::size_t slot = 0; slot < ParameterSlots; ++slot) {
        if (!named[slot])
            continue;
        help.parameters.push_back(
            {utf16ToUtf8(language.codePage.toWide(tables.ParameterNames(*opcode, slot))),
             parameterType(tables.ParameterTypes(*opcode, slot)).helpText() + "\n" +
                 utf16ToUtf8(
                     language.codePage.toWide(tables.ParameterDescriptions(*opcode, slot)))});
    }
    help.activeParameter = parameterUnderCaret(caretText);
    return help;
}

} // namespace margrove
