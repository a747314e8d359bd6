/*
 * Checks the captions that InstructionHelp derives from the text up to the caret. The part before
 * the first parenthesis selects an instruction, the commas select the parameter slot, and a name
 * that is not found falls back to opcode 0. The fixture tables are built so that these rules give
 * different captions: they hold an unnamed slot, an instruction with all slots in use, empty names
 * and two names that differ only in case. Further tests change single table entries to check the
 * type texts and the code page conversion.
 */
#include "core/help/instruction_help.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace margrove {
namespace {

constexpr std::u16string_view SpeakerType = u"Byte (unsigned) [Decimal] ; 000 to 255";
constexpr std::u16string_view TextType = u"Word (unsigned) [Hexadecimal] ; 0000 to FFFF";
constexpr std::u16string_view WaitType = u"Boolean (8 bits) ; 00000000 to 11111111";
constexpr std::u16string_view ByteHexType = u"Byte (unsigned) [Hexadecimal] ; 00 to FF";
constexpr std::u16string_view Error = u"ERROR: You exceeded the allowed number of parameters.";
constexpr std::u16string_view DisplayMessageStructure =
    u"DisplayMessage( Speaker ; Text ; Wait ; )";

// Fills the three parallel entries of one slot together, since the name, the description and the
// type are looked up by the same opcode and slot.
void setParameter(ReferenceTableSet& tables, std::size_t opcode, std::size_t slot, std::string name,
                  std::string description, ParameterTypeCode type) {
    tables.ParameterNames(opcode, slot) = std::move(name);
    tables.ParameterDescriptions(opcode, slot) = std::move(description);
    tables.ParameterTypes(opcode, slot) = type;
}

// A few instructions in code page 1252; every other opcode has an empty name,
// the first of them opcode 3.
std::unique_ptr<ReferenceTableSet> makeTables() {
    auto tables = std::make_unique<ReferenceTableSet>();
    tables->InstructionNames[0] = "Zero";
    tables->InstructionDescriptions[0] = "Opcode zero";
    setParameter(*tables, 0, 0, "zeroParam", "first of zero", 2);
    setParameter(*tables, 0, 1, "zeroSecond", "second of zero", 2);

    tables->InstructionNames[1] = "DisplayMessage";
    tables->InstructionDescriptions[1] = "Shows a message.";
    setParameter(*tables, 1, 0, "Speaker", "Who speaks", 3);
    setParameter(*tables, 1, 1, "Text", "Message number", 6);
    // Slot 2 stays without a name on purpose. The structure caption leaves it out, yet its comma
    // still counts, so Wait is reached only after three commas.
    setParameter(*tables, 1, 3, "Wait", "Frames to wait", 1);

    tables->InstructionNames[2] = "Camera";
    tables->InstructionDescriptions[2] = "Moves the camera";
    // Uses all the slots, which makes the last valid slot and the first index past it testable.
    for (std::size_t slot = 0; slot < ParameterSlots; ++slot)
        setParameter(*tables, 2, slot, "p" + std::to_string(slot), "d" + std::to_string(slot), 2);

    tables->InstructionDescriptions[3] = "Nameless";
    // Right after Camera's last slot: a slot index past 15 must not reach it.
    setParameter(*tables, 3, 0, "n0", "first of nameless", 2);
    // Table texts are single bytes in code page 1252, where C9 is the capital letter and E9 below
    // is the small one.
    tables->InstructionNames[4] = "\xC9tat"; // "État"
    tables->InstructionDescriptions[4] = "\xE9tat du jeu";
    // The question mark is part of the name, so a typed character that the code page cannot hold,
    // once replaced by '?', matches it.
    tables->InstructionNames[5] = "Ask?";
    tables->InstructionDescriptions[5] = "Asks";
    // Equals opcode 2 when case is ignored; the lookup must stop at the earlier one.
    tables->InstructionNames[6] = "CAMERA";
    tables->InstructionDescriptions[6] = "A later Camera";
    return tables;
}

// One row: the text before the caret and the captions expected for it. The label also serves as
// the test's name, so it must be unique and hold only characters that GoogleTest accepts there.
struct HelpCase {
    const char* label;
    std::u16string caret;
    std::u16string information;
    std::u16string structure;
    std::u16string name;
    // The place of the current parameter's name within structure, as offset and length; empty when
    // there is no structure or the slot has no name.
    std::optional<CaptionSpan> currentParameter;
};

// GoogleTest finds this overload by the argument's type and prints the label in failure messages
// in place of the raw bytes of the struct.
void PrintTo(const HelpCase& helpCase, std::ostream* out) {
    *out << helpCase.label;
}

// Copies each char to one UTF-16 unit, which is right for ASCII only.
std::u16string widened(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// "Camera( p0 ; p1 ; ... p15 ; )"
std::u16string cameraStructure() {
    std::string text = "Camera( ";
    for (std::size_t slot = 0; slot < ParameterSlots; ++slot)
        text.append("p").append(std::to_string(slot)).append(" ; ");
    return widened(text + ")");
}

// The number of commas is the index of the slot asked for, so 15 reaches the last parameter and 16
// is the first index beyond it.
std::u16string cameraWithCommas(std::size_t commas) {
    return u"Camera(" + std::u16string(commas, u',');
}

// One help over the fixture tables serves every row.
const InstructionHelp& fixtureHelp() {
    // Local statics are built once in this order and destroyed in reverse, so the help, which is
    // built from the other two, goes first.
    static const std::unique_ptr<ReferenceTableSet> tables = makeTables();
    static const std::unique_ptr<AnsiCodePage> codePage = AnsiCodePage::create(1252);
    static const InstructionHelp help(*tables, *codePage);
    return help;
}

class InstructionHelpTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(InstructionHelpTest, CaptionsForCaretText) {
    const HelpCase& expected = GetParam();
    const HelpCaptions captions = fixtureHelp().captionsFor(expected.caret);
    EXPECT_EQ(captions.information, expected.information);
    EXPECT_EQ(captions.structure, expected.structure);
    EXPECT_EQ(captions.name, expected.name);
    EXPECT_EQ(captions.currentParameter, expected.currentParameter);
}

// The spans can be worked out from the structure text: "DisplayMessage( " is 16 units, so Speaker
// starts at 16, and its 7 units plus " ; " put Text at 26. For Camera, 8 units come first, then
// ten entries of 5 and five of 6, which puts p15 at 88. Name matching ignores case for ASCII
// letters only, and a blank or a comma before the parenthesis spoils the match. On that fallback
// the structure stays empty, yet commas still pick the slot of opcode 0, as
// CommaBeforeTheParenthesisCounts shows.
INSTANTIATE_TEST_SUITE_P(
    Tables, InstructionHelpTest,
    ::testing::Values(
        HelpCase{"EmptyCaretTextMatchesFirstEmptyName", u"", u"Nameless", u"", u"", {}},
        HelpCase{
            "NameInLowerCase", u"displaymessage", u"Shows a message.", u"", u"DisplayMessage", {}},
        HelpCase{
            "NameInMixedCase", u"DISPLAYmessAGE", u"Shows a message.", u"", u"DisplayMessage", {}},
        HelpCase{"CaretInsideTheName", u"Display", u"Opcode zero", u"", u"Zero", {}},
        HelpCase{"FirstOfTwoEqualNames", u"camera", u"Moves the camera", u"", u"Camera", {}},
        HelpCase{"FirstParameter", u"displayMessage(", u"Who speaks",
                 std::u16string(DisplayMessageStructure),
                 u"Speaker : " + std::u16string(SpeakerType), CaptionSpan{16, 7}},
        HelpCase{"SecondParameter", u"DisplayMessage(3, ", u"Message number",
                 std::u16string(DisplayMessageStructure), u"Text : " + std::u16string(TextType),
                 CaptionSpan{26, 4}},
        HelpCase{"SlotWithoutName",
                 u"DisplayMessage(3,4,",
                 u"",
                 std::u16string(DisplayMessageStructure),
                 std::u16string(Error),
                 {}},
        HelpCase{"ParameterAfterAnUnnamedSlot", u"DisplayMessage(3,4,,", u"Frames to wait",
                 std::u16string(DisplayMessageStructure), u"Wait : " + std::u16string(WaitType),
                 CaptionSpan{33, 4}},
        HelpCase{"ClosingParenthesisDoesNotEndTheHelp", u"DisplayMessage(3) + x, ",
                 u"Message number", std::u16string(DisplayMessageStructure),
                 u"Text : " + std::u16string(TextType), CaptionSpan{26, 4}},
        HelpCase{"BlankBeforeTheName",
                 u" DisplayMessage(",
                 u"first of zero",
                 u"",
                 u"zeroParam : " + std::u16string(ByteHexType),
                 {}},
        HelpCase{"BlankBeforeTheParenthesis",
                 u"DisplayMessage (",
                 u"first of zero",
                 u"",
                 u"zeroParam : " + std::u16string(ByteHexType),
                 {}},
        HelpCase{"CommaBeforeTheParenthesisCounts",
                 u"DisplayMessage,(",
                 u"second of zero",
                 u"",
                 u"zeroSecond : " + std::u16string(ByteHexType),
                 {}},
        HelpCase{"UnknownNameFallsBackToOpcodeZero", u"Nothing", u"Opcode zero", u"", u"Zero", {}},
        HelpCase{"UnknownNameWithParenthesis",
                 u"Nothing(",
                 u"first of zero",
                 u"",
                 u"zeroParam : " + std::u16string(ByteHexType),
                 {}},
        HelpCase{"FifteenCommas", cameraWithCommas(15), u"d15", cameraStructure(),
                 u"p15 : " + std::u16string(ByteHexType), CaptionSpan{88, 3}},
        HelpCase{"SixteenCommas",
                 cameraWithCommas(16),
                 u"",
                 cameraStructure(),
                 std::u16string(Error),
                 {}},
        HelpCase{
            "ManyCommas", cameraWithCommas(300), u"", cameraStructure(), std::u16string(Error), {}},
        HelpCase{
            "NonAsciiLetterInItsOwnCase", u"\u00C9TAT", u"\u00E9tat du jeu", u"", u"\u00C9tat", {}},
        HelpCase{"NonAsciiLetterNotFolded", u"\u00E9tat", u"Opcode zero", u"", u"Zero", {}},
        HelpCase{"InstructionWithoutParameters",
                 u"\u00C9tat(",
                 u"",
                 u"\u00C9tat( )",
                 std::u16string(Error),
                 {}},
        HelpCase{"CharacterOutsideTheCodePageBecomesQuestionMark",
                 u"ASK\u4E00",
                 u"Asks",
                 u"",
                 u"Ask?",
                 {}}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.label); });

TEST(InstructionHelpNames, EmptyCaretTextWithoutAnEmptyNameFallsBackToOpcodeZero) {
    auto tables = makeTables();
    // Empty caret text matches the first empty name, so the fallback to opcode 0 can be seen only
    // when no name is empty.
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode)
        if (tables->InstructionNames[opcode].empty())
            tables->InstructionNames[opcode] = "Op" + std::to_string(opcode);
    const auto codePage = AnsiCodePage::create(1252);
    const HelpCaptions captions = InstructionHelp(*tables, *codePage).captionsFor(u"");
    EXPECT_EQ(captions.information, u"Opcode zero");
    EXPECT_EQ(captions.name, u"Zero");
    EXPECT_EQ(captions.structure, u"");
}

TEST(InstructionHelpNames, TableTextsPassThroughTheCodePage) {
    auto tables = makeTables();
    // The characters <&> must come out unchanged, as the captions are plain text without escaping.
    tables->ParameterNames(4, 0) = "r\xF4le <&>";
    // Byte 80 is the euro sign, U+20AC, in code page 1252, so copying the byte value as it is
    // would give a wrong character. The blank after it also ends the hex escape.
    tables->ParameterDescriptions(4, 0) = "\x80 10";
    const auto codePage = AnsiCodePage::create(1252);
    const HelpCaptions captions = InstructionHelp(*tables, *codePage).captionsFor(u"\u00C9tat(");
    EXPECT_EQ(captions.structure, u"\u00C9tat( r\u00F4le <&> ; )");
    EXPECT_EQ(captions.currentParameter, (CaptionSpan{6, 8}));
    EXPECT_EQ(captions.information, u"\u20AC 10");
    // No type was set for this slot, and its code 0 reads as Array.
    EXPECT_EQ(captions.name, u"r\u00F4le <&> : Array");
}

struct TypeCase {
    ParameterTypeCode code;
    std::u16string_view text;
};

void PrintTo(const TypeCase& typeCase, std::ostream* out) {
    *out << "code " << int(typeCase.code);
}

class ParameterTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ParameterTypeTest, NameCaptionShowsTheTypeText) {
    auto tables = makeTables();
    // Replaces the type of the Speaker slot in a fresh set of tables, so the shared fixture stays
    // as the other tests expect it.
    tables->ParameterTypes(1, 0) = GetParam().code;
    const auto codePage = AnsiCodePage::create(1252);
    EXPECT_EQ(InstructionHelp(*tables, *codePage).captionsFor(u"DisplayMessage(").name,
              u"Speaker : " + std::u16string(GetParam().text));
}

// Codes 0 to 9 have their own entries, while 10 and 255 stand for codes beyond them and give the
// same text as code 2. The signed hexadecimal types keep the range 00 to FF or 0000 to FFFF, since
// their hex digits show the stored bits without a sign.
INSTANTIATE_TEST_SUITE_P(
    Codes, ParameterTypeTest,
    ::testing::Values(TypeCase{0, u"Array"},
                      TypeCase{1, u"Boolean (8 bits) ; 00000000 to 11111111"},
                      TypeCase{2, u"Byte (unsigned) [Hexadecimal] ; 00 to FF"},
                      TypeCase{3, u"Byte (unsigned) [Decimal] ; 000 to 255"},
                      TypeCase{4, u"Byte (signed) [Hexadecimal] ; 00 to FF"},
                      TypeCase{5, u"Byte (signed) [Decimal] ; -128 to +127"},
                      TypeCase{6, u"Word (unsigned) [Hexadecimal] ; 0000 to FFFF"},
                      TypeCase{7, u"Word (unsigned) [Decimal] ; 00000 to 65535"},
                      TypeCase{8, u"Word (signed) [Hexadecimal] ; 0000 to FFFF"},
                      TypeCase{9, u"Word (signed) [Decimal] ; -32768 to +32767"},
                      TypeCase{10, u"Byte (unsigned) [Hexadecimal] ; 00 to FF"},
                      TypeCase{255, u"Byte (unsigned) [Hexadecimal] ; 00 to FF"}));

} // namespace
} // namespace margrove
