#include "core/langserv/document_diagnostics.h"

#include "core/eventscript/script_encoder.h"
#include "core/langserv/conflict_markers.h"

#include <algorithm>

namespace margrove {

namespace {

std::string moreFaultsMessage(std::size_t lines) {
    return std::to_string(lines) +
           (lines == 1 ? " more line has faults" : " more lines have faults");
}

// The line's first character, or its start when it is empty.
TextRange firstCharacter(const ScriptDocument& document, std::size_t index,
                         PositionEncoding encoding) {
    return {document.positionOf(index, 0, encoding),
            document.positionOf(index, document.line(index).empty() ? 0 : 1, encoding)};
}

} // namespace

std::vector<Diagnostic> documentDiagnostics(const ScriptDocument& document,
                                            std::uint64_t recordSize, PositionEncoding encoding,
                                            std::size_t most) {
    std::vector<Diagnostic> diagnostics;
    const std::optional<std::size_t> beyond =
        holdsConflictMarkers(document) ? std::nullopt : document.firstLineBeyond(recordSize);
    const std::size_t room = most - (beyond && most > 0 ? 1 : 0);
    std::size_t faultyLeft = document.faultyLineCount();
    for (std::size_t index = 0; faultyLeft > 0 && index < document.lineCount(); ++index) {
        const std::size_t count = document.errors(index).size();
        if (count == 0)
            continue;
        // A line's faults go whole, with room left for the count of the lines after it.
        if (diagnostics.size() + count + (faultyLeft > 1 ? 1 : 0) > room) {
            diagnostics.push_back(
                {firstCharacter(document, index, encoding), moreFaultsMessage(faultyLeft)});
            break;
        }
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
    if (beyond)
        diagnostics.push_back({firstCharacter(document, *beyond, encoding),
                               recordOverflowMessage(document.length(), recordSize)});
    return diagnostics;
}

} // namespace margrove
