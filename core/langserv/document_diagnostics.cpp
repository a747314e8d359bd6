#include "core/langserv/document_diagnostics.h"

#include "core/eventscript/script_encoder.h"
#include "core/langserv/conflict_markers.h"

#include <algorithm>

namespace margrove {

std::vector<Diagnostic> documentDiagnostics(const ScriptDocument& document,
                                            std::uint64_t recordSize, PositionEncoding encoding) {
    std::vector<Diagnostic> diagnostics;
    std::size_t faultyLeft = document.faultyLineCount();
    for (std::size_t index = 0; faultyLeft > 0 && index < document.lineCount(); ++index) {
        if (document.errors(index).empty())
            continue;
        --faultyLeft;
        const std::u16string line = document.line(index);
        for (const ScriptLineError& error : document.errors(index)) {
            const std::size_t start = std::min(error.column, line.size() - 1);
            const std::size_t end =
                start + std::min(std::max<std::size_t>(error.length, 1), line.size() - start);
            diagnostics.push_back({{document.positionOf(index, start, encoding),
                                    document.positionOf(index, end, encoding)},
                                   error.message});
        }
    }
    if (holdsConflictMarkers(document))
        return diagnostics;
    if (const std::optional<std::size_t> beyond = document.firstLineBeyond(recordSize)) {
        const std::u16string line = document.line(*beyond);
        diagnostics.push_back(
            {{{*beyond, 0}, document.positionOf(*beyond, line.empty() ? 0 : 1, encoding)},
             recordOverflowMessage(document.length(), recordSize)});
    }
    return diagnostics;
}

} // namespace margrove
