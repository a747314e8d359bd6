#pragma once

#include "help/instruction_help.h"
#include "reflists/reference_tables.h"

#include <memory>

class QPlainTextEdit;

namespace margrove {

// Gives a script text area its live diagnostics and its Ctrl+Space name
// completion, both from the tables as they are now, the completion showing
// each name's structure as the help gives it; the tables must outlive the text
// area and no longer change.
void attachScriptAssist(QPlainTextEdit& editor, const ReferenceTableSet& tables,
                        std::shared_ptr<const InstructionHelp> help);

} // namespace margrove
