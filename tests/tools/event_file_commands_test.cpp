// unpack, pack, put, diff and text over a small event file made with the
// sample list folder's one instruction, DisplayMessage (opcode 10).

#include "core/files/atomic_file.h"
#include "tool_fixture.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::runListsTool;
using testing::SampleListFolder;

// Three PSX records and a partial one: a message, zeros, raw bytes.
std::string sampleEventFile() {
    std::string file(3 * 8192 + 5, '\0');
    file.replace(0, 4, "\x10\x34\x12\x05");
    file.replace(2 * 8192, 2, "\x99\x01");
    file.replace(3 * 8192, 3, std::string("\x10\x00\x07", 3));
    return file;
}

class EventFileCommands : public ::testing::Test {
protected:
    EventFileCommands() { events = folder.write("TEST.EVT", sampleEventFile()); }

    testing::ToolRun run(std::vector<std::string> words) {
        words.insert(words.begin() + 1, folder.path());
        return runListsTool(words);
    }

    SampleListFolder folder;
    std::string events;
    std::string unpacked = folder.file("unpacked");
};

TEST_F(EventFileCommands, UnpackWritesOneTextPerRecordThatPackMakesIntoTheSameFile) {
    const testing::ToolRun unpack = run({"unpack", events, unpacked});
    ASSERT_EQ(unpack.code, 0) << unpack.err;
    EXPECT_EQ(unpack.err, "");
    EXPECT_EQ(namesIn(unpacked),
              (std::set<std::string>{"000.mgs", "001.mgs", "002.mgs", "platform.txt", "tail.bin"}));
    EXPECT_EQ(folder.read("unpacked/000.mgs"), "; 000 Opening\nDisplayMessage(1234,05)\n");
    EXPECT_EQ(folder.read("unpacked/001.mgs"), "; 001 Line\\x0Abreak\n");
    EXPECT_EQ(folder.read("unpacked/002.mgs"), "; 002\n.bytes 99 01\n");
    EXPECT_EQ(folder.read("unpacked/tail.bin"), std::string("\x10\x00\x07\x00\x00", 5));
    EXPECT_EQ(folder.read("unpacked/platform.txt"), "PSX\nrecords 3\ntail 5\n");

    const testing::ToolRun pack = run({"pack", unpacked, folder.file("OUT.EVT")});
    ASSERT_EQ(pack.code, 0) << pack.err;
    EXPECT_EQ(folder.read("OUT.EVT"), sampleEventFile());
}

TEST_F(EventFileCommands, UnpackRefusesAnUnpackedFolderUnlessForcedAndThenHoldsOnlyThisFile) {
    folder.write("unpacked/007.mgs", "stale");
    folder.write("unpacked/notes.md", "mine");
    const testing::ToolRun refused = run({"unpack", events, unpacked});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "margrove-lists: " + unpacked +
                               " already holds an unpacked event file (007.mgs); nothing "
                               "written; --force replaces it\n");
    EXPECT_EQ(namesIn(unpacked), (std::set<std::string>{"007.mgs", "notes.md"}));

    folder.write("short.EVT", std::string(8192, '\0'));
    ASSERT_EQ(run({"unpack", "--force", events, unpacked}).code, 0);
    ASSERT_EQ(run({"unpack", "--force", folder.file("short.EVT"), unpacked}).code, 0);
    EXPECT_EQ(namesIn(unpacked), (std::set<std::string>{"000.mgs", "notes.md", "platform.txt"}));
    EXPECT_EQ(folder.read("unpacked/000.mgs"), "; 000 Opening\n");
}

TEST_F(EventFileCommands, PackReportsEveryFaultAndWritesNothing) {
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    folder.write("unpacked/000.mgs", "; 000\nDisplayMessage(1)\nNope()\n");
    folder.write("unpacked/002.mgs", "Lost()\n");
    folder.write("OUT.EVT", "old");
    const testing::ToolRun pack = run({"pack", unpacked, folder.file("OUT.EVT")});
    EXPECT_EQ(pack.code, 1);
    EXPECT_EQ(pack.err, unpacked +
                            "/000.mgs:2:15: error: DisplayMessage takes 2 values, found 1\n"
                            "DisplayMessage(1)\n              ^~~\n" +
                            unpacked +
                            "/000.mgs:3:1: error: unknown instruction 'Nope'\nNope()\n^~~~\n" +
                            unpacked +
                            "/002.mgs:1:1: error: unknown instruction 'Lost'\nLost()\n^~~~\n"
                            "margrove-lists: " +
                            folder.file("OUT.EVT") + " not written\n");
    EXPECT_EQ(folder.read("OUT.EVT"), "old");
}

TEST_F(EventFileCommands, PackNamesTheMissingFileAndTheFoldersPlatform) {
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    const testing::ToolRun psp = run({"pack", "--psp", unpacked, folder.file("OUT.EVT")});
    EXPECT_EQ(psp.code, 1);
    EXPECT_EQ(psp.err, "margrove-lists: " + unpacked +
                           " was unpacked for PSX; leave out --psp; nothing written\n");
    fs::remove(folder.file("unpacked/001.mgs"));
    const testing::ToolRun gap = run({"pack", unpacked, folder.file("OUT.EVT")});
    EXPECT_EQ(gap.code, 1);
    EXPECT_EQ(gap.err, "margrove-lists: " + unpacked +
                           "/platform.txt says the folder holds 3 record files, but it holds 2; "
                           "unpack again with --force\nmargrove-lists: " +
                           unpacked + "/001.mgs is missing\nmargrove-lists: " +
                           folder.file("OUT.EVT") + " not written\n");
    EXPECT_FALSE(fs::exists(folder.file("OUT.EVT")));
}

TEST_F(EventFileCommands, PutReplacesOneRecordAndKeepsTheOldFileBesideIt) {
    const std::string script = folder.write("two.txt", "; 002 x\nDisplayMessage(ABCD,01)\n");
    ::chmod(events.c_str(), 0640);
    fs::create_symlink(events, folder.file("link.EVT"));
    const testing::ToolRun put = run({"put", folder.file("link.EVT"), "0x2", script});
    ASSERT_EQ(put.code, 0) << put.err;
    std::string expected = sampleEventFile();
    expected.replace(2 * 8192, 8192, std::string(8192, '\0'));
    expected.replace(2 * 8192, 4, "\x10\xCD\xAB\x01");
    EXPECT_EQ(folder.read("TEST.EVT"), expected);
    EXPECT_EQ(folder.read("TEST.EVT~"), sampleEventFile());
    EXPECT_TRUE(fs::is_symlink(folder.file("link.EVT")));
    EXPECT_EQ(fs::status(events).permissions(), static_cast<fs::perms>(0640));

    ASSERT_EQ(
        run({"put", "--no-backup", "--allow-empty", events, "2", folder.write("e.txt", "")}).code,
        0);
    EXPECT_EQ(folder.read("TEST.EVT~"), sampleEventFile());
}

struct PutRefusal {
    const char* name;
    std::vector<std::string> words; // after put DIR EVENT-FILE
    std::string message;            // after "margrove-lists: "
};

class PutRefuses : public EventFileCommands, public ::testing::WithParamInterface<PutRefusal> {};

TEST_P(PutRefuses, AndWritesNothing) {
    folder.write("s.txt", "; 010 Name\nDisplayMessage(1,2)\n");
    std::vector<std::string> words = {"put", events};
    for (const std::string& word : GetParam().words)
        words.push_back(word == "{S}" ? folder.file("s.txt") : word);
    const testing::ToolRun put = run(words);
    EXPECT_EQ(put.code, 1);
    std::string message = GetParam().message;
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"{S}", folder.file("s.txt")}, {"{EVENTS}", events}})
        if (const std::size_t at = message.find(from); at != std::string::npos)
            message.replace(at, from.size(), to);
    EXPECT_EQ(put.err, "margrove-lists: " + message + "\n");
    EXPECT_EQ(folder.read("TEST.EVT"), sampleEventFile());
    EXPECT_FALSE(fs::exists(events + "~"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutRefuses,
    ::testing::Values(
        PutRefusal{"HeaderNamesAnotherRecord",
                   {"10", "{S}"},
                   "{S}'s header names record 010 (16); INDEX is 10"},
        PutRefusal{"RecordPastTheEnd",
                   {"0x10", "{S}"},
                   "{EVENTS}: Read beyond end of file (it holds 3 records of 8192 bytes); nothing "
                   "written"},
        PutRefusal{"PspRecordPastTheEnd",
                   {"--psp", "0x10", "{S}"},
                   "{EVENTS}: Read beyond end of file (it holds 2 records of 10240 bytes); nothing "
                   "written"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFileCommands, UnpackNeverWritesOverTheFileItReads) {
    folder.write("unpacked/000.mgs", sampleEventFile());
    const testing::ToolRun unpack =
        run({"unpack", "--force", folder.file("unpacked/000.mgs"), unpacked});
    EXPECT_EQ(unpack.code, 1);
    EXPECT_EQ(unpack.err, "margrove-lists: " + unpacked + "/000.mgs is the same file as " +
                              unpacked + "/000.mgs; nothing written\n");
    EXPECT_EQ(folder.read("unpacked/000.mgs"), sampleEventFile());
}

// Whichever input the output is, by another name or a link, pack reads it
// and writes nothing; the record files are known by the descriptors that read them.
TEST_F(EventFileCommands, PackNeverWritesOverAFileItReads) {
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    for (const std::string input : {"001.mgs", "platform.txt", "tail.bin"}) {
        const std::string output = folder.file("OUT.EVT");
        fs::remove(output);
        fs::create_hard_link(unpacked + "/" + input, output);
        const std::string before = folder.read("OUT.EVT");
        // Even when told to replace a file with other names, never one it reads.
        const testing::ToolRun pack = run({"pack", "--break-hard-links", unpacked, output});
        EXPECT_EQ(pack.code, 1) << input;
        EXPECT_EQ(pack.err, "margrove-lists: " + output + " is the same file as " + unpacked + "/" +
                                input + "; nothing written\n");
        EXPECT_EQ(folder.read("OUT.EVT"), before) << input;
    }
    fs::remove(folder.file("OUT.EVT"));
    fs::create_symlink(unpacked + "/002.mgs", folder.file("OUT.EVT"));
    EXPECT_EQ(run({"pack", unpacked, folder.file("OUT.EVT")}).code, 1);
    EXPECT_TRUE(fs::is_symlink(folder.file("OUT.EVT")));
}

TEST_F(EventFileCommands, PutRefusesABackupNameTooLongForTheFolder) {
    const std::string longest(255, 'E');
    const std::string file = folder.write(longest, sampleEventFile());
    const std::string script = folder.write("s.txt", "DisplayMessage(1,2)\n");
    const testing::ToolRun put = run({"put", file, "0", script});
    EXPECT_EQ(put.code, 1);
    EXPECT_EQ(put.err, "margrove-lists: " + file +
                           "~: the name is 256 bytes long, longer than the folder allows (255); "
                           "nothing written; --no-backup replaces the file without a copy\n");
    EXPECT_EQ(folder.read(longest), sampleEventFile());
    EXPECT_EQ(run({"put", "--no-backup", file, "0", script}).code, 0);
}

// Fails one step of every atomic write, the backup's and the file's.
class FailingStep : public AtomicWriteSteps {
public:
    explicit FailingStep(int step) : step_(step) {}
    int createTemporary(int folder, char* name) const override {
        return step_ == 0 ? refuse() : AtomicWriteSteps::createTemporary(folder, name);
    }
    int setMode(int fd, mode_t mode) const override {
        return step_ == 1 ? refuse() : AtomicWriteSteps::setMode(fd, mode);
    }
    ssize_t write(int fd, const void* bytes, size_t count) const override {
        return step_ == 2 ? refuse() : AtomicWriteSteps::write(fd, bytes, count);
    }
    int flush(int fd) const override { return step_ == 3 ? refuse() : AtomicWriteSteps::flush(fd); }
    int close(int fd) const override {
        if (step_ == 4) {
            AtomicWriteSteps::close(fd);
            return refuse();
        }
        return AtomicWriteSteps::close(fd);
    }
    int rename(int folder, const char* from, const char* to) const override {
        return step_ == 5 ? refuse() : AtomicWriteSteps::rename(folder, from, to);
    }

private:
    static int refuse() {
        errno = EIO;
        return -1;
    }
    int step_;
};

class PutStepFails : public EventFileCommands, public ::testing::WithParamInterface<int> {};

TEST_P(PutStepFails, LeavesTheFileExactAndNoTemporaryFile) {
    const std::string script = folder.write("s.txt", "DisplayMessage(1,2)\n");
    const std::set<std::string> before = namesIn(folder.path());
    for (const bool backup : {true, false}) {
        const FailingStep steps(GetParam());
        const AtomicWriteStepsOverride installed(steps);
        std::vector<std::string> words = {"put", events, "1", script};
        if (!backup)
            words.insert(words.begin() + 1, "--no-backup");
        const testing::ToolRun put = run(words);
        EXPECT_EQ(put.code, 1);
        EXPECT_NE(put.err.find("Input/output error"), std::string::npos) << put.err;
        EXPECT_EQ(folder.read("TEST.EVT"), sampleEventFile());
        EXPECT_EQ(namesIn(folder.path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PutStepFails, ::testing::Range(0, 6));

// Another program writes the event file while put writes its backup (the
// write's flush step).
class WriterBetween : public AtomicWriteSteps {
public:
    explicit WriterBetween(std::string path) : path_(std::move(path)) {}
    int flush(int fd) const override {
        std::FILE* file = std::fopen(path_.c_str(), "ab");
        std::fputs("more", file);
        std::fclose(file);
        return AtomicWriteSteps::flush(fd);
    }

private:
    std::string path_;
};

TEST_F(EventFileCommands, PutWritesNothingWhenTheFileChangesMeanwhile) {
    const std::string script = folder.write("s.txt", "DisplayMessage(1,2)\n");
    const WriterBetween steps(events);
    const AtomicWriteStepsOverride installed(steps);
    const testing::ToolRun put = run({"put", events, "1", script});
    EXPECT_EQ(put.code, 1);
    EXPECT_EQ(put.err, "margrove-lists: " + events +
                           " changed while put was working (size, modification time or inode); "
                           "it was not replaced\n");
    EXPECT_EQ(folder.read("TEST.EVT"), sampleEventFile() + "more");
    EXPECT_EQ(namesIn(folder.path()).count(".margrove-"), 0u);
    EXPECT_EQ(namesIn(folder.path()).count("TEST.EVT~"), 0u);
}

TEST_F(EventFileCommands, DiffShowsChangedAddedAndTailPieces) {
    std::string other = sampleEventFile().substr(0, 2 * 8192);
    other[1] = '\x35';
    const std::string b = folder.write("B.EVT", other + "\x07");
    const testing::ToolRun diff = run({"diff", events, b});
    EXPECT_EQ(diff.code, 1);
    EXPECT_EQ(diff.err, "");
    EXPECT_EQ(diff.out, "--- " + events + " 000 Opening\n+++ " + b +
                            " 000 Opening\n@@ -1 +1 @@\n-DisplayMessage(1234,05)\n"
                            "+DisplayMessage(1235,05)\n"
                            "--- " +
                            events + " 002\n+++ " + b +
                            " 002\n@@ -1,2 +0,0 @@\n-; 002\n-.bytes 99 01\n"
                            "--- " +
                            events + " tail\n+++ " + b +
                            " tail\n@@ -1 +1 @@\n-.bytes 10 00 07 00 00\n+.bytes 07\n");
    const testing::ToolRun brief = run({"diff", "--brief", events, b});
    EXPECT_EQ(brief.code, 1);
    EXPECT_EQ(brief.out, "000 Opening\n002\ntail\n");
}

struct DiffExit {
    const char* name;
    std::vector<std::string> words; // A for the event file
    int code;
};

class DiffExits : public EventFileCommands, public ::testing::WithParamInterface<DiffExit> {};

TEST_P(DiffExits, AsDiffAndCmpDo) {
    std::vector<std::string> words;
    for (const std::string& word : GetParam().words)
        words.push_back(word == "A" ? events : word);
    EXPECT_EQ(run(words).code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiffExits,
    ::testing::Values(DiffExit{"Identical", {"diff", "A", "A"}, 0},
                      DiffExit{"IdenticalAsPsp", {"diff", "--psp", "A", "A"}, 0},
                      DiffExit{"MissingFile", {"diff", "A", "/none/B.EVT"}, 2},
                      DiffExit{"MissingArgument", {"diff", "A"}, 2},
                      DiffExit{"UnknownOption", {"diff", "--quiet", "A", "A"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFileCommands, TextPrintsEveryRecordAsUnpackWritesItThenTheTail) {
    const testing::ToolRun text = run({"text", events});
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.out, "; 000 Opening\nDisplayMessage(1234,05)\n; 001 Line\\x0Abreak\n; 002\n"
                        ".bytes 99 01\n; tail\n.bytes 10 00 07 00 00\n");
}

} // namespace
} // namespace margrove
