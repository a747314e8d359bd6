#pragma once

#include "core/langserv/script_document.h"

#include <optional>
#include <string>
#include <vector>

namespace margrove {

struct SignatureParameter {
    std::string label;         // the parameter's name, as the structure shows it
    std::string documentation; // its type text, then its description
};

// The instruction whose values are being typed at a position: its structure
// caption, its description and its parameters, and the parameter under the
// caret as the captions count it (a count past the last parameter included).
struct SignatureHelp {
    std::string label;
    std::string documentation;
    std::vector<SignatureParameter> parameters;
    std::size_t activeParameter = 0;
};

// The signature where the caret stands after the "(" of a known
// instruction and before its ")"; nothing elsewhere.
std::optional<SignatureHelp> signatureHelp(const ScriptDocument& document, TextPosition position,
                                           PositionEncoding encoding);

} // namespace margrove
