#include "core/langserv/hover_help.h"

#include "core/base/hex_number.h"
#include "core/base/utf8.h"
#include "core/eventscript/parameter_value.h"
#include "core/langserv/script_line_parts.h"
#include "core/reflists/parameter_types.h"

#include <algorithm>

namespace margrove {

namespace {

// A value's number in the notation its type does not write it in.
std::optional<std::string> otherNotation(ParameterTypeCode code, std::u16string_view text) {
    const std::optional<unsigned> value = parseValueText(code, text);
    if (!value)
        return std::nullopt;
    const ParameterType& type = parameterType(code);
    if (type.base != 16)
        return "Hexadecimal: " + hexNumber(*value, static_cast<int>(type.bytes * 2));
    long long number = *value;
    const long long half = type.bytes == 2 ? 0x8000 : 0x80;
    if (type.name.find("(signed)") != std::string_view::npos && number >= half)
        number -= 2 * half;
    return "Decimal: " + std::to_string(number);
}

} // namespace

std::optional<HoverHelp> hoverHelp(const ScriptDocument& document, TextPosition position,
                                   PositionEncoding encoding) {
    if (position.line >= document.lineCount())
        return std::nullopt;
    const std::u16string line = document.line(position.line);
    const ScriptLineParts parts = scriptLineParts(line);
    const LineSpan word = wordAt(line, document.columnOf(position, encoding));
    if (parts.kind != ScriptLineKind::Instruction || word.empty())
        return std::nullopt;
    const std::u16string_view text = std::u16string_view(line).substr(0, parts.name.end);
    const std::optional<std::uint8_t> opcode =
        document.language().instructions.opcodeNamed(text.substr(parts.name.begin));
    const bool onName = word.end <= parts.name.end;
    const bool onValue = !onName && parts.open && word.begin > *parts.open &&
                         std::ranges::any_of(parts.values, [&](const LineSpan& value) {
                             return value.begin <= word.begin && word.end <= value.end;
                         });
    if (!opcode || !(onName || onValue))
        return std::nullopt;
    const std::u16string_view caretText = std::u16string_view(line).substr(0, word.end);
    const HelpCaptions captions = document.language().help.captionsFor(caretText);
    HoverHelp hover{{document.positionOf(position.line, word.begin, encoding),
                     document.positionOf(position.line, word.end, encoding)},
                    utf16ToUtf8(captions.structure),
                    utf16ToUtf8(captions.name),
                    utf16ToUtf8(captions.information),
                    std::nullopt};
    const std::vector<ParameterTypeCode>& types =
        document.language().instructions[*opcode].parameters;
    const std::size_t parameter = parameterUnderCaret(caretText);
    if (onValue && parameter < types.size())
        hover.otherNotation = otherNotation(
            types[parameter], std::u16string_view(line).substr(word.begin, word.end - word.begin));
    return hover;
}

} // namespace margrove
