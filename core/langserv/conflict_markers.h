#pragma once

#include "core/langserv/script_document.h"

namespace margrove {

// True when a line of the document is a merge's conflict marker: its length
// and the names it holds are then those of both sides at once.
bool holdsConflictMarkers(const ScriptDocument& document);

} // namespace margrove
