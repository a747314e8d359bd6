#pragma once

#include "reflists/reference_tables.h"

class QPlainTextEdit;

namespace margrove {

// Gives a script text area its live diagnostics and its Ctrl+Space name
// completion, both from the tables as they are now; the tables must outlive
// the text area and no longer change.
void attachScriptAssist(QPlainTextEdit& editor, const ReferenceTableSet& tables);

} // namespace margrove
