#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/platform/ansi_code_page.h"
#include "core/search/query_language.h"
#include "generators/script_tables.h"

#include <memory>

namespace margrove::testing {

// Lists in which one parameter name stands in several instructions in
// different notations ("Map ID" decimal, hexadecimal and a decimal word;
// "Offset" signed decimal and signed hexadecimal), one of them an Array's.
inline std::unique_ptr<ReferenceTableSet> searchTables() {
    auto tables = std::make_unique<ReferenceTableSet>();
    defineInstruction(*tables, 0x10, "ChangeMap",
                      {{"Map ID", 3}, {"Arrangement", 3}, {"Entry Point", 2}});
    defineInstruction(*tables, 0x11, "LoadMap", {{" map id ", 2}});
    defineInstruction(*tables, 0x12, "Shift", {{"Offset", 5}, {"Distance", 9}});
    defineInstruction(*tables, 0x13, "Tint", {{"Offset", 4}});
    defineInstruction(*tables, 0x14, "Flags", {{"Bits", 1}, {"Map ID", 7}});
    defineInstruction(*tables, 0x15, "Wait", {{"Frames", 7}});
    defineInstruction(*tables, 0x16, "Table", {{"Map ID", 0}});
    defineInstruction(*tables, 0x17, "End", {});
    defineInstruction(*tables, 0x18, "Caf\xE9", {{"Frames", 3}});
    return tables;
}

// The lists above with their instruction set and query language.
struct SearchLanguage {
    std::unique_ptr<ReferenceTableSet> tables = searchTables();
    std::unique_ptr<AnsiCodePage> page = AnsiCodePage::create(1252);
    InstructionSet instructions{*tables, *page};
    QueryLanguage language{*tables, instructions};
};

} // namespace margrove::testing
