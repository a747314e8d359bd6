#include "core/langserv/script_language.h"

namespace margrove {

ScriptLanguage::ScriptLanguage(std::unique_ptr<const ReferenceTableSet> tables,
                               const AnsiCodePage& codePage)
    : tables(std::move(tables)), codePage(codePage), instructions(*this->tables, codePage),
      help(*this->tables, instructions), queries(*this->tables, instructions) {}

} // namespace margrove
