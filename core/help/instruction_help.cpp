#include "core/help/instruction_help.h"

#include "core/help/parameter_type_text.h"
#include "core/platform/ascii_case.h"

#include <algorithm>

namespace margrove {

InstructionHelp::InstructionHelp(const ReferenceTableSet& tables, const AnsiCodePage& codePage)
    : tables_(tables), codePage_(codePage) {
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode) {
        lowerCaseNames_[opcode] = tables.InstructionNames[opcode];
        lowerCaseAscii(lowerCaseNames_[opcode]);
    }
}

std::size_t parameterUnderCaret(std::u16string_view caretText) {
    // Every comma counts, also one before the "(": the help does not parse.
    // No code page turns another character into a comma.
    return static_cast<std::size_t>(std::ranges::count(caretText, u','));
}

HelpCaptions InstructionHelp::captionsFor(std::u16string_view caretText) const {
    std::string caret = codePage_.toAnsi(caretText);
    lowerCaseAscii(caret);
    const std::size_t open = caret.find('(');
    const std::optional<std::size_t> matched =
        matchingInstruction(std::string_view(caret).substr(0, open));
    const std::size_t opcode = matched.value_or(0);

    HelpCaptions captions;
    if (open == std::string::npos) {
        captions.information = wide(tables_.InstructionDescriptions[opcode]);
        captions.name = wide(tables_.InstructionNames[opcode]);
        return captions;
    }

    const std::size_t parameter = parameterUnderCaret(caretText);
    // The type is read only for a slot that exists.
    const bool named =
        parameter < ParameterSlots && !tables_.ParameterNames(opcode, parameter).empty();
    if (matched)
        setStructure(captions, opcode, named ? std::optional(parameter) : std::nullopt);
    if (named) {
        captions.information = wide(tables_.ParameterDescriptions(opcode, parameter));
        captions.name =
            wide(tables_.ParameterNames(opcode, parameter) + " : " +
                 std::string(parameterTypeText(tables_.ParameterTypes(opcode, parameter))));
    } else {
        captions.name = wide(TooManyParametersText);
    }
    return captions;
}

std::u16string InstructionHelp::structureOf(std::uint8_t opcode) const {
    HelpCaptions captions;
    setStructure(captions, opcode, std::nullopt);
    return std::move(captions.structure);
}

// The instruction set's look-up, but for the empty name: before anything is
// typed the help shows the first unnamed opcode; no script line has no name.
std::optional<std::size_t> InstructionHelp::matchingInstruction(std::string_view namePart) const {
    const auto found = std::ranges::find(lowerCaseNames_, namePart);
    if (found == lowerCaseNames_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - lowerCaseNames_.begin());
}

// "Name( first ; second ; )". Each table text is converted on its own: the
// separators are ASCII, which no double-byte page reads as a trail byte, so the
// result is the conversion of the whole 8-bit text.
void InstructionHelp::setStructure(HelpCaptions& captions, std::size_t opcode,
                                   std::optional<std::size_t> currentParameter) const {
    std::u16string structure = wide(tables_.InstructionNames[opcode]) + u"( ";
    for (std::size_t slot = 0; slot < ParameterSlots; ++slot) {
        const std::string& name = tables_.ParameterNames(opcode, slot);
        if (name.empty())
            continue;
        const std::u16string shown = wide(name);
        if (slot == currentParameter)
            captions.currentParameter = CaptionSpan{structure.size(), shown.size()};
        structure += shown;
        structure += u" ; ";
    }
    structure += u')';
    captions.structure = std::move(structure);
}

} // namespace margrove
