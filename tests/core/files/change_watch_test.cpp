/*
 * Checks that a ChangeWatch built over a list of paths reports a possible change after the files
 * behind them are altered, and reports it a single time. WatchedFolder lays the files out on disk,
 * a ChangeCase alters them in one way, and the parameterized test asks the watch before the
 * change, after it and once more. The last test covers a first path that does not exist, where the
 * answer stays true on repeated calls.
 */
#include "core/files/change_watch.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace margrove {
namespace {

namespace fs = std::filesystem;

// A folder with lists/ and one list in it, and a file elsewhere that a
// second list links to.
struct WatchedFolder {
    testing::TempFolder folder;
    testing::TempFolder elsewhere;
    std::vector<std::string> paths;

    WatchedFolder() {
        folder.write("lists/a.lst", "one");
        elsewhere.write("b.lst", "two");
        fs::create_symlink(elsewhere.file("b.lst"), folder.file("lists/b.lst"));
        // missing.lst is watched before it exists so that a case can create it. The folder comes
        // first because it exists throughout: with a missing first path the watch would report a
        // change every time.
        paths = {folder.path(), folder.file("lists"), folder.file("lists/a.lst"),
                 folder.file("lists/b.lst"), folder.file("lists/missing.lst")};
    }
};

struct ChangeCase {
    const char* name;
    std::function<void(const WatchedFolder&)> change;
};

void PrintTo(const ChangeCase& row, std::ostream* out) {
    *out << row.name;
}

class ChangeWatchTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeWatchTest, SaysSoOnceAfterAChange) {
    const WatchedFolder watched;
    ChangeWatch watch(watched.paths);
    // Without this check a watch that answers true to everything would pass the next one.
    EXPECT_FALSE(watch.mayHaveChanged());
    GetParam().change(watched);
    EXPECT_TRUE(watch.mayHaveChanged());
    // The call above must have taken the new state as its baseline, or this one would report the
    // same change again.
    EXPECT_FALSE(watch.mayHaveChanged());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeWatchTest,
    ::testing::Values(
        ChangeCase{"written in place",
                   [](const WatchedFolder& w) { w.folder.write("lists/a.lst", "1"); }},
        ChangeCase{"touched",
                   [](const WatchedFolder& w) {
                       // The bytes stay as they are and only the time moves. It moves backwards,
                       // so a watch that looked just for newer times would miss it.
                       fs::last_write_time(w.folder.file("lists/a.lst"),
                                           fs::file_time_type::clock::now() -
                                               std::chrono::hours(1));
                   }},
        ChangeCase{"replaced by a rename",
                   [](const WatchedFolder& w) {
                       // After the rename the watched path names a different file, while the old
                       // one was never written to.
                       w.folder.write("lists/new", "1");
                       fs::rename(w.folder.file("lists/new"), w.folder.file("lists/a.lst"));
                   }},
        ChangeCase{"a missing list comes",
                   [](const WatchedFolder& w) { w.folder.write("lists/missing.lst", "1"); }},
        ChangeCase{"removed",
                   [](const WatchedFolder& w) { fs::remove(w.folder.file("lists/a.lst")); }},
        ChangeCase{"the link's target written",
                   [](const WatchedFolder& w) { w.elsewhere.write("b.lst", "2"); }},
        ChangeCase{"lists/ renamed away", [](const WatchedFolder& w) {
                       // Takes lists/, a.lst and b.lst away in one step; the first watched path
                       // still exists.
                       fs::rename(w.folder.file("lists"), w.folder.file("old"));
                   }}));

TEST(ChangeWatch, AlwaysMayHaveChangedWithoutItsFirstPath) {
    const testing::TempFolder folder;
    // The second path exists, so the answer can only be due to the first.
    const std::vector<std::string> paths{folder.file("gone"), folder.path()};
    ChangeWatch watch(paths);
    EXPECT_TRUE(watch.mayHaveChanged());
    EXPECT_TRUE(watch.mayHaveChanged());
}

} // namespace
} // namespace margrove
