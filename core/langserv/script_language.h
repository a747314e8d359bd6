#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/help/instruction_help.h"
#include "core/platform/ansi_code_page.h"
#include "core/reflists/reference_tables.h"
#include "core/search/query_language.h"

#include <memory>

namespace margrove {

// What the language services know of one set of lists: the tables, the
// instruction set built from them, the help that reads both and the queries
// that references search with, made once and shared by every document those
// lists serve.
struct ScriptLanguage {
    // Takes the tables over; the code page must outlive the language.
    ScriptLanguage(std::unique_ptr<const ReferenceTableSet> tables, const AnsiCodePage& codePage);

    std::unique_ptr<const ReferenceTableSet> tables;
    const AnsiCodePage& codePage;
    InstructionSet instructions;
    InstructionHelp help;
    QueryLanguage queries;
};

} // namespace margrove
