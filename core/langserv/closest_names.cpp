#include "core/langserv/closest_names.h"

#include "core/base/ascii_case.h"
#include "core/base/utf8.h"
#include "core/langserv/conflict_markers.h"
#include "core/langserv/script_line_parts.h"

#include <algorithm>
#include <tuple>

namespace margrove {

namespace {

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (asciiLower(a[i - 1]) == asciiLower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::vector<std::string> closestNames(const InstructionSet& instructions, std::string_view name) {
    std::vector<std::string> known;
    for (const std::uint8_t opcode : instructions.decodableNamesStartingWith(u""))
        known.push_back(instructions[opcode].textName);
    return closestOf(known, name);
}

std::vector<std::string> closestOf(std::span<const std::string> known, std::string_view name) {
    std::vector<std::tuple<std::size_t, std::string, std::string>> ranked;
    for (const std::string& candidate : known) {
        std::string folded = candidate;
        lowerCaseAscii(folded);
        ranked.emplace_back(editDistance(name, candidate), std::move(folded), candidate);
    }
    std::ranges::sort(ranked);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, ranked.size()); ++i)
        names.push_back(std::get<2>(ranked[i]));
    return names;
}

std::vector<NameFix> unknownNameFixes(const ScriptDocument& document, std::size_t firstLine,
                                      std::size_t lastLine, PositionEncoding encoding) {
    std::vector<NameFix> fixes;
    if (holdsConflictMarkers(document))
        return fixes;
    const InstructionSet& instructions = document.language().instructions;
    for (std::size_t index = firstLine; index <= lastLine && index < document.lineCount();
         ++index) {
        const std::u16string line = document.line(index);
        const ScriptLineParts parts = scriptLineParts(line);
        const std::u16string_view name =
            std::u16string_view(line).substr(parts.name.begin, parts.name.end - parts.name.begin);
        if (parts.kind != ScriptLineKind::Instruction || name.empty() ||
            instructions.opcodeNamed(name))
            continue;
        const TextRange range{document.positionOf(index, parts.name.begin, encoding),
                              document.positionOf(index, parts.name.end, encoding)};
        const std::string unknown = utf16ToUtf8(name);
        for (std::string& replacement : closestNames(instructions, unknown))
            fixes.push_back({range, unknown, std::move(replacement)});
    }
    return fixes;
}

} // namespace margrove
