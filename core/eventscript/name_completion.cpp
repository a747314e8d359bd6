#include "core/eventscript/name_completion.h"

#include "core/base/ascii_case.h"

#include <algorithm>
#include <string>

namespace margrove {

namespace {

constexpr std::u16string_view NameEnds = u" \t(),;";

std::string foldedName(const InstructionSet& instructions, std::uint8_t opcode) {
    std::string name = instructions[opcode].textName;
    lowerCaseAscii(name);
    return name;
}

} // namespace

NameCompletion completeName(const InstructionSet& instructions, std::u16string_view line,
                            std::size_t caretColumn) {
    caretColumn = std::min(caretColumn, line.size());
    const std::u16string_view beforeCaret = line.substr(0, caretColumn);
    NameCompletion completion;
    completion.typedStart = std::min(beforeCaret.find_first_not_of(u" \t"), beforeCaret.size());
    completion.nameEnd = std::min(line.find_first_of(NameEnds, caretColumn), line.size());
    completion.addsParenthesis =
        completion.nameEnd == line.size() || line[completion.nameEnd] != u'(';
    // The whole name around the caret says best what is meant; the part
    // before the caret still finds names when the rest is mistyped. A
    // decodable name holds none of the text form's syntax, so a caret past
    // "(" or in a directive finds nothing.
    const std::u16string_view typed = beforeCaret.substr(completion.typedStart);
    const std::u16string_view whole =
        line.substr(completion.typedStart, completion.nameEnd - completion.typedStart);
    completion.opcodes = instructions.decodableNamesStartingWith(whole);
    if (completion.opcodes.empty())
        completion.opcodes = instructions.decodableNamesStartingWith(typed);
    // Folded alike, the name typed exactly is the shortest of those it
    // begins, so it sorts first.
    std::ranges::stable_sort(completion.opcodes, {},
                             [&](std::uint8_t opcode) { return foldedName(instructions, opcode); });
    return completion;
}

} // namespace margrove
