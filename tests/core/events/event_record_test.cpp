/*
 * Checks the reading of fixed-size records from an event file, one by index or all in order: the
 * bytes returned, the text of each failure, and that no descriptor stays open. writeEventFile
 * makes a sparse file with markers at the edges of one record, and readFailure turns the exception
 * into text that the case tables can hold. The descriptor count and limit belong to the whole
 * process, so a test counts only after its own files are closed, and a lowered limit is put back
 * before the next test.
 */
#include "core/events/event_record.h"
#include "core/platform/io_error.h"
#include "support/open_descriptors.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace margrove {
namespace {

using testing::TempFolder;

// Markers at the first and last bytes of a record: a read from the wrong
// position or of the wrong length misses them.
const std::string StartMarker = "<start";
// The markers are 6 and 4 bytes long; the literal 6 and 4 in the EachRecordRead test rest on that.
const std::string EndMarker = "end>";

// A sparse file of the given length, with markers around the record of index
// at recordSize where that record fits.
std::string writeEventFile(const TempFolder& folder, std::int64_t length, int index,
                           std::size_t recordSize) {
    std::string path = folder.file("TEST.EVT");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a string.
    EXPECT_GE(fd, 0);
    // Sets the length without writing data: the gaps read as zeros, and even a file of 5,120,000
    // bytes takes little disk space.
    EXPECT_EQ(::ftruncate(fd, length), 0);
    const std::int64_t start = static_cast<std::int64_t>(index) * recordSize;
    const std::int64_t end = start + static_cast<std::int64_t>(recordSize);
    // Record 2 at 8192 bytes spans 16384 to 24576: a file of 24576 bytes gets the markers, one a
    // byte shorter gets none. Index -1 gets none either.
    if (index >= 0 && end <= length) {
        EXPECT_EQ(::pwrite(fd, StartMarker.data(), StartMarker.size(), start),
                  static_cast<ssize_t>(StartMarker.size()));
        EXPECT_EQ(::pwrite(fd, EndMarker.data(), EndMarker.size(),
                           end - static_cast<std::int64_t>(EndMarker.size())),
                  static_cast<ssize_t>(EndMarker.size()));
    }
    ::close(fd);
    return path;
}

// The text of the error the read raises, or "" when it succeeds.
std::string readFailure(const std::string& path, int index, bool isPSP) {
    // Only InOutError becomes text; an exception of another type leaves the function and fails the
    // test.
    try {
        readEventRecord(path, index, isPSP);
    } catch (const InOutError& error) {
        return error.what();
    }
    return "";
}

// The names differ only in case: PSX and PSP are values for isPSP, Psx and Psp are record sizes in
// bytes.
constexpr bool PSX = false;
constexpr bool PSP = true;
// Five hundred records make the full files of the cases: 500 × 8192 = 4,096,000 and 500 × 10240 =
// 5,120,000 bytes.
constexpr std::int64_t Psx = 8192;
constexpr std::int64_t Psp = 10240;
const std::string Succeeds;
const std::string BeyondEnd = "Read beyond end of file";

struct RecordCase {
    const char* name;
    std::int64_t fileLength;
    int index;
    bool isPSP;
    std::string expected; // empty: the record is read
};

// GoogleTest finds this by the type's namespace and prints the case's name in a failure message,
// not the raw bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* out) {
    *out << c.name;
}

class EventRecordRead : public ::testing::TestWithParam<RecordCase> {};

TEST_P(EventRecordRead, ReadsTheRecordOrNamesTheFailure) {
    const RecordCase& c = GetParam();
    TempFolder folder;
    // The size comes from the code under test but the file lengths in the table do not, so a wrong
    // size shows in the cases that end exactly at or just short of a record.
    const std::size_t recordSize = eventRecordSize(c.isPSP);
    const std::string path = writeEventFile(folder, c.fileLength, c.index, recordSize);
    // Taken after writeEventFile has closed its descriptor, so that only the read can change the
    // count.
    const std::size_t before = testing::openDescriptorCount();

    if (c.expected.empty()) {
        EventRecord record = readEventRecord(path, c.index, c.isPSP);
        // ASSERT, since the iterator arithmetic below would leave a record that is too short.
        ASSERT_EQ(record.size(), recordSize);
        EXPECT_EQ(std::string(record.begin(), record.begin() + StartMarker.size()), StartMarker);
        EXPECT_EQ(std::string(record.end() - EndMarker.size(), record.end()), EndMarker);
    } else {
        EXPECT_EQ(readFailure(path, c.index, c.isPSP), c.expected);
    }
    // Both branches come here: the file must be closed after a failed read as well as after a good
    // one.
    EXPECT_EQ(testing::openDescriptorCount(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventRecordRead,
    ::testing::Values(RecordCase{"Line0Psx", Psx, 0, PSX, Succeeds},
                      RecordCase{"Line0Psp", Psp, 0, PSP, Succeeds},
                      RecordCase{"Line499PsxFullFile", 4'096'000, 499, PSX, Succeeds},
                      RecordCase{"Line499PspFullFile", 5'120'000, 499, PSP, Succeeds},
                      RecordCase{"Line499PsxOneByteShort", 4'096'000 - 1, 499, PSX, BeyondEnd},
                      RecordCase{"Line499PspOneByteShort", 5'120'000 - 1, 499, PSP, BeyondEnd},
                      RecordCase{"Line499PspInPsxSizedFile", 4'096'000, 499, PSP, BeyondEnd},
                      RecordCase{"Line499PsxInPspSizedFile", 5'120'000, 499, PSX, Succeeds},
                      RecordCase{"LastWholeRecordPsx", 3 * Psx, 2, PSX, Succeeds},
                      RecordCase{"LineKOfKRecordsPsx", 3 * Psx, 3, PSX, BeyondEnd},
                      RecordCase{"LastWholeRecordPsp", 3 * Psp, 2, PSP, Succeeds},
                      RecordCase{"LineKOfKRecordsPsp", 3 * Psp, 3, PSP, BeyondEnd},
                      RecordCase{"PartialLastRecordPsx", 3 * Psx + 100, 3, PSX, BeyondEnd},
                      RecordCase{"PartialLastRecordPsp", 2 * Psp + Psx, 2, PSP, BeyondEnd},
                      RecordCase{"RecordBeforePartialOnePsp", 2 * Psp + Psx, 1, PSP, Succeeds},
                      RecordCase{"PsxSizedFileInPspMode", Psx, 0, PSP, BeyondEnd},
                      RecordCase{"EmptyFile", 0, 0, PSX, BeyondEnd},
                      RecordCase{"FarBeyondEnd", Psx, 499, PSP, BeyondEnd},
                      RecordCase{"NoLineSelected", 4 * Psx, -1, PSX, "I/O error 131"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// path is a function because the temporary folder exists only once the test runs, after the table
// is made; lambdas without captures convert to the pointer.
struct PathCase {
    const char* name;
    std::string (*path)(const TempFolder& folder);
    std::string expected;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

class EventFilePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(EventFilePath, OpenFailureNamesItsCause) {
    TempFolder folder;
    // A regular file for the BelowAFile case, whose path treats it as a folder.
    folder.write("plain", std::string(Psx, 'x'));
    const std::string path = GetParam().path(folder);
    // Some path functions create files themselves, so the count is taken after the path is made.
    const std::size_t before = testing::openDescriptorCount();
    EXPECT_EQ(readFailure(path, 0, PSX), GetParam().expected);
    EXPECT_EQ(testing::openDescriptorCount(), before);
}

// A missing file and a path through a regular file are different errors to the system but must
// give the same text. The name of 300 letters exceeds Linux's limit of 255 bytes, and 40 is
// Linux's number for too many symbolic links.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventFilePath,
    ::testing::Values(
        PathCase{"Missing", [](const TempFolder& f) { return f.file("gone.EVT"); },
                 "File not found"},
        PathCase{"BelowAFile", [](const TempFolder& f) { return f.file("plain/TEST.EVT"); },
                 "File not found"},
        PathCase{"Directory", [](const TempFolder& f) { return f.path(); }, "File access denied"},
        // A FIFO without a writer would block a plain open, and a read, for ever.
        PathCase{"Fifo",
                 [](const TempFolder& f) {
                     ::mkfifo(f.file("TEST.EVT").c_str(), 0600);
                     return f.file("TEST.EVT");
                 },
                 "File access denied"},
        PathCase{"FolderGone",
                 [](const TempFolder& f) {
                     const std::string chosen = f.write("game/TEST.EVT", std::string(Psx, 'x'));
                     // The path was valid when it was chosen; file and folder vanish before the
                     // read.
                     std::filesystem::remove_all(f.file("game"));
                     return chosen;
                 },
                 "File not found"},
        PathCase{"NameTooLong", [](const TempFolder& f) { return f.file(std::string(300, 'a')); },
                 "Invalid filename"},
        PathCase{"SymlinkLoop",
                 [](const TempFolder& f) {
                     // The target is relative to the link's own folder, so the link points at
                     // itself.
                     std::filesystem::create_symlink("loop.EVT", f.file("loop.EVT"));
                     return f.file("loop.EVT");
                 },
                 "I/O error 40"},
        PathCase{"NoFileChosen", [](const TempFolder&) { return std::string(); }, "I/O error 123"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

TEST(EventRecordRead, ReadOnlyFileIsReadLikeAnyOther) {
    TempFolder folder;
    const std::string path = writeEventFile(folder, 2 * Psx, 1, Psx);
    // Without write permission, an open that also asked for writing would be refused, except to
    // root.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(readEventRecord(path, 1, PSX).size(), static_cast<std::size_t>(Psx));
}

TEST(EventRecordRead, FileCanBeRemovedRightAfterAFailedRead) {
    TempFolder folder;
    // Record 1 has a single byte here, so its read fails on a file that exists and can be opened.
    const std::string path = writeEventFile(folder, Psx + 1, 0, Psx);
    EXPECT_EQ(readFailure(path, 1, PSX), BeyondEnd);
    // The descriptor is gone too: nothing refers to the deleted file's inode.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // Linux shows each open descriptor as a link here and adds " (deleted)" to the target of an
    // unlinked file, so the file must be removed before this loop.
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // An entry may vanish before its link is read; with an error code that gives an empty
        // path, which does not match, and no exception.
        std::error_code ignored;
        EXPECT_NE(std::filesystem::read_symlink(entry.path(), ignored).string(),
                  path + " (deleted)");
    }
}

// Holds every descriptor below a lowered limit, so that the next open fails.
class DescriptorsExhausted {
public:
    DescriptorsExhausted() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit is lowered, so the destructor may raise it again without privileges.
        // The small margin keeps the loop short: with descriptors 0 to 4 open the limit is 13, and
        // eight opens fill 5 to 12.
        lowered.rlim_cur = testing::openDescriptorCount() + 8;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held_.push_back(fd);
    }
    // Closes the held descriptors and restores the limit, as later opens in this process depend on
    // both.
    ~DescriptorsExhausted() {
        for (int fd : held_)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> held_;
};

TEST(EventRecordRead, TooManyOpenFiles) {
    TempFolder folder;
    const std::string path = writeEventFile(folder, Psx, 0, Psx);
    std::string failure;
    {
        // The inner block ends the shortage before the checks run, so that they have descriptors
        // again.
        DescriptorsExhausted exhausted;
        failure = readFailure(path, 0, PSX);
    }
    EXPECT_EQ(failure, "Too many open files");
    // The same path now succeeds, so the earlier failure came from the shortage and not from the
    // file.
    EXPECT_EQ(readFailure(path, 0, PSX), "");
}

// Each whole record, in order, each with its markers; the part after the
// last whole record is no record.
TEST(EachRecordRead, HandsOnEveryWholeRecordInOrder) {
    TempFolder folder;
    // Only record 1 has markers; record 0 is all zeros, so records swapped or handed on twice show
    // in the collected ends.
    const std::string path = writeEventFile(folder, 2 * Psp + 100, 1, Psp);
    std::vector<std::size_t> indices;
    std::vector<std::string> ends;
    readEachRecord(path, Psp, [&](std::size_t index, std::span<const std::uint8_t> record) {
        indices.push_back(index);
        // A failed ASSERT leaves only this call of the lambda, not the test; it guards the
        // iterator arithmetic below.
        ASSERT_EQ(record.size(), static_cast<std::size_t>(Psp));
        ends.emplace_back(record.begin(), record.begin() + 6);
        ends.emplace_back(record.end() - 4, record.end());
    });
    EXPECT_EQ(indices, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(ends, (std::vector<std::string>{std::string(6, '\0'), std::string(4, '\0'),
                                              StartMarker, EndMarker}));
}

TEST(EachRecordRead, FailsAsARecordsReadFails) {
    TempFolder folder;
    const auto failure = [](const std::string& path) {
        try {
            readEachRecord(path, Psx, [](std::size_t, std::span<const std::uint8_t>) {});
        } catch (const InOutError& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(failure(folder.file("none.EVT")), "File not found");
    // Compared with the single read's own text, so that the two functions must agree on an empty
    // path.
    EXPECT_EQ(failure(""), readFailure("", 0, PSX));
    // The file is shorter than one record: no error here, whereas readEventRecord reports a read
    // beyond the end for such a file.
    EXPECT_EQ(failure(writeEventFile(folder, 100, 0, Psx)), "");
}

} // namespace
} // namespace margrove
