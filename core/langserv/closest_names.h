#pragma once

#include "core/langserv/script_document.h"

#include <span>
#include <string>
#include <vector>

namespace margrove {

// The three names of the instruction set closest to name: fewest
// character edits after ASCII lower-casing, ties in alphabetical order;
// fewer when the set names fewer decodable instructions.
std::vector<std::string> closestNames(const InstructionSet& instructions, std::string_view name);

// The three of the known names closest to name, by the same rule; fewer when
// fewer are known.
std::vector<std::string> closestOf(std::span<const std::string> known, std::string_view name);

// A quick fix: the name at range replaced with a known one.
struct NameFix {
    TextRange range;
    std::string unknownName;
    std::string replacement;
};

// The fixes for the unknown instruction names on the lines from firstLine
// to lastLine, three closest names each; none while the document holds a
// conflict marker, whose sides may name what the other lacks.
std::vector<NameFix> unknownNameFixes(const ScriptDocument& document, std::size_t firstLine,
                                      std::size_t lastLine, PositionEncoding encoding);

} // namespace margrove
