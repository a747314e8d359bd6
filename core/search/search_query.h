#pragma once

#include "core/reflists/reference_tables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace margrove {

// What a query asks for: every use of an instruction (NAME), that
// instruction with given values (NAME(V1,V2,...)), or every instruction with a
// parameter of a given name whose value denotes a number (PARAM=NUMBER).
enum class QueryForm { Name, NameAndValues, ParameterNumber };

// A slot that a PARAM=NUMBER query looks at, and the value there (the
// parameter's bytes as an unsigned number) that denotes the number.
struct WantedValue {
    std::uint8_t slot = 0;
    unsigned value = 0;
};

// One query, resolved against a set of lists: it names opcodes and encoded
// values, never texts, so that a value matches however a line writes it.
struct SearchQuery {
    QueryForm form = QueryForm::Name;
    std::uint8_t opcode = 0; // Name and NameAndValues
    // NameAndValues: one entry per value given, nothing for "*"; the values
    // after the last entry are "*".
    std::vector<std::optional<unsigned>> values;
    // ParameterNumber: the slots of each opcode that hold the number.
    std::array<std::vector<WantedValue>, OpcodeCount> wanted;
};

} // namespace margrove
