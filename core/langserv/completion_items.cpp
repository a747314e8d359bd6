#include "core/langserv/completion_items.h"

#include "core/base/utf8.h"
#include "core/eventscript/name_completion.h"

namespace margrove {

namespace {

// Text shown as is inside a snippet: "$", "}" and "\" escaped.
std::string snippetText(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        if (c == '$' || c == '}' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string snippet(const ScriptLanguage& language, std::uint8_t opcode) {
    std::string text = snippetText(language.instructions[opcode].textName) + "(";
    std::size_t placeholder = 0;
    for (std::size_t slot = 0; slot < ParameterSlots; ++slot) {
        const std::string& name = language.tables->ParameterNames(opcode, slot);
        if (name.empty())
            continue;
        if (placeholder > 0)
            text += ", ";
        text += "${" + std::to_string(++placeholder) + ":" +
                snippetText(utf16ToUtf8(language.codePage.toWide(name))) + "}";
    }
    return text + ")";
}

} // namespace

Completions completions(const ScriptDocument& document, TextPosition position,
                        PositionEncoding encoding, bool snippets) {
    Completions found;
    if (position.line >= document.lineCount())
        return found;
    const std::u16string line = document.line(position.line);
    const ScriptLanguage& language = document.language();
    const NameCompletion completion =
        completeName(language.instructions, line, document.columnOf(position, encoding));
    found.replaced = {document.positionOf(position.line, completion.typedStart, encoding),
                      document.positionOf(position.line, completion.nameEnd, encoding)};
    for (const std::uint8_t opcode : completion.opcodes) {
        const std::string& name = language.instructions[opcode].textName;
        CompletionItem item{
            name, utf16ToUtf8(language.help.structureOf(opcode)),
            utf16ToUtf8(language.codePage.toWide(language.tables->InstructionDescriptions[opcode])),
            name};
        if (completion.addsParenthesis)
            item.insertText = snippets ? snippet(language, opcode) : name + "(";
        found.items.push_back(std::move(item));
    }
    return found;
}

} // namespace margrove
