#include "core/search/script_index.h"

#include "core/base/text_lines.h"
#include "core/base/utf8.h"
#include "core/eventscript/line_encoder.h"
#include "core/search/line_match.h"

#include <array>
#include <limits>

namespace margrove {

ScriptIndex::ScriptIndex(const QueryLanguage& language, std::string text) : text_(std::move(text)) {
    // Offsets are kept in 32 bits: a longer text is kept, and searched, only
    // as far as they reach.
    const std::string_view kept = std::string_view(text_).substr(
        0, std::min<std::size_t>(text_.size(), std::numeric_limits<std::uint32_t>::max()));
    const InstructionSet& instructions = language.instructions();
    std::u16string wide;
    const std::vector<std::string_view> lines = textLines(kept);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        const std::optional<LineStatement> statement = lineStatement(instructions, line, wide);
        if (!statement || !statement->opcode)
            continue;
        utf8ToUtf16(line, wide);
        const EncodedLine encoded = encodeLine(instructions, wide);
        if (!encoded.errors.empty())
            continue;
        std::array<unsigned, ParameterSlots> values{};
        const std::size_t count =
            instructionValues(instructions[*statement->opcode], encoded.bytes, values);
        lines_.push_back({static_cast<std::uint32_t>(index + 1),
                          static_cast<std::uint32_t>(line.data() - text_.data()),
                          static_cast<std::uint32_t>(line.size()),
                          static_cast<std::uint32_t>(statement->name),
                          static_cast<std::uint32_t>(statement->open),
                          static_cast<std::uint32_t>(values_.size()),
                          static_cast<std::uint8_t>(count), *statement->opcode});
        values_.insert(values_.end(), values.begin(), values.begin() + count);
    }
}

std::vector<ScriptHit> ScriptIndex::search(const QueryLanguage& language,
                                           const QuerySet& queries) const {
    std::vector<ScriptHit> hits;
    const std::span<const unsigned> values(values_);
    for (const Line& line : lines_) {
        if (!queries.concerns(line.opcode))
            continue;
        if (std::optional<ScriptHit> hit =
                lineHit(language, queries,
                        {std::string_view(text_).substr(line.start, line.length), line.opcode,
                         values.subspan(line.firstValue, line.valueCount), line.name, line.open},
                        line.number))
            hits.push_back(*hit);
    }
    return hits;
}

} // namespace margrove
