#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace margrove {

inline constexpr std::size_t EventNameSlots = 1024;
inline constexpr std::size_t EventNamesLoaded = 500;
inline constexpr std::size_t OpcodeCount = 256;
inline constexpr std::size_t ParameterSlots = 16;
inline constexpr std::size_t FontSlots = 2201;
inline constexpr std::size_t FontEntriesLoaded = 2200;

using ParameterTypeCode = std::uint8_t;

// A table with one entry per parameter slot of every opcode, stored row by
// row as in the list files: entry (o, p) is slot o * 16 + p.
template <typename T> struct PerParameter {
    std::array<T, OpcodeCount * ParameterSlots> slots{};

    T& operator()(std::size_t opcode, std::size_t parameter) {
        return slots[opcode * ParameterSlots + parameter];
    }
    const T& operator()(std::size_t opcode, std::size_t parameter) const {
        return slots[opcode * ParameterSlots + parameter];
    }
};

// The seven reference tables: empty strings and type code 0 until loaded.
// Strings other than the font's are 8-bit text in the ANSI code page.
struct ReferenceTableSet {
    std::array<std::string, EventNameSlots> EventNames;
    std::array<std::string, OpcodeCount> InstructionNames;
    std::array<std::string, OpcodeCount> InstructionDescriptions;
    PerParameter<std::string> ParameterNames;
    PerParameter<std::string> ParameterDescriptions;
    PerParameter<ParameterTypeCode> ParameterTypes;
    std::array<std::u16string, FontSlots> FontTable;
};

// Reads the seven list files below folder into tables, in their fixed order.
// The first file that cannot be opened or read raises InOutError; the tables
// of the files before it keep what they loaded.
void loadReferenceTables(const std::string& folder, ReferenceTableSet& tables);

// The process-wide tables, filled once at start-up.
extern ReferenceTableSet ReferenceTables;

// Loads ReferenceTables from the current working directory.
void LoadReferenceTables();

} // namespace margrove
