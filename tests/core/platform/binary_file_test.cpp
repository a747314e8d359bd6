/*
 * Checks that failed file access surfaces as an InOutError with a numeric code, a text for that
 * code and the path of the file concerned. Two tables fix the text for each code and the code for
 * each errno value. The remaining tests cause real failures in a temporary folder, check exact
 * reads, and compare descriptor counts to show that nothing stays open after success or failure.
 */
#include "core/platform/binary_file.h"
#include "core/platform/io_error.h"
#include "support/open_descriptors.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace margrove {
namespace {

using testing::TempFolder;

// An unexpected success returns "opened", so it shows up as a mismatch in the caller's comparison.
std::string openFailure(const std::string& path) {
    try {
        BinaryFile::openExisting(path);
    } catch (const InOutError& error) {
        return error.what();
    }
    return "opened";
}

// A code without a text of its own falls back to "I/O error" and its number, as 131 and 32 do.
TEST(InOutError, TextsByCode) {
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {131, "I/O error 131"},
        {32, "I/O error 32"},
    };
    for (auto [code, text] : cases) {
        // what() returns a pointer; the std::string makes this compare characters, not addresses.
        EXPECT_EQ(InOutError(code).what(), std::string(text));
        EXPECT_EQ(InOutError(code).code(), code);
    }
}

TEST(InOutError, CodesFromErrno) {
    // ELOOP stands for values without a mapping, which come through unchanged.
    const std::pair<int, int> cases[] = {
        {ENOENT, 2}, {ENOTDIR, 2},  {EINVAL, 3},   {ENAMETOOLONG, 3}, {EMFILE, 4},
        {ENFILE, 4}, {EACCES, 5},   {EPERM, 5},    {EISDIR, 5},       {ENOSPC, 101},
        {EIO, 1117}, {EINTR, 1117}, {ELOOP, ELOOP}};
    for (auto [errnoValue, code] : cases)
        EXPECT_EQ(inOutErrorCodeFromErrno(errnoValue), code) << errnoValue;
}

TEST(BinaryFile, OpenFailuresNameTheirCause) {
    TempFolder folder;
    folder.write("plain", "x");
    ::mkfifo(folder.file("fifo").c_str(), 0600);
    EXPECT_EQ(openFailure(folder.file("missing")), "File not found");
    // A regular file used as a folder gives ENOTDIR, which shares code 2 with a missing file.
    EXPECT_EQ(openFailure(folder.file("plain/below")), "File not found");
    EXPECT_EQ(openFailure(folder.path()), "File access denied");
    // Nobody writes to this fifo, so an open that waited for a writer would hang the test.
    EXPECT_EQ(openFailure(folder.file("fifo")), "File access denied");
    EXPECT_EQ(openFailure(""), "I/O error 123");
    // 5000 characters exceed the system's path limit, giving ENAMETOOLONG and so code 3.
    EXPECT_EQ(openFailure(std::string(5000, 'a')), "Invalid filename");
}

// The error box names the file an error concerns, so every failure carries
// the path it was opened with; an empty path names none.
TEST(BinaryFile, FailuresCarryTheirFilesPath) {
    TempFolder folder;
    const std::string shortFile = folder.write("short", "abc");
    const auto failurePath = [](const std::function<void()>& operation) {
        try {
            operation();
        } catch (const InOutError& error) {
            return error.path();
        }
        // The returns of a lambda must all deduce one type, hence the explicit std::string.
        return std::string("no failure");
    };
    EXPECT_EQ(failurePath([&] { BinaryFile::openExisting(folder.file("missing")); }),
              folder.file("missing"));
    EXPECT_EQ(failurePath([&] { BinaryFile::openExisting(folder.path()); }), folder.path());
    EXPECT_EQ(failurePath([] { BinaryFile::openExisting(""); }), "");
    EXPECT_EQ(failurePath([&] { BinaryFile::openExisting(shortFile).seek(-1); }), shortFile);
    EXPECT_EQ(failurePath([&] {
                  char buffer[8];
                  BinaryFile::openExisting(shortFile).readExact(buffer, sizeof buffer);
              }),
              shortFile);
}

TEST(BinaryFile, ReadsExactlyAndRefusesShortReads) {
    TempFolder folder;
    std::string path = folder.write("data", "0123456789");
    BinaryFile file = BinaryFile::openExisting(path);
    EXPECT_EQ(file.size(), 10);
    char buffer[4] = {};
    file.seek(6);
    file.readExact(buffer, 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // From position 8 only 2 of the 10 bytes are left, so a read of 4 must throw.
    file.seek(8);
    EXPECT_THROW(file.readExact(buffer, 4), InOutError);
    try {
        file.seek(-1);
        FAIL() << "a negative position was accepted";
    } catch (const InOutError& error) {
        EXPECT_STREQ(error.what(), "I/O error 131");
    }
    file.close();
}

TEST(BinaryFile, NoDescriptorOutlivesTheFileOnAnyPath) {
    TempFolder folder;
    std::string path = folder.write("data", "abc");
    std::size_t before = testing::openDescriptorCount();
    {
        BinaryFile file = BinaryFile::openExisting(path);
        char buffer[8];
        EXPECT_THROW(file.readExact(buffer, sizeof buffer), InOutError);
    }
    // Linux lets a folder be opened for reading, so a descriptor may already exist when it is
    // refused.
    EXPECT_EQ(openFailure(folder.path()), "File access denied");
    BinaryFile::openExisting(path).close();
    // The count covers a file destroyed after a failed read, a refused open and an explicit close.
    EXPECT_EQ(testing::openDescriptorCount(), before);
}

} // namespace
} // namespace margrove
