#pragma once

#include "core/langserv/script_document.h"

#include <string>
#include <vector>

namespace margrove {

enum class InlayHintKind { Offset, Parameter };

struct InlayHint {
    TextPosition position;
    std::string label;
    InlayHintKind kind;
};

// The most lines one request gets hints for, so that a reply stays small.
inline constexpr std::size_t MaxInlayHintLines = 5000;

// For each line from firstLine up to lastLine (at most MaxInlayHintLines): its byte offset in the
// record at its start, four lower-case hex digits at least, as the editor's
// margin shows it; then, on a line of a known instruction, each value's
// parameter name before it ("Map ID:").
std::vector<InlayHint> inlayHints(const ScriptDocument& document, std::size_t firstLine,
                                  std::size_t lastLine, PositionEncoding encoding);

} // namespace margrove
