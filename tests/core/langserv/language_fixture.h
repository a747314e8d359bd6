#pragma once

#include "core/langserv/script_document.h"
#include "generators/script_tables.h"

#include <memory>

namespace margrove::testing {

// The script tables of the generators, with descriptions, as a language.
inline std::shared_ptr<const ScriptLanguage> scriptLanguage() {
    auto tables = scriptTables();
    tables->InstructionDescriptions[0x10] = "Shows a dialog";
    tables->ParameterDescriptions(0x10, 0) = "Which dialog";
    tables->ParameterDescriptions(0x10, 1) = "Who speaks";
    return std::make_shared<const ScriptLanguage>(std::move(tables), ansiCodePage());
}

} // namespace margrove::testing
