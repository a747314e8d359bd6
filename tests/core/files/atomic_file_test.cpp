// The atomic write says why it failed, and a signal in the middle of a write
// leaves no temporary file behind.

#include "core/files/atomic_file.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// --- Every refusal has its reason ---------------------------------------------

// A full disk: the first write takes nothing and says so.
class FullDisk : public AtomicWriteSteps {
public:
    ssize_t write(int, const void*, size_t) const override {
        errno = ENOSPC;
        return -1;
    }
};

struct ReasonCase {
    const char* name;
    // Prepares folder and returns the path to write.
    std::function<std::string(const TempFolder& folder)> prepare;
    std::string reason;
};

void PrintTo(const ReasonCase& c, std::ostream* out) {
    *out << c.name;
}

class Refusal : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(Refusal, GivesTheSystemsReasonAndLeavesNothing) {
    TempFolder folder;
    const std::string path = GetParam().prepare(folder);
    const std::set<std::string> before = namesIn(folder.path());
    EXPECT_EQ(writeFailureText(replaceFileContents(path, "new")), GetParam().reason);
    EXPECT_EQ(namesIn(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusal,
    ::testing::Values(
        ReasonCase{"missing_folder",
                   [](const TempFolder& folder) { return folder.file("none/out.bin"); },
                   "No such file or directory"},
        ReasonCase{"folder_in_its_place",
                   [](const TempFolder& folder) {
                       fs::create_directory(folder.file("out.bin"));
                       return folder.file("out.bin");
                   },
                   "Is a directory"},
        ReasonCase{"fifo_in_its_place",
                   [](const TempFolder& folder) {
                       ::mkfifo(folder.file("out.bin").c_str(), 0600);
                       return folder.file("out.bin");
                   },
                   "not a regular file"},
        ReasonCase{"read_only_file",
                   [](const TempFolder& folder) {
                       folder.write("out.bin", "old");
                       ::chmod(folder.file("out.bin").c_str(), 0444);
                       return folder.file("out.bin");
                   },
                   "Permission denied"},
        ReasonCase{"name_too_long",
                   [](const TempFolder& folder) { return folder.file(std::string(256, 'n')); },
                   "File name too long"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reasons, AFullDiskSaysSoAndLeavesTheFile) {
    TempFolder folder;
    folder.write("out.bin", "old");
    const FullDisk steps;
    const AtomicWriteStepsOverride installed(steps);
    EXPECT_EQ(writeFailureText(replaceFileContents(folder.file("out.bin"), "new")),
              "No space left on device");
    EXPECT_EQ(folder.read("out.bin"), "old");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.bin"});
}

TEST(Reasons, AFolderWithoutWriteAccessRefusesTheTemporaryFile) {
    TempFolder folder;
    folder.write("out.bin", "old");
    testing::handToUnprivileged(folder.path());
    ::chmod(folder.path().c_str(), 0555);
    const int code = testing::runInChild([&] {
        if (!testing::becomeUnprivileged())
            return testing::ChildNotSetUp;
        return replaceFileContents(folder.file("out.bin"), "new") == EACCES ? 0 : 1;
    });
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(code, 0) << "0: EACCES, 1: another outcome, 3: no other user";
    EXPECT_EQ(folder.read("out.bin"), "old");
}

// Every legal name can be written: the temporary name does not grow with it.
TEST(Names, TheLongestLegalNameIsWritten) {
    TempFolder folder;
    const std::string name(255, 'n');
    EXPECT_EQ(replaceFileContents(folder.file(name), "new"), 0);
    EXPECT_EQ(folder.read(name), "new");
}

// --- Contents written as they are made --------------------------------------------

TEST(Contents, AreWrittenPieceByPieceInOrder) {
    TempFolder folder;
    folder.write("out.bin", "old");
    const ReplaceOutcome outcome =
        replaceFileIn(OpenFolder(folder.path()), "out.bin", [](const ContentsSink& sink) {
            for (const char* piece : {"ab", "", "cd"})
                sink(piece);
            return true;
        });
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(folder.read("out.bin"), "abcd");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.bin"});
}

// The second write of the file fails for want of space.
class FullAfterOnePiece : public AtomicWriteSteps {
public:
    ssize_t write(int fd, const void* bytes, size_t count) const override {
        if (++writes_ > 1) {
            errno = ENOSPC;
            return -1;
        }
        return AtomicWriteSteps::write(fd, bytes, count);
    }

private:
    mutable int writes_ = 0;
};

// Contents that are not wanted after all, that fail to be made, or that no
// longer fit leave the file as it was and no temporary file.
TEST(Contents, ThatEndBadlyLeaveTheFileAsItWas) {
    TempFolder folder;
    folder.write("out.bin", "old");
    const OpenFolder open(folder.path());
    const auto threePieces = [](bool wanted) {
        return [wanted](const ContentsSink& sink) {
            for (const char* piece : {"n", "e", "w"})
                sink(piece);
            return wanted;
        };
    };

    EXPECT_EQ(replaceFileIn(open, "out.bin", threePieces(false)).error, WriteAbandoned);
    EXPECT_THROW(static_cast<void>(replaceFileIn(open, "out.bin",
                                                 [](const ContentsSink& sink) -> bool {
                                                     sink("new");
                                                     throw std::runtime_error("unreadable");
                                                 })),
                 std::runtime_error);
    {
        const FullAfterOnePiece steps;
        const AtomicWriteStepsOverride installed(steps);
        EXPECT_EQ(replaceFileIn(open, "out.bin", threePieces(true)).error, ENOSPC);
    }
    EXPECT_EQ(folder.read("out.bin"), "old");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.bin"});
}

// --- A signal during the write ---------------------------------------------------

// Tells the parent through a pipe that the write has reached its flush, with
// the temporary file written, then waits there for ever.
class HeldFlush : public AtomicWriteSteps {
public:
    explicit HeldFlush(int reportTo) : reportTo_(reportTo) {}
    int flush(int) const override {
        const char held = 'h';
        // Without the report the parent would wait for ever: end, so it reads the end.
        if (::write(reportTo_, &held, 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }

private:
    int reportTo_;
};

class SignalDuringWrite : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringWrite, RemovesTheTemporaryFileAndEndsTheProcess) {
    TempFolder folder;
    folder.write("out.bin", "old");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // As a program started from a terminal has them, whatever ran the test.
        std::signal(GetParam(), SIG_DFL);
        const HeldFlush steps(pipeEnds[1]);
        const AtomicWriteStepsOverride installed(steps);
        static_cast<void>(replaceFileContents(folder.file("out.bin"), "new"));
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    char held = 0;
    ASSERT_EQ(::read(pipeEnds[0], &held, 1), 1);
    ::close(pipeEnds[0]);

    // Held with its temporary file beside the file, under the short name.
    const std::set<std::string> during = namesIn(folder.path());
    ASSERT_EQ(during.size(), 2u);
    const std::string temporary = *during.begin();
    EXPECT_TRUE(temporary.starts_with(".margrove-")) << temporary;
    EXPECT_EQ(temporary.size(), std::strlen(".margrove-XXXXXX"));

    ::kill(child, GetParam());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.bin"});
    EXPECT_EQ(folder.read("out.bin"), "old");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringWrite, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

} // namespace
} // namespace margrove
