/*
 * Checks the conversion between list files, which are raw bytes, and their editable text, in both
 * directions and for three formats: byte strings, wide strings and byte matrices. Tables fix the
 * exact text of single entries and whole files, the exact bytes a text builds, and the position
 * and wording of refusals. Random files and random texts then check that exporting and building
 * undo each other. Every export goes through exported(), which scans the bytes, derives the load
 * outcome and writes the text from both, so a file that does not load whole fails there as well.
 */
#include "core/listtext/list_text.h"
#include "support/list_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace margrove {
namespace {

using testing::bufferOf;
using testing::bytes;
using namespace std::string_literals;

// The first call creates all three pages, and the references stay valid until the program ends. A
// number other than 932 and 1251 yields 1252, so a case for a further page needs a branch here or
// it quietly runs against the wrong one.
const AnsiCodePage& page(int number) {
    static const auto p1252 = AnsiCodePage::create(1252);
    static const auto p932 = AnsiCodePage::create(932);
    static const auto p1251 = AnsiCodePage::create(1251);
    return number == 932 ? *p932 : number == 1251 ? *p1251 : *p1252;
}

// bytes are in the case's code page, while text is always UTF-8.
struct ByteTextCase {
    int codePage;
    std::string bytes;
    std::string text;
};

class ByteEntryText : public ::testing::TestWithParam<ByteTextCase> {};

TEST_P(ByteEntryText, ShowsWhatThePageShowsAndEscapesTheRest) {
    const ByteTextCase& c = GetParam();
    EXPECT_EQ(byteEntryText(c.bytes, page(c.codePage)), c.text);
}

// In 1252 the byte E9 is U+00E9, shown as C3 A9, and 80 is the euro sign, shown as E2 82 AC. In
// 932 the bytes 82 A0 form one character, but 82 before 01 forms none, so both bytes are escaped
// one by one. The literal before "A" is split because A is a hexadecimal digit and would otherwise
// be read as part of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ByteEntryText,
    ::testing::Values(ByteTextCase{1252, "Hello, world", "Hello, world"},
                      ByteTextCase{1252, "a\\b", "a\\\\b"},
                      ByteTextCase{1252, "1\n2\r3\t4", "1\\n2\\r3\\t4"},
                      ByteTextCase{1252, "\x01\x1F\x7F", "\\x01\\x1F\\x7F"},
                      ByteTextCase{1252, "\x81\x9D", "\\x81\\x9D"}, // controls in 1252
                      ByteTextCase{1252, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
                      ByteTextCase{1251, "\xC4\xE0", "\xD0\x94\xD0\xB0"},
                      ByteTextCase{932,
                                   "\x82\xA0"
                                   "A",
                                   "\xE3\x81\x82"
                                   "A"},
                      ByteTextCase{932, "A\x82", "A\\x82"}, // a lead byte alone
                      ByteTextCase{932, "\x82\x01", "\\x82\\x01"}));

struct WideTextCase {
    std::u16string units;
    std::string text;
};

class WideEntryText : public ::testing::TestWithParam<WideTextCase> {};

TEST_P(WideEntryText, KeepsEveryUnitVisible) {
    EXPECT_EQ(wideEntryText(GetParam().units), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, WideEntryText,
                         ::testing::Values(WideTextCase{u"A\\", "A\\\\"},
                                           WideTextCase{u"\x3042", "\xE3\x81\x82"},
                                           WideTextCase{u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
                                           WideTextCase{u"\xD800"
                                                        u"A\xDC00",
                                                        "\\uD800A\\uDC00"},
                                           WideTextCase{u"\xDE00\xD83D", "\\uDE00\\uD83D"},
                                           WideTextCase{u"\x0001\x0085\xFEFF\xFFFF\x2028",
                                                        "\\u0001\\u0085\\uFEFF\\uFFFF\\u2028"},
                                           WideTextCase{u"\n", "\\n"}));

// The text form of a list file's bytes, as export writes it.
std::string exported(const std::string& file, ListFormat format, std::size_t taken,
                     const AnsiCodePage& codePage) {
    // The file's length is passed beside the buffer because the buffer's content alone cannot tell
    // a terminator in the file from a zero that follows its end.
    const ListFileScan scan =
        scanListBuffer(*bufferOf(file), static_cast<std::int64_t>(file.size()), format);
    const ListLoadOutcome outcome = loadOutcome(scan, taken);
    // An ASSERT cannot stand here, as it returns without a value and so needs a void function. The
    // text is therefore still produced after a failure, and the caller's comparison runs too.
    EXPECT_TRUE(outcome.loadsWhole());
    return listText(scan, outcome, codePage);
}

// name becomes the end of the test's name, so googletest needs it to be unique within the table
// and made of letters and digits.
struct ExportCase {
    const char* name;
    ListFormat format;
    std::string file;
    std::string text;
};

class ListTextExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ListTextExport, WritesOneEntryALineAndBuildsBackTheSameBytes) {
    const ExportCase& c = GetParam();
    const std::string text = exported(c.file, c.format, 4096, page(1252));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(listFileFromText(text, c.format, 4096, page(1252)), c.file);
}

// The s suffix keeps the zeros inside a literal; without it the string would stop at the first
// one. "A\0\0B\\C\0" holds three entries, A, an empty one and B\C, hence three lines with the
// backslash doubled. A last entry without its terminator is marked \z. In a wide list of odd
// length the leftover byte is written as \xHH: 41 00 42 gives A\x42, and 41 00 00 00 00 gives A
// and then a line with only \x00. The 18 matrix bytes make a row of 16 and a short row of 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListTextExport,
    ::testing::Values(
        ExportCase{"Empty", ListFormat::ByteStrings, "", ""},
        ExportCase{"OneEmptyEntry", ListFormat::ByteStrings, "\0"s, "\n"},
        ExportCase{"Strings", ListFormat::ByteStrings, "A\0\0B\\C\0"s, "A\n\nB\\\\C\n"},
        ExportCase{"NoLastTerminator", ListFormat::ByteStrings, "A\0B"s, "A\nB\\z\n"},
        ExportCase{"Font", ListFormat::WideStrings, bytes({0x41, 0, 0, 0, 0x42, 0, 0x43, 0, 0, 0}),
                   "A\nBC\n"},
        ExportCase{"FontNoTerminator", ListFormat::WideStrings, bytes({0x41, 0, 0x42, 0}),
                   "AB\\z\n"},
        ExportCase{"FontOddLength", ListFormat::WideStrings, bytes({0x41, 0, 0x42}), "A\\x42\n"},
        ExportCase{"FontHalfTerminator", ListFormat::WideStrings, bytes({0x41, 0, 0}), "A\\x00\n"},
        ExportCase{"FontEmptyEntryWithHalfTerminator", ListFormat::WideStrings,
                   bytes({0x41, 0, 0, 0, 0}), "A\n\\x00\n"},
        ExportCase{"MatrixShortRow", ListFormat::ByteMatrix,
                   bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255, 7, 9}),
                   "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 255\n7 9\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Random files that the editor loads whole come back byte for byte.
class RandomRoundTrip : public ::testing::TestWithParam<int> {};

// At most 599 entries of up to 11 bytes and a terminator make 7188 bytes, which stays below both
// the 16384-byte buffer and the 4096 entries the caller allows. Larger numbers here could produce
// files that no longer load whole.
std::string randomByteList(std::mt19937& random, std::size_t& entries) {
    std::string file;
    entries = random() % 600;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t length = random() % 12;
        // The range is 1 to 255, because a zero would end the entry early and change the list.
        for (std::size_t k = 0; k < length; ++k)
            file += static_cast<char>(1 + random() % 255);
        file += '\0';
    }
    // Only a terminator that follows a nonzero byte may go. Cutting "A\0B\0" to "A\0B" keeps both
    // entries, whereas cutting "A\0\0" to "A\0" would lose the empty one. The size check also
    // keeps the index size() - 2 from wrapping around.
    if (!file.empty() && file.size() >= 2 && file[file.size() - 2] != '\0' && random() % 3 == 0)
        file.pop_back(); // the zero after the file's end ends the last string
    return file;
}

// Here too the longest file is 7188 bytes: 599 entries of up to 5 units and a terminator, at two
// bytes a unit.
std::string randomWideList(std::mt19937& random) {
    std::string file;
    const std::size_t entries = random() % 600;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t length = random() % 6;
        for (std::size_t k = 0; k < length; ++k) {
            // Low units often, so a cut high byte can occur; surrogates too.
            const unsigned unit = random() % 2 ? 1 + random() % 255 : 1 + random() % 0xFFFF;
            // Units are stored low byte first, so 0x3042 becomes 42 30. A unit below 0x100
            // therefore ends in a zero byte, which the cut further down may remove along with the
            // terminator.
            file += static_cast<char>(unit & 0xFF);
            file += static_cast<char>(unit >> 8);
        }
        file.append(2, '\0');
    }
    // Cut up to three trailing zero bytes, as long as the file stays the same list.
    const std::size_t cut = random() % 4;
    // Bytes go one at a time, and each shorter file must pass the check before the next cut. With
    // cut at 3, the file 41 00 00 00 is tried as 41 00 00, then 41 00, then 41.
    for (std::size_t i = 0; i < cut && !file.empty() && file.back() == '\0'; ++i) {
        std::string shorter = file.substr(0, file.size() - 1);
        // Both vectors start as 4096 empty strings, so an empty entry lost from the end looks the
        // same as an unused slot. That is why the entry counts are compared as well.
        auto same = [&](const std::string& a, const std::string& b) {
            std::vector<std::u16string> x(4096), y(4096);
            parseWideStringList(*bufferOf(a), x);
            parseWideStringList(*bufferOf(b), y);
            return x == y;
        };
        const std::size_t before =
            scanListBuffer(*bufferOf(file), file.size(), ListFormat::WideStrings)
                .wideEntries.size();
        const std::size_t after =
            scanListBuffer(*bufferOf(shorter), shorter.size(), ListFormat::WideStrings)
                .wideEntries.size();
        // Leaving before the assignment keeps the last file that passed.
        if (!same(file, shorter) || before != after)
            break;
        file = shorter;
    }
    return file;
}

// Each seed runs 40 rounds for each of three code pages. The page varies only for byte strings,
// where bytes that form no character in it must still survive as escapes. The first mismatch ends
// the test and prints the text that caused it.
TEST_P(RandomRoundTrip, ExportThenBuildGivesTheSameBytes) {
    std::mt19937 random(GetParam());
    for (int codePage : {1252, 1251, 932}) {
        for (int round = 0; round < 40; ++round) {
            std::size_t entries = 0;
            const std::string narrow = randomByteList(random, entries);
            const std::string narrowText =
                exported(narrow, ListFormat::ByteStrings, 4096, page(codePage));
            ASSERT_EQ(listFileFromText(narrowText, ListFormat::ByteStrings, 4096, page(codePage)),
                      narrow)
                << "code page " << codePage << ", text:\n"
                << narrowText;

            const std::string wide = randomWideList(random);
            const std::string wideText = exported(wide, ListFormat::WideStrings, 4096, page(1252));
            ASSERT_EQ(listFileFromText(wideText, ListFormat::WideStrings, 4096, page(1252)), wide)
                << "text:\n"
                << wideText;

            // The length runs from 0 to 4096, the most codes that the limit passed below admits,
            // and is often no multiple of 16, so short last rows occur. Zero is an ordinary value
            // here, unlike in the string lists.
            std::string codes(random() % 4097, '\0');
            for (char& code : codes)
                code = static_cast<char>(random());
            const std::string codeText = exported(codes, ListFormat::ByteMatrix, 4096, page(1252));
            ASSERT_EQ(listFileFromText(codeText, ListFormat::ByteMatrix, 4096, page(1252)), codes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRoundTrip, ::testing::Values(1, 2, 3, 4));

// Any text either is refused or builds a file that loads whole and comes back
// from export byte for byte.
TEST(ListTextBuild, AnyTextIsRefusedOrBuildsAFileThatLoadsWhole) {
    const std::vector<std::string> pieces = {
        "a",    "Z",    " ",   "\n", "\\", "\\x", "\\u",      "\\z",          "\\n",
        "0",    "7",    "F",   "d8", "00", "\r",  "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80",
        "\xC3", "\xFF", "256", "\t"};
    // The fixed seed repeats the same texts on every run, and the formats draw from one sequence
    // in turn, so each gets different texts.
    std::mt19937 random(7);
    for (ListFormat format :
         {ListFormat::ByteStrings, ListFormat::WideStrings, ListFormat::ByteMatrix}) {
        int built = 0;
        for (int round = 0; round < 3000; ++round) {
            std::string text;
            const std::size_t length = random() % 40;
            for (std::size_t i = 0; i < length; ++i)
                text += pieces[random() % pieces.size()];
            std::string file;
            try {
                // A limit of 16 is low enough for texts of up to 39 pieces to exceed it, so
                // refusals by count can occur as well.
                file = listFileFromText(text, format, 16, page(932));
            } catch (const ListTextError&) {
                // A refusal is a valid result. An exception of another type is not caught and
                // fails the test.
                continue;
            }
            // The files are compared, not the texts, because several texts can build the same
            // file, for instance with and without a final line break.
            const std::string again = exported(file, format, 16, page(932));
            ASSERT_EQ(listFileFromText(again, format, 16, page(932)), file) << text;
            ++built;
        }
        // Without this count the test would pass even if every text were refused.
        EXPECT_GT(built, 100) << "too few texts built to tell anything";
    }
}

struct BuildCase {
    const char* name;
    ListFormat format;
    std::string text;
    std::string file; // what it builds
};

class ListTextBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(ListTextBuild, AcceptsWhatLoadsAsWritten) {
    const BuildCase& c = GetParam();
    EXPECT_EQ(listFileFromText(c.text, c.format, 500, page(1252)), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListTextBuild,
    ::testing::Values(BuildCase{"ByteOrderMarkAndCrLf", ListFormat::ByteStrings,
                                "\xEF\xBB\xBF"
                                "A\r\nB\r\n",
                                "A\0B\0"s},
                      BuildCase{"NoFinalLineBreak", ListFormat::ByteStrings, "A\nB", "A\0B\0"s},
                      BuildCase{"UnicodeEscapeThroughThePage", ListFormat::ByteStrings,
                                "\\u00E9\\u20AC\\x81\n", "\xE9\x80\x81\0"s},
                      BuildCase{"LiteralCharactersThroughThePage", ListFormat::ByteStrings,
                                "\xC3\xA9\t\n", "\xE9\t\0"s},
                      BuildCase{"FontSupplementaryCharacter", ListFormat::WideStrings,
                                "\xF0\x9F\x98\x80\n", bytes({0x3D, 0xD8, 0x00, 0xDE, 0, 0})},
                      BuildCase{"FontLoneSurrogateEscape", ListFormat::WideStrings, "\\uDC00\n",
                                bytes({0x00, 0xDC, 0, 0})},
                      BuildCase{"MatrixBlanksAndTabs", ListFormat::ByteMatrix, "  1\t2   3 \n",
                                bytes({1, 2, 3})}),
    [](const auto& info) { return std::string(info.param.name); });

// line and column count from 1. A problem with what an entry holds is reported at column 1 of its
// line, as for the character outside the page, while a misplaced or unfinished escape is reported
// where it starts.
struct RefusalCase {
    const char* name;
    ListFormat format;
    int codePage;
    std::string text;
    std::size_t line;
    std::size_t column;
    std::string message;
};

class ListTextRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ListTextRefusal, RefusesWhatWouldNotLoadAsWritten) {
    const RefusalCase& c = GetParam();
    try {
        listFileFromText(c.text, c.format, 500, page(c.codePage));
        // FAIL returns from the test, so a text that builds does not reach the checks in the
        // handler.
        FAIL() << "built";
    } catch (const ListTextError& error) {
        EXPECT_EQ(error.what(), c.message);
        EXPECT_EQ(error.error().line, c.line);
        EXPECT_EQ(error.error().column, c.column);
        EXPECT_EQ(error.error().message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListTextRefusal,
    ::testing::Values(
        RefusalCase{"CharacterOutsideThePage", ListFormat::ByteStrings, 932, "ok\ncaf\xC3\xA9\n", 2,
                    1, "\"\xC3\xA9\" (U+00E9) cannot be written in code page 932"},
        RefusalCase{"KanaIn1252", ListFormat::ByteStrings, 1252, "\xE3\x81\x82", 1, 1,
                    "\"\xE3\x81\x82\" (U+3042) cannot be written in code page 1252"},
        RefusalCase{"LoneSurrogateIn8Bit", ListFormat::ByteStrings, 1252, "\\uD800", 1, 1,
                    "\\uD800 is half a surrogate pair; code page 1252 cannot write it"},
        RefusalCase{"ZeroByte", ListFormat::ByteStrings, 1252, "A\\x00B", 1, 1,
                    "a zero byte would end the entry early"},
        RefusalCase{"ZeroUnit", ListFormat::WideStrings, 1252, "A\\u0000", 1, 1,
                    "a zero unit would end the entry early"},
        RefusalCase{"UnknownEscape", ListFormat::ByteStrings, 1252, "\\q", 1, 1,
                    "unknown escape \\q (write \\\\ for a backslash)"},
        RefusalCase{"LoneBackslash", ListFormat::ByteStrings, 1252, "A\\", 1, 2,
                    "a lone \\ ends the line (write \\\\ for a backslash)"},
        RefusalCase{"ShortHexEscape", ListFormat::ByteStrings, 1252, "\\x4", 1, 1,
                    "\\x needs 2 hexadecimal digits"},
        RefusalCase{"ShortUnicodeEscape", ListFormat::WideStrings, 1252, "\\u12G4", 1, 1,
                    "\\u needs 4 hexadecimal digits"},
        RefusalCase{"FileEndBeforeTheLastLine", ListFormat::ByteStrings, 1252, "A\\z\nB\n", 1, 1,
                    "only the last line may end the file inside its entry (\\z or a "
                    "final \\xHH)"},
        RefusalCase{"FileEndInsideALine", ListFormat::ByteStrings, 1252, "A\\zB", 1, 2,
                    "\\z may only end a line"},
        RefusalCase{"FileEndOfNothing", ListFormat::ByteStrings, 1252, "A\n\\z\n", 2, 1,
                    "\\z needs text before it: an empty entry without its terminator is "
                    "no entry"},
        RefusalCase{"FontFinalByteInsideALine", ListFormat::WideStrings, 1252, "A\\x41B", 1, 2,
                    "\\xHH in a font list may only end a line"},
        RefusalCase{"InvalidUtf8", ListFormat::ByteStrings, 1252, "A\n\xC3(", 2, 1,
                    "the text is not valid UTF-8"},
        RefusalCase{"MoreEntriesThanTaken", ListFormat::ByteStrings, 1252, std::string(501, '\n'),
                    501, 1, "the text has 501 entries; the editor takes only 500 from this list"},
        RefusalCase{"LongerThanTheBuffer", ListFormat::ByteStrings, 1252,
                    std::string(16384, 'A') + "\n", 1, 1,
                    "the list file would be 16385 bytes; the editor reads only its first 16384"},
        RefusalCase{"RunsIntoTheBuffersEnd", ListFormat::ByteStrings, 1252,
                    "A\n" + std::string(16382, 'B') + "\\z\n", 2, 1,
                    "the entry runs into the end of the 16384-byte buffer without its "
                    "terminator; the editor would drop it"},
        RefusalCase{"FontRunsIntoTheBuffersEnd", ListFormat::WideStrings, 1252,
                    std::string(8192, 'B') + "\\z\n", 1, 1,
                    "the entry runs into the end of the 16384-byte buffer without its "
                    "terminator; the editor would drop it"},
        RefusalCase{"MatrixShortRowFirst", ListFormat::ByteMatrix, 1252, "1 2 3\n4\n", 1, 1,
                    "only the last line may hold fewer than 16 type codes"},
        RefusalCase{"MatrixCodeTooLarge", ListFormat::ByteMatrix, 1252, "256", 1, 1,
                    "\"256\" is not a type code from 0 to 255"},
        RefusalCase{"MatrixNotANumber", ListFormat::ByteMatrix, 1252, "0x10", 1, 1,
                    "\"0x10\" is not a type code from 0 to 255"},
        RefusalCase{"MatrixSeventeenCodes", ListFormat::ByteMatrix, 1252,
                    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", 1, 33,
                    "an opcode has only 16 type codes"}),
    [](const auto& info) { return std::string(info.param.name); });

// 257 rows of 16 codes are 4112, which is 16 over the limit of 4096.
TEST(ListTextBuild, RefusesMoreTypeCodesThanTaken) {
    std::string text;
    for (int line = 0; line < 257; ++line)
        text += "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_THROW(listFileFromText(text, ListFormat::ByteMatrix, 4096, page(1252)), ListTextError);
    // A line has 16 digits, 15 blanks and a line break, 32 characters in all, so this removes
    // exactly one row and leaves 256 rows, or 4096 codes.
    text.resize(text.size() - 32);
    EXPECT_EQ(listFileFromText(text, ListFormat::ByteMatrix, 4096, page(1252)).size(), 4096u);
}

// 16383 letters and the terminator fill the buffer to its last byte, one letter less than the
// refused case in the table.
TEST(ListTextBuild, TakesAFileOfExactlyTheBuffersSize) {
    const std::string text = std::string(16383, 'A') + "\n";
    EXPECT_EQ(listFileFromText(text, ListFormat::ByteStrings, 500, page(1252)).size(), 16384u);
}

} // namespace
} // namespace margrove
