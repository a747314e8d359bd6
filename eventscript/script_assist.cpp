#include "eventscript/script_assist.h"

#include "eventscript/script_completer.h"
#include "eventscript/script_diagnostics.h"
#include "platform/ansi_code_page.h"

#include <QPlainTextEdit>
#include <memory>
#include <utility>

namespace margrove {

void attachScriptAssist(QPlainTextEdit& editor, const ReferenceTableSet& tables,
                        std::shared_ptr<const InstructionHelp> help) {
    auto instructions = std::make_shared<const InstructionSet>(tables, ansiCodePage());
    new ScriptDiagnostics(instructions, &editor);
    new ScriptCompleter(instructions, std::move(help), &editor);
}

} // namespace margrove
