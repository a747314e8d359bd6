#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/platform/ansi_code_page.h"
#include "core/reflists/reference_tables.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// The name caption when the caret stands beyond the instruction's parameters.
inline constexpr std::string_view TooManyParametersText =
    "ERROR: You exceeded the allowed number of parameters.";

// A stretch of a caption, in UTF-16 units.
struct CaptionSpan {
    std::size_t start = 0;
    std::size_t length = 0;

    bool operator==(const CaptionSpan&) const = default;
};

// The three help captions for the text before the caret.
struct HelpCaptions {
    std::u16string information;
    std::u16string structure;
    std::u16string name;
    // Where the structure names the parameter under the caret, when it lists that parameter.
    std::optional<CaptionSpan> currentParameter;
};

// The parameter the captions describe for the text before the caret: the
// number of commas in it.
std::size_t parameterUnderCaret(std::u16string_view caretText);

// The instruction help over a set of reference tables: it finds instructions
// and their slots in the tables' instruction set and reads the texts it shows
// from the tables, which must outlive it and no longer change.
class InstructionHelp {
public:
    // Over the instruction set the caller built from the tables, which must
    // outlive the help.
    InstructionHelp(const ReferenceTableSet& tables, const InstructionSet& instructions);
    // Over an instruction set of its own, built here once; the code page must
    // outlive the help.
    InstructionHelp(const ReferenceTableSet& tables, const AnsiCodePage& codePage);
    // A copy would read the instruction set of the help it was copied from.
    InstructionHelp(const InstructionHelp&) = delete;
    InstructionHelp& operator=(const InstructionHelp&) = delete;

    // The captions for the text of the caret's line from its start up to the caret.
    HelpCaptions captionsFor(std::u16string_view caretText) const;

    // The structure caption of an opcode, as the help shows it once its "(" is typed.
    std::u16string structureOf(std::uint8_t opcode) const;

private:
    void setStructure(HelpCaptions& captions, std::uint8_t opcode,
                      std::optional<std::size_t> currentParameter) const;
    std::u16string wide(std::string_view text) const {
        return instructions_.codePage().toWide(text);
    }

    std::unique_ptr<const InstructionSet> ownInstructions_;
    const ReferenceTableSet& tables_;
    const InstructionSet& instructions_;
};

} // namespace margrove
