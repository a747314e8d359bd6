// The help engine over random tables and random caret texts, in a single-byte
// and a double-byte code page.

#include "core/help/instruction_help.h"
#include "fuzzers/fuzz_code_page.h"
#include "fuzzers/fuzz_support.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <utility>
#include <vector>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

// A name pool that makes matches likely: typed names come from the same pool.
constexpr const char* Names[] = {
    "", "DisplayMessage", "displaymessage", "Wait", "W\xC4it", "a(b", "x,y", "Music"};

// Half of the texts come from Names, where a typed name can match them; the rest are arbitrary
// bytes, up to 64. Once the input runs dry, ConsumeBool gives false and the text is empty.
std::string tableText(FuzzedDataProvider& input) {
    if (input.ConsumeBool())
        return Names[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Names) - 1)];
    return input.ConsumeRandomLengthString(64);
}

// An opcode and parameter slot whose entries a run may have changed.
using Entry = std::pair<std::uint8_t, std::size_t>;

void fillTables(FuzzedDataProvider& input, ReferenceTableSet& tables, std::vector<Entry>& changed) {
    const auto changes = input.ConsumeIntegralInRange<int>(0, 64);
    // Stops when the input runs dry. Further rounds would only draw the lowest choices and empty
    // the name of opcode 0 again.
    for (int i = 0; i < changes && input.remaining_bytes() > 0; ++i) {
        const auto opcode = input.ConsumeIntegral<std::uint8_t>();
        const auto slot = input.ConsumeIntegralInRange<std::size_t>(0, ParameterSlots - 1);
        // Recorded before the switch picks a table, so every change is covered. A pair drawn twice
        // is listed twice, and clearing it twice does no harm.
        changed.emplace_back(opcode, slot);
        switch (input.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            tables.InstructionNames[opcode] = tableText(input);
            break;
        case 1:
            tables.InstructionDescriptions[opcode] = tableText(input);
            break;
        case 2:
            tables.ParameterNames(opcode, slot) = tableText(input);
            break;
        case 3:
            tables.ParameterDescriptions(opcode, slot) = tableText(input);
            break;
        case 4:
            // Any byte may become a type, so the engine has to cope with all 256 values.
            tables.ParameterTypes(opcode, slot) = input.ConsumeIntegral<std::uint8_t>();
            break;
        }
    }
}

// Empties the entries of an opcode and slot again.
void clearEntries(ReferenceTableSet& tables, Entry entry) {
    // An entry does not tell which of the five tables was changed, so the pair is emptied in each.
    // A table added to the switch in fillTables must be emptied here too, or its texts leak into
    // later runs.
    const auto [opcode, slot] = entry;
    tables.InstructionNames[opcode].clear();
    tables.InstructionDescriptions[opcode].clear();
    tables.ParameterNames(opcode, slot).clear();
    tables.ParameterDescriptions(opcode, slot).clear();
    tables.ParameterTypes(opcode, slot) = 0;
}

// A name from the pool in front lets the text before a "(" match a table entry. Its bytes are
// widened one by one, without the code page: "W\xC4it" gives the unit U+00C4 in second place. The
// units after it may be unpaired surrogates.
std::u16string caretText(FuzzedDataProvider& input) {
    std::u16string text;
    if (input.ConsumeBool())
        for (char c : std::string_view(
                 Names[input.ConsumeIntegralInRange<std::size_t>(0, std::size(Names) - 1)]))
            text.push_back(static_cast<unsigned char>(c));
    const auto length = input.ConsumeIntegralInRange<std::size_t>(0, 200);
    for (std::size_t i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        // Mostly the characters the engine looks at, sometimes any unit.
        constexpr char16_t Common[] = {u'(', u',', u')', u' ', u'a', u'W'};
        // The range 0 to 5 covers the six entries of Common and has to grow with them.
        text.push_back(input.ConsumeBool() ? Common[input.ConsumeIntegralInRange<std::size_t>(0, 5)]
                                           : input.ConsumeIntegral<char16_t>());
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const AnsiCodePage& page = margrove::fuzzing::chooseCodePage(input);
    // The tables live across runs, and each run empties what it changed, so
    // that a run starts from empty tables without allocating them.
    static const auto tables = std::make_unique<ReferenceTableSet>();
    // Emptying happens at the start of a run, from the list the run before left behind, and must
    // come before fillTables, which would otherwise lose its new entries. The first run finds the
    // list empty.
    static std::vector<Entry> changed;
    for (const Entry& entry : changed)
        clearEntries(*tables, entry);
    changed.clear();
    fillTables(input, *tables, changed);
    const InstructionHelp help(*tables, page);

    for (int run = 0; run < 4 && input.remaining_bytes() > 0; ++run) {
        const std::u16string typed = caretText(input);
        const HelpCaptions captions = help.captionsFor(typed);
        // The checks below work on the text as converted by the page the engine was given, not on
        // the UTF-16 units, so they count any unit that converts to "(" or ",".
        const std::string narrow = page.toAnsi(typed);
        const std::size_t open = narrow.find('(');
        if (open == std::string::npos) {
            require(captions.structure.empty(), "no structure without a \"(\"");
            require(!captions.currentParameter, "no parameter without a \"(\"");
            continue;
        }
        // Commas count wherever they stand, before the "(" as well. Sixteen of them put the caret
        // in a 17th parameter, one more than there are slots: "x,y(" followed by 15 commas is
        // already enough.
        if (std::count(narrow.begin(), narrow.end(), ',') >= 16) {
            require(captions.information.empty(), "no description beyond the 16th parameter");
            require(captions.name == page.toWide(TooManyParametersText),
                    "the error text beyond the 16th parameter");
        }
        // No current parameter is accepted even after a "(". If there is one, its end may equal
        // the structure's size but not pass it.
        if (captions.currentParameter)
            require(captions.currentParameter->start + captions.currentParameter->length <=
                        captions.structure.size(),
                    "the highlighted parameter lies inside the structure");
    }
    return 0;
}
