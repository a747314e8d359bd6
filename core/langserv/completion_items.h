#pragma once

#include "core/langserv/script_document.h"

#include <string>
#include <vector>

namespace margrove {

struct CompletionItem {
    std::string label;         // the instruction's name
    std::string detail;        // its structure caption
    std::string documentation; // its description
    std::string insertText;    // plain text, or a snippet when asked for
};

// The names that complete the one typed at position, as the editor's
// completion finds them, and the stretch of the line a chosen one replaces.
// The insertion adds "(" when none follows; as a snippet it adds "(", one
// placeholder named after each parameter and ")".
struct Completions {
    TextRange replaced;
    std::vector<CompletionItem> items;
};

Completions completions(const ScriptDocument& document, TextPosition position,
                        PositionEncoding encoding, bool snippets);

} // namespace margrove
