#pragma once

#include "core/langserv/script_document.h"

#include <string>
#include <vector>

namespace margrove {

struct Diagnostic {
    TextRange range;
    std::string message; // UTF-8
};

// The most diagnostics a document gets: each one costs the client, on every edit.
inline constexpr std::size_t MaxDiagnostics = 1000;

// The encoder's faults of every line, on the characters the editor's red wave
// marks (a fault between two characters on the one after it, or on the last),
// then, when the script is longer than recordSize, the encoder's overflow
// fault on the first character of the first line that does not fit (not while
// the script holds a conflict marker). At most most of them: when the faults
// do not fit, the last one, at the start of the first line left out, says how
// many lines with faults were left out.
std::vector<Diagnostic> documentDiagnostics(const ScriptDocument& document,
                                            std::uint64_t recordSize, PositionEncoding encoding,
                                            std::size_t most = MaxDiagnostics);

} // namespace margrove
