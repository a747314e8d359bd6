// margrove-lists image list, get and put on images that xorriso made: the
// listing's lines against xorriso's, cue sheets, standard input and output,
// wrong calls, and an image the user may not write.
#include "core/files/exclusive_lock.h"
#include "support/other_user.h"
#include "tests/core/discimage/test_images.h"
#include "tool_fixture.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove {
namespace {

using testing::runListsTool;
using testing::TestLayout;

// Runs margrove-lists with given arguments and compares its exit code, its output streams and the
// image's bytes with what is expected. The ImageCommand fixture repeats its tests for three image
// layouts; other tests first prepare one image, by damaging a sector, pointing two records at the
// same sectors, renaming an entry, taking a lock or dropping the write permission. Tests of a
// refused put read the image before the run and compare it afterwards. parseListing turns the
// tool's listing into values sorted by path, so that they line up with xorriso's sorted the same
// way.
struct ListedLine {
    testing::XorrisoFile file;
    std::string kind;
};

std::vector<ListedLine> parseListing(const std::string& text) {
    std::vector<ListedLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        ListedLine listed;
        // The path ends at the first tab, so blanks in it are kept; the three fields after it are
        // split at white space. A line without them still yields an entry, so it shows up as a
        // mismatch instead of vanishing.
        std::getline(fields, listed.file.path, '\t');
        fields >> listed.file.size >> listed.file.firstSector >> listed.kind;
        lines.push_back(listed);
    }
    std::ranges::sort(lines, {}, [](const ListedLine& l) { return l.file.path; });
    return lines;
}

// Only RawMode2 gets as far as the path, because there the kind depends on the file. In the other
// two layouts every file has the same kind.
std::string expectedKind(TestLayout layout, const std::string& path) {
    if (layout == TestLayout::Iso2048)
        return "2048";
    if (layout == TestLayout::RawMode1)
        return "mode1";
    if (path == "/DATA/STREAM.XA")
        return "mode2-form2";
    return path == "/DATA/MIXED.BIN" ? "mixed" : "mode2-form1";
}

class ImageCommand : public ::testing::TestWithParam<TestLayout> {
protected:
    testing::TempFolder folder;
    // Members are initialized in the order of their declaration, so folder exists before
    // makeTestImage writes into it. Swapping the two would pass on an unconstructed folder.
    std::string image = testing::makeTestImage(folder, GetParam());
};

TEST_P(ImageCommand, ListGivesXorrisosFilesWithTheirKinds) {
    const testing::ToolRun run = runListsTool({"image", "list", image});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<ListedLine> ours = parseListing(run.out);
    // The ISO file in the same folder is the reference for each layout, raw ones included, so
    // paths, sizes and first sectors must agree with it whatever the sector format.
    std::vector<testing::XorrisoFile> theirs = testing::xorrisoListing(folder.file("image.iso"));
    std::ranges::sort(theirs, {}, &testing::XorrisoFile::path);
    // Stops on a different count, since the loop uses each index of ours on theirs as well.
    ASSERT_EQ(ours.size(), theirs.size()) << run.out;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].file, theirs[i]) << run.out;
        EXPECT_EQ(ours[i].kind, expectedKind(GetParam(), theirs[i].path)) << theirs[i].path;
    }
}

TEST_P(ImageCommand, PutFromStandardInputThenGetToStandardOutput) {
    std::string changed = testing::fileBytes(testing::sampleEventFile());
    // Reversing gives other contents of the same length.
    std::reverse(changed.begin(), changed.end());
    // The put names the file in lower case, without leading slash or version, and the get as
    // /EVENT/TEST.EVT;1. Both must reach the same file for the bytes to come back.
    const testing::ToolRun put =
        runListsTool({"image", "put", image, "event/test.evt", "-"}, changed);
    ASSERT_EQ(put.code, 0) << put.err;
    EXPECT_EQ(put.out, "");
    const testing::ToolRun get = runListsTool({"image", "get", image, "/EVENT/TEST.EVT;1", "-"});
    ASSERT_EQ(get.code, 0) << get.err;
    EXPECT_TRUE(get.out == changed);
}

INSTANTIATE_TEST_SUITE_P(All, ImageCommand,
                         ::testing::Values(TestLayout::Iso2048, TestLayout::RawMode1,
                                           TestLayout::RawMode2));

// TEST derives from ::testing::Test and not from the fixture of the same name, so this test makes
// its own folder. The parameterized tests run as All/ImageCommand, which keeps the two sets apart.
TEST(ImageCommand, ACueSheetLeadsToItsDataTracksImage) {
    const testing::TempFolder folder;
    testing::makeTestImage(folder, TestLayout::RawMode2);
    const std::string sheet = folder.write(
        "game.cue", "FILE \"mode2.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    const testing::ToolRun viaSheet = runListsTool({"image", "list", sheet});
    EXPECT_EQ(viaSheet.code, 0) << viaSheet.err;
    EXPECT_EQ(viaSheet.out, runListsTool({"image", "list", folder.file("mode2.bin")}).out);
    const std::string out = folder.file("readme.txt");
    EXPECT_EQ(runListsTool({"image", "get", sheet, "README.TXT", out}).code, 0);
    EXPECT_EQ(folder.read("readme.txt"), "Margrove test image\n");
}

TEST(ImageCommand, AnImageTheUserMayNotWriteIsRefused) {
    const testing::TempFolder folder;
    const std::string image = testing::makeTestImage(folder, TestLayout::Iso2048);
    // Twenty bytes, as README.TXT has, with only the last letter of the text changed: a put that
    // went through would show in the image's bytes.
    const std::string source = folder.write("new.txt", "Margrove test imagE\n");
    testing::handToUnprivileged(folder.path());
    ::chmod(image.c_str(), 0444);
    const std::string before = testing::fileBytes(image);
    // The user changes inside the child only. The verdict returns as a number because an
    // expectation that failed there would be recorded in the child and not in this process.
    const int code = testing::runInChild([&] {
        if (!testing::becomeUnprivileged())
            return testing::ChildNotSetUp;
        const testing::ToolRun run = runListsTool({"image", "put", image, "README.TXT", source});
        const bool refused =
            run.code == 1 && run.err == "margrove-lists: " + image +
                                            ": cannot open for writing: Permission denied\n";
        return refused ? 0 : 1;
    });
    EXPECT_EQ(code, 0) << "0: refused with the reason, 1: another outcome, 3: no other user";
    EXPECT_EQ(testing::fileBytes(image), before);
}

// TEST.EVT's third sector with a user byte changed behind its EDC's back.
class DamagedSector : public ::testing::Test {
protected:
    testing::TempFolder folder;
    std::string image = testing::makeTestImage(folder, TestLayout::RawMode1);
    // Read from the ISO file that makeTestImage leaves in folder, so this member has to stay below
    // image. The raw image uses the same sector numbers.
    std::uint64_t sector =
        testing::xorrisoFile(folder.file("image.iso"), "/EVENT/TEST.EVT").firstSector + 2;

    // A raw sector takes 2352 bytes, and in Mode 1 the user data starts after 16 bytes of sync and
    // header. Offset 100 is therefore user byte 84, which the EDC covers, while the stored EDC
    // stays as it was.
    void SetUp() override { testing::flipByte(image, sector * 2352 + 100); }

    // The message's start, and how it names the sector.
    std::string named(const std::string& start) const {
        return "margrove-lists: " + image + ": " + start + ": " + std::to_string(sector) + " (EDC)";
    }
};

TEST_F(DamagedSector, GetNamesItWritesNothingAndFails) {
    const testing::ToolRun run =
        runListsTool({"image", "get", image, "EVENT/TEST.EVT", folder.file("out.evt")});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err,
              named("sectors read for /EVENT/TEST.EVT whose codes do not match their bytes") +
                  "; nothing was written (--ignore-bad-sectors writes the bytes as "
                  "read)\n");
    // Not even a partial file may remain under the output name.
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.evt")));
}

TEST_F(DamagedSector, GetWithIgnoreBadSectorsWritesItAsReadAndStillNamesIt) {
    const testing::ToolRun run = runListsTool(
        {"image", "get", "--ignore-bad-sectors", image, "EVENT/TEST.EVT", folder.file("out.evt")});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err,
              named("sectors read for /EVENT/TEST.EVT whose codes do not match their bytes") +
                  "; written as read\n");
    std::string expected = testing::fileBytes(testing::sampleEventFile());
    // The flipped byte as seen in the extracted file: two sectors of 2048 user bytes, then 100
    // less the 16 bytes before the user data, which makes index 4180. All its bits were turned
    // over, so the complement is expected.
    expected[2 * 2048 + 100 - 16] = static_cast<char>(~expected[2 * 2048 + 100 - 16]);
    EXPECT_TRUE(folder.read("out.evt") == expected);
}

TEST_F(DamagedSector, PutNamesItAndWritesItWithNewCodes) {
    const std::string sample = testing::fileBytes(testing::sampleEventFile());
    const testing::ToolRun put =
        runListsTool({"image", "put", image, "EVENT/TEST.EVT", testing::sampleEventFile()});
    EXPECT_EQ(put.code, 0);
    EXPECT_EQ(put.err,
              named("/EVENT/TEST.EVT's sectors whose codes did not match their bytes before "
                    "the put, which gave them new codes") +
                  "\n");
    // This get goes without --ignore-bad-sectors, so exit code 0 also shows that the sector's
    // codes match its bytes again.
    const testing::ToolRun get = runListsTool({"image", "get", image, "EVENT/TEST.EVT", "-"});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_TRUE(get.out == sample);
}

// B.BIN's record pointed at A.BIN's sectors: a put of A.BIN changes B.BIN.
TEST(ImageCommand, PutOfAFileWhoseSectorsAnotherSharesNeedsSharedSectorsAndNamesIt) {
    const testing::TempFolder folder;
    const std::string image = testing::makeTwinImage(folder);
    const std::uint32_t a = testing::xorrisoFile(image, "/DATA/A.BIN").firstSector;
    testing::pointRecordAt(image, "B.BIN;1", a);
    // 3000 bytes need two sectors of 2048, one full and one holding 952, which is why the messages
    // give a to a + 1.
    const std::string source = folder.write("new.bin", std::string(3000, 'N'));
    const std::string before = testing::fileBytes(image);
    const std::string sharer =
        "the file /DATA/B.BIN (sectors " + std::to_string(a) + " to " + std::to_string(a + 1) + ")";

    const testing::ToolRun refused = runListsTool({"image", "put", image, "DATA/A.BIN", source});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "margrove-lists: " + image + ": /DATA/A.BIN's sectors " +
                               std::to_string(a) + " to " + std::to_string(a + 1) +
                               " are shared with " + sharer +
                               "; nothing was written (--shared-sectors writes them, and every "
                               "file that shares them changes)\n");
    EXPECT_EQ(testing::fileBytes(image), before);

    const testing::ToolRun written =
        runListsTool({"image", "put", "--shared-sectors", image, "DATA/A.BIN", source});
    EXPECT_EQ(written.code, 0);
    EXPECT_EQ(written.err,
              "margrove-lists: " + image +
                  ": changed with /DATA/A.BIN, since they share its sectors: " + sharer + "\n");
    // Both records lead to the same sectors, so the one put must show in each file.
    for (const char* path : {"DATA/A.BIN", "DATA/B.BIN"})
        EXPECT_EQ(runListsTool({"image", "get", image, path, "-"}).out, std::string(3000, 'N'))
            << path;
}

// Root may open any file for writing; a mode without write permission still
// keeps the image as it is, as every other writer keeps a read-only target.
TEST(ImageCommand, AReadOnlyImageIsRefusedForEveryUser) {
    const testing::TempFolder folder;
    const std::string image = testing::makeTestImage(folder, TestLayout::RawMode1);
    const std::string source = folder.write("new.txt", "Margrove test imagE\n");
    ::chmod(image.c_str(), 0444);
    const std::string before = testing::fileBytes(image);
    // Runs as the current user, without the switch to another one. For root the system would grant
    // the open, so the refusal has to come from the file's mode, in the same words as the system's
    // own.
    const testing::ToolRun run = runListsTool({"image", "put", image, "README.TXT", source});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err,
              "margrove-lists: " + image + ": cannot open for writing: Permission denied\n");
    EXPECT_EQ(testing::fileBytes(image), before);
}

// One way to name the held image in the call; name becomes the test's suffix, and argument is a
// file name within the test's folder.
struct LockCase {
    const char* name;
    const char* argument; // what names the image: the image, or a cue sheet
};

class HeldImage : public ::testing::TestWithParam<LockCase> {};

TEST_P(HeldImage, IsWaitedForThenPutGivesUpAndWritesNothing) {
    const testing::TempFolder folder;
    const std::string image = testing::makeTestImage(folder, TestLayout::RawMode2);
    folder.write("game.cue", "FILE \"mode2.bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                             "    INDEX 01 00:00:00\n");
    const std::string source = folder.write("new.txt", "Margrove test imagE\n");
    const std::string before = testing::fileBytes(image);
    // Another writer's lock: a descriptor of its own, as another process has.
    const int held = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    // A flock lock belongs to the open file description, so it conflicts with a lock taken through
    // another open of the image, even in one process. LOCK_EX also works on a descriptor opened
    // for reading only.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Cuts the wait to 50 milliseconds while the object lives, so it must stay in scope until the
    // run is over.
    const WriterWaitOverride shortWait(std::chrono::milliseconds(50));
    const testing::ToolRun run =
        runListsTool({"image", "put", folder.file(GetParam().argument), "README.TXT", source});
    ::close(held);
    EXPECT_EQ(run.code, 1);
    // The image's own path is expected in both cases: a call through the sheet reports the file it
    // leads to, not the sheet.
    EXPECT_EQ(run.err, "margrove-lists: " + image + ": another margrove-lists is writing in " +
                           folder.path() + "\n");
    EXPECT_EQ(testing::fileBytes(image), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldImage,
                         ::testing::Values(LockCase{"Image", "mode2.bin"},
                                           LockCase{"ThroughACueSheet", "game.cue"}),
                         [](const auto& info) { return std::string(info.param.name); });

// README.TXT renamed to hold an escape sequence, a backslash and a byte that
// is no UTF-8.
class HostileName : public ::testing::Test {
protected:
    testing::TempFolder folder;
    std::string image = testing::makeTestImage(folder, TestLayout::Iso2048);

    void SetUp() override {
        // The name starts at byte 33 of an ISO 9660 directory record. The replacement has ten
        // bytes, as README.TXT has, so the record's lengths and the ;1 after the name still hold:
        // E, A and D become 1B, 5C and FF.
        testing::patchFile(image, testing::recordOffset(image, "README.TXT;1") + 33,
                           "R\x1B\\\xFFME.TXT");
    }
};

TEST_F(HostileName, IsListedEscaped) {
    const testing::ToolRun run = runListsTool({"image", "list", image});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\n/R\\x1B\\x5C\\xFFME.TXT\t20\t"), std::string::npos) << run.out;
    // A raw escape byte could start a control sequence in the user's terminal.
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
}

TEST_F(HostileName, IsFoundWrittenEscaped) {
    // The first spelling is the listing's own. The second has two backslashes before xff: the
    // first stands for itself and the second opens the escape for FF, so the pair must not be read
    // as one escaped backslash.
    for (const char* path : {"R\\x1B\\x5C\\xFFME.TXT", "/r\\x1b\\\\xffme.txt"}) {
        const testing::ToolRun run = runListsTool({"image", "get", image, path, "-"});
        EXPECT_EQ(run.code, 0) << path << ": " << run.err;
        EXPECT_EQ(run.out, "Margrove test image\n") << path;
    }
}

TEST_F(HostileName, IsEscapedInAMessage) {
    // The 07 comes from the command line and the FF from the image, and the message has to escape
    // both.
    const testing::ToolRun run = runListsTool({"image", "get", image, "NONE\x07.TXT", "-"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "margrove-lists: " + image +
                           ": no file NONE\\x07.TXT in the image; entries of /: DATA/ EMPTY.TXT "
                           "EVENT/ R\\x1B\\x5C\\xFFME.TXT\n");
}

// An empty err demands that standard error stays silent; standard output is not compared.
struct CallCase {
    const char* name;
    std::vector<std::string> words;
    int code;
    std::string err;
};

class ImageCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(ImageCalls, GiveTheirExitCodeAndMessage) {
    const testing::ToolRun run = runListsTool(GetParam().words);
    EXPECT_EQ(run.code, GetParam().code);
    EXPECT_EQ(run.err, GetParam().err);
}

// Exit code 2 is for a call that is wrong in itself and comes with a usage line; 1 is for a
// well-formed call that failed. Help gives 0, even for put without its arguments.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageCalls,
    ::testing::Values(
        CallCase{"NoSubcommand",
                 {"image"},
                 2,
                 "margrove-lists: image: missing subcommand\n"
                 "usage: margrove-lists image SUBCOMMAND (see --help)\n"},
        CallCase{"UnknownSubcommand",
                 {"image", "remove", "x"},
                 2,
                 "margrove-lists: image: unknown subcommand remove\n"
                 "usage: margrove-lists image SUBCOMMAND (see --help)\n"},
        CallCase{"MissingArgument",
                 {"image", "get", "x.iso", "A"},
                 2,
                 "margrove-lists: image get: missing argument\n"
                 "usage: margrove-lists image get [--ignore-bad-sectors] IMAGE PATH OUT\n"},
        CallCase{"GroupHelp", {"image", "--help"}, 0, ""},
        CallCase{"SubcommandHelp", {"image", "put", "-h"}, 0, ""},
        CallCase{"MissingImage",
                 {"image", "list", "/nonexistent/x.iso"},
                 1,
                 "margrove-lists: /nonexistent/x.iso: cannot open: No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
