/*
 * Checks the instruction set built from reference tables and a code page: which opcodes can be
 * written as named instructions, which parameters and size they have, and which opcode a typed
 * name leads to. Each test fills the tables first and builds the set from them afterwards. Where
 * the help is built as well, it gets the same tables and page, and a typed name has to lead both
 * to the same opcode.
 */
#include "core/eventscript/instruction_set.h"
#include "core/help/instruction_help.h"
#include "generators/random_scripts.h"
#include "generators/script_tables.h"

#include <bitset>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace margrove {
namespace {

// One row gives opcode 0x20 a name and parameter slots, and says whether the set may decode it.
// The code page comes last with a default, so that only the double-byte rows have to name one.
struct DecodableCase {
    const char* name;
    std::string instruction; // the name of opcode 0x20
    std::vector<std::pair<std::string, int>> slots;
    bool decodable;
    int codePage = 1252;
};

class Decodable : public ::testing::TestWithParam<DecodableCase> {};

// Opcode 0x10 is "Wait" and 0x30 "Move" in every row.
TEST_P(Decodable, FollowsTheRules) {
    const DecodableCase& c = GetParam();
    auto tables = std::make_unique<ReferenceTableSet>();
    testing::defineInstruction(*tables, 0x10, "Wait", {{"Frames", 7}});
    testing::defineInstruction(*tables, 0x30, "Move", {});
    // Opcode 0x20 lies between the two fixed ones, so a row can clash with an earlier or a later
    // name. "WAIT" matches 0x10 and loses; "MOVE" matches only 0x30 and stays decodable, because
    // the first of the names that match alike is the one kept.
    tables->InstructionNames[0x20] = c.instruction;
    for (std::size_t slot = 0; slot < c.slots.size(); ++slot) {
        tables->ParameterNames(0x20, slot) = c.slots[slot].first;
        tables->ParameterTypes(0x20, slot) = static_cast<ParameterTypeCode>(c.slots[slot].second);
    }
    const auto page = AnsiCodePage::create(c.codePage);
    const InstructionSet instructions(*tables, *page);
    EXPECT_EQ(instructions[0x20].decodable, c.decodable);
    // Holds in the "WAIT" row too: a later name that matches alike takes nothing from the earlier
    // opcode.
    EXPECT_TRUE(instructions[0x10].decodable);
}

// Type 0 is the array type. Right behind "Height" it makes the opcode undecodable; behind an
// unnamed slot it is no parameter any more and does not count. The name ending in "\x81" stops at
// the first half of a double-byte character in page 932, so converting it to wide text and back
// cannot return the same bytes. The last row has whole characters only and passes.
INSTANTIATE_TEST_SUITE_P(
    Rules, Decodable,
    ::testing::Values(
        DecodableCase{"PlainName", "Jump", {{"Height", 3}}, true},
        DecodableCase{"EmptyName", "", {}, false},
        DecodableCase{"OpeningParenthesis", "Ju(mp", {}, false},
        DecodableCase{"ClosingParenthesis", "Ju)mp", {}, false},
        DecodableCase{"Comma", "Ju,mp", {}, false}, DecodableCase{"Semicolon", "Ju;mp", {}, false},
        DecodableCase{"CarriageReturn", "Ju\rmp", {}, false},
        DecodableCase{"LineFeed", "Ju\nmp", {}, false},
        DecodableCase{"Escape", "Ju\x1B[2Jmp", {}, false},
        DecodableCase{"Bell", "Jump\a", {}, false}, DecodableCase{"Delete", "Ju\x7Fmp", {}, false},
        DecodableCase{"LeadingDot", ".Jump", {}, false},
        DecodableCase{"DotInside", "Ju.mp", {}, true},
        DecodableCase{"LeadingBlank", " Jump", {}, false},
        DecodableCase{"TrailingTab", "Jump\t", {}, false},
        DecodableCase{"BlankInside", "Long Jump", {}, true},
        DecodableCase{"EarlierNameInOtherCase", "WAIT", {}, false},
        DecodableCase{"LaterNameInOtherCase", "MOVE", {}, true},
        DecodableCase{"NonAsciiCaseDiffers", "\xC4rger", {}, true},
        DecodableCase{"ArrayParameter", "Jump", {{"Height", 3}, {"Path", 0}}, false},
        DecodableCase{
            "ArrayAfterTheParameters", "Jump", {{"Height", 3}, {"", 0}, {"Path", 0}}, true},
        DecodableCase{"NameTheCodePageCannotGiveBack", "Ju\x81", {}, false, 932},
        DecodableCase{"DoubleByteName", "\x83W\x83\x83\x83\x93\x83v", {}, true, 932}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstructionSet, TakesTheParametersBeforeTheFirstUnnamedSlotWithTheirSizes) {
    auto tables = testing::scriptTables();
    // Slot 2 stays unnamed, so the parameters end after slots 0 and 1 and this name adds neither a
    // parameter nor a byte.
    tables->ParameterNames(0x10, 3) = "After a gap";
    const auto page = AnsiCodePage::create(1252);
    const InstructionSet instructions(*tables, *page);
    EXPECT_EQ(instructions[0x10].parameters, (std::vector<ParameterTypeCode>{6, 2}));
    // The size counts the opcode byte as well: 1, plus 2 for type 6, plus 1 for type 2, makes 4.
    // An opcode without parameters therefore has size 1, not 0.
    EXPECT_EQ(instructions[0x10].size, 4u);
    EXPECT_EQ(instructions[0x12].size, 1u);
    EXPECT_EQ(instructions[0x14].size, 7u);
    EXPECT_EQ(instructions[0x15].arrayParameter, std::optional<std::size_t>(0));
}

TEST(InstructionSet, MatchesNamesAsTheHelpDoes) {
    auto tables = testing::scriptTables();
    // A second "wait" behind the "Wait" at 0x11: the look-up below has to return the lower opcode.
    tables->InstructionNames[0x40] = "wait";
    tables->InstructionNames[0x41] = "\xC4rger";
    const auto page = AnsiCodePage::create(1252);
    const InstructionSet instructions(*tables, *page);
    EXPECT_EQ(instructions.opcodeNamed(u"wAIT"), std::optional<std::uint8_t>(0x11));
    EXPECT_EQ(instructions.opcodeNamed(u"\u00C4RGER"), std::optional<std::uint8_t>(0x41));
    // Only ASCII letters fold. "RGER" matches "rger", but U+00E4 does not match the U+00C4 in the
    // table.
    EXPECT_EQ(instructions.opcodeNamed(u"\u00E4rger"), std::nullopt);
    // Blanks are not trimmed, so the caller has to pass the name without any.
    EXPECT_EQ(instructions.opcodeNamed(u"Wait "), std::nullopt);
    // Opcode 0 has an empty name, which nothing typed matches.
    EXPECT_EQ(instructions.opcodeNamed(u""), std::nullopt);
}

// Opcode 0x20 is U+30A2 ("\x83\x41" in code page 932) and 0x21 is U+30C2
// ("\x83\x61"): the second one's trail byte has the value of "a".
TEST(InstructionSet, FoldsOnlyTheAsciiLettersOfATwoBytePage) {
    auto tables = testing::scriptTables();
    tables->InstructionNames[0x20] = "\x83\x41";
    tables->InstructionNames[0x21] = "\x83\x61";
    tables->InstructionNames[0x22] = "Z\x83\x61z";
    const auto page = AnsiCodePage::create(932);
    const InstructionSet instructions(*tables, *page);
    const InstructionHelp help(*tables, *page);
    struct Typed {
        std::u16string name;
        std::uint8_t opcode;
    };
    // Folding byte by byte would turn "\x83\x61" into "\x83\x41", and U+30C2 would then find 0x20
    // instead of 0x21. The third row has real ASCII letters around such a character: they fold
    // while the character between them stays as it is.
    for (const auto& [typed, opcode] : {Typed{u"\u30C2", 0x21}, Typed{u"\u30A2", 0x20},
                                        Typed{u"z\u30C2Z", 0x22}, Typed{u"WAIT", 0x11}}) {
        EXPECT_EQ(instructions.opcodeNamed(typed), std::optional<std::uint8_t>(opcode));
        EXPECT_EQ(help.captionsFor(typed + u"(").structure, help.structureOf(opcode));
    }
    // The search by prefix has to keep the two characters apart in the same way, so 0x20 is not
    // offered. Neither is 0x22, which has the character only after its "Z".
    EXPECT_EQ(instructions.decodableNamesStartingWith(u"\u30C2"), std::vector<std::uint8_t>{0x21});
}

// A row without an opcode expects that nothing is found.
struct NamePartCase {
    const char* label;
    std::u16string namePart;
    std::optional<std::uint8_t> opcode;
};

class NamePart : public ::testing::TestWithParam<NamePartCase> {};

// Opcodes 0 to 2 and 4 are named, "Wait" twice; 3 is the first unnamed one.
TEST_P(NamePart, FindsTheOpcodeTheHelpExplains) {
    auto tables = std::make_unique<ReferenceTableSet>();
    for (const auto& [opcode, name] : {std::pair{0, "Zero"}, {1, "Wait"}, {2, "WAIT"}, {4, "Move"}})
        tables->InstructionNames[opcode] = name;
    const auto page = AnsiCodePage::create(1252);
    const InstructionSet instructions(*tables, *page);
    // An empty part gives 3, the lowest opcode whose name is empty, as 0, 1 and 2 are named. This
    // differs from opcodeNamed, which finds nothing for an empty name.
    EXPECT_EQ(instructions.opcodeOfNamePart(GetParam().namePart), GetParam().opcode);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, NamePart,
    ::testing::Values(NamePartCase{"EmptyPartIsTheFirstUnnamedOpcode", u"", 3},
                      NamePartCase{"NameInOtherCaseIsTheFirstOfItsName", u"wait", 1},
                      NamePartCase{"LaterName", u"MOVE", 4},
                      NamePartCase{"StartOfAName", u"Wa", std::nullopt},
                      NamePartCase{"BlankBeforeTheName", u" Wait", std::nullopt},
                      NamePartCase{"UnknownName", u"Jump", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

// With every opcode named there is no candidate left, and the result has to be empty rather than
// some default opcode.
TEST(InstructionSet, EmptyNamePartWithoutAnUnnamedOpcodeFindsNothing) {
    auto tables = std::make_unique<ReferenceTableSet>();
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode)
        tables->InstructionNames[opcode] = "Op" + std::to_string(opcode);
    const auto page = AnsiCodePage::create(1252);
    EXPECT_EQ(InstructionSet(*tables, *page).opcodeOfNamePart(u""), std::nullopt);
}

struct SlotsCase {
    const char* label;
    std::string named;  // slot k has a parameter name where character k is 'x'
    std::size_t values; // the values a record carries
};

class Slots : public ::testing::TestWithParam<SlotsCase> {};

// The help describes every named slot; a record carries only those before
// the first unnamed one.
TEST_P(Slots, HelpAndRecordTakeTheirOwn) {
    const SlotsCase& c = GetParam();
    auto tables = std::make_unique<ReferenceTableSet>();
    tables->InstructionNames[0x20] = "Jump";
    std::bitset<ParameterSlots> named;
    for (std::size_t slot = 0; slot < c.named.size(); ++slot)
        if (c.named[slot] == 'x') {
            tables->ParameterNames(0x20, slot) = "p" + std::to_string(slot);
            // Every named slot gets type 6, which takes two bytes in a record. That is where the 2
            // in the expected size comes from.
            tables->ParameterTypes(0x20, slot) = 6;
            // A row may have at most ParameterSlots characters: std::bitset::set throws
            // std::out_of_range past its end.
            named.set(slot);
        }
    const auto page = AnsiCodePage::create(1252);
    const InstructionSet instructions(*tables, *page);
    // For "xx.x" the bits 0, 1 and 3 are set, while the parameters stop at the gap with two values
    // and the size is 1 + 2 * 2 = 5.
    EXPECT_EQ(instructions[0x20].namedSlots, named);
    EXPECT_EQ(instructions[0x20].parameters, std::vector<ParameterTypeCode>(c.values, 6));
    EXPECT_EQ(instructions[0x20].size, 1 + 2 * c.values);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Slots,
    ::testing::Values(SlotsCase{"NoSlot", "", 0}, SlotsCase{"TwoSlots", "xx", 2},
                      SlotsCase{"SlotAfterAGap", "xx.x", 2},
                      SlotsCase{"FirstSlotUnnamed", ".xxx", 0},
                      SlotsCase{"OnlyTheLastSlot", "...............x", 0},
                      SlotsCase{"EverySlot", std::string(ParameterSlots, 'x'), ParameterSlots}),
    [](const auto& info) { return std::string(info.param.label); });

// The instruction set finds the opcode the help finds for every name typed
// but the empty one, over random tables in a single- and a double-byte page:
// the table names with their ASCII letters' case changed at random.
class SameNameLookUp : public ::testing::TestWithParam<int> {};

TEST_P(SameNameLookUp, AsTheHelp) {
    const auto page = AnsiCodePage::create(GetParam());
    // The seed is fixed for each page, so a failing round comes again on the next run.
    std::mt19937 random(static_cast<unsigned>(GetParam()));
    // Gives a number from 0 to n - 1. n has to be at least 1, since n - 1 would wrap around for 0.
    auto choose = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 20; ++round) {
        auto tables = std::make_unique<ReferenceTableSet>();
        testing::randomInstructionTables(choose, *tables);
        const InstructionSet instructions(*tables, *page);
        const InstructionHelp help(*tables, *page);
        for (const std::string& name : tables->InstructionNames) {
            std::u16string typed = page->toWide(name);
            // The case is changed in the wide text, not in the table's bytes, so a trail byte with
            // the value of a letter is left alone. Flipping bit 0x20 turns "a" (0x61) into "A"
            // (0x41) and back.
            for (char16_t& c : typed)
                if (((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) && choose(2) == 1)
                    c ^= 0x20;
            // The help reads the name up to the first "(".
            if (typed.empty() || typed.find(u'(') != std::u16string::npos)
                continue;
            // The result need not be the opcode whose name was typed: random tables may hold names
            // that match alike, or names the set does not find. So the help's answer is compared
            // with this result and not with the loop's position.
            const std::optional<std::uint8_t> named = instructions.opcodeNamed(typed);
            // The help shows a structure exactly when the name before "(" matched.
            EXPECT_EQ(help.captionsFor(typed + u"(").structure,
                      named ? help.structureOf(*named) : std::u16string())
                << "code page " << GetParam() << ", name \"" << name << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, SameNameLookUp, ::testing::Values(1252, 932));

} // namespace
} // namespace margrove
