// Script text both ways over random tables: the decoder's text encodes back
// to the record byte for byte, from any start, PSX and PSP; and any text
// either encodes to one whole record or is refused with faults that lie
// inside their lines. The input picks one of 256 seeded table sets and
// drives the record or is the text.

#include "core/base/utf8.h"
#include "core/events/event_record.h"
#include "core/eventscript/line_encoder.h"
#include "core/eventscript/script_decoder.h"
#include "core/eventscript/script_encoder.h"
#include "fuzzers/fuzz_code_page.h"
#include "fuzzers/fuzz_seeded_tables.h"
#include "fuzzers/fuzz_support.h"
#include "generators/random_scripts.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

void checkTypedText(std::string_view text, const InstructionSet& instructions,
                    std::size_t recordSize) {
    const EncodedScript script = encodeScript(text, instructions, recordSize);
    if (script.errors.empty()) {
        require(script.record.size() == recordSize, "a script gives exactly one record");
        const std::string decoded = decodeRecord(script.record, instructions);
        require(encodeScript(decoded, instructions, recordSize).record == script.record,
                "an encoded record decodes to text that encodes to it again");
    } else {
        require(script.record.empty(), "a refused script gives no record");
    }
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::u16string line = utf8ToUtf16(text.substr(lineStart, lineEnd - lineStart));
        for (const ScriptLineError& error : encodeLine(instructions, line).errors)
            require(error.column + error.length <= line.size(), "a fault lies inside its line");
        lineStart = lineEnd + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const AnsiCodePage& page = margrove::fuzzing::chooseCodePage(input);
    const std::size_t recordSize = eventRecordSize(input.ConsumeBool());
    const bool typedText = input.ConsumeBool();
    const InstructionSet& instructions = margrove::fuzzing::seededOnce<InstructionSet>(
        page, input.ConsumeIntegral<std::uint8_t>(), [](auto& choose, ReferenceTableSet& tables) {
            testing::randomInstructionTables(choose, tables);
        });

    if (typedText) {
        checkTypedText(input.ConsumeRemainingBytesAsString(), instructions, recordSize);
        return 0;
    }
    // A choice that runs dry ends the record in zeros, so that a short input
    // makes a short script.
    auto choose = [&](std::size_t n) {
        return input.remaining_bytes() == 0 ? n - 1
                                            : input.ConsumeIntegralInRange<std::size_t>(0, n - 1);
    };
    const std::size_t start = choose(recordSize + 1);
    const std::vector<std::uint8_t> record =
        testing::randomRecord(choose, instructions, recordSize);
    const EncodedScript encoded =
        encodeScript(decodeRecord(record, instructions, start), instructions, recordSize);
    require(encoded.errors.empty(), "the decoder's text encodes without faults");
    require(encoded.record == record, "the decoder's text encodes to the record");
    return 0;
}
