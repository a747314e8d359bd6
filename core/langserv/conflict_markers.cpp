#include "core/langserv/conflict_markers.h"

#include "core/eventscript/conflict_marker.h"

namespace margrove {

bool holdsConflictMarkers(const ScriptDocument& document) {
    // A marker line is always faulty: only faulty lines are looked at.
    std::size_t faultyLeft = document.faultyLineCount();
    for (std::size_t index = 0; faultyLeft > 0 && index < document.lineCount(); ++index) {
        if (document.errors(index).empty())
            continue;
        --faultyLeft;
        if (isConflictMarkerLine(document.line(index)))
            return true;
    }
    return false;
}

} // namespace margrove
