/*
 * Runs the margrove-lists commands with given words and compares exit code, standard output and
 * standard error with exact expectations. Most tests build a fresh sample folder of list files,
 * sometimes damage or remove one by its position in the load order, and then run a command on it.
 * Exit code 2 goes with a wrong call and a usage line, 1 with files or text that fail, 0 with
 * success. The sample data is shared knowledge: opcode 10 is DisplayMessage with the parameters
 * Dialog ID and Speaker, and the expected byte counts and captions below follow from it. Changing
 * the sample therefore changes expectations in many tests.
 */
#include "support/json_reader.h"
#include "tool_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <tuple>

namespace margrove {
namespace {

using testing::bytes;
using testing::parseJson;
using testing::runListsTool;
using testing::SampleListFolder;

// Counts line ends, so a last line without one is not counted.
std::size_t countLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// ---- calling the tool wrongly ------------------------------------------

struct UsageCase {
    // Becomes the end of the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P, so
    // it has to be unique in its list and made of letters, digits and underscores.
    const char* name;
    std::vector<std::string> words;
    // Without the "margrove-lists: " that the test puts in front. An error found after the command
    // is known starts with that command's name, as in "dump: unknown option --yaml".
    std::string message;
    // What follows "usage: margrove-lists ": the general form while no command is recognized,
    // otherwise the form of that command.
    std::string usage;
};

class WrongCalls : public ::testing::TestWithParam<UsageCase> {};

TEST_P(WrongCalls, GiveAUsageLineAndExitCode2) {
    const UsageCase& c = GetParam();
    const testing::ToolRun run = runListsTool(c.words);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    // Both lines are compared whole, so a change to a command's usage text has to be made here as
    // well.
    EXPECT_EQ(run.err,
              "margrove-lists: " + c.message + "\nusage: margrove-lists " + c.usage + "\n");
}

// The two bad indexes fail for different reasons: "12x" is not a number to its end, while
// 0x80000000 is well formed but one more than the largest signed 32-bit value. The files named
// here are not created by the test, and the expected answer is still a usage error and not a
// missing file.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongCalls,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "missing command", "COMMAND [OPTIONS] [ARGUMENTS] (see --help)"},
        UsageCase{"UnknownCommand",
                  {"list"},
                  "unknown command list",
                  "COMMAND [OPTIONS] [ARGUMENTS] (see --help)"},
        UsageCase{"UnknownOption",
                  {"dump", "--yaml"},
                  "dump: unknown option --yaml",
                  "dump [--json] [DIR]"},
        UsageCase{"TooMany", {"check", "a", "b"}, "check: too many arguments", "check [DIR]"},
        UsageCase{"ExportMissing",
                  {"export"},
                  "export: missing argument",
                  "export [--kind KIND] FILE.lst"},
        UsageCase{"BuildMissing",
                  {"build", "a.txt"},
                  "build: missing argument",
                  "build [--kind KIND] [--force] TEXT OUT.lst"},
        UsageCase{"UnknownKind",
                  {"build", "--kind", "utf7", "a.txt", "b.lst"},
                  "build: unknown kind utf7 (8bit, font or format)",
                  "build [--kind KIND] [--force] TEXT OUT.lst"},
        UsageCase{"RecordBadIndex",
                  {"record", "TEST.EVT", "12x"},
                  "record: INDEX must be a decimal number or hexadecimal after 0x: 12x",
                  "record [--psp] [--raw] FILE INDEX"},
        UsageCase{"RecordHugeIndex",
                  {"record", "TEST.EVT", "0x80000000"},
                  "record: INDEX is too large: 0x80000000",
                  "record [--psp] [--raw] FILE INDEX"},
        UsageCase{"ExplainMissing",
                  {"explain", "--json"},
                  "explain: missing argument",
                  "explain [--json] [DIR] TEXT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is a pair of command and help flag. Combine makes the full product, 6 commands by
// 2 flags, so 12 tests.
class CommandHelp : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(CommandHelp, PrintsTheUsageAndExitsWith0) {
    const auto [command, flag] = GetParam();
    const testing::ToolRun run = runListsTool({command, flag});
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.out.starts_with("usage: margrove-lists " + std::string(command))) << run.out;
    // At least five lines, so the usage line alone does not pass as help.
    EXPECT_GT(countLines(run.out), 4u);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandHelp,
                         ::testing::Combine(::testing::Values("dump", "export", "build", "check",
                                                              "record", "explain"),
                                            ::testing::Values("--help", "-h")));

class ToolHelp : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolHelp, ListsEveryCommand) {
    const testing::ToolRun run = runListsTool({GetParam()});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // The search wants the name at the start of a line, after two blanks and before another one,
    // so a command that is only mentioned in a sentence does not count as listed.
    for (const char* command : {"dump", "export", "build", "check", "record", "explain"})
        EXPECT_NE(run.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
}

INSTANTIATE_TEST_SUITE_P(Flags, ToolHelp, ::testing::Values("--help", "-h"));

TEST(ToolVersion, IsTheProjectsVersionOnOneLine) {
    const testing::ToolRun run = runListsTool({"--version"});
    EXPECT_EQ(run.code, 0);
    // MARGROVE_VERSION has to be a string literal, because it is joined with its neighbours at
    // compile time.
    EXPECT_EQ(run.out, "margrove-lists " MARGROVE_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// ---- dump -----------------------------------------------------------------

TEST(Dump, PrintsEverySlotOneEntryALine) {
    SampleListFolder folder;
    const testing::ToolRun run = runListsTool({"dump", folder.path()});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // Events, instructions and parameters are numbered in hexadecimal (3FF is the last of 1024
    // events), the font table in decimal (2200 is the last of 2201). An empty slot prints its
    // number alone. Line breaks, backslashes and lone surrogates are escaped, so an entry cannot
    // spill over into a second line.
    for (const char* expected :
         {"[EventNames]\n000 Opening\n001 Line\\nbreak\n002\n", "\n3FF\n\n[InstructionNames]\n00\n",
          "\n10 DisplayMessage\n", "\n10 Shows a message.\n", "\n10:0 Dialog ID\n10:1 Speaker\n",
          "\n10:0 Line to show\n", "[ParameterTypes]\n00:0 0\n", "\n10:0 6\n10:1 2\n",
          "[FontTable]\n0000 A\n0001 \\uD800\n0002 \"q\\\\\n0003\n", "\n2200\n\n"})
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected;
    // Each of the seven tables adds a heading and a blank line to its slots. The three parameter
    // tables have 256 instructions by 16 parameters, 4096 lines each. Together that is 14 + 1024 +
    // 256 + 256 + 12288 + 2201 = 16039 lines.
    EXPECT_EQ(countLines(run.out), 7 * 2 + 1024 + 256 + 256 + 3 * 4096 + 2201);
}

TEST(Dump, JsonHoldsTheSevenTablesInTheirShapes) {
    SampleListFolder folder;
    const testing::ToolRun run = runListsTool({"dump", "--json", folder.path()});
    EXPECT_EQ(run.code, 0);
    const testing::JsonValue json = parseJson(run.out);
    // Compared as a list, so the order of the keys counts as well as their names.
    EXPECT_EQ(json.keys(),
              (std::vector<std::string>{"EventNames", "InstructionNames", "InstructionDescriptions",
                                        "ParameterNames", "ParameterDescriptions", "ParameterTypes",
                                        "FontTable"}));
    EXPECT_EQ(json["EventNames"].items.size(), 1024u);
    EXPECT_EQ(json["InstructionNames"].items.size(), 256u);
    EXPECT_EQ(json["InstructionDescriptions"].items.size(), 256u);
    EXPECT_EQ(json["FontTable"].items.size(), 2201u);
    for (const char* perParameter : {"ParameterNames", "ParameterDescriptions", "ParameterTypes"}) {
        // ASSERT and not EXPECT, because the checks below index into these rows, and one wrong
        // shape would otherwise be reported up to 256 times per table.
        ASSERT_EQ(json[perParameter].items.size(), 256u);
        for (const testing::JsonValue& row : json[perParameter].items)
            ASSERT_EQ(row.items.size(), 16u);
    }
    EXPECT_EQ(json["EventNames"][1].text, u"Line\nbreak");
    EXPECT_EQ(json["InstructionNames"][0x10].text, u"DisplayMessage");
    EXPECT_EQ(json["ParameterNames"][0x10][1].text, u"Speaker");
    EXPECT_EQ(json["ParameterDescriptions"][0x10][0].text, u"Line to show");
    EXPECT_EQ(json["ParameterTypes"][0x10][0].number, 6);
    // A surrogate without its partner is not a valid character, but the font table can hold one as
    // a single 16-bit unit. It must come through the JSON unchanged.
    EXPECT_EQ(json["FontTable"][1].text, u"\xD800");
    EXPECT_EQ(json["FontTable"][2].text, u"\"q\\");
}

TEST(Dump, AFailingFileLeavesTheTablesAsTheEditorHoldsThem) {
    SampleListFolder folder;
    // Position 5 is format.lst, the parameter types. The files are loaded in order and loading
    // stops at the first failure, so the names before it are there, while the types stay 0 and the
    // event names at position 6 stay empty.
    std::filesystem::remove(folder.listPath(5));
    const testing::ToolRun run = runListsTool({"dump", "--json", folder.path()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "margrove-lists: " + folder.listPath(5) + ": File not found\n");
    // The tables are still printed when the exit code is 1; a caller that looks only at the output
    // would not notice the failure.
    const testing::JsonValue json = parseJson(run.out);
    EXPECT_EQ(json["InstructionNames"][0x10].text, u"DisplayMessage");
    EXPECT_EQ(json["ParameterTypes"][0x10][0].number, 0);
    EXPECT_EQ(json["EventNames"][0].text, u"");
}

// ---- export and build --------------------------------------------------------

TEST(ExportAndBuild, GiveBackEveryListFileByteForByte) {
    SampleListFolder folder;
    for (std::size_t step = 0; step < listFiles().size(); ++step) {
        const std::string list = folder.listPath(step);
        const testing::ToolRun exported = runListsTool({"export", list});
        ASSERT_EQ(exported.code, 0) << exported.err;
        EXPECT_EQ(exported.err, "");
        const std::string text =
            folder.write("text/" + std::to_string(step) + ".txt", exported.out);
        // The rebuilt file keeps the name of its source, because without --kind the tool goes by
        // the file name to tell what sort of list it is.
        const std::string rebuilt =
            folder.file("out/" + std::filesystem::path(list).filename().string());
        // Makes the target folder before build writes into it. From the second round on the folder
        // exists, which create_directories does not treat as an error.
        std::filesystem::create_directories(folder.file("out"));
        const testing::ToolRun built = runListsTool({"build", text, rebuilt});
        ASSERT_EQ(built.code, 0) << built.err;
        // Compares with the sample's own file, so export and build together must lose nothing,
        // including the unusual font entries.
        EXPECT_EQ(folder.read("out/" + std::filesystem::path(list).filename().string()),
                  folder.read(listFiles()[step].path))
            << list;
    }
}

TEST(Export, WritesTheTextFormToStandardOutput) {
    SampleListFolder folder;
    const testing::ToolRun run = runListsTool({"export", folder.listPath(6)});
    // The line break inside the second event name is written as a backslash and an n. Each line of
    // the text form is one entry, so a real break would make two entries out of it.
    EXPECT_EQ(run.out, "Opening\nLine\\nbreak\n");
    const testing::ToolRun font = runListsTool({"export", folder.listPath(0)});
    EXPECT_EQ(font.out, "A\n\\uD800\n\"q\\\\\n");
    // The name other.lst says nothing about its kind, so --kind is needed here. The two bytes are
    // one 16-bit unit, A, with no zero unit after it. The \z in the output records that missing
    // terminator, so the text still differs from that of a terminated A.
    const testing::ToolRun asFont =
        runListsTool({"export", "--kind", "font", folder.write("other.lst", bytes({0x41, 0}))});
    EXPECT_EQ(asFont.out, "A\\z\n");
}

TEST(Export, LeavesOutWhatTheEditorNeverTakesAndSaysSo) {
    SampleListFolder folder;
    // 257 entries of two bytes make 514, and with 20000 more the file has 20514 bytes, 4130 past
    // the 16384-byte buffer. The table takes 256 entries, 512 bytes, which leaves 15872 bytes in
    // the buffer: the 257th name and the run of x, two entries.
    std::vector<std::string> names(257, "n");
    const std::string list =
        folder.writeList(4, testing::byteList(names) + std::string(20000, 'x'));
    const testing::ToolRun run = runListsTool({"export", list});
    // Leaving something out is a warning on standard error and not a failure, so the exit code
    // stays 0.
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(countLines(run.out), 256u);
    EXPECT_EQ(run.err, "margrove-lists: " + list +
                           ": left out the 4130 bytes after the first 16384, which "
                           "the editor never reads\n"
                           "margrove-lists: " +
                           list +
                           ": left out 2 entries (15872 bytes) after the 256 the "
                           "editor takes\n");
}

TEST(Export, AFileThatCannotBeReadGivesNoText) {
    SampleListFolder folder;
    const testing::ToolRun run = runListsTool({"export", folder.file("lists/none.lst")});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "margrove-lists: " + folder.file("lists/none.lst") + ": File not found\n");
}

TEST(Build, RefusesTextThatWouldNotLoadAndWritesNothing) {
    SampleListFolder folder;
    const std::string text = folder.write("events.txt", "Opening\ncaf\xC3\xA9\n\xE3\x81\x82\n");
    const std::string out = folder.file("events_PSX_US.lst");
    const testing::ToolRun run = runListsTool({"build", text, out});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, text +
                           ":3:1: error: \"\xE3\x81\x82\" (U+3042) cannot be written in code "
                           "page 1252\n\xE3\x81\x82\n^\nmargrove-lists: " +
                           out + " not written\n");
    EXPECT_FALSE(std::filesystem::exists(out));

    // An existing file stays as it was.
    folder.write("events_PSX_US.lst", "old");
    EXPECT_EQ(runListsTool({"build", text, out}).code, 1);
    EXPECT_EQ(folder.read("events_PSX_US.lst"), "old");
    // The iterator does not go down into lists/, which counts as one entry. A temporary file left
    // beside the output would raise the count to 4.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              3); // lists/, the text and the old file: no temporary left behind
}

TEST(Build, CountsEntriesAgainstTheTableTheFileNameNames) {
    SampleListFolder folder;
    // 257 line ends are 257 empty entries, one more than the instruction table takes.
    const std::string text = folder.write("names.txt", std::string(257, '\n'));
    EXPECT_EQ(runListsTool({"build", text, folder.file("instructions.lst")}).code, 1);
    // The name names.lst belongs to no table, so no limit applies. An empty entry is written as
    // its terminator alone, which gives 257 zero bytes.
    EXPECT_EQ(runListsTool({"build", text, folder.file("names.lst")}).code, 0);
    EXPECT_EQ(folder.read("names.lst"), std::string(257, '\0'));
}

TEST(Build, ATextThatCannotBeReadIsAnError) {
    SampleListFolder folder;
    const testing::ToolRun run =
        runListsTool({"build", folder.file("none.txt"), folder.file("a.lst")});
    EXPECT_EQ(run.code, 1);
    // The source text is reported with the system's own reason, unlike a list file, for which the
    // tool says "File not found".
    EXPECT_EQ(run.err, "margrove-lists: " + folder.file("none.txt") +
                           ": cannot read the file: No such file or directory\n");
}

// ---- check -----------------------------------------------------------------

TEST(Check, SaysEachFileLoadsWhole) {
    SampleListFolder folder;
    const testing::ToolRun run = runListsTool({"check", folder.path()});
    EXPECT_EQ(run.code, 0);
    const std::string lists = folder.path() + "/lists/";
    // The sizes follow from the sample: 255 empty instruction names and "DisplayMessage" with its
    // terminator make 255 + 15 = 270 bytes. The parameters of opcode 10 start at entry 0x10 * 16 =
    // 256, so the two of them are entries 256 and 257 and the file has 258. Slots past the file's
    // end are listed as left empty, and the file still loads whole.
    EXPECT_EQ(
        run.out,
        lists +
            "font_PSX_US.lst: 16 bytes, 3 entries found, 2200 taken: loads whole\n"
            "  left empty: entries 3 to 2199\n" +
            lists + "descriptions.lst: 272 bytes, 256 entries found, 256 taken: loads whole\n" +
            lists +
            "parameters.lst: 274 bytes, 258 entries found, 4096 taken: loads whole\n"
            "  left empty: entries 258 to 4095\n" +
            lists +
            "information.lst: 280 bytes, 258 entries found, 4096 taken: loads whole\n"
            "  left empty: entries 258 to 4095\n" +
            lists + "instructions.lst: 270 bytes, 256 entries found, 256 taken: loads whole\n" +
            lists + "format.lst: 4096 bytes, 4096 type codes found, 4096 taken: loads whole\n" +
            lists +
            "events_PSX_US.lst: 19 bytes, 2 entries found, 500 taken: loads whole\n"
            "  left empty: entries 2 to 499\n");
}

TEST(Check, NamesWhatTheEditorWouldCutDropOrNotTake) {
    SampleListFolder folder;
    // Three bytes are one and a half units. The missing high byte reads as 0, so the file holds
    // the units A and B as one entry without a terminator.
    folder.writeList(0, bytes({0x41, 0, 0x42}));
    // Fills the 16384-byte buffer exactly and has no terminator in it. Such an entry is dropped,
    // so the file has bytes but no entries.
    folder.writeList(1, std::string(16384, 'd'));
    std::filesystem::remove(folder.listPath(5));
    // 501 entries of two bytes and "tail" are 1006 bytes and 502 entries, since an unterminated
    // end inside the buffer still counts. With 500 taken, the last "e" and "tail" remain: 2
    // entries in 2 + 4 = 6 bytes.
    folder.writeList(6, testing::byteList(std::vector<std::string>(501, "e")) + "tail");
    const testing::ToolRun run = runListsTool({"check", folder.path()});
    EXPECT_EQ(run.code, 1);
    const std::string lists = folder.path() + "/lists/";
    // A missing file does not end the check. The events file behind it is still examined, with a
    // note that its table would stay empty because loading stops at format.lst.
    EXPECT_EQ(run.out,
              lists +
                  "font_PSX_US.lst: 3 bytes, 1 entry found, 2200 taken: loads whole\n"
                  "  left empty: entries 1 to 2199\n"
                  "  note: the file's length is odd; its last byte is the low byte of a unit whose "
                  "high byte reads as 0, and the last entry has no terminator\n" +
                  lists +
                  "descriptions.lst: 16384 bytes, 0 entries found, 256 taken: does not load "
                  "whole\n"
                  "  dropped: entry 0 runs into the buffer's end without its terminator\n"
                  "  left empty: entries 0 to 255\n" +
                  lists +
                  "parameters.lst: 274 bytes, 258 entries found, 4096 taken: loads whole\n"
                  "  left empty: entries 258 to 4095\n" +
                  lists +
                  "information.lst: 280 bytes, 258 entries found, 4096 taken: loads whole\n"
                  "  left empty: entries 258 to 4095\n" +
                  lists +
                  "instructions.lst: 270 bytes, 256 entries found, 256 taken: loads whole\n" +
                  lists + "format.lst: File not found\n" + lists +
                  "events_PSX_US.lst: 1006 bytes, 502 entries found, 500 taken: does not load "
                  "whole\n"
                  "  not taken: 2 entries (6 bytes) after the last one taken are never looked at\n"
                  "  not loaded: the editor stops at " +
                  lists +
                  "format.lst and leaves this table "
                  "empty\n");
}

TEST(Check, ALongerFileIsCut) {
    SampleListFolder folder;
    // Six bytes too long: bytes 16384 to 16389 are cut. A type code is one byte, so the buffer
    // holds 16384 of them, and 4096 taken leaves 12288.
    folder.writeList(5, std::string(16390, '\1'));
    const testing::ToolRun run = runListsTool({"check", folder.path()});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("format.lst: 16390 bytes, 16384 type codes found, 4096 taken: does not "
                           "load whole\n"
                           "  cut: bytes 16384 to 16389 lie past the 16384-byte buffer and are "
                           "never read\n"
                           "  not taken: 12288 type codes (12288 bytes) after the last one taken "
                           "are never looked at\n"),
              std::string::npos)
        << run.out;
}

// ---- record --------------------------------------------------------------------

class Record : public ::testing::Test {
protected:
    // Makes three 8192-byte records that can be told apart. Each starts with a 16-byte title whose
    // digit, at index 13, is the record's number; after that, byte i is (i + record) % 256, so
    // byte 16 of record 1 is 0x11.
    Record() {
        std::string file;
        for (int record = 0; record < 3; ++record)
            for (int i = 0; i < 8192; ++i)
                file += static_cast<char>(i < 16 ? "Event record 0.\n"[i] + (i == 13 ? record : 0)
                                                 : (i + record) % 256);
        path = folder.write("TEST.EVT", file);
        content = file;
    }
    testing::TempFolder folder;
    std::string path;
    // The same bytes as the file at path, kept so that the raw output can be compared with a slice
    // of them.
    std::string content;
};

TEST_F(Record, PrintsAHexDumpOfTheRecord) {
    const testing::ToolRun run = runListsTool({"record", path, "0x1"});
    EXPECT_EQ(run.code, 0);
    // A line shows 16 bytes, and 8192 / 16 is 512.
    EXPECT_EQ(countLines(run.out), 512u);
    EXPECT_TRUE(run.out.starts_with(
        "00000000  45 76 65 6e 74 20 72 65  63 6f 72 64 20 31 2e 0a  |Event record 1..|\n"
        "00000010  11 12 13 14 15 16 17 18  19 1a 1b 1c 1d 1e 1f 20  |............... |\n"))
        << run.out.substr(0, 200);
    // The last byte of record 1 is at i = 8191, and (8191 + 1) % 256 is 0, which is why the row
    // ends in 00.
    EXPECT_TRUE(run.out.ends_with(
        "00001ff0  f1 f2 f3 f4 f5 f6 f7 f8  f9 fa fb fc fd fe ff 00  |................|\n"));
}

TEST_F(Record, RawWritesTheRecordsBytesUnchanged) {
    const testing::ToolRun run = runListsTool({"record", "--raw", path, "2"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, content.substr(2 * 8192, 8192));
    // With --psp a record is 10240 bytes long, so record 1 starts at 10240 in the same file and
    // not at 8192.
    const testing::ToolRun psp = runListsTool({"record", "--psp", "--raw", path, "1"});
    EXPECT_EQ(psp.out, content.substr(10240, 10240));
}

struct RecordFailure {
    const char* name;
    // Words placed between the command and the file name.
    std::vector<std::string> options;
    // Empty stands for the fixture's own TEST.EVT, whose path is not known yet when the cases are
    // listed.
    std::string file;
    std::string index;
    std::string error;
};

// Record already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class RecordFailures : public Record, public ::testing::WithParamInterface<RecordFailure> {};

TEST_P(RecordFailures, WriteNothingToStandardOutput) {
    const RecordFailure& c = GetParam();
    std::vector<std::string> words = {"record"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const std::string file = c.file.empty() ? path : folder.file(c.file);
    words.push_back(file);
    words.push_back(c.index);
    const testing::ToolRun run = runListsTool(words);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "margrove-lists: " + file + ": " + c.error + "\n");
}

// The file has 3 * 8192 = 24576 bytes. Index 3 starts right at its end. With --psp, index 2 starts
// at 20480, inside the file, but would run to 30720: a record that is only partly there is refused
// as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFailures,
    ::testing::Values(RecordFailure{"PastTheLastRecord", {}, "", "3", "Read beyond end of file"},
                      RecordFailure{"PspPastTheEnd", {"--psp"}, "", "2", "Read beyond end of file"},
                      RecordFailure{"MissingFile", {}, "NONE.EVT", "0", "File not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- explain -------------------------------------------------------------------

struct ExplainCase {
    const char* name;
    // The instruction as typed so far; it may stop anywhere, even after a comma.
    std::string text;
    std::string output;
};

class Explain : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(Explain, PrintsTheThreeCaptions) {
    SampleListFolder folder;
    const testing::ToolRun run = runListsTool({"explain", folder.path(), GetParam().text});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, GetParam().output);
}

// The commas typed so far choose the parameter: after "12," it is the second one, after "1,2," a
// third that DisplayMessage does not have. Before the opening parenthesis only the instruction
// itself is described and the structure stays empty. The name is found whatever its case and
// printed as the list spells it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Explain,
    ::testing::Values(
        ExplainCase{"NameOnly", "displaymessage",
                    "information: Shows a message.\nstructure: \nname: DisplayMessage\n"},
        ExplainCase{"SecondParameter", "DisplayMessage(12,",
                    "information: Who speaks\n"
                    "structure: DisplayMessage( Dialog ID ; Speaker ; )\n"
                    "name: Speaker : Byte (unsigned) [Hexadecimal] ; 00 to FF\n"},
        ExplainCase{"PastTheParameters", "DisplayMessage(1,2,",
                    "information: \n"
                    "structure: DisplayMessage( Dialog ID ; Speaker ; )\n"
                    "name: ERROR: You exceeded the allowed number of parameters.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExplainJson, HoldsTheThreeCaptions) {
    SampleListFolder folder;
    const testing::ToolRun run =
        runListsTool({"explain", "--json", folder.path(), "DisplayMessage("});
    EXPECT_EQ(run.code, 0);
    const testing::JsonValue json = parseJson(run.out);
    EXPECT_EQ(json.keys(), (std::vector<std::string>{"information", "structure", "name"}));
    EXPECT_EQ(json["information"].text, u"Line to show");
    // Type 6 of the sample's first parameter is the Word caption here; the next test shows the
    // caption for the same parameter when its type is not loaded.
    EXPECT_EQ(json["name"].text, u"Dialog ID : Word (unsigned) [Hexadecimal] ; 0000 to FFFF");
}

TEST(ExplainJson, WorksWithWhatLoadedWhenAFileFails) {
    SampleListFolder folder;
    // Without format.lst the type of each parameter stays 0, which is captioned as Array. The
    // names and descriptions come from files loaded earlier and are still complete.
    std::filesystem::remove(folder.listPath(5));
    const testing::ToolRun run = runListsTool({"explain", folder.path(), "DisplayMessage("});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "margrove-lists: " + folder.listPath(5) + ": File not found\n");
    EXPECT_EQ(run.out, "information: Line to show\n"
                       "structure: DisplayMessage( Dialog ID ; Speaker ; )\n"
                       "name: Dialog ID : Array\n");
}

// ---- decode and encode -----------------------------------------------------------

class Scripts : public ::testing::Test {
protected:
    // One file serves both record sizes. The message lies at byte 8192, which is the start of
    // record 1 with 8192-byte records and lies inside record 0 with 10240-byte ones. The 20480
    // bytes hold two whole records of either size.
    Scripts() {
        std::string file(2 * 10240, '\0');
        file.replace(8192, 4, bytes({0x10, 0x34, 0x12, 0x05}));
        // Opcode 99 has no name in the sample lists, so these two bytes decode to a raw .bytes
        // line and not to an instruction.
        file.replace(8192 + 4, 2, bytes({0x99, 0x01}));
        events = folder.write("TEST.EVT", file);
    }
    SampleListFolder folder;
    std::string events;
};

TEST_F(Scripts, DecodePrintsARecordAsScriptText) {
    const testing::ToolRun run = runListsTool({"decode", folder.path(), events, "1"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // The dialog number is stored low byte first, so 34 12 prints as 1234. The zeros that fill the
    // rest of the record are not printed.
    EXPECT_EQ(run.out, "DisplayMessage(1234,05)\n.bytes 99 01\n");
    const testing::ToolRun from =
        runListsTool({"decode", "--from", "0x2", folder.path(), events, "1"});
    // Nothing decodes from byte 2 on: the record is one raw piece.
    EXPECT_EQ(from.out, ".bytes 10 34 12 05 99 01\n");
    const testing::ToolRun psp = runListsTool({"decode", "--psp", folder.path(), events, "0"});
    // The 8192 zeros before the message are printed, as a count, because the position of what
    // follows depends on them.
    EXPECT_EQ(psp.out, ".zero 8192\n.bytes 10 34 12 05 99 01\n");
}

TEST_F(Scripts, EncodeWritesTheRecordThatDecodePrinted) {
    // The script is the very output of decode, so the test covers the .zero and .bytes forms as
    // well.
    const std::string script = folder.write(
        "event.txt", runListsTool({"decode", "--psp", folder.path(), events, "0"}).out);
    const testing::ToolRun run =
        runListsTool({"encode", "--psp", folder.path(), script, folder.file("out.bin")});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    // Only the one record is written, at its full 10240 bytes. The script ends at byte 8198, so
    // encode has to fill the last 2042 bytes with zeros.
    EXPECT_EQ(folder.read("out.bin"), folder.read("TEST.EVT").substr(0, 10240));
}

TEST_F(Scripts, EncodeReportsEveryFaultAndLeavesTheOutputAsItWas) {
    // One fault to a line: too many values, a value that is not hexadecimal, and an instruction
    // that is not in the list. The first line's lower-case name is not a fault.
    const std::string script =
        folder.write("bad.txt", "displaymessage(1,2,3)\nDisplayMessage(1, 2G)\nWait(1)\n");
    const std::string kept(8192, 'k');
    const std::string out = folder.write("out.bin", kept);
    const testing::ToolRun run = runListsTool({"encode", folder.path(), script, out});
    EXPECT_EQ(run.code, 1);
    // Columns count from 1: the parenthesis after the 14 letters of the name is column 15, and 2G
    // starts at column 19. The marks under a line are as long as the faulty part, so 2G gets two.
    EXPECT_EQ(run.err, script +
                           ":1:15: error: DisplayMessage takes 2 values, found 3\n"
                           "displaymessage(1,2,3)\n"
                           "              ^~~~~~~\n" +
                           script +
                           ":2:19: error: value '2G' is not a Byte (unsigned) [Hexadecimal] ; 00 "
                           "to FF\n"
                           "DisplayMessage(1, 2G)\n"
                           "                  ^~\n" +
                           script +
                           ":3:1: error: unknown instruction 'Wait'\n"
                           "Wait(1)\n"
                           "^~~~\n"
                           "margrove-lists: " +
                           out + " not written\n");
    // The old file had a record's full size, so a partial write could not be told from its length;
    // the contents are compared.
    EXPECT_EQ(folder.read("out.bin"), kept);
}

// The words hold placeholders because the cases are listed before a test's folder exists; the test
// puts the real paths in.
struct ScriptFileFailure {
    const char* name;
    std::vector<std::string> words; // DIR, EVENTS, SCRIPT, OUT and @NAME stand for paths
    std::string file;               // the file named, relative to the folder
    std::string error;
};

class ScriptFileFailures : public Scripts,
                           public ::testing::WithParamInterface<ScriptFileFailure> {};

TEST_P(ScriptFileFailures, NameTheFileAndWriteNothing) {
    // The cases that expect format.lst in the error are the ones that need it gone, so the
    // expected name also decides whether it is removed.
    if (GetParam().file == "lists/format.lst")
        std::filesystem::remove(folder.listPath(5));
    // A script without faults, so that a failure can only come from the file that the case is
    // about.
    const std::string script = folder.write("ok.txt", "DisplayMessage(1,2)\n");
    std::vector<std::string> words;
    // Words that match no placeholder, such as the command and the index, are passed on unchanged.
    // For @NAME the sign is dropped and the rest is a path in the folder that the test does not
    // create.
    for (const std::string& word : GetParam().words)
        words.push_back(word == "DIR"           ? folder.path()
                        : word == "EVENTS"      ? events
                        : word == "SCRIPT"      ? script
                        : word == "OUT"         ? folder.file("out.bin")
                        : word.starts_with('@') ? folder.file(word.substr(1))
                                                : word);
    const testing::ToolRun run = runListsTool(words);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "margrove-lists: " + folder.file(GetParam().file) + ": " + GetParam().error + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.bin")));
}

// Unlike dump and explain, decode and encode give no output at all when a list is missing. Index 2
// fails because it would need bytes 16384 to 24575 of a file with 20480.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptFileFailures,
                         ::testing::Values(ScriptFileFailure{"DecodeWithoutAList",
                                                             {"decode", "DIR", "EVENTS", "0"},
                                                             "lists/format.lst",
                                                             "File not found"},
                                           ScriptFileFailure{"DecodePastTheEnd",
                                                             {"decode", "DIR", "EVENTS", "2"},
                                                             "TEST.EVT",
                                                             "Read beyond end of file"},
                                           ScriptFileFailure{"DecodeAMissingFile",
                                                             {"decode", "DIR", "@NONE.EVT", "0"},
                                                             "NONE.EVT",
                                                             "File not found"},
                                           ScriptFileFailure{"EncodeWithoutAList",
                                                             {"encode", "DIR", "SCRIPT", "OUT"},
                                                             "lists/format.lst",
                                                             "File not found"},
                                           ScriptFileFailure{"EncodeAMissingScript",
                                                             {"encode", "DIR", "@none.txt", "OUT"},
                                                             "none.txt",
                                                             "cannot read the file: No such file "
                                                             "or directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

// 8193 is one more than the 8192 bytes of a record without --psp. This is answered as a wrong
// call, with code 2 and the usage line, although the number itself is well formed.
TEST(Decode, RefusesAStartPastTheRecord) {
    SampleListFolder folder;
    const testing::ToolRun run =
        runListsTool({"decode", "--from", "8193", folder.path(), "TEST.EVT", "0"});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "margrove-lists: decode: S lies past the record's end: 8193\n"
                       "usage: margrove-lists decode [--psp] [--from S] DIR EVENT-FILE INDEX\n");
}

} // namespace
} // namespace margrove
