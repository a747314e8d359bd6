#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace margrove {

struct OpcodeName {
    std::uint8_t opcode;
    std::string_view name;
};

// The named opcodes of the opcode list, in opcode order, written at build time
// from core/help/opcode_names.txt, the table the sample instructions list is
// written from too.
std::span<const OpcodeName> opcodeNames();

} // namespace margrove
