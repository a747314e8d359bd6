/*
 * Checks that readWholeFile gives the exact bytes of a regular file, or an error code with no
 * bytes. The cases build real files, folders and a FIFO in a temporary folder and look at the
 * error, bytes and size of the returned WholeFile.
 */
#include "core/files/atomic_file.h"
#include "core/files/whole_file.h"
#include "support/open_descriptors.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace margrove {
namespace {

using testing::TempFolder;

TEST(WholeFile, ReadsEveryByteOfARegularFile) {
    TempFolder folder;
    // The explicit length of 6 keeps the zero byte; without it the string would end after "a".
    const std::string bytes("a\0b\r\n\xff", 6);
    const WholeFile file = readWholeFile(folder.write("plain", bytes));
    EXPECT_EQ(file.error, 0);
    EXPECT_EQ(file.bytes, bytes);
    EXPECT_EQ(readWholeFile(folder.write("empty", "")).bytes, "");
}

// Nothing but a regular file is read, so a FIFO without a writer cannot
// block the caller, and no refusal leaves its descriptor open.
TEST(WholeFile, RefusalsNameTheirCause) {
    TempFolder folder;
    folder.write("plain", "x");
    ::mkfifo(folder.file("fifo").c_str(), 0600);
    // Counted once the fixture stands, so a difference at the end comes from the reads alone.
    const std::size_t openBefore = testing::openDescriptorCount();
    const std::pair<std::string, int> cases[] = {
        {folder.file("missing"), ENOENT}, {folder.file("plain/below"), ENOTDIR},
        {folder.path(), EISDIR},          {folder.file("fifo"), NotRegularFile},
        {"/dev/null", NotRegularFile},
    };
    for (const auto& [path, error] : cases) {
        const WholeFile file = readWholeFile(path);
        EXPECT_EQ(file.error, error) << path;
        EXPECT_EQ(file.bytes, "") << path;
    }
    EXPECT_EQ(testing::openDescriptorCount(), openBefore);
}

TEST(WholeFile, RefusesMoreThanTheLimitAndGivesTheSize) {
    TempFolder folder;
    const std::string path = folder.write("ten", "0123456789");
    // The limit is inclusive: ten bytes pass a limit of 10 and are refused at 9, where the size is
    // still given.
    EXPECT_EQ(readWholeFile(path, 10).bytes, "0123456789");
    const WholeFile tooLarge = readWholeFile(path, 9);
    EXPECT_EQ(tooLarge.error, EFBIG);
    EXPECT_EQ(tooLarge.size, 10u);
    EXPECT_EQ(tooLarge.bytes, "");
}

} // namespace
} // namespace margrove
