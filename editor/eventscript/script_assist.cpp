#include "editor/eventscript/script_assist.h"

#include "editor/eventscript/script_completer.h"
#include "editor/eventscript/script_diagnostics.h"

#include <QPlainTextEdit>
#include <memory>
#include <utility>

namespace margrove {

void attachScriptAssist(QPlainTextEdit& editor, std::shared_ptr<const InstructionSet> instructions,
                        std::shared_ptr<const InstructionHelp> help) {
    new ScriptDiagnostics(instructions, &editor);
    new ScriptCompleter(std::move(instructions), std::move(help), &editor);
}

} // namespace margrove
