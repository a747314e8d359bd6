// A settings save that fails at any step leaves mg.ini with the bytes it had
// before that key's write, or after it, never a mix, and no temporary file;
// the error names the file. The steps are made to fail one by one through the
// atomic write's seam, and the file system's own refusals are made real: a
// full disk, a read-only file and folder, a folder in the file's place.

#include "core/files/atomic_file.h"
#include "core/platform/error_text.h"
#include "core/platform/ini_file.h"
#include "core/platform/ini_text.h"
#include "core/settings/editor_settings.h"
#include "support/file_size_limit.h"
#include "support/other_user.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const std::string OldBytes =
    "; my editor\r\n[Settings]\r\nPSP=0\r\npath_iso=/games/old.iso\r\n[Window]\r\nleft=10\r\n";

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The text the error box shows for what a save raised, or "" when it succeeded.
std::string shownError(const std::function<void()>& save) {
    try {
        save();
    } catch (const IniWriteError& error) {
        const std::string text = error.what();
        const std::u16string shown = errorBoxText(std::u16string(text.begin(), text.end()));
        return std::string(shown.begin(), shown.end());
    }
    return "";
}

std::string expectedMessage(const std::string& path) {
    return "Unable to write to " + path + ".";
}

// --- Each step of one write fails --------------------------------------------

enum class Step { CreateTemporary, SetMode, Write, Flush, Close, Rename, FlushFolder };

// Real steps, except that one call fails: the call-th call of step (counted
// from 1), or the call-th call of any step when step is empty.
class FailingSteps : public AtomicWriteSteps {
public:
    FailingSteps(std::optional<Step> step, int call) : step_(step), call_(call) {}

    // Renames made: each is one key's write completed.
    int renames() const { return renames_; }
    bool failed() const { return failed_; }

    int createTemporary(int folder, char* name) const override {
        if (fails(Step::CreateTemporary))
            return refuse(ENOSPC);
        return AtomicWriteSteps::createTemporary(folder, name);
    }
    int setMode(int fd, mode_t mode) const override {
        if (fails(Step::SetMode))
            return refuse(EPERM);
        return AtomicWriteSteps::setMode(fd, mode);
    }
    // A full disk takes part of the bytes first, then refuses the rest.
    ssize_t write(int fd, const void* bytes, size_t count) const override {
        if (diskFull_)
            return refuse(ENOSPC);
        if (fails(Step::Write)) {
            diskFull_ = true;
            return count < 2 ? refuse(ENOSPC) : AtomicWriteSteps::write(fd, bytes, count / 2);
        }
        return AtomicWriteSteps::write(fd, bytes, count);
    }
    int flush(int fd) const override {
        if (fails(Step::Flush))
            return refuse(EIO);
        return AtomicWriteSteps::flush(fd);
    }
    // A file system may report a lost write only when the file is closed.
    int close(int fd) const override {
        if (fails(Step::Close)) {
            AtomicWriteSteps::close(fd);
            return refuse(EIO);
        }
        return AtomicWriteSteps::close(fd);
    }
    int rename(int folder, const char* from, const char* to) const override {
        if (fails(Step::Rename))
            return refuse(EXDEV);
        const int result = AtomicWriteSteps::rename(folder, from, to);
        renames_ += result == 0;
        return result;
    }
    int flushFolder(int folder) const override {
        if (fails(Step::FlushFolder))
            return refuse(EIO);
        return AtomicWriteSteps::flushFolder(folder);
    }

private:
    bool fails(Step step) const {
        if (step_ && *step_ != step)
            return false;
        if (++calls_ != call_)
            return false;
        failed_ = true;
        return true;
    }
    int refuse(int error) const {
        errno = error;
        return -1;
    }

    std::optional<Step> step_;
    int call_;
    mutable int calls_ = 0;
    mutable int renames_ = 0;
    mutable bool diskFull_ = false;
    mutable bool failed_ = false;
};

struct StepCase {
    const char* name;
    Step step;
    bool replaced = false; // the failing step comes after the rename
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

class FailingStep : public ::testing::TestWithParam<StepCase> {
protected:
    TempFolder folder;
    std::string path = folder.file("mg.ini");
};

// Before the rename the file keeps its old bytes; after it (the folder's
// flush) it holds the new ones, and the failure is still reported.
TEST_P(FailingStep, KeepsTheOldOrTheNewBytesAndNamesTheFile) {
    folder.write("mg.ini", OldBytes);
    ::chmod(path.c_str(), 0640);
    const FailingSteps steps(GetParam().step, 1);
    std::optional<AtomicWriteStepsOverride> installed(std::in_place, steps);
    const std::string newBytes = withIniValue(OldBytes, "Settings", "path_iso", "/new.iso");

    EXPECT_EQ(shownError([&] { IniFile(path).writeString("Settings", "path_iso", "/new.iso"); }),
              expectedMessage(path));
    EXPECT_TRUE(steps.failed());
    EXPECT_EQ(folder.read("mg.ini"), GetParam().replaced ? newBytes : OldBytes);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"mg.ini"});

    // The same write once the step works again.
    installed.reset();
    IniFile(path).writeString("Settings", "path_iso", "/new.iso");
    EXPECT_EQ(folder.read("mg.ini"), newBytes);
    struct stat info {};
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingStep,
                         ::testing::Values(StepCase{"create_temporary", Step::CreateTemporary},
                                           StepCase{"set_mode", Step::SetMode},
                                           StepCase{"write", Step::Write},
                                           StepCase{"flush", Step::Flush},
                                           StepCase{"close", Step::Close},
                                           StepCase{"rename", Step::Rename},
                                           StepCase{"flush_folder", Step::FlushFolder, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file system that accepts no bytes but reports no error either.
class StalledWrite : public AtomicWriteSteps {
public:
    ssize_t write(int, const void*, size_t) const override { return 0; }
};

TEST(StalledDisk, WriteThatMakesNoProgressIsRefused) {
    TempFolder folder;
    folder.write("mg.ini", OldBytes);
    const std::string path = folder.file("mg.ini");
    const StalledWrite steps;
    const AtomicWriteStepsOverride installed(steps);
    EXPECT_EQ(shownError([&] { writeSettings(IniFile(path), testing::filledSettingsRecord()); }),
              expectedMessage(path));
    EXPECT_EQ(folder.read("mg.ini"), OldBytes);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"mg.ini"});
}

// The keys of a save of filledSettingsRecord(), in the order a save writes them.
const std::pair<const char*, const char*> SavedKeys[] = {
    {"PSP", "1"},
    {"path_quicksave", "/saves/quick.sav"},
    {"autosave_quicksave", "1"},
    {"path_testevt", "/games/TEST.EVT"},
    {"autosave_testevt", "0"},
    {"path_iso", "/games/new.iso"},
    {"autosave_iso", "1"},
    {"path_attackout", "/games/ATTACK.OUT"},
    {"autosave_attackout", "0"},
    {"autosave_disabled", "0"},
    {"autosave_switch", "1"},
};

// A save is eleven writes of about seven system calls each. Whichever call
// fails, the save stops there and the file holds exactly the keys written
// before the failing one, each write whole.
TEST(FailingSave, AnyFailingCallLeavesTheFileOfTheKeysBeforeIt) {
    std::vector<std::string> states{OldBytes};
    for (auto [key, value] : SavedKeys)
        states.push_back(withIniValue(states.back(), "Settings", key, value));

    for (int call = 1;; ++call) {
        SCOPED_TRACE("failing call " + std::to_string(call));
        TempFolder folder;
        folder.write("mg.ini", OldBytes);
        const std::string path = folder.file("mg.ini");
        const FailingSteps steps(std::nullopt, call);
        const AtomicWriteStepsOverride installed(steps);
        const std::string shown =
            shownError([&] { writeSettings(IniFile(path), testing::filledSettingsRecord()); });
        EXPECT_EQ(folder.read("mg.ini"), states.at(static_cast<std::size_t>(steps.renames())));
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"mg.ini"});
        if (!steps.failed()) {
            EXPECT_EQ(shown, "");
            EXPECT_EQ(steps.renames(), 11);
            EXPECT_GE(call, 11 * 5);
            break;
        }
        EXPECT_EQ(shown, expectedMessage(path));
    }
}

// --- The file system refuses ---------------------------------------------------

// How a refusal is made real.
enum class Runner {
    ThisProcess,
    // A child with a file size limit just below the file's size, SIGXFSZ
    // ignored: every write beyond the limit fails with EFBIG, as on a full disk.
    FileSizeLimit,
    // A child that is not root, so that permission bits bind.
    OtherUser,
};

// Runs the save in a child and returns its exit code: 0 when it raised the
// expected message, 1 when it succeeded, 2 for another message, 3 when the
// child could not become another user.
int saveInChild(Runner runner, const std::string& path) {
    return testing::runInChild([&] {
        std::optional<testing::FileSizeLimit> limit;
        if (runner == Runner::FileSizeLimit)
            limit.emplace(OldBytes.size() - 1);
        if (runner == Runner::OtherUser && !testing::becomeUnprivileged())
            return testing::ChildNotSetUp;
        const std::string shown =
            shownError([&] { writeSettings(IniFile(path), testing::filledSettingsRecord()); });
        if (!shown.empty() && shown != expectedMessage(path))
            std::fprintf(stderr, "shown: %s\n", shown.c_str());
        return shown.empty() ? 1 : shown == expectedMessage(path) ? 0 : 2;
    });
}

struct RefusalCase {
    const char* name;
    Runner runner;
    // Makes the refusing mg.ini in folder; returns its bytes.
    std::function<std::string(const TempFolder& folder)> prepare;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class RefusedSave : public ::testing::TestWithParam<RefusalCase> {
protected:
    TempFolder folder;
    std::string path = folder.file("mg.ini");
};

TEST_P(RefusedSave, KeepsTheFileAndNamesIt) {
    const RefusalCase& c = GetParam();
    const std::string before = c.prepare(folder);
    const std::set<std::string> names = namesIn(folder.path());
    if (c.runner == Runner::ThisProcess) {
        EXPECT_EQ(
            shownError([&] { writeSettings(IniFile(path), testing::filledSettingsRecord()); }),
            expectedMessage(path));
    } else {
        EXPECT_EQ(saveInChild(c.runner, path), 0)
            << "0: refused with the message, 1: saved, 2: another message, 3: no other user";
    }
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(namesIn(folder.path()), names);
    std::error_code notAFile;
    EXPECT_EQ(fs::is_regular_file(path, notAFile) ? folder.read("mg.ini") : "", before);
}

std::string writeOld(const TempFolder& folder) {
    folder.write("mg.ini", OldBytes);
    return OldBytes;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedSave,
    ::testing::Values(RefusalCase{"full_disk", Runner::FileSizeLimit, writeOld},
                      RefusalCase{"read_only_file", Runner::ThisProcess,
                                  [](const TempFolder& folder) {
                                      writeOld(folder);
                                      ::chmod(folder.file("mg.ini").c_str(), 0444);
                                      return OldBytes;
                                  }},
                      RefusalCase{"read_only_folder", Runner::OtherUser,
                                  [](const TempFolder& folder) {
                                      writeOld(folder);
                                      // The folder and file belong to the user the save runs as.
                                      testing::handToUnprivileged(folder.path());
                                      ::chmod(folder.path().c_str(), 0555);
                                      return OldBytes;
                                  }},
                      RefusalCase{"folder_in_its_place", Runner::ThisProcess,
                                  [](const TempFolder& folder) {
                                      fs::create_directory(folder.file("mg.ini"));
                                      return std::string();
                                  }},
                      RefusalCase{"link_to_itself", Runner::ThisProcess,
                                  [](const TempFolder& folder) {
                                      fs::create_symlink("mg.ini", folder.file("mg.ini"));
                                      return std::string();
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkedSettings, SaveUpdatesTheLinkedFileAndKeepsTheLink) {
    TempFolder folder;
    folder.write("config/margrove.ini", OldBytes);
    fs::create_symlink("config/margrove.ini", folder.file("mg.ini"));
    writeSettings(IniFile(folder.file("mg.ini")), testing::filledSettingsRecord());

    std::string expected = OldBytes;
    for (auto [key, value] : SavedKeys)
        expected = withIniValue(expected, "Settings", key, value);
    EXPECT_TRUE(fs::is_symlink(folder.file("mg.ini")));
    EXPECT_EQ(fs::read_symlink(folder.file("mg.ini")), "config/margrove.ini");
    EXPECT_EQ(folder.read("config/margrove.ini"), expected);
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"config", "mg.ini"}));
    EXPECT_EQ(namesIn(folder.file("config")), std::set<std::string>{"margrove.ini"});
}

} // namespace
} // namespace margrove
