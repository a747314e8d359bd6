/*
 * Covers the text form of an event file: record names, header lines, the folder manifest,
 * unpacking, packing, replacing one record and diffs. Unpacking hands named texts to a callback;
 * packing asks one callback for each script and passes the packed bytes to another. The readers
 * are held to the forms the writers produce, with a few tolerated variants. Tests that need
 * instruction names share a fixture built on small reference tables and code page 1252.
 */
#include "core/events/event_record.h"
#include "core/eventscript/event_file_diff.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/folder_manifest.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>
#include <map>

namespace margrove {
namespace {

// Takes ints so that character and hex literals can share a list; a value above 255 would wrap
// silently.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    return std::vector<std::uint8_t>(values.begin(), values.end());
}

TEST(RecordFileName, IsTheIndexInHexWithAtLeastThreeDigits) {
    EXPECT_EQ(recordFileName(0), "000.mgs");
    EXPECT_EQ(recordFileName(10), "00A.mgs");
    EXPECT_EQ(recordFileName(0xFFF), "FFF.mgs");
    EXPECT_EQ(recordFileName(0x1000), "1000.mgs");
}

struct NameCase {
    const char* name;
    std::optional<std::size_t> index;
};

class RecordFileIndex : public ::testing::TestWithParam<NameCase> {};

// A name counts only if writing its index gives the same name back. "0100.mgs" is refused because
// 0x100 is written "100.mgs", and "1f3.mgs" because the digits must be upper case.
TEST_P(RecordFileIndex, TakesOnlyTheNamesThatRecordFileNameGives) {
    EXPECT_EQ(recordFileIndex(GetParam().name), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFileIndex,
    ::testing::Values(NameCase{"000.mgs", 0}, NameCase{"1F3.mgs", 0x1F3},
                      NameCase{"1000.mgs", 0x1000}, NameCase{"1f3.mgs", std::nullopt},
                      NameCase{"0A.mgs", std::nullopt}, NameCase{"0100.mgs", std::nullopt},
                      NameCase{"00A.TXT", std::nullopt}, NameCase{"00A.mgs~", std::nullopt},
                      NameCase{"+00A.mgs", std::nullopt}, NameCase{"tail.bin", std::nullopt},
                      NameCase{"FFFFFFFFFFFFFFFFFFFFFFFF.txt", std::nullopt}));

TEST(RecordHeaderLine, NamesTheRecordOnOneLine) {
    EXPECT_EQ(recordHeaderLine(0x2A, "Ashen Ford"), "; 02A Ashen Ford\n");
    EXPECT_EQ(recordHeaderLine(0x2A, ""), "; 02A\n");
    // Control characters are escaped so that a name cannot break the header line: U+0085, the
    // bytes C2 85, becomes \x85, while U+00E9 stays as it is. The literal is split because a hex
    // escape would otherwise swallow the D and E that follow.
    EXPECT_EQ(recordHeaderLine(1, "A\nB\tC\x7F"
                                  "D\xC2\x85"
                                  "E\xC3\xA9"),
              "; 001 A\\x0AB\\x09C\\x7FD\\x85E\xC3\xA9\n");
}

struct HeaderCase {
    const char* script;
    std::optional<std::size_t> index;
};

class HeaderRecordIndex : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderRecordIndex, ReadsTheNumberOfAHeaderLine) {
    EXPECT_EQ(headerRecordIndex(GetParam().script), GetParam().index);
}

// The number is upper-case hex of at least three digits, which keeps ordinary notes from passing
// as headers: "add" would otherwise be 0xADD. Unlike in a file name, a spare leading zero is
// accepted, as in 0ACE. Tabs may precede the number, but one straight after it is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderRecordIndex,
    ::testing::Values(HeaderCase{"; 010 Name\nEnd()\n", 16}, HeaderCase{"; 010\nEnd()\n", 16},
                      HeaderCase{"; 010", 16}, HeaderCase{"; 010\r\n", 16},
                      HeaderCase{"\xEF\xBB\xBF; 010\n", 16}, HeaderCase{"; 1000 x", 0x1000},
                      HeaderCase{";010 Name\n", std::nullopt}, HeaderCase{"; 01G\n", std::nullopt},
                      HeaderCase{"; -1\n", std::nullopt}, HeaderCase{"; note\n", std::nullopt},
                      HeaderCase{"End()\n", std::nullopt},
                      HeaderCase{"; FFFFFFFFFFFFFFFFFFFFFFFF\n", std::nullopt},
                      HeaderCase{";\t1F3\tName\n", std::nullopt}, HeaderCase{";\t \t1F3\n", 0x1F3},
                      HeaderCase{"; add the bell scene later\n", std::nullopt},
                      HeaderCase{"; 1f3 Name\n", std::nullopt},
                      HeaderCase{"; 10 Name\n", std::nullopt}, HeaderCase{"; 0ACE\n", 0xACE},
                      HeaderCase{";  010\n", 16}));

struct ManifestCase {
    const char* text;
    std::optional<FolderManifest> read;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's text with its line ends
// escaped.
void PrintTo(const ManifestCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(c.text));
}

class FolderManifestText : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(FolderManifestText, ReadsWhatUnpackWroteAndRefusesAnythingElse) {
    std::string fault;
    const std::optional<FolderManifest> read = readFolderManifest(GetParam().text, fault);
    ASSERT_EQ(read.has_value(), GetParam().read.has_value()) << fault;
    EXPECT_EQ(fault.empty(), read.has_value());
    if (!read)
        return;
    EXPECT_EQ(read->isPSP, GetParam().read->isPSP);
    EXPECT_EQ(read->records, GetParam().read->records);
    EXPECT_EQ(read->tailBytes, GetParam().read->tailBytes);
}

// The two counts come together or not at all: the platform line alone is accepted and leaves both
// empty, but records without tail is refused, as are a swapped order and a further line.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderManifestText,
    ::testing::Values(ManifestCase{"PSX\nrecords 500\ntail 0\n", FolderManifest{false, 500, 0}},
                      ManifestCase{"PSP\r\nrecords 2\r\ntail 17\r\n", FolderManifest{true, 2, 17}},
                      ManifestCase{" PSX \n", FolderManifest{false, {}, {}}},
                      ManifestCase{"PSP", FolderManifest{true, {}, {}}},
                      ManifestCase{"psp\n", std::nullopt}, ManifestCase{"", std::nullopt},
                      ManifestCase{"PSX\nrecords 5\n", std::nullopt},
                      ManifestCase{"PSX\nrecords -1\ntail 0\n", std::nullopt},
                      ManifestCase{"PSX\ntail 0\nrecords 5\n", std::nullopt},
                      ManifestCase{"PSX\nrecords 5\ntail 0\nmore\n", std::nullopt}));

TEST(FolderManifestWriting, IsWhatUnpackWrites) {
    EXPECT_EQ(folderManifestText(FolderManifest{false, 500, 0}), "PSX\nrecords 500\ntail 0\n");
    EXPECT_EQ(folderManifestText(FolderManifest{true, 3, 100}), "PSP\nrecords 3\ntail 100\n");
}

TEST(RecordFileRun, RunsToTheHighestNumberAndListsTheGaps) {
    const std::vector<std::string> names = {"005.mgs", "000.mgs", "tail.bin",
                                            "002.mgs", "00a.mgs", "platform.txt"};
    // 005.mgs is the highest valid name and gives six records; if 00a.mgs counted, there would be
    // eleven. Each gap is a pair of the first and last missing number, both included.
    const RecordFileRun run = recordFileRun(names);
    EXPECT_EQ(run.records, 6u);
    const std::vector<std::pair<std::size_t, std::size_t>> gaps = {{1, 1}, {3, 4}};
    EXPECT_EQ(run.missing, gaps);
    EXPECT_EQ(recordFileRun({}).records, 0u);
}

class EventFileTextTest : public ::testing::Test {
protected:
    EventFileTextTest() {
        auto tables = testing::scriptTables();
        tables->EventNames[0] = "Opening";
        tables->EventNames[1] = "Caf\xE9";
        text = std::make_unique<EventFileText>(*tables, *page);
    }
    // Declared before text, so it exists when the constructor body uses it and is destroyed after
    // text.
    std::unique_ptr<AnsiCodePage> page = AnsiCodePage::create(1252);
    std::unique_ptr<EventFileText> text;
};

TEST_F(EventFileTextTest, UnpackWritesEveryRecordThenTheTailAndThePlatform) {
    // Two whole records and three bytes left over. The zeros that end each record leave no line in
    // its script, and the expected tail needs an explicit length because it contains NUL bytes.
    std::vector<std::uint8_t> file(2 * PsxEventRecordSize + 3, 0);
    file[0] = 0x11;
    file[1] = 0x1E;
    file[PsxEventRecordSize] = 0x99;
    file[2 * PsxEventRecordSize + 1] = 0x07;
    std::vector<std::pair<std::string, std::string>> written;
    unpackEventFile(file, false, *text, [&](const std::string& name, std::string contents) {
        written.emplace_back(name, std::move(contents));
    });
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"000.mgs", "; 000 Opening\nWait(00030)\n"},
        {"001.mgs", "; 001 Caf\xC3\xA9\n.bytes 99\n"},
        {"tail.bin", std::string("\0\x07\0", 3)},
        {"platform.txt", "PSX\nrecords 2\ntail 3\n"}};
    EXPECT_EQ(written, expected);
}

TEST_F(EventFileTextTest, PackReportsEveryFaultOfEveryScriptAndWritesNothingAfterTheFirst) {
    const std::map<std::size_t, std::string> scripts = {
        {0, "End()\n"}, {1, "Nope()\nEnd()\nWait(x)\n"}, {2, "Lost()\n"}};
    std::vector<std::pair<std::size_t, std::size_t>> faults;
    std::string file;
    EXPECT_FALSE(packEventFile(
        3, [&](std::size_t index) { return scripts.at(index); }, "tail", text->instructions(),
        PsxEventRecordSize,
        [&](std::size_t index, std::string_view, std::span<const SourceError> errors) {
            for (const SourceError& error : errors)
                faults.emplace_back(index, error.line);
        },
        [&](std::string_view bytes) { file += bytes; }));
    EXPECT_EQ(file.size(), PsxEventRecordSize) << "only the record before the first fault";
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{1, 1}, {1, 3}, {2, 1}};
    EXPECT_EQ(faults, expected);
}

TEST_F(EventFileTextTest, PackPutsTheRecordsBackToBackThenTheTail) {
    std::string file;
    ASSERT_TRUE(packEventFile(
        2, [](std::size_t index) { return index == 0 ? "; 000\nEnd()\n" : ""; }, "xy",
        text->instructions(), PspEventRecordSize,
        [](std::size_t, std::string_view, std::span<const SourceError>) { FAIL(); },
        [&](std::string_view bytes) { file += bytes; }));
    // The comment line packs to nothing, End() to 0x12, and zeros fill the rest of the record, so
    // the empty second script gives zeros only.
    std::string expected(2 * PspEventRecordSize, '\0');
    expected[0] = 0x12;
    EXPECT_EQ(file, expected + "xy");
}

TEST(ReplaceRecord, ChangesOnlyThatRecordOfAFileThatHoldsIt) {
    // The replacement's length is the record size: with 4 bytes, record 1 covers offsets 4 to 7.
    // Record 2 would need offsets 8 to 11 of a 10-byte file, so the call fails and leaves the file
    // as it was.
    std::string file = "aaaabbbbcc";
    EXPECT_TRUE(replaceRecord(file, 1, bytes({'x', 'y', 'z', 'w'})));
    EXPECT_EQ(file, "aaaaxyzwcc");
    EXPECT_FALSE(replaceRecord(file, 2, bytes({'x', 'y', 'z', 'w'})));
    EXPECT_EQ(file, "aaaaxyzwcc");
}

TEST_F(EventFileTextTest, DiffShowsAChangedRecordsDecodedTexts) {
    // The two bytes after 0x11 are the operand, low byte first: 1E 00 is 30 and 1F 00 is 31.
    const auto a = bytes({0x11, 0x1E, 0x00, 0x12});
    const auto b = bytes({0x11, 0x1F, 0x00, 0x12});
    EXPECT_EQ(recordDiff("x.EVT", "y.EVT", 1, a, b, *text),
              "--- x.EVT 001 Caf\xC3\xA9\n+++ y.EVT 001 Caf\xC3\xA9\n"
              "@@ -1,2 +1,2 @@\n-Wait(00030)\n+Wait(00031)\n End()\n");
}

TEST_F(EventFileTextTest, DiffShowsARecordOfOneFileWholeWithItsHeader) {
    // Zeros decode to no line at all, so the header is the only line the added record has to show.
    const std::vector<std::uint8_t> zeros(8, 0);
    EXPECT_EQ(recordDiff("x.EVT", "y.EVT", 2, std::nullopt, zeros, *text),
              "--- x.EVT 002\n+++ y.EVT 002\n@@ -0,0 +1 @@\n+; 002\n");
}

TEST(TailDiff, ShowsTheBytesAsBytesLines) {
    EXPECT_EQ(tailDiff("x", "y", bytes({1, 2}), bytes({1, 3})),
              "--- x tail\n+++ y tail\n@@ -1 +1 @@\n-.bytes 01 02\n+.bytes 01 03\n");
}

} // namespace
} // namespace margrove
