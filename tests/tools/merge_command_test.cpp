// merge as git's merge driver: %A replaced on a clean merge, kept on a
// conflict, whose result goes to the first free %P.merge folder.

#include "tool_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::runListsTool;
using testing::SampleListFolder;

// Two PSX records, each one message with its dialog number (opcode 10).
std::string twoMessages(char first, char second) {
    // The first four bytes are one message: opcode 10, a little-endian dialog number and the value
    // 05, so a first of '\x34' reads as DisplayMessage(1234,05). The rest of each 8192-byte record
    // stays zero.
    std::string file(2 * 8192, '\0');
    file.replace(0, 4, std::string("\x10") + first + "\x12\x05");
    file.replace(8192, 4, std::string("\x10") + second + "\x12\x05");
    return file;
}

class GitMergeDriver : public ::testing::Test {
protected:
    // The base holds 1234 in both records, so a test decides which side changed which record by
    // the low bytes it passes. The paths follow git's order %O, %A, %B, %P.
    testing::ToolRun merge(const std::string& ours, const std::string& theirs) {
        return runListsTool({"merge", "--git", folder.path(),
                             folder.write(".merge_file_O", twoMessages('\x34', '\x34')),
                             folder.write(".merge_file_A", ours),
                             folder.write(".merge_file_B", theirs), workTreeFile});
    }

    // Declared before workTreeFile, whose initializer asks it for a path.
    SampleListFolder folder;
    std::string workTreeFile = folder.file("TEST.EVT");
};

TEST_F(GitMergeDriver, ReplacesOursWithACleanMerge) {
    // Ours changes record 0 and theirs record 1, so the merged file must hold both changes.
    const testing::ToolRun run = merge(twoMessages('\x35', '\x34'), twoMessages('\x34', '\x36'));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(folder.read(".merge_file_A"), twoMessages('\x35', '\x36'));
    EXPECT_EQ(run.out, "2 records: 0 unchanged, 1 from OURS, 1 from THEIRS, 0 the same in both, "
                       "0 merged by line; no tail\n");
    EXPECT_FALSE(fs::exists(workTreeFile + ".merge"));
}

TEST_F(GitMergeDriver, KeepsOursOnAConflictAndWritesTheNextFreeFolder) {
    // A plain file is enough to take the name TEST.EVT.merge, so the result must go to
    // TEST.EVT.merge.2.
    folder.write("TEST.EVT.merge", "taken");
    const std::string ours = twoMessages('\x35', '\x34');
    // Both sides change record 0, from 1234 to 1235 and to 1236; record 1 is the same in all three
    // files.
    const testing::ToolRun run = merge(ours, twoMessages('\x36', '\x34'));
    ASSERT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(folder.read(".merge_file_A"), ours);
    const std::string marked = workTreeFile + ".merge.2";
    EXPECT_EQ(folder.read("TEST.EVT.merge.2/000.mgs"),
              "; 000 Opening\n<<<<<<< " + workTreeFile +
                  " (ours)\nDisplayMessage(1235,05)\n||||||| " + workTreeFile +
                  " (base)\nDisplayMessage(1234,05)\n=======\n"
                  "DisplayMessage(1236,05)\n>>>>>>> " +
                  workTreeFile + " (theirs)\n");
    EXPECT_NE(run.out.find("000 Opening: conflict, " + marked + "/000.mgs lines 2-8\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n  margrove-lists pack " + folder.path() + " " + marked + " " +
                           workTreeFile + "\n  rm -r " + marked + "\n  git add " + workTreeFile +
                           "\n"),
              std::string::npos)
        << run.out;
}

} // namespace
} // namespace margrove
