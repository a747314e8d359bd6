#pragma once

// Random reference tables and records for the round trip of script text,
// shared by the seeded property test and the fuzz target. choose(n) gives a
// number from 0 to n - 1; a source that runs dry gives 0 every time, so 0
// always picks the most ordinary case (a usable name, an instruction).

#include "core/base/hex_number.h"
#include "core/eventscript/instruction_set.h"

#include <cstdint>
#include <string>
#include <vector>

namespace margrove::testing {

// Names that pass every rule, names that break one, and names that differ
// only in case, so that every decodability rule is met.
template <typename Choose> std::string randomInstructionName(Choose& choose, std::size_t opcode) {
    static constexpr char Pool[] = {'a', 'B',  ' ',  '\t',   '(',    ')',    ',',    ';',
                                    '.', '\r', '\n', '\x81', '\xC4', '\xE9', '\x82', '\xA0'};
    switch (choose(8)) {
    case 5:
        return {};
    case 6:
        return "op" + hexNumber(choose(256), 2);
    case 7: {
        std::string name;
        for (std::size_t length = 1 + choose(4); length > 0; --length)
            name += Pool[choose(sizeof Pool)];
        return name;
    }
    default:
        return "Op" + hexNumber(opcode, 2);
    }
}

template <typename Choose> void randomInstructionTables(Choose& choose, ReferenceTableSet& tables) {
    static constexpr ParameterTypeCode Types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200, 255};
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode) {
        tables.InstructionNames[opcode] = randomInstructionName(choose, opcode);
        const std::size_t named = choose(ParameterSlots + 1);
        for (std::size_t slot = 0; slot < ParameterSlots; ++slot) {
            // A name after the first unnamed slot is no parameter.
            const bool hasName = slot < named || choose(8) == 7;
            tables.ParameterNames(opcode, slot).assign(hasName ? 1 : 0, 'p');
            tables.ParameterTypes(opcode, slot) =
                choose(32) == 31 ? ParameterTypeCode{0} : Types[choose(std::size(Types))];
        }
    }
}

// The first decodable opcode from opcode on, wrapping round; opcode itself
// when none is.
inline std::uint8_t decodableFrom(const InstructionSet& instructions, std::uint8_t opcode) {
    for (std::size_t step = 0; step < OpcodeCount; ++step) {
        const auto candidate = static_cast<std::uint8_t>(opcode + step);
        if (instructions[candidate].decodable)
            return candidate;
    }
    return opcode;
}

// A record of instructions with random values, mostly decodable ones so
// that decoding goes far, with zero runs, stray bytes and any opcode between.
template <typename Choose>
std::vector<std::uint8_t> randomRecord(Choose& choose, const InstructionSet& instructions,
                                       std::size_t size) {
    std::vector<std::uint8_t> record(size, 0);
    std::size_t at = 0;
    while (at < size) {
        switch (choose(16)) {
        case 13:
            at += 1 + choose(40);
            break;
        case 14:
            for (std::size_t count = 1 + choose(20); count > 0 && at < size; --count)
                record[at++] = static_cast<std::uint8_t>(choose(256));
            break;
        case 15:
            if (choose(4) == 3)
                return record;
            break;
        default: {
            auto opcode = static_cast<std::uint8_t>(choose(256));
            if (choose(16) != 15)
                opcode = decodableFrom(instructions, opcode);
            record[at++] = opcode;
            for (std::size_t i = 1; i < instructions[opcode].size && at < size; ++i)
                record[at++] = static_cast<std::uint8_t>(choose(256));
        }
        }
    }
    return record;
}

} // namespace margrove::testing
