// The writing commands under what modders do to them: a second command at
// the same time, links that change during a run, folders that an interrupted
// unpack left behind, files of other owners and with other names.

#include "core/files/atomic_file.h"
#include "core/files/exclusive_lock.h"
#include "support/file_flags.h"
#include "support/other_user.h"
#include "tool_fixture.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::namesIn;
using testing::runListsTool;
using testing::SampleListFolder;
using testing::ToolRun;

// Stands in for an owner other than root. When the suite runs as root, a file given to this id
// shows whether a replacement put the owner back, since a file that root creates would otherwise
// belong to 0.
constexpr uid_t Nobody = 65534;

// Three PSX records, each a message, and no tail.
std::string threeRecords() {
    // Zero bytes fill the 24576 bytes of the three records, so a record is its one instruction
    // followed by zeros up to 8192.
    std::string file(3 * 8192, '\0');
    // The word is stored low byte first: 10 34 12 05 is the instruction that unpack prints as
    // DisplayMessage(1234,05).
    for (int record = 0; record < 3; ++record)
        file.replace(static_cast<std::size_t>(record) * 8192, 4, "\x10\x34\x12\x05");
    return file;
}

// What threeRecords holds after record is put from "DisplayMessage(ABCD,01)".
std::string withRecordChanged(std::string file, std::size_t record) {
    // Records count from 0, so record 1 starts at byte 8192. Four bytes replace four, which keeps
    // the size and leaves the other records in place; tests can therefore compare whole files with
    // the result.
    file.replace(record * 8192, 4, "\x10\xCD\xAB\x01");
    return file;
}

// Runs action once, the first time a write reaches its flush: the moment
// between the temporary file's bytes and the rename.
class AtFirstFlush : public AtomicWriteSteps {
public:
    explicit AtFirstFlush(std::function<void()> action) : action_(std::move(action)) {}
    // The action runs before the real flush, while the command that is writing still holds its
    // lock and has not renamed its temporary file.
    int flush(int fd) const override {
        // The exchange empties action_ before the call. If the action runs a command that reaches
        // a flush itself, that flush finds nothing to run, so the action cannot start again inside
        // itself.
        if (action_)
            std::exchange(action_, nullptr)();
        return AtomicWriteSteps::flush(fd);
    }

private:
    // Mutable because the steps are const in the base class, yet the action has to be used up by
    // the first flush.
    mutable std::function<void()> action_;
};

// A descriptor that holds its file or folder locked as another command would.
class HeldLock {
public:
    // flock ties the lock to this opening of the file, not to the process. A command that opens
    // the same path again is therefore kept out even when it runs in this process. Reading rights
    // are enough for the lock, which lets the same class hold folders.
    explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    // Closing the descriptor lets go of the lock, so the lock lasts as long as the object's scope.
    ~HeldLock() { ::close(fd_); }
    // A copy would close the same descriptor twice and drop the lock while the other object still
    // counts on it.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

// Kills the process, as kill -9 or a power cut would, at the n-th step of its
// atomic writes (1 for the first), or only counts the steps when n is 0.
class KilledAtStep : public AtomicWriteSteps {
public:
    // Use one object with 0 to learn how many steps a command takes, then new ones with 1 up to
    // that number to stop it at each of them.
    explicit KilledAtStep(int n) : n_(n) {}
    int steps() const { return count_; }
    // This and the overrides below count first and act afterwards. A kill at step n therefore
    // leaves steps 1 to n-1 done and step n not begun.
    int createTemporary(int folder, char* name) const override {
        step();
        return AtomicWriteSteps::createTemporary(folder, name);
    }
    int setOwner(int fd, uid_t user, gid_t group) const override {
        step();
        return AtomicWriteSteps::setOwner(fd, user, group);
    }
    int setMode(int fd, mode_t mode) const override {
        step();
        return AtomicWriteSteps::setMode(fd, mode);
    }
    ssize_t write(int fd, const void* bytes, size_t count) const override {
        step();
        return AtomicWriteSteps::write(fd, bytes, count);
    }
    int flush(int fd) const override {
        step();
        return AtomicWriteSteps::flush(fd);
    }
    int close(int fd) const override {
        step();
        return AtomicWriteSteps::close(fd);
    }
    int rename(int folder, const char* from, const char* to) const override {
        step();
        return AtomicWriteSteps::rename(folder, from, to);
    }
    int flushFolder(int folder) const override {
        step();
        return AtomicWriteSteps::flushFolder(folder);
    }

private:
    // The count is at least 1 when it is compared, so an n of 0 matches no step and the object
    // just counts. SIGKILL cannot be caught: no destructor runs, and temporary files stay behind
    // as after a real kill.
    void step() const {
        if (++count_ == n_)
            ::raise(SIGKILL);
    }
    int n_;
    mutable int count_ = 0;
};

// Kills the process at its second rename: put's backup is in place, the file
// not yet replaced.
class KilledBetweenTheRenames : public AtomicWriteSteps {
public:
    // The count rises before the rename is made, so the first one goes through and the process
    // dies with the second still to do.
    int rename(int folder, const char* from, const char* to) const override {
        if (++renames_ == 2)
            ::raise(SIGKILL);
        return AtomicWriteSteps::rename(folder, from, to);
    }

private:
    mutable int renames_ = 0;
};

// What a program prints on standard output, run by the shell.
std::string outputOf(const std::string& command) {
    // Stays empty when the shell cannot be started. The command's exit status is dropped, so
    // callers notice a failure by comparing the text.
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char chunk[4096];
    // Appends by the count that fread returned, so zero bytes in the output are kept. A count of 0
    // ends the loop, at the end of the output or on an error.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.append(chunk, got);
    ::pclose(pipe);
    return out;
}

// Googletest builds a new fixture for each test, so every test starts with its own scratch folder,
// a fresh TEST.EVT and a script that changes one record.
class WriterSafety : public ::testing::Test {
protected:
    WriterSafety() {
        events = folder.write("TEST.EVT", threeRecords());
        script = folder.write("s.txt", "DisplayMessage(ABCD,01)\n");
    }

    // Puts the scratch folder after the command word, so {"put", events, "1", script} runs as put
    // FOLDER TEST.EVT 1 s.txt. Options given after the command word come after the folder. The
    // list must hold at least the command word, since the insertion point is one past its start.
    ToolRun run(std::vector<std::string> words) {
        words.insert(words.begin() + 1, folder.path());
        return runListsTool(words);
    }

    // Must stay declared before unpacked, whose initialiser calls folder.file; members are
    // initialised in the order of their declaration.
    SampleListFolder folder;
    std::string events;
    std::string script;
    // Just a path at this point. The tests that need the folder run unpack first.
    std::string unpacked = folder.file("unpacked");
};

// --- One writer at a time -------------------------------------------------------

TEST_F(WriterSafety, ASecondPutWaitsForTheFirstAndGivesUpWithAReasonNeverLosingAChange) {
    // The second put runs inside the first one's flush, so the first cannot finish and let go of
    // the lock while the second waits. The wait has to run out, and a short one keeps the test
    // quick.
    const WriterWaitOverride shortWait(std::chrono::milliseconds(50));
    ToolRun second;
    // Aims at record 2 while the first put changes record 1. Were it let through, the first put's
    // rename would then cover its change with contents read earlier.
    const AtFirstFlush between([&] { second = run({"put", "--no-backup", events, "2", script}); });
    const AtomicWriteStepsOverride installed(between);
    const ToolRun first = run({"put", "--no-backup", events, "1", script});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.err, "margrove-lists: " + events + ": another margrove-lists is writing in " +
                              folder.path() + "\n");
    // Record 1 is changed and record 2 is not: the refused command left nothing behind, and the
    // first was not disturbed by it.
    EXPECT_EQ(folder.read("TEST.EVT"), withRecordChanged(threeRecords(), 1));
}

TEST_F(WriterSafety, EveryWritingCommandWaitsForTheFoldersLock) {
    const WriterWaitOverride shortWait(std::chrono::milliseconds(50));
    // Has to come before the lock is taken. It makes the folder that pack reads and that unpack
    // --force would write again, and it would be refused itself afterwards.
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    // Locks the scratch folder, not the unpacked one inside it. That unpack --force is refused as
    // well shows that it asks for the lock of the folder around its target.
    const HeldLock held(folder.path());
    const std::string out = folder.file("OUT.EVT");
    const std::vector<std::vector<std::string>> commands = {
        {"put", events, "1", script},
        {"pack", unpacked, out},
        {"encode", script, out},
        {"unpack", "--force", events, unpacked},
        {"merge", events, events, events, out},
    };
    for (const auto& words : commands) {
        const ToolRun refused = run(words);
        // merge's trouble is 2, as diff's is.
        EXPECT_EQ(refused.code, words[0] == "merge" ? 2 : 1) << words[0];
        EXPECT_NE(refused.err.find("another margrove-lists is writing in " + folder.path()),
                  std::string::npos)
            << refused.err;
    }
    // A refusal has to come before any change, so the event file is as it was and no output file
    // exists.
    EXPECT_EQ(folder.read("TEST.EVT"), threeRecords());
    EXPECT_FALSE(fs::exists(out));
}

// A name alone does not make a file a leftover. It must have the prefix and six more characters,
// as Ab3dEf and InUse1 do, and nobody may hold it locked; notmine has seven characters and is left
// alone.
TEST_F(WriterSafety, TemporaryFilesOfKilledRunsGoButOnesInUseStay) {
    folder.write(".margrove-Ab3dEf", std::string(1000, 'x'));
    const std::string inUse = folder.write(".margrove-InUse1", "being written");
    const std::string lookalike = folder.write(".margrove-notmine", "a longer name");
    // A running command is played by the lock on its temporary file. Without this line
    // .margrove-InUse1 would look like the leftover of a killed run and be removed.
    const HeldLock held(inUse);
    // With --no-backup no TEST.EVT~ appears, so the list of names below shows the clean-up and
    // nothing else.
    ASSERT_EQ(run({"put", "--no-backup", events, "1", script}).code, 0);
    EXPECT_EQ(namesIn(folder.path()),
              (std::set<std::string>{"TEST.EVT", "s.txt", "lists", ".margrove-InUse1",
                                     ".margrove-notmine"}));
}

// --- Links ----------------------------------------------------------------------

TEST_F(WriterSafety, PutWorksOnTheFileItsLinkLedToWhenTheLinkIsRepointed) {
    const std::string other = folder.write("B.EVT", "B's own bytes");
    const std::string link = folder.file("link.EVT");
    // The link's target is relative, so it is found from the link's own folder.
    fs::create_symlink("TEST.EVT", link);
    // By the first flush put has read the file. If it looked the link up again for the rename,
    // B.EVT would be overwritten with records that came from TEST.EVT.
    const AtFirstFlush repoint([&] {
        fs::remove(link);
        fs::create_symlink("B.EVT", link);
    });
    const AtomicWriteStepsOverride installed(repoint);
    ASSERT_EQ(run({"put", link, "1", script}).code, 0);
    EXPECT_EQ(folder.read("TEST.EVT"), withRecordChanged(threeRecords(), 1));
    // The backup takes the name of the file that the link led to, beside that file, not the name
    // of the link.
    EXPECT_EQ(folder.read("TEST.EVT~"), threeRecords());
    EXPECT_EQ(folder.read("B.EVT"), "B's own bytes");
    EXPECT_FALSE(fs::exists(other + "~"));
}

TEST_F(WriterSafety, ABackupNameThatIsALinkIsReplacedNotFollowed) {
    const std::string kept = folder.write("elsewhere/keep.txt", "keep me");
    // Writing through this link would put the old event file into keep.txt. A rename onto the name
    // replaces the link itself, which is what the checks below tell apart.
    fs::create_symlink(kept, events + "~");
    ASSERT_EQ(run({"put", events, "1", script}).code, 0);
    EXPECT_EQ(folder.read("elsewhere/keep.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(events + "~"));
    EXPECT_EQ(folder.read("TEST.EVT~"), threeRecords());
}

TEST_F(WriterSafety, UnpackReplacesALinkInsideTheFolderNotItsTarget) {
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    const std::string kept = folder.write("other/keep.txt", "keep me");
    fs::remove(unpacked + "/001.mgs");
    // The target is read from the folder that holds the link, so ../other leads out of unpacked to
    // the scratch folder's other/keep.txt.
    fs::create_symlink("../other/keep.txt", unpacked + "/001.mgs");
    ASSERT_EQ(run({"unpack", "--force", events, unpacked}).code, 0);
    EXPECT_EQ(folder.read("other/keep.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(unpacked + "/001.mgs"));
    // The line break within the text after 001 is written as the four characters \x0A. A real one
    // would end the comment there and leave "break" to be read as an instruction.
    EXPECT_EQ(folder.read("unpacked/001.mgs"), "; 001 Line\\x0Abreak\nDisplayMessage(1234,05)\n");
}

// --- Owner, mode and hard links ---------------------------------------------------

TEST_F(WriterSafety, TheFileAndItsBackupKeepTheOwnerAndTheMode) {
    ::chmod(events.c_str(), 0600);
    // Only root can give a file away. Without root the owner is the test's own user throughout,
    // and the check below covers just that the mode is kept.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(events.c_str(), Nobody, Nobody), 0);
    }
    const ToolRun put = run({"put", events, "1", script});
    ASSERT_EQ(put.code, 0) << put.err;
    EXPECT_EQ(put.err, "");
    // The backup is checked too, since a private file must not become readable by others through
    // its copy.
    for (const std::string& path : {events, events + "~"}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask drops the file type from st_mode but keeps the set-user, set-group and sticky
        // bits, so a replacement that gained one of them would fail here.
        EXPECT_EQ(info.st_mode & 07777, 0600u) << path;
        EXPECT_EQ(info.st_uid, root ? Nobody : ::geteuid()) << path;
    }
}

TEST_F(WriterSafety, AnOwnerThatCannotBeKeptIsReplacedAndSaidSo) {
    ::chmod(events.c_str(), 0666);
    ::chmod(script.c_str(), 0644);
    // The child gives up its rights, so the lists and the script are handed to the user it
    // becomes. The event file is left out, as its owner must be somebody else.
    testing::handToUnprivileged(folder.file("lists"));
    testing::handToUnprivileged(script);
    // Replacing a file takes write access to its folder, not to the file. Chown changes the folder
    // alone and not what it holds; the -1 leaves its group. Without root it sets the present owner
    // again, which is allowed.
    ASSERT_EQ(::chown(folder.path().c_str(), ::geteuid() == 0 ? Nobody : ::geteuid(), -1), 0);
    // As root the event file stays root's while nobody replaces it.
    const bool otherOwner = ::geteuid() == 0;
    // Rights are given up in a child process, so the test itself keeps what it needs to read the
    // results and clear the folder. The child's answer comes back as its exit code.
    const int code = testing::runInChild([&] {
        if (!testing::becomeUnprivileged())
            return testing::ChildNotSetUp;
        const ToolRun put = run({"put", "--no-backup", events, "1", script});
        const std::string said = "margrove-lists: " + events +
                                 ": the owner changed from root:root to nobody:nogroup, since "
                                 "this process may not give the file its owner\n";
        if (put.code != 0)
            return 1;
        // As root the line must be there: true == true gives 0. Without root the file already
        // belongs to this user and the line must be missing: false == false gives 0.
        return (put.err == said) == otherOwner ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: put failed, 2: the owner's line is wrong, 3: no other user";
    EXPECT_EQ(folder.read("TEST.EVT"), withRecordChanged(threeRecords(), 1));
}

TEST_F(WriterSafety, AFileWithOtherHardLinksIsRefusedUnlessAskedToBreakThem) {
    const std::string second = folder.file("second-name.EVT");
    // Two names now lead to one file. A rename replaces what one name leads to, so after a put the
    // other name would still show the old contents.
    fs::create_hard_link(events, second);
    const ToolRun refused = run({"put", events, "1", script});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "margrove-lists: " + events +
                               " has 2 hard links: replacing it would leave the other names "
                               "with the old contents; nothing written; --break-hard-links "
                               "replaces this name alone\n");
    // The refusal comes before the backup is made, so not even that is left behind.
    EXPECT_FALSE(fs::exists(events + "~"));

    const ToolRun broken = run({"put", "--break-hard-links", events, "1", script});
    ASSERT_EQ(broken.code, 0) << broken.err;
    EXPECT_EQ(broken.err, "margrove-lists: " + events +
                              " had 2 hard links: this name alone was replaced; the other names "
                              "keep the old contents\n");
    // The name that was given leads to a new file, while second-name.EVT still leads to the old
    // one.
    EXPECT_EQ(folder.read("TEST.EVT"), withRecordChanged(threeRecords(), 1));
    EXPECT_EQ(folder.read("second-name.EVT"), threeRecords());
}

// --- Folders that know they are whole -----------------------------------------------

// Fails the n-th temporary file's creation: a disk that fills up midway.
class FullAfter : public AtomicWriteSteps {
public:
    // The number is how many creations succeed first: 0 fails the first one, 2 lets two through
    // and fails the third.
    explicit FullAfter(int files) : left_(files) {}
    int createTemporary(int folder, char* name) const override {
        // The count keeps falling below zero, so every creation after the first failure fails too,
        // as on a disk that stays full.
        if (left_-- > 0)
            return AtomicWriteSteps::createTemporary(folder, name);
        // Fails in the manner of a system call, with -1 and the reason in errno, where the caller
        // looks for it.
        errno = ENOSPC;
        return -1;
    }

private:
    mutable int left_;
};

TEST_F(WriterSafety, AFolderThatAnUnpackDidNotFinishIsRefusedByPack) {
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    // The first 8192 bytes are one whole record, so a finished unpack would have left one record
    // file in place of three.
    folder.write("one.EVT", threeRecords().substr(0, 8192));
    {
        // No file can be created at all, yet platform.txt is gone afterwards. Unpack therefore
        // takes it away before it writes its first file, and a run that stops midway cannot leave
        // a mixture of old and new records that pack would accept.
        const FullAfter full(0);
        const AtomicWriteStepsOverride installed(full);
        EXPECT_EQ(run({"unpack", "--force", folder.file("one.EVT"), unpacked}).code, 1);
    }
    const ToolRun pack = run({"pack", unpacked, folder.file("OUT.EVT")});
    EXPECT_EQ(pack.code, 1);
    EXPECT_NE(pack.err.find(unpacked + "/platform.txt is missing: an unpack that did not "
                                       "finish leaves none"),
              std::string::npos)
        << pack.err;
    EXPECT_FALSE(fs::exists(folder.file("OUT.EVT")));
}

// One way to spoil a folder that was unpacked whole, with the message pack must give for it. The
// damage is done after the unpack, so the manifest still describes the undamaged folder unless the
// damage rewrites it.
struct FolderDamage {
    const char* name;
    std::function<void(const testing::TempFolder& folder)> damage;
    std::string said;             // after "margrove-lists: FOLDER/"
    bool reportsEachFault = true; // then says that OUT is not written
};

// Googletest calls this to name the case in a failure report; otherwise it would print the
// struct's raw bytes.
void PrintTo(const FolderDamage& c, std::ostream* out) {
    *out << c.name;
}

class PackRefusesADamagedFolder : public WriterSafety,
                                  public ::testing::WithParamInterface<FolderDamage> {};

TEST_P(PackRefusesADamagedFolder, NamingTheFile) {
    // Four bytes after the last record make unpack write a tail.bin, so the cases can spoil the
    // tail as well as the records.
    folder.write("tailed.EVT", threeRecords() + "tail");
    ASSERT_EQ(run({"unpack", folder.file("tailed.EVT"), unpacked}).code, 0);
    // Checks the starting point before the damage, because the expected messages quote these
    // counts of 3 records and 4 tail bytes.
    EXPECT_EQ(folder.read("unpacked/platform.txt"), "PSX\nrecords 3\ntail 4\n");
    GetParam().damage(folder);
    const ToolRun pack = run({"pack", unpacked, folder.file("OUT.EVT")});
    EXPECT_EQ(pack.code, 1);
    const std::string notWritten =
        GetParam().reportsEachFault ? "margrove-lists: " + folder.file("OUT.EVT") + " not written\n"
                                    : "";
    // Comparing the whole text also shows that one damage yields one complaint, without others
    // that merely follow from it.
    EXPECT_EQ(pack.err, "margrove-lists: " + unpacked + "/" + GetParam().said + "\n" + notWritten);
    EXPECT_FALSE(fs::exists(folder.file("OUT.EVT")));
}

// The cases differ in what gives the damage away: the number of record files, the form of a name,
// the size of the tail against the manifest, the tail's own limit of less than a record, and the
// form of the manifest.
INSTANTIATE_TEST_SUITE_P(
    Table, PackRefusesADamagedFolder,
    ::testing::Values(
        FolderDamage{"last_record_gone",
                     [](const auto& folder) { fs::remove(folder.file("unpacked/002.mgs")); },
                     "platform.txt says the folder holds 3 record files, but it holds 2; unpack "
                     "again with --force"},
        FolderDamage{"record_renamed_to_lower_case",
                     [](const auto& folder) {
                         // The file takes a name in lower case, and the copy below fills the gap
                         // it leaves. With 000, 001 and 002 present the count of 3 is right again,
                         // so the name is the one thing left to complain about.
                         fs::rename(folder.file("unpacked/002.mgs"),
                                    folder.file("unpacked/00a.mgs"));
                         fs::copy_file(folder.file("unpacked/001.mgs"),
                                       folder.file("unpacked/002.mgs"));
                     },
                     "00a.mgs is named like a record file, but not as unpack names them "
                     "(upper-case hexadecimal, at least three digits, then .mgs); rename or "
                     "remove it"},
        FolderDamage{"tail_of_another_size",
                     [](const auto& folder) { folder.write("unpacked/tail.bin", "tai"); },
                     "tail.bin holds 3 bytes, but platform.txt says tail 4"},
        FolderDamage{"tail_gone",
                     [](const auto& folder) { fs::remove(folder.file("unpacked/tail.bin")); },
                     "tail.bin is missing, but platform.txt says tail 4"},
        FolderDamage{
            "tail_of_a_whole_record",
            [](const auto& folder) { folder.write("unpacked/tail.bin", std::string(8192, 't')); },
            "tail.bin holds 8192 bytes, a whole record or more (8192); the bytes "
            "after the last record are fewer"},
        FolderDamage{"manifest_garbled",
                     [](const auto& folder) {
                         // The count is a word, not a number. This message already says that
                         // nothing was written, so no second line about the output follows.
                         folder.write("unpacked/platform.txt", "PSX\nrecords three\ntail 4\n");
                     },
                     "platform.txt: after the platform it must hold the lines 'records N' and "
                     "'tail N', and nothing else; nothing written",
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriterSafety, AFolderFromBeforeTheCountsStillPacks) {
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    // Leaves the platform alone in the manifest. With no counts to hold the folder against, pack
    // takes the record files it finds.
    folder.write("unpacked/platform.txt", "PSX\n");
    ASSERT_EQ(run({"pack", unpacked, folder.file("OUT.EVT")}).code, 0);
    EXPECT_EQ(folder.read("OUT.EVT"), threeRecords());
}

TEST_F(WriterSafety, UnpackForcedOverAnotherFileRemovesOnlyWhatThisFileDoesNotHave) {
    folder.write("tailed.EVT", threeRecords() + "tail");
    ASSERT_EQ(run({"unpack", folder.file("tailed.EVT"), unpacked}).code, 0);
    folder.write("unpacked/notes.md", "mine");
    // Looks like a record name, but its hexadecimal digit is in lower case, which unpack does not
    // write. It counts as the user's file and stays.
    folder.write("unpacked/1f3.mgs", "not a record name");
    // Goes although its ending differs, because 001 is a record name in the older form and this
    // event file has no record 1.
    folder.write("unpacked/001.txt", "a record file named as earlier versions did");
    folder.write("one.EVT", threeRecords().substr(0, 8192));
    ASSERT_EQ(run({"unpack", "--force", folder.file("one.EVT"), unpacked}).code, 0);
    // Gone are 001.mgs, 002.mgs, tail.bin and 001.txt, which belong to the larger file; notes.md
    // and 1f3.mgs are not unpack's.
    EXPECT_EQ(namesIn(unpacked),
              (std::set<std::string>{"000.mgs", "platform.txt", "notes.md", "1f3.mgs"}));
    // The tail's line is written even when there is none, so pack can tell an absent tail from a
    // lost one.
    EXPECT_EQ(folder.read("unpacked/platform.txt"), "PSX\nrecords 1\ntail 0\n");
}

// --- A failed or killed put keeps the previous contents ------------------------------

TEST_F(WriterSafety, APutKilledAtAnyStepLeavesThePreviousContentsInTheFileOrItsBackup) {
    // A first run without a kill counts the steps, so the loop below need not know how many a put
    // takes and still covers them all if that number changes.
    const KilledAtStep counted(0);
    {
        // Gives the counting run the same start as the killed ones, an older backup included, so
        // that step n means the same step in both.
        folder.write("TEST.EVT~", "an older backup");
        const AtomicWriteStepsOverride installed(counted);
        ASSERT_EQ(run({"put", events, "1", script}).code, 0);
    }
    // Guards the loop. Were the override not used, the count would be 0, the loop would not run
    // and the test would pass without a check.
    ASSERT_GT(counted.steps(), 8);
    for (int step = 1; step <= counted.steps(); ++step) {
        // Both files are written afresh, since a kill at a late step leaves them already replaced.
        folder.write("TEST.EVT", threeRecords());
        folder.write("TEST.EVT~", "an older backup");
        // The kill takes down the whole process, so the put runs in a child and the test looks at
        // what it left on disk.
        const int code = testing::runInChild([&] {
            const KilledAtStep killer(step);
            const AtomicWriteStepsOverride installed(killer);
            return run({"put", events, "1", script}).code;
        });
        // A child that dies of a signal is reported as 100 plus its number, here 109. A put that
        // got past the step would give its own exit code instead, so this also proves that the
        // step was reached.
        EXPECT_EQ(code, 100 + SIGKILL) << "step " << step;
        const std::string file = folder.read("TEST.EVT");
        const std::string backup = folder.read("TEST.EVT~");
        // The promise to the user: wherever the kill falls, the old records can be read from at
        // least one of the two names.
        EXPECT_TRUE(file == threeRecords() || backup == threeRecords()) << "step " << step;
        // Each name holds one whole version or the other, not a part of one. A file written in
        // place could fail this at the write steps.
        EXPECT_TRUE(file == threeRecords() || file == withRecordChanged(threeRecords(), 1))
            << "step " << step;
        EXPECT_TRUE(backup == "an older backup" || backup == threeRecords()) << "step " << step;
    }
}

TEST_F(WriterSafety, APutKilledBetweenTheTwoRenamesHasTheFileAndItsNewBackupWhole) {
    folder.write("TEST.EVT~", "an older backup");
    const int code = testing::runInChild([&] {
        const KilledBetweenTheRenames killer;
        const AtomicWriteStepsOverride installed(killer);
        return run({"put", events, "1", script}).code;
    });
    EXPECT_EQ(code, 100 + SIGKILL);
    EXPECT_EQ(folder.read("TEST.EVT"), threeRecords());
    // The older backup has been replaced already, while the event file is still the old one; for
    // the moment both hold the same bytes.
    EXPECT_EQ(folder.read("TEST.EVT~"), threeRecords());
    // The next put is not held up, as the system dropped the killed process's lock with it. The
    // names below show that it also cleared away the temporary file that was waiting for the
    // second rename.
    ASSERT_EQ(run({"put", events, "1", script}).code, 0);
    EXPECT_EQ(namesIn(folder.path()),
              (std::set<std::string>{"TEST.EVT", "TEST.EVT~", "s.txt", "lists"}));
}

// A way to make the event file read-only and the reason put must give. Where asOtherUser is set,
// the put runs in a child that has given up its rights.
struct ReadOnlyEventFile {
    const char* name;
    // Makes events read-only; false when the scratch folder cannot.
    std::function<bool(const std::string& events)> prepare;
    std::string reason;
    bool asOtherUser = false;
};

void PrintTo(const ReadOnlyEventFile& c, std::ostream* out) {
    *out << c.name;
}

class PutOntoAReadOnlyFile : public WriterSafety,
                             public ::testing::WithParamInterface<ReadOnlyEventFile> {};

// A rename needs no write access to the file it replaces, so the system alone would let some of
// these puts through. Put has to check the file itself, and do so before it touches the old
// backup.
TEST_P(PutOntoAReadOnlyFile, LeavesTheFileAndItsOldBackupAsTheyWere) {
    folder.write("TEST.EVT~", "an older backup");
    // Comes before prepare, which in one case gives the event file back to root. In the other
    // order that would be undone.
    if (GetParam().asOtherUser)
        testing::handToUnprivileged(folder.path());
    if (!GetParam().prepare(events))
        GTEST_SKIP() << "the scratch folder's file system cannot make " << GetParam().name;
    const std::string said =
        "margrove-lists: " + events + ": cannot write the file: " + GetParam().reason + "\n";
    const int code = testing::runInChild([&] {
        if (GetParam().asOtherUser && !testing::becomeUnprivileged())
            return testing::ChildNotSetUp;
        const ToolRun put = run({"put", events, "1", script});
        return put.code == 1 && put.err == said ? 0 : 1;
    });
    // An immutable or append-only file cannot be deleted, so the flags are cleared before the
    // scratch folder is removed. It is done ahead of the checks, whatever their outcome.
    testing::setFileFlags(events, 0);
    EXPECT_EQ(code, 0) << "0: refused so, 1: another outcome, 3: no other user";
    EXPECT_EQ(folder.read("TEST.EVT"), threeRecords());
    // Had put made its backup first and checked afterwards, the older backup would be lost for a
    // put that changed nothing.
    EXPECT_EQ(folder.read("TEST.EVT~"), "an older backup");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PutOntoAReadOnlyFile,
    ::testing::Values(ReadOnlyEventFile{"mode_0444",
                                        [](const std::string& events) {
                                            return ::chmod(events.c_str(), 0444) == 0;
                                        },
                                        "Permission denied"},
                      ReadOnlyEventFile{"another_users_file",
                                        [](const std::string& events) {
                                            // Giving the file to root works for root alone;
                                            // otherwise prepare returns false and the case is
                                            // skipped. Mode 0644 lets the other user read the
                                            // file, so writing is what is refused.
                                            return ::chown(events.c_str(), 0, 0) == 0 &&
                                                   ::chmod(events.c_str(), 0644) == 0;
                                        },
                                        "Permission denied", true},
                      ReadOnlyEventFile{"immutable",
                                        [](const std::string& events) {
                                            // Setting this flag takes special rights and a file
                                            // system that knows it. Without them prepare returns
                                            // false and the case is skipped, as is the one for
                                            // append-only files.
                                            return testing::setFileFlags(events, FS_IMMUTABLE_FL);
                                        },
                                        "it is immutable or append-only"},
                      ReadOnlyEventFile{"append_only",
                                        [](const std::string& events) {
                                            return testing::setFileFlags(events, FS_APPEND_FL);
                                        },
                                        "it is immutable or append-only"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- ACL and extended attributes -----------------------------------------------------

// The file's ACL and its user attribute, as getfacl and getfattr show them.
std::string aclAndAttribute(const std::string& path) {
    // The attribute's value is printed without a line end, so the joined text ends in the bare
    // value, after the blank line that closes getfacl's output.
    return outputOf("getfacl --omit-header --absolute-names " + path) +
           outputOf("getfattr --absolute-names --only-values -n user.margrove " + path);
}

// A replacement is a new file under the old name, so it has the old ACL and attributes only if the
// command copies them over. The test takes put, pack, encode and build through this, and put's
// backup.
TEST_F(WriterSafety, EveryReplacedFileKeepsItsACLAndItsExtendedAttributes) {
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    const std::string text = folder.write("names.txt", "Opening\n");
    const std::string packed = folder.write("OUT.EVT", threeRecords());
    const std::string record = folder.write("OUT.REC", std::string(8192, '\0'));
    const std::string list = folder.write("OUT.lst", "x");
    // The mode is set before the ACL. Once a file has an ACL, chmod changes its mask, and the
    // other order would cut daemon's rights down to reading.
    for (const std::string& path : {events, packed, record, list}) {
        ::chmod(path.c_str(), 0640);
        ASSERT_EQ(std::system(("setfacl -m u:daemon:rw- " + path).c_str()), 0);
        ASSERT_EQ(std::system(("setfattr -n user.margrove -v kept " + path).c_str()), 0);
    }
    // Mode 0640 gives the owner rw- and the group r--. Adding daemon with rw- raises the mask to
    // rw-, the union of the group's and daemon's rights.
    const std::string expected = "user::rw-\nuser:daemon:rw-\ngroup::r--\nmask::rw-\nother::---\n\n"
                                 "kept";
    // Makes sure that the file system kept what was set, so that a later difference is the
    // command's doing.
    ASSERT_EQ(aclAndAttribute(events), expected);
    const std::vector<std::vector<std::string>> commands = {
        {"put", events, "1", script},
        {"pack", unpacked, packed},
        {"encode", script, record},
    };
    for (const auto& words : commands) {
        const ToolRun written = run(words);
        EXPECT_EQ(written.code, 0) << words[0] << ": " << written.err;
        EXPECT_EQ(written.err, "") << words[0];
    }
    // Goes round run, since build is given its text and its list by path and takes no folder.
    const ToolRun built = runListsTool({"build", "--kind", "8bit", text, list});
    EXPECT_EQ(built.code, 0) << built.err;
    EXPECT_EQ(built.err, "");
    for (const std::string& path : {events, events + "~", packed, record, list}) {
        EXPECT_EQ(aclAndAttribute(path), expected) << path;
        struct stat info {};
        // The mode reads 0660 although it was set to 0640: the group bits now stand for the mask
        // rw-, while the group's own entry is still r--.
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // With an ACL the group bits show its mask.
        EXPECT_EQ(info.st_mode & 0777, 0660u) << path;
    }
    EXPECT_EQ(folder.read("TEST.EVT"), withRecordChanged(threeRecords(), 1));
}

TEST_F(WriterSafety, AttributesThatCannotBeKeptAreSaidInOneLine) {
    // Hands over the folder before the attributes are set, so that the other user can replace the
    // event file and has no owner to change. The attribute is then the one thing left to report.
    testing::handToUnprivileged(folder.path());
    // Only root may set a security attribute; the other user may read it.
    ASSERT_EQ(std::system(("setfattr -n security.margrove -v 1 " + events).c_str()), 0);
    // An attribute that the other user may set. It shows that one failure does not stop the rest
    // from being copied.
    ASSERT_EQ(std::system(("setfattr -n user.margrove -v kept " + events).c_str()), 0);
    const int code = testing::runInChild([&] {
        if (!testing::becomeUnprivileged())
            return testing::ChildNotSetUp;
        const ToolRun put = run({"put", "--no-backup", events, "1", script});
        // Losing an attribute is reported but is no failure: the exit code is 0 and the file is
        // replaced. The exact comparison also shows that user.margrove is not named.
        return put.code == 0 && put.err == "margrove-lists: " + events +
                                               ": could not keep the file's extended attribute "
                                               "security.margrove (Operation not permitted)\n"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(code, 0) << "0: replaced and said so, 1: another outcome, 3: no other user";
    EXPECT_EQ(folder.read("TEST.EVT"), withRecordChanged(threeRecords(), 1));
    EXPECT_EQ(outputOf("getfattr --absolute-names --only-values -n user.margrove " + events),
              "kept");
}

// --- What unpack --force checks before it removes anything ----------------------------

struct UnwritableName {
    const char* name;
    std::function<void(const std::string& unpacked)> damage;
    std::string said; // after "margrove-lists: FOLDER/"
};

void PrintTo(const UnwritableName& c, std::ostream* out) {
    *out << c.name;
}

class UnpackForcedOverAnUnwritableName : public WriterSafety,
                                         public ::testing::WithParamInterface<UnwritableName> {};

// The forced unpack would rewrite the three records and remove tail.bin, as TEST.EVT has no tail.
// One name that cannot be dealt with must stop it while the folder is still whole.
TEST_P(UnpackForcedOverAnUnwritableName, RemovesNothing) {
    folder.write("tailed.EVT", threeRecords() + "tail");
    ASSERT_EQ(run({"unpack", folder.file("tailed.EVT"), unpacked}).code, 0);
    GetParam().damage(unpacked);
    // Taken after the damage, so the set holds the obstacle too and any later difference is
    // unpack's own.
    const std::set<std::string> before = namesIn(unpacked);
    const ToolRun unpack = run({"unpack", "--force", events, unpacked});
    EXPECT_EQ(unpack.code, 1);
    EXPECT_EQ(unpack.err, "margrove-lists: " + unpacked + "/" + GetParam().said + "\n");
    EXPECT_EQ(namesIn(unpacked), before);
    // The manifest is what an unpack takes away first. With it still there and unchanged, pack's
    // test for an unfinished folder is not set off by a mere refusal.
    EXPECT_EQ(folder.read("unpacked/platform.txt"), "PSX\nrecords 3\ntail 4\n");
}

// The cases cover both things unpack does to a name: records are to be replaced, while the tail is
// to be removed, hence its different wording.
INSTANTIATE_TEST_SUITE_P(
    Table, UnpackForcedOverAnUnwritableName,
    ::testing::Values(UnwritableName{"a_folder_in_a_records_place",
                                     [](const std::string& unpacked) {
                                         fs::remove(unpacked + "/002.mgs");
                                         // A rename cannot put a file in a folder's place, so
                                         // without an early check this would come to light only
                                         // after other records had been replaced.
                                         fs::create_directory(unpacked + "/002.mgs");
                                     },
                                     "002.mgs: cannot write the file: Is a directory"},
                      UnwritableName{"a_read_only_record",
                                     [](const std::string& unpacked) {
                                         ::chmod((unpacked + "/001.mgs").c_str(), 0444);
                                     },
                                     "001.mgs: cannot write the file: Permission denied"},
                      UnwritableName{"a_folder_in_the_tails_place",
                                     [](const std::string& unpacked) {
                                         fs::remove(unpacked + "/tail.bin");
                                         fs::create_directory(unpacked + "/tail.bin");
                                     },
                                     "tail.bin: cannot remove the file: Is a directory"},
                      UnwritableName{
                          "a_record_with_another_hard_link",
                          [](const std::string& unpacked) {
                              // The second name is not a record's, so it raises no complaint of
                              // its own; it just brings the count of links on 000.mgs to 2.
                              fs::create_hard_link(unpacked + "/000.mgs", unpacked + "/mine.mgs");
                          },
                          "000.mgs has 2 hard links: replacing it would leave the other names "
                          "with the old contents; nothing written; --break-hard-links replaces "
                          "this name alone"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What put and encode refuse -----------------------------------------------------

TEST_F(WriterSafety, AScriptWithoutAnInstructionIsRefusedUnlessAllowed) {
    // Holds comments and blank lines, one comment indented, so nothing in it turns into bytes.
    const std::string empty = folder.write("empty.txt", "; 001 Line\n\n  ; nothing yet\n");
    const std::string out = folder.file("OUT.REC");
    // Pairs a command with the file its refusal must name: put names the event file, encode its
    // output.
    const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
        {{"put", events, "1", empty}, events},
        {{"encode", empty, out}, out},
    };
    for (const auto& [words, written] : commands) {
        const ToolRun refused = run(words);
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.err, "margrove-lists: " + empty +
                                   " holds no instruction, so the record would be all zeros; " +
                                   written + " not written; --allow-empty writes it\n");
        std::vector<std::string> allowed = words;
        // The option goes right after the command word. Run then puts the folder before it, so the
        // words become put FOLDER --allow-empty TEST.EVT and so on.
        allowed.insert(allowed.begin() + 1, "--allow-empty");
        EXPECT_EQ(run(allowed).code, 0) << words[0];
    }
    // The refused encode wrote nothing, so these zeros come from the allowed one: a full record of
    // 8192 bytes, not an empty file.
    EXPECT_EQ(folder.read("OUT.REC"), std::string(8192, '\0'));
}

// The lists are compared as files, not as names. A link under another name in another folder is
// therefore found out, and not even --force lets encode write there.
TEST_F(WriterSafety, NoListFileIsEverReplaced) {
    ASSERT_EQ(run({"unpack", events, unpacked}).code, 0);
    for (const char* list :
         {"lists/descriptions.lst", "lists/events_PSX_US.lst", "lists/instructions.lst"}) {
        const std::string path = folder.file(list);
        const std::string link = folder.file("link.lst");
        // The link of the round before is still there, and creating a link over an existing name
        // fails. In the first round there is nothing to remove, which is no error.
        fs::remove(link);
        fs::create_symlink(path, link);
        const std::string before = folder.read(list);
        for (const std::string& out : {path, link}) {
            const std::vector<std::vector<std::string>> commands = {
                {"encode", "--force", script, out},
                {"put", out, "0", script},
                {"pack", unpacked, out},
            };
            for (const auto& words : commands) {
                const ToolRun refused = run(words);
                EXPECT_EQ(refused.code, 1) << words[0] << " " << out;
                // The message gives the output as the user typed it and then the list's own path.
                // For a link the two differ, which tells the user where it leads.
                EXPECT_EQ(refused.err, "margrove-lists: " + out + " is the same file as " + path +
                                           "; nothing written\n")
                    << words[0];
            }
        }
        EXPECT_EQ(folder.read(list), before);
    }
}

} // namespace
} // namespace margrove
