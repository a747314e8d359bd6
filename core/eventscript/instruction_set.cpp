#include "core/eventscript/instruction_set.h"

#include "core/base/utf8.h"
#include "core/eventscript/conflict_marker.h"
#include "core/eventscript/parameter_value.h"

#include <algorithm>

namespace margrove {

namespace {

// A name that stands in a line exactly as stored: nothing in it that the text
// form reads as syntax, no blank that trimming the line would take away, and
// no start that makes the line a merge's conflict marker ("<<<<<<< x").
bool nameFitsALine(std::string_view name) {
    if (name.empty() || name.front() == '.' || isConflictMarkerLine(std::string(name) + '('))
        return false;
    if (name.find_first_of("(),;") != std::string_view::npos)
        return false;
    // Control bytes would reach a terminal or an editor raw.
    if (std::ranges::any_of(
            name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return false;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !blank(name.front()) && !blank(name.back());
}

} // namespace

InstructionSet::InstructionSet(const ReferenceTableSet& tables, const AnsiCodePage& codePage)
    : codePage_(codePage) {
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode) {
        InstructionFormat& format = formats_[opcode];
        const std::string& name = tables.InstructionNames[opcode];
        const std::u16string wide = codePage.toWide(name);
        format.textName = utf16ToUtf8(wide);
        for (std::size_t slot = 0; slot < ParameterSlots; ++slot)
            format.namedSlots[slot] = !tables.ParameterNames(opcode, slot).empty();
        for (std::size_t slot = 0; slot < ParameterSlots && format.namedSlots[slot]; ++slot) {
            const ParameterTypeCode type = tables.ParameterTypes(opcode, slot);
            if (type == 0 && !format.arrayParameter)
                format.arrayParameter = slot;
            format.parameters.push_back(type);
            format.size += parameterSize(type);
        }
        std::string& lowerCase = lowerCaseNames_[opcode];
        lowerCase = name;
        lowerCaseAsciiLetters(lowerCase, codePage);
        if (name.empty() && !firstUnnamed_)
            firstUnnamed_ = static_cast<std::uint8_t>(opcode);
        const bool first =
            !name.empty() &&
            firstByLowerCaseName_.emplace(lowerCase, static_cast<std::uint8_t>(opcode)).second;
        // A name the code page cannot give back byte for byte would be read
        // back as another name (a multi-byte page's broken sequence).
        format.decodable =
            first && nameFitsALine(name) && !format.arrayParameter && codePage.toAnsi(wide) == name;
    }
}

std::optional<std::uint8_t> InstructionSet::opcodeNamed(std::u16string_view typedName) const {
    std::string name = codePage_.toAnsi(typedName);
    lowerCaseAsciiLetters(name, codePage_);
    const auto found = firstByLowerCaseName_.find(name);
    if (found == firstByLowerCaseName_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint8_t> InstructionSet::opcodeOfNamePart(std::u16string_view namePart) const {
    return namePart.empty() ? firstUnnamed_ : opcodeNamed(namePart);
}

std::vector<std::uint8_t>
InstructionSet::decodableNamesStartingWith(std::u16string_view typedText) const {
    std::string typed = codePage_.toAnsi(typedText);
    lowerCaseAsciiLetters(typed, codePage_);
    std::vector<std::uint8_t> found;
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode)
        if (formats_[opcode].decodable && lowerCaseNames_[opcode].starts_with(typed))
            found.push_back(static_cast<std::uint8_t>(opcode));
    return found;
}

} // namespace margrove
