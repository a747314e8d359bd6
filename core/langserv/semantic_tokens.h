#pragma once

#include "core/langserv/script_document.h"

#include <array>
#include <string_view>
#include <vector>

namespace margrove {

// The kinds of token, in the order of their names in SemanticTokenNames.
enum class SemanticTokenKind { Instruction, Number, Comment, UnknownName };

inline constexpr std::array<std::string_view, 4> SemanticTokenNames = {"function", "number",
                                                                       "comment", "unknownName"};

struct SemanticToken {
    TextPosition start;
    std::size_t length = 0; // in the position encoding
    SemanticTokenKind kind;

    bool operator==(const SemanticToken&) const = default;
};

// The tokens of the whole document in order: instruction names (the known
// ones, the others as unknown names), the values and directive operands
// that are numbers, and comments.
std::vector<SemanticToken> semanticTokens(const ScriptDocument& document,
                                          PositionEncoding encoding);

} // namespace margrove
