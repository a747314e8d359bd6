// Event files that are too short, not files at all, or gone by the time of
// the double-click: the read gives its error text at once, never a hang, and
// keeps no file open.

#include "events/current_event_file.h"
#include "events/event_record.h"
#include "platform/io_error.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

struct BadEventCase {
    const char* name;
    // Chooses a file in folder the way Open does, then changes the disk as the
    // case says; returns the chosen path.
    std::string (*prepare)(const TempFolder& folder);
    int index;
    bool isPSP;
    const char* error; // "" when the record is read
};

void PrintTo(const BadEventCase& c, std::ostream* out) {
    *out << c.name;
}

class BadEventFile : public ::testing::TestWithParam<BadEventCase> {};

TEST_P(BadEventFile, GivesItsErrorAndHoldsNothingOpen) {
    const BadEventCase& c = GetParam();
    TempFolder folder;
    CurrentEventFile = c.prepare(folder);
    const std::size_t openBefore = openDescriptors();
    std::string error;
    try {
        EXPECT_EQ(readEventRecord(CurrentEventFile, c.index, c.isPSP).size(),
                  eventRecordSize(c.isPSP));
    } catch (const InOutError& failure) {
        error = failure.what();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(openDescriptors(), openBefore);
    CurrentEventFile.clear();
}

std::string fileOf(const TempFolder& folder, std::size_t length) {
    return folder.write("TEST.EVT", std::string(length, '\x5A'));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadEventFile,
    ::testing::Values(
        BadEventCase{"empty_file", [](const TempFolder& f) { return fileOf(f, 0); }, 0, false,
                     "Read beyond end of file"},
        BadEventCase{"shorter_than_a_record", [](const TempFolder& f) { return fileOf(f, 100); }, 0,
                     false, "Read beyond end of file"},
        BadEventCase{"one_byte_short", [](const TempFolder& f) { return fileOf(f, 8191); }, 0,
                     false, "Read beyond end of file"},
        BadEventCase{"psx_record_read_as_psp", [](const TempFolder& f) { return fileOf(f, 8192); },
                     0, true, "Read beyond end of file"},
        BadEventCase{"psx_record", [](const TempFolder& f) { return fileOf(f, 8192); }, 0, false,
                     ""},
        BadEventCase{"partial_last_record",
                     [](const TempFolder& f) { return fileOf(f, 2 * 10240 + 5); }, 2, true,
                     "Read beyond end of file"},
        // A FIFO without a writer would block a plain open, and a read, for ever.
        BadEventCase{"fifo",
                     [](const TempFolder& f) {
                         ::mkfifo(f.file("TEST.EVT").c_str(), 0600);
                         return f.file("TEST.EVT");
                     },
                     0, false, "File access denied"},
        BadEventCase{"folder",
                     [](const TempFolder& f) {
                         fs::create_directory(f.file("EVENTS.EVT"));
                         return f.file("EVENTS.EVT");
                     },
                     0, false, "File access denied"},
        BadEventCase{"removed_after_open",
                     [](const TempFolder& f) {
                         const std::string chosen = fileOf(f, 8192);
                         fs::remove(chosen);
                         return chosen;
                     },
                     0, false, "File not found"},
        BadEventCase{"folder_removed_after_open",
                     [](const TempFolder& f) {
                         const std::string chosen =
                             f.write("game/TEST.EVT", std::string(8192, 'x'));
                         fs::remove_all(f.file("game"));
                         return chosen;
                     },
                     0, false, "File not found"},
        BadEventCase{"replaced_by_a_folder_after_open",
                     [](const TempFolder& f) {
                         const std::string chosen = fileOf(f, 8192);
                         fs::remove(chosen);
                         fs::create_directory(chosen);
                         return chosen;
                     },
                     0, false, "File access denied"},
        BadEventCase{"shortened_after_open",
                     [](const TempFolder& f) {
                         const std::string chosen = fileOf(f, 3 * 8192);
                         fs::resize_file(chosen, 8192 + 1);
                         return chosen;
                     },
                     1, false, "Read beyond end of file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Before any Open, or with no line selected, the read reports a generic
// input/output error rather than reading anything.
TEST(NoEventChosen, ReportsAnInputOutputError) {
    TempFolder folder;
    const std::string chosen = fileOf(folder, 8192);
    for (auto [path, index] : {std::pair<std::string, int>{"", 0}, {chosen, -1}}) {
        try {
            readEventRecord(path, index, false);
            ADD_FAILURE() << "read '" << path << "' at " << index;
        } catch (const InOutError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("I/O error ", 0), 0u) << error.what();
        }
    }
}

} // namespace
} // namespace margrove
