/*
 * Feeds random records through decodeRecord and then encodeScript, and requires the same bytes
 * back with no error. A round draws one set of instruction tables, and its samples draw records to
 * suit those tables. All draws come from one generator with a fixed seed, so the sequence depends
 * on the order of the calls. The cases vary the code page and the record size.
 */
#include "core/events/event_record.h"
#include "core/eventscript/script_decoder.h"
#include "core/eventscript/script_encoder.h"
#include "generators/random_scripts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace margrove {
namespace {

struct RoundTripCase {
    const char* name;
    int codePage;
    bool isPSP;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// For any tables and any record, encoding the decoder's text gives the
// record back byte for byte, from any start offset.
TEST_P(RoundTrip, EncodingTheDecodedTextGivesTheRecordBack) {
    const auto codePage = AnsiCodePage::create(GetParam().codePage);
    const std::size_t recordSize = eventRecordSize(GetParam().isPSP);
    std::mt19937 generator(20261214);
    // Gives 0 to n - 1, so n must be at least 1: with 0 the upper bound would wrap to the largest
    // size.
    auto choose = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
    };
    std::size_t instructionLines = 0;
    for (int round = 0; round < 40; ++round) {
        auto tables = std::make_unique<ReferenceTableSet>();
        testing::randomInstructionTables(choose, *tables);
        const InstructionSet instructions(*tables, *codePage);
        for (int sample = 0; sample < 10; ++sample) {
            const std::vector<std::uint8_t> record =
                testing::randomRecord(choose, instructions, recordSize);
            // About one sample in four draws its start offset; the + 1 lets that be the record's
            // very end, where no byte is left to decode as an instruction.
            const std::size_t start = choose(4) == 0 ? choose(recordSize + 1) : 0;
            const std::string text = decodeRecord(record, instructions, start);
            const EncodedScript encoded = encodeScript(text, instructions, recordSize);
            ASSERT_TRUE(encoded.errors.empty())
                << encoded.errors.front().line << ": " << encoded.errors.front().message;
            ASSERT_EQ(encoded.record, record) << "round " << round << ", start " << start;
            // An instruction line closes its values with ')', which .bytes and .zero lines lack,
            // so this count stands for the decoded instructions.
            instructionLines += static_cast<std::size_t>(std::count(text.begin(), text.end(), ')'));
        }
    }
    // The records must exercise the instructions, not only raw pieces.
    EXPECT_GT(instructionLines, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip,
                         ::testing::Values(RoundTripCase{"WesternPsx", 1252, false},
                                           RoundTripCase{"WesternPsp", 1252, true},
                                           RoundTripCase{"JapanesePsx", 932, false},
                                           RoundTripCase{"CyrillicPsp", 1251, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
