#pragma once

#include "core/platform/ansi_code_page.h"
#include "core/reflists/reference_tables.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace margrove {

// One opcode as a script instruction, taken from the reference tables.
struct InstructionFormat {
    std::string textName; // the name through the code page, UTF-8
    // The types of the values a record and a script line carry: the slots
    // before the first unnamed one.
    std::vector<ParameterTypeCode> parameters;
    // Every slot from 0 to 15 that has a parameter name, also past an unnamed
    // one: the slots the help describes.
    std::bitset<ParameterSlots> namedSlots;
    std::optional<std::size_t> arrayParameter; // the first parameter of type 0, if any
    std::size_t size = 1;                      // opcode and parameters, in bytes
    // Written by the decoder: a name that reads back as this opcode and
    // parameters that all have a size.
    bool decodable = false;
};

// The script instructions of a set of reference tables, built once: every
// opcode's format and the name look-up (ASCII lower-casing, first matching
// opcode), so that a typed line is checked and explained without walking the
// tables.
class InstructionSet {
public:
    // Copies what it needs: the tables may change or go afterwards. The code
    // page must outlive the set.
    InstructionSet(const ReferenceTableSet& tables, const AnsiCodePage& codePage);

    const InstructionFormat& operator[](std::uint8_t opcode) const { return formats_[opcode]; }

    const AnsiCodePage& codePage() const { return codePage_; }

    // The first opcode whose name equals the typed name after both pass the
    // code page and ASCII lower-casing; nothing for an empty name, as a
    // script line needs one.
    std::optional<std::uint8_t> opcodeNamed(std::u16string_view typedName) const;

    // The opcode the help explains for the name part typed before "(": the
    // one opcodeNamed finds, and for an empty part the first opcode whose
    // name is empty, as before anything is typed.
    std::optional<std::uint8_t> opcodeOfNamePart(std::u16string_view namePart) const;

    // The decodable opcodes, in opcode order, whose names begin with the typed
    // text after both pass the code page and ASCII lower-casing; every
    // decodable opcode for empty text.
    std::vector<std::uint8_t> decodableNamesStartingWith(std::u16string_view typedText) const;

private:
    const AnsiCodePage& codePage_;
    std::array<InstructionFormat, OpcodeCount> formats_;
    std::array<std::string, OpcodeCount> lowerCaseNames_;
    std::unordered_map<std::string, std::uint8_t> firstByLowerCaseName_;
    std::optional<std::uint8_t> firstUnnamed_;
};

} // namespace margrove
