#include "core/help/instruction_help.h"

#include "core/reflists/parameter_types.h"

#include <algorithm>

namespace margrove {

InstructionHelp::InstructionHelp(const ReferenceTableSet& tables,
                                 const InstructionSet& instructions)
    : tables_(tables), instructions_(instructions) {}

InstructionHelp::InstructionHelp(const ReferenceTableSet& tables, const AnsiCodePage& codePage)
    : ownInstructions_(std::make_unique<const InstructionSet>(tables, codePage)), tables_(tables),
      instructions_(*ownInstructions_) {}

std::size_t parameterUnderCaret(std::u16string_view caretText) {
    // Every comma counts, also one before the "(": the help does not parse.
    // No code page turns another character into a comma.
    return static_cast<std::size_t>(std::ranges::count(caretText, u','));
}

// The name part is cut before the code page: no code page writes another
// character with a "(" byte.
HelpCaptions InstructionHelp::captionsFor(std::u16string_view caretText) const {
    const std::size_t open = caretText.find(u'(');
    const std::optional<std::uint8_t> matched =
        instructions_.opcodeOfNamePart(caretText.substr(0, open));
    const std::uint8_t opcode = matched.value_or(0);

    HelpCaptions captions;
    if (open == std::u16string_view::npos) {
        captions.information = wide(tables_.InstructionDescriptions[opcode]);
        captions.name = wide(tables_.InstructionNames[opcode]);
        return captions;
    }

    const std::size_t parameter = parameterUnderCaret(caretText);
    // The type is read only for a slot that exists.
    const bool named = parameter < ParameterSlots && instructions_[opcode].namedSlots[parameter];
    if (matched)
        setStructure(captions, opcode, named ? std::optional(parameter) : std::nullopt);
    if (named) {
        captions.information = wide(tables_.ParameterDescriptions(opcode, parameter));
        captions.name = wide(tables_.ParameterNames(opcode, parameter) + " : " +
                             parameterType(tables_.ParameterTypes(opcode, parameter)).helpText());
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

// "Name( first ; second ; )". Each table text is converted on its own: the
// separators are ASCII, which no double-byte page reads as a trail byte, so the
// result is the conversion of the whole 8-bit text.
void InstructionHelp::setStructure(HelpCaptions& captions, std::uint8_t opcode,
                                   std::optional<std::size_t> currentParameter) const {
    std::u16string structure = wide(tables_.InstructionNames[opcode]) + u"( ";
    const std::bitset<ParameterSlots>& named = instructions_[opcode].namedSlots;
    for (std::size_t slot = 0; slot < ParameterSlots; ++slot) {
        if (!named[slot])
            continue;
        const std::u16string shown = wide(tables_.ParameterNames(opcode, slot));
        if (slot == currentParameter)
            captions.currentParameter = CaptionSpan{structure.size(), shown.size()};
        structure += shown;
        structure += u" ; ";
    }
    structure += u')';
    captions.structure = std::move(structure);
}

} // namespace margrove
