#pragma once

#include "core/reflists/reference_tables.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace margrove::testing {

// Gives opcode its name and parameters (slot names with type codes).
inline void defineInstruction(ReferenceTableSet& tables, std::size_t opcode, std::string name,
                              std::initializer_list<std::pair<const char*, int>> parameters) {
    tables.InstructionNames[opcode] = std::move(name);
    std::size_t slot = 0;
    for (const auto& [parameter, type] : parameters) {
        tables.ParameterNames(opcode, slot) = parameter;
        tables.ParameterTypes(opcode, slot++) = static_cast<ParameterTypeCode>(type);
    }
}

// A few instructions with every kind of value:
//   10 Show(Dialog: hex word, Speaker: hex byte)   11 Wait(Frames: decimal word)
//   12 End()                                       13 Shift(signed byte, signed word)
//   14 Flags(bits, decimal byte, signed hex byte, signed hex word, code 200)
//   15 Table(an Array)
inline std::unique_ptr<ReferenceTableSet> scriptTables() {
    auto tables = std::make_unique<ReferenceTableSet>();
    defineInstruction(*tables, 0x10, "Show", {{"Dialog", 6}, {"Speaker", 2}});
    defineInstruction(*tables, 0x11, "Wait", {{"Frames", 7}});
    defineInstruction(*tables, 0x12, "End", {});
    defineInstruction(*tables, 0x13, "Shift", {{"Small", 5}, {"Large", 9}});
    defineInstruction(*tables, 0x14, "Flags",
                      {{"Bits", 1}, {"Count", 3}, {"Tint", 4}, {"Offset", 8}, {"Code", 200}});
    defineInstruction(*tables, 0x15, "Table", {{"Entries", 0}});
    return tables;
}

} // namespace margrove::testing
