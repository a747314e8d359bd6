#include "eventscript/script_assist.h"

#include "eventscript/script_completer.h"
#include "eventscript/script_diagnostics.h"
#include "platform/ansi_code_page.h"

#include <QPlainTextEdit>
#include <memory>

namespace margrove {

void attachScriptAssist(QPlainTextEdit& editor, const ReferenceTableSet& tables) {
    auto instructions = std::make_shared<const InstructionSet>(tables, ansiCodePage());
    new ScriptDiagnostics(instructions, &editor);
    new ScriptCompleter(instructions,
                        std::make_shared<const InstructionHelp>(tables, ansiCodePage()), &editor);
}

} // namespace margrove
