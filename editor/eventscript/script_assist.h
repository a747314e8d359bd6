#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/help/instruction_help.h"

#include <memory>

class QPlainTextEdit;

namespace margrove {

// Gives a script text area its live diagnostics and its Ctrl+Space name
// completion, both from the instructions, the completion showing each name's
// structure as the help gives it; both were built from the same tables.
void attachScriptAssist(QPlainTextEdit& editor, std::shared_ptr<const InstructionSet> instructions,
                        std::shared_ptr<const InstructionHelp> help);

} // namespace margrove
