// Runs the built margrove-lists as a process: exit codes, standard output
// byte for byte, and the sample data the build makes with it.
#include "core/help/opcode_list.h"
#include "core/reflists/list_files.h"
#include "core/reflists/reference_tables.h"
#include "support/temp_folder.h"
#include "tests/core/discimage/test_images.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <locale.h>
#include <optional>
#include <sstream>
#include <sys/wait.h>

namespace margrove {
namespace {

const std::string Tool = MARGROVE_LISTS_TOOL;
const std::string Samples = MARGROVE_SAMPLES_DIR;

// Wraps word in single quotes for the shell, where only a single quote is special. Each one closes
// the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. An empty word
// becomes '' and still counts as an argument.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that cannot be opened gives an empty string, not an error, so callers that cut pieces out
// of the result depend on its size.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct ProcessRun {
    int code = -1;
    std::string out;
    std::string err;
};

// input: what standard input holds, without it the test's own; out: where
// standard output goes, when not to run.out.
ProcessRun runTool(const std::vector<std::string>& words, const std::string& locale = "C",
                   const std::optional<std::string>& input = std::nullopt,
                   const std::string& out = {}) {
    testing::TempFolder capture;
    // env sets the locale for the tool alone and leaves the test process as it is. LC_ALL outranks
    // LANG and the other LC_ variables, so the machine's settings do not reach the tool.
    std::string command = "env LC_ALL=" + quoted(locale) + " " + quoted(Tool);
    for (const std::string& word : words)
        command.append(" ").append(quoted(word));
    // An empty string is still an input: the tool then reads an empty file. Only nullopt leaves
    // standard input alone.
    if (input)
        command.append(" <").append(quoted(capture.write("in", *input)));
    command.append(" >").append(quoted(out.empty() ? capture.file("out") : out));
    command.append(" 2>").append(quoted(capture.file("err")));
    // system() waits for the shell and returns a wait status, not the exit code: on Linux an exit
    // with 2 comes back as 512. The macros below unpack it, and anything but a normal exit becomes
    // -1, which no test expects.
    const int status = std::system(command.c_str());
    ProcessRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // With out given, nothing was captured under this name, so run.out stays empty and the caller
    // looks at the target itself.
    run.out = out.empty() ? capture.read("out") : std::string();
    run.err = capture.read("err");
    return run;
}

// name becomes the last part of the test's name, so it has to be unique in the list and made of
// letters, digits or underscores.
struct ExitCase {
    const char* name;
    std::vector<std::string> words;
    int code;
};

class ExitCodes : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitCodes, TellDoneFailedOrCalledWrongly) {
    const ProcessRun run = runTool(GetParam().words);
    EXPECT_EQ(run.code, GetParam().code) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitCodes,
    ::testing::Values(ExitCase{"Help", {"--help"}, 0},
                      ExitCase{"CommandHelp", {"record", "--help"}, 0},
                      ExitCase{"NoCommand", {}, 2},
                      ExitCase{"UnknownOption", {"dump", "--nope"}, 2},
                      ExitCase{"MissingArgument", {"record", "x"}, 2},
                      ExitCase{"CheckSamples", {"check", Samples}, 0},
                      ExitCase{"CheckMissingFolder", {"check", Samples + "/none"}, 1},
                      ExitCase{"DumpSamples", {"dump", "--json", Samples}, 0},
                      ExitCase{"DumpMissingFolder", {"dump", Samples + "/none"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every sample record is a script from byte 0 that decodes whole with the
// sample lists: instructions up to EventEnd(), and no text for the zeros after.
TEST(SampleEventFile, Holds500ScriptsThatDecodeWholeAndEncodeBack) {
    const std::string events = fileBytes(Samples + "/TEST.EVT");
    // 500 records of 8192 bytes. Stopping here also keeps the substr below in range: the last
    // record starts at 499 * 8192 = 4087808 and ends exactly at 4096000.
    ASSERT_EQ(events.size(), 4096000u);
    testing::TempFolder work;
    // The first four records and the last stand for all 500. The last is given in hex, 0x1F3 =
    // 499, so the tool's reading of that form is tested too; stoi with base 0 below accepts both
    // forms.
    for (const char* index : {"0", "1", "2", "3", "0x1F3"}) {
        const ProcessRun decoded = runTool({"decode", Samples, Samples + "/TEST.EVT", index});
        ASSERT_EQ(decoded.code, 0) << decoded.err;
        EXPECT_TRUE(decoded.out.ends_with("EventEnd()\n")) << decoded.out;
        // This looks at the whole script, string arguments included, so a full stop in the text of
        // one of these five sample records would fail the test as well.
        EXPECT_EQ(decoded.out.find('.'), std::string::npos) << decoded.out;
        const std::string script = work.write("script.txt", decoded.out);
        const ProcessRun encoded = runTool({"encode", Samples, script, work.file("record")});
        ASSERT_EQ(encoded.code, 0) << encoded.err;
        // encode has to write the full 8192 bytes, the zeros after the script included, or the
        // comparison fails on length alone.
        EXPECT_EQ(
            work.read("record"),
            events.substr(static_cast<std::size_t>(std::stoi(index, nullptr, 0)) * 8192, 8192));
    }
}

TEST(RecordProcess, RawWritesExactlyTheRecordToStandardOutput) {
    const std::string events = fileBytes(Samples + "/TEST.EVT");
    const ProcessRun run = runTool({"record", "--raw", Samples + "/TEST.EVT", "0x1F3"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, events.substr(499 * 8192, 8192));
    EXPECT_EQ(run.err, "");
}

TEST(SampleLists, ExportThenBuildGivesBackEveryFile) {
    testing::TempFolder work;
    for (const ListFileSpec& file : listFiles()) {
        const std::string list = Samples + "/" + file.path;
        const ProcessRun exported = runTool({"export", list});
        ASSERT_EQ(exported.code, 0) << exported.err;
        ASSERT_EQ(exported.err, "");
        // file.path may contain a folder, as in lists/format.lst, so only its last part names the
        // files in work. The .txt ending keeps the exported text apart from the rebuilt list.
        const std::string name = std::filesystem::path(file.path).filename().string();
        const std::string text = work.write(name + ".txt", exported.out);
        const ProcessRun built = runTool({"build", text, work.file(name)});
        ASSERT_EQ(built.code, 0) << built.err;
        EXPECT_EQ(work.read(name), fileBytes(list)) << name;
    }
}

TEST(SampleLists, NameTheOpcodesOfTheOpcodeList) {
    auto tables = std::make_unique<ReferenceTableSet>();
    loadReferenceTables(Samples, *tables);
    for (const std::string& row : opcodeListRows()) {
        // A row is two hex digits, one separator and the name: "10 Name" checks entry 16 against
        // "Name".
        const auto opcode = std::stoul(row.substr(0, 2), nullptr, 16);
        EXPECT_EQ(tables->InstructionNames[opcode], row.substr(3)) << row;
    }
    EXPECT_EQ(tables->EventNames[0].empty(), false);
    // These two lines pin the end of the font table: 2199 is filled and 2200 is empty, so entries
    // shifted by one in either direction fail one of them.
    EXPECT_EQ(tables->FontTable[2199].empty(), false);
    EXPECT_EQ(tables->FontTable[2200], u"");
}

// Two image puts of different files started together: the second waits for
// the first, so the file in the image is always one of the two, whole.
TEST(ImagePutProcesses, TwoAtOnceLeaveOneFileWhole) {
    testing::TempFolder work;
    const std::string image = testing::makeIsoImage(work);
    const testing::XorrisoFile where = testing::xorrisoFile(image, "/EVENT/TEST.EVT");
    // TEST.EVT cut to its first 200 sectors: enough for two unlocked puts to
    // interleave, few enough for each put's sync to be quick.
    const std::size_t size = 200 * 2048;
    // Byte 10 of an ISO 9660 directory record starts the file's length, stored twice:
    // little-endian, then big-endian. 200 * 2048 = 409600 = 0x64000 gives 00 40 06 00 and 00 06 40
    // 00. The count 8 is needed because the literal starts with a zero byte. The file's first
    // sector does not change, so where stays valid.
    testing::patchFile(image, testing::recordOffset(image, "TEST.EVT;1") + 10,
                       std::string("\x00\x40\x06\x00\x00\x06\x40\x00", 8));
    // Each file repeats one letter, so a single sector from the other put makes the result differ
    // from both.
    const std::string first(size, 'a');
    const std::string second(size, 'b');
    const std::string put = quoted(Tool) + " image put " + quoted(image) + " EVENT/TEST.EVT ";
    // Both subshells run in the background, and a plain wait returns 0 whatever they did. Each
    // therefore writes its tool's exit code to a file of its own.
    const std::string both = "(" + put + quoted(work.write("a.evt", first)) + "; echo $? >" +
                             quoted(work.file("a.code")) + ") & (" + put +
                             quoted(work.write("b.evt", second)) + "; echo $? >" +
                             quoted(work.file("b.code")) + ") & wait";
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(std::system(both.c_str()), 0);
        EXPECT_EQ(work.read("a.code") + work.read("b.code"), "0\n0\n") << "round " << round;
        const std::string inImage =
            fileBytes(image).substr(std::size_t{where.firstSector} * 2048, size);
        // Compared with == inside ASSERT_TRUE so that a failure does not print strings of 409600
        // bytes.
        ASSERT_TRUE(inImage == first || inImage == second) << "a mix in round " << round;
    }
}

// The tool takes its ANSI code page from the locale, as the editor does.
// Messages whose params have the wrong JSON type end neither the server nor
// its answers to later requests.
TEST(LanguageServerProcess, OutlivesParamsOfTheWrongType) {
    std::string input;
    // The order matters: initialize opens the session, and the protocol gives exit code 0 only
    // when shutdown came before exit. Only the messages with an id are requests and get an answer.
    for (const std::string body :
         {R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})",
          R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":null})",
          R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":"1"})",
          R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":[1]})",
          R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":null})",
          R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":[]})",
          R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})",
          R"({"jsonrpc":"2.0","method":"exit"})"})
        input += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // All messages are in the input before the server starts, each framed by its length in bytes.
    const ProcessRun run = runTool({"lsp", Samples}, "C", input);
    EXPECT_EQ(run.code, 0) << run.err;
    // -32602 is JSON-RPC's code for invalid params; hover is the one request here whose params
    // have the wrong type. The searched text depends on compact JSON with its keys in alphabetical
    // order.
    EXPECT_NE(run.out.find(R"({"error":{"code":-32602,)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("id":2,"jsonrpc":"2.0","result":null})"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("$/cancelRequest ignored: its params are no object"), std::string::npos)
        << run.err;
}

TEST(Locale, ChoosesTheCodePage) {
    // Only a probe: newlocale returns null when the locale is not installed, which gives a clear
    // message instead of a puzzling mismatch below. The test's own locale is not changed.
    locale_t japanese = ::newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
    ASSERT_NE(japanese, nullptr) << "the ja_JP.UTF-8 locale is missing: ./test makes it";
    ::freelocale(japanese);
    testing::TempFolder work;
    // One entry, 82 A0, and its closing zero. Code page 932 reads the two bytes as one character,
    // U+3042; code page 1252 reads them as two, U+201A and U+00A0. The expected strings are those
    // characters in UTF-8.
    const std::string list = work.write("names.lst", std::string("\x82\xA0\0", 3));
    EXPECT_EQ(runTool({"export", list}, "ja_JP.UTF-8").out, "\xE3\x81\x82\n");
    EXPECT_EQ(runTool({"export", list}, "C").out, "\xE2\x80\x9A\xC2\xA0\n");
}

// Two puts started together, as a script in one terminal and a build in
// another do: the second waits for the first, and neither change is lost.
TEST(Concurrency, TwoPutsAtOnceBothLand) {
    testing::TempFolder work;
    ASSERT_EQ(runTool({"unpack", Samples, Samples + "/TEST.EVT", work.file("unpacked")}).code, 0);
    // Each record's script without its header, put in the other's place.
    const auto body = [&](const char* name) {
        const std::string text = work.read(std::string("unpacked/") + name);
        // Drops the first line. Text without a newline would stay whole, as npos + 1 is 0.
        return text.substr(text.find('\n') + 1);
    };
    const std::string one = work.write("one.txt", body("001.mgs"));
    const std::string two = work.write("two.txt", body("002.mgs"));
    const std::string original = fileBytes(Samples + "/TEST.EVT");
    // Were records 1 and 2 equal, swapping them would change nothing and a lost put would go
    // unnoticed.
    ASSERT_NE(original.substr(8192, 8192), original.substr(2 * 8192, 8192));
    std::string swapped = original;
    // Both pieces come from original, not from swapped, so the second replace does not see the
    // first.
    swapped.replace(8192, 8192, original.substr(2 * 8192, 8192));
    swapped.replace(2 * 8192, 8192, original.substr(8192, 8192));
    const std::string events = work.file("TEST.EVT");
    // Builds one background job. Standard error is appended, so messages from both jobs and all
    // rounds stay readable when a code is not 0.
    const auto put = [&](const std::string& index, const std::string& script,
                         const std::string& code) {
        return "( " + quoted(Tool) + " put --no-backup " + quoted(Samples) + " " + quoted(events) +
               " " + index + " " + quoted(script) + " 2>>" + quoted(work.file("err")) +
               "; echo $? >" + quoted(work.file(code)) + " ) &";
    };
    const std::string both = put("2", one, "code1") + " " + put("1", two, "code2") + " wait";
    for (int round = 0; round < 20; ++round) {
        // Each round starts from the original; otherwise the file would already hold the swapped
        // records from the round before, and puts that did nothing would pass.
        work.write("TEST.EVT", original);
        ASSERT_EQ(std::system(both.c_str()), 0);
        ASSERT_EQ(work.read("code1") + work.read("code2"), "0\n0\n") << work.read("err");
        ASSERT_EQ(fileBytes(events), swapped) << "round " << round;
    }
}

struct FullOutputCase {
    const char* name;
    std::vector<std::string> words; // FOLDER stands for a folder with A.EVT, B.EVT, s.mgs, u/
    int code;
};

// GoogleTest finds this through the type's namespace and prints the name instead of the struct's
// raw bytes.
void PrintTo(const FullOutputCase& c, std::ostream* out) {
    *out << c.name;
}

class FullOutput : public ::testing::TestWithParam<FullOutputCase> {};

// A full disk behind standard output is a failure with the system's reason,
// however much the command wrote before it learnt of it.
TEST_P(FullOutput, FailsWithTheSystemsReason) {
    testing::TempFolder folder;
    std::string events = fileBytes(Samples + "/TEST.EVT");
    folder.write("A.EVT", events);
    // Flips one bit in record 0, so that diff has a difference to write.
    events[100] ^= 1;
    folder.write("B.EVT", events);
    folder.write("s.mgs", "Wait(00090)\n");
    ASSERT_EQ(runTool({"unpack", Samples, folder.file("A.EVT"), folder.file("u")}).code, 0);
    std::vector<std::string> words = GetParam().words;
    // Only a leading FOLDER is replaced: substr(6) keeps what follows its six letters, such as
    // /A.EVT.
    for (std::string& word : words)
        if (word.starts_with("FOLDER"))
            word = folder.path() + word.substr(6);
    // On Linux each write to /dev/full fails with ENOSPC. The C locale keeps the system's message
    // in English for the exact comparison below.
    const ProcessRun run = runTool(words, "C", std::nullopt, "/dev/full");
    EXPECT_EQ(run.code, GetParam().code);
    EXPECT_EQ(run.err, "margrove-lists: cannot write the output: No space left on device\n");
}

// The code is part of each case because diff ends with 2 here and the others with 1. For pack and
// encode, "-" sends the result to standard output.
INSTANTIATE_TEST_SUITE_P(
    Commands, FullOutput,
    ::testing::Values(FullOutputCase{"diff", {"diff", Samples, "FOLDER/A.EVT", "FOLDER/B.EVT"}, 2},
                      FullOutputCase{"text", {"text", Samples, "FOLDER/A.EVT"}, 1},
                      FullOutputCase{"pack", {"pack", Samples, "FOLDER/u", "-"}, 1},
                      FullOutputCase{"encode", {"encode", Samples, "FOLDER/s.mgs", "-"}, 1},
                      FullOutputCase{"dump", {"dump", Samples}, 1},
                      FullOutputCase{"record", {"record", "FOLDER/A.EVT", "0"}, 1},
                      FullOutputCase{"export", {"export", Samples + "/lists/format.lst"}, 1},
                      FullOutputCase{"help", {"--help"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
