#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/reflists/reference_tables.h"
#include "core/search/search_query.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace margrove {

// What reading a query's text gives: the query, or why it is refused (UTF-8),
// with the closest known names when the fault is an unknown name.
struct QueryReading {
    std::optional<SearchQuery> query;
    std::string refusal;
    std::vector<std::string> closestNames;
    // False for a single word without "(" or "=" that names no instruction:
    // text that a find field may search as plain text instead.
    bool shapedLikeAQuery = true;
};

// The queries of one set of lists: the instruction set, and the parameter
// names of the slots that a line can write, matched without regard to ASCII
// case and surrounding blanks.
class QueryLanguage {
public:
    // Copies the parameter names it needs from tables; the instruction set
    // (built from the same tables) must outlive the language.
    QueryLanguage(const ReferenceTableSet& tables, const InstructionSet& instructions);

    const InstructionSet& instructions() const { return instructions_; }

    // The name of an opcode's parameter slot as UTF-8 without surrounding
    // blanks; empty when the slot has none.
    const std::string& parameterName(std::uint8_t opcode, std::size_t slot) const;

    // Reads "NAME", "NAME(V1,V2,...)" or "PARAM=NUMBER" (blanks around each
    // part allowed). Refused are an unknown instruction or parameter name
    // (with the three closest names), a value not in its parameter's
    // notation or out of its range, more values than the instruction has,
    // and a NUMBER that is no decimal or 0x hexadecimal number or that no
    // parameter of that name can hold.
    QueryReading read(std::u16string_view text) const;

    // The NAME query of an opcode, as for a name under the caret.
    SearchQuery nameQuery(std::uint8_t opcode) const;

    // The PARAM=NUMBER query for a value under the caret: slot's parameter
    // name and the number that value (the slot's bytes as an unsigned
    // number) denotes; nothing when the slot has no name.
    std::optional<SearchQuery> valueQuery(std::uint8_t opcode, std::size_t slot,
                                          unsigned value) const;

private:
    QueryReading readNameAndValues(std::u16string_view name, std::u16string_view values) const;
    QueryReading readParameterNumber(std::u16string_view name, std::u16string_view number) const;
    QueryReading unknownInstruction(std::u16string_view name) const;
    std::optional<SearchQuery> numberQuery(const std::string& foldedName, long long number) const;
    std::string foldedParameterName(std::u16string_view typed) const;

    const InstructionSet& instructions_;
    PerParameter<std::string> names_;
    PerParameter<std::string> foldedNames_; // of the slots a line writes
    // The slots (opcode, slot) of every folded parameter name, in opcode order.
    std::unordered_map<std::string, std::vector<std::pair<std::uint8_t, std::uint8_t>>> slots_;
    std::vector<std::string> distinctNames_;
};

// What a slot's value denotes by the PARAM=NUMBER rule: a decimal parameter
// its number, with its sign for the signed ones; a hexadecimal or bit
// parameter its digits read as an unsigned number.
long long denotedNumber(ParameterTypeCode type, unsigned value);

// The value (the parameter's bytes as an unsigned number) that denotes number
// in a slot of this type by the same rule; nothing when the type cannot hold
// it.
std::optional<unsigned> valueDenoting(ParameterTypeCode type, long long number);

} // namespace margrove
