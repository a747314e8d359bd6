// A write target is never one of its command's inputs, however it is spelt,
// and what would stop its replacement is found before anything is written.

#include "core/base/refusal.h"
#include "core/files/atomic_file.h"
#include "core/files/write_target.h"
#include "support/file_flags.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The message of the refusal that action raises; none when it raises none.
std::optional<std::string> refusalOf(const std::function<void()>& action) {
    // Only a Refusal is turned into a message; an exception of another type passes through and
    // fails the test.
    try {
        action();
    } catch (const Refusal& refusal) {
        return refusal.what();
    }
    // Kept apart from an empty message, so that a case can demand that nothing was refused.
    return std::nullopt;
}

// A folder holding in.txt and list.lst, the inputs of every case.
struct SameFileCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the suite.
    const char* name;
    // Prepares the folder and returns the output's name in it.
    std::function<std::string(const TempFolder& folder)> output;
    // The input the refusal names; none when the output is another file.
    std::optional<std::string> refusedInput;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type; failures then show the name instead of raw bytes.
void PrintTo(const SameFileCase& c, std::ostream* out) {
    *out << c.name;
}

class SameFile : public ::testing::TestWithParam<SameFileCase> {};

// The inputs are written first because the case's output function may link to them. The refusal
// quotes the output as it was spelt and the input it collides with, so both spellings have to come
// through unresolved.
TEST_P(SameFile, IsRefusedByIdentityBeforeAnythingIsWritten) {
    TempFolder folder;
    const std::string in = folder.write("in.txt", "input");
    const std::string list = folder.write("lists/list.lst", "list");
    const std::string output = folder.file(GetParam().output(folder));
    const std::optional<std::string> refusal = refusalOf([&] {
        // Constructing the target is enough to raise the refusal; no write is started.
        WriteTarget(output, false, {in, list});
    });
    if (GetParam().refusedInput)
        EXPECT_EQ(refusal, output + " is the same file as " +
                               folder.file(*GetParam().refusedInput) + "; nothing written");
    else
        EXPECT_EQ(refusal, std::nullopt);
    // Checked for accepted outputs as well: merely making a target must leave the inputs as they
    // were.
    EXPECT_EQ(folder.read("in.txt"), "input");
    EXPECT_EQ(folder.read("lists/list.lst"), "list");
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, SameFile,
    ::testing::Values(
        SameFileCase{"the_input_itself", [](const TempFolder&) { return "in.txt"; }, "in.txt"},
        SameFileCase{"a_list", [](const TempFolder&) { return "lists/list.lst"; },
                     "lists/list.lst"},
        SameFileCase{"another_spelling",
                     [](const TempFolder&) { return "lists/../lists/./list.lst"; },
                     "lists/list.lst"},
        SameFileCase{"a_symbolic_link_to_a_list",
                     [](const TempFolder& folder) {
                         // The link's text is relative and resolves from the folder that holds
                         // out.lst, not from the working directory.
                         fs::create_symlink("lists/list.lst", folder.file("out.lst"));
                         return "out.lst";
                     },
                     "lists/list.lst"},
        SameFileCase{"a_chain_of_links_to_the_input",
                     [](const TempFolder& folder) {
                         fs::create_symlink("in.txt", folder.file("one"));
                         // Two links deep: two leads to one, which leads to in.txt. Following a
                         // single link would end at one and miss the input.
                         fs::create_symlink("one", folder.file("two"));
                         return "two";
                     },
                     "in.txt"},
        SameFileCase{"a_hard_link_to_the_input",
                     [](const TempFolder& folder) {
                         // A hard link has no target to follow and its path differs in every
                         // spelling, so only the file's identity shows that it is in.txt.
                         fs::create_hard_link(folder.file("in.txt"), folder.file("out.txt"));
                         return "out.txt";
                     },
                     "in.txt"},
        SameFileCase{"another_file",
                     [](const TempFolder& folder) {
                         // Holds the same bytes as in.txt on purpose: equal contents do not make
                         // two files the same.
                         folder.write("out.txt", "input");
                         return "out.txt";
                     },
                     std::nullopt},
        SameFileCase{"a_new_file", [](const TempFolder&) { return "new.txt"; }, std::nullopt},
        SameFileCase{"a_dangling_link",
                     [](const TempFolder& folder) {
                         // The link leads to no file, so it cannot be one of the inputs and the
                         // target is accepted.
                         fs::create_symlink("nowhere", folder.file("out.txt"));
                         return "out.txt";
                     },
                     std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SameFile, AnotherNameTheCommandReplacesIsCheckedToo) {
    TempFolder folder;
    const std::string script = folder.write("E.EVT~", "script");
    folder.write("E.EVT", "events");
    // E.EVT and its input E.EVT~ are different files, so construction passes; the clash appears
    // only when the second name is asked about.
    const WriteTarget target(folder.file("E.EVT"), false, {script});
    // The name is given without a folder and is looked up beside the target, as the full path in
    // the message shows.
    EXPECT_EQ(refusalOf([&] { target.refuseInputAt("E.EVT~"); }),
              folder.file("E.EVT~") + " is the same file as " + script + "; nothing written");
    // No file of this name exists, so there is nothing it could overwrite.
    EXPECT_EQ(refusalOf([&] { target.refuseInputAt("other~"); }), std::nullopt);
}

TEST(SameFile, InputsFoundLaterAreCheckedAsTheyAreRead) {
    TempFolder folder;
    const std::string out = folder.write("out.bin", "old");
    fs::create_hard_link(out, folder.file("record.mgs"));
    // The list of inputs is empty here, so the constructor has nothing to compare and the clash
    // must be caught by the later call.
    const WriteTarget target(out, true, {});
    // record.mgs is a second name of out.bin, so reading it as an input would mean reading the
    // file about to be replaced.
    EXPECT_EQ(refusalOf([&] { target.written().refuseInput(folder.file("record.mgs")); }),
              out + " is the same file as " + folder.file("record.mgs") + "; nothing written");
}

// --- What would stop the replacement ----------------------------------------------

struct UnreplaceableCase {
    const char* name;
    // Prepares out.bin in the folder.
    std::function<void(const TempFolder& folder)> prepare;
    // Everything after the path, its leading colon or space included, since the hard link message
    // continues the sentence instead of following a colon.
    std::string reason; // after the path
    // Set where the refusal depends on not being root, who is not held back by permission bits.
    bool asOtherUser = false;
};

void PrintTo(const UnreplaceableCase& c, std::ostream* out) {
    *out << c.name;
}

class Unreplaceable : public ::testing::TestWithParam<UnreplaceableCase> {};

// Starts from an ordinary out.bin, lets the case make it unreplaceable and compares the whole
// message. The target has no inputs, so a refusal cannot come from the same-file check.
TEST_P(Unreplaceable, IsRefusedWithTheWritesReason) {
    TempFolder folder;
    folder.write("out.bin", "old");
    // Done before prepare, so that an owner which prepare gives to out.bin is not changed again
    // afterwards.
    if (GetParam().asOtherUser)
        testing::handToUnprivileged(folder.path());
    GetParam().prepare(folder);
    const std::string out = folder.file("out.bin");
    const std::string expected = out + GetParam().reason;
    if (!GetParam().asOtherUser) {
        EXPECT_EQ(refusalOf([&] { WriteTarget(out, false, {}).refuseUnreplaceable(); }), expected);
        return;
    }
    // Giving up root would hold for the rest of the process and spoil later tests, so it happens
    // in a child. A failed expectation there would not reach this process, so the outcome travels
    // back as an exit code.
    const int code = testing::runInChild([&] {
        // Without the switch the result would say nothing about another user; the separate code
        // keeps that apart from a wrong refusal.
        if (!testing::becomeUnprivileged())
            return testing::ChildNotSetUp;
        return refusalOf([&] { WriteTarget(out, false, {}).refuseUnreplaceable(); }) == expected
                   ? 0
                   : 1;
    });
    EXPECT_EQ(code, 0) << "0: refused so, 1: another outcome, 3: no other user";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Unreplaceable,
    ::testing::Values(UnreplaceableCase{"read_only_for_everyone",
                                        [](const TempFolder& folder) {
                                            ::chmod(folder.file("out.bin").c_str(), 0444);
                                        },
                                        ": cannot write the file: Permission denied"},
                      UnreplaceableCase{"read_only_for_another_user",
                                        [](const TempFolder& folder) {
                                            // Root's own file in the other user's folder.
                                            EXPECT_EQ(::chown(folder.file("out.bin").c_str(), 0, 0),
                                                      0);
                                            ::chmod(folder.file("out.bin").c_str(), 0644);
                                        },
                                        ": cannot write the file: Permission denied", true},
                      UnreplaceableCase{"a_folder",
                                        [](const TempFolder& folder) {
                                            // The file has to go first, as a folder cannot be
                                            // created under a name already taken.
                                            fs::remove(folder.file("out.bin"));
                                            fs::create_directory(folder.file("out.bin"));
                                        },
                                        ": cannot write the file: Is a directory"},
                      UnreplaceableCase{"a_fifo",
                                        [](const TempFolder& folder) {
                                            // mkfifo also fails on an existing name, so the
                                            // regular file is removed before it.
                                            fs::remove(folder.file("out.bin"));
                                            ::mkfifo(folder.file("out.bin").c_str(), 0600);
                                        },
                                        ": cannot write the file: not a regular file"},
                      UnreplaceableCase{
                          "another_hard_link",
                          [](const TempFolder& folder) {
                              // The second name raises the link count to 2, the figure in the
                              // message. A rename onto out.bin would move only that name to the
                              // new file, and "other" would keep the old one.
                              fs::create_hard_link(folder.file("out.bin"), folder.file("other"));
                          },
                          " has 2 hard links: replacing it would leave the other names with the "
                          "old contents; nothing written; --break-hard-links replaces this name "
                          "alone"}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the inode flag to set on the file.
class Flagged : public ::testing::TestWithParam<int> {};

// Even root may not rename over such a file: found before anything is written.
TEST_P(Flagged, ImmutableAndAppendOnlyFilesAreRefused) {
    TempFolder folder;
    // Written before the flag is set, since an immutable file can no longer be changed.
    const std::string out = folder.write("out.bin", "old");
    if (!testing::setFileFlags(out, GetParam()))
        GTEST_SKIP() << "the scratch folder's file system or this process cannot set chattr flags";
    const std::optional<std::string> refusal =
        refusalOf([&] { WriteTarget(out, false, {}).refuseUnreplaceable(); });
    // Cleared before the result is checked: a file with either flag cannot be unlinked, so the
    // temporary folder could not be emptied. That is why the refusal is kept in a variable first.
    testing::setFileFlags(out, 0);
    EXPECT_EQ(refusal, out + ": cannot write the file: it is immutable or append-only");
}

INSTANTIATE_TEST_SUITE_P(Flags, Flagged, ::testing::Values(FS_IMMUTABLE_FL, FS_APPEND_FL),
                         [](const auto& info) {
                             // Names the tests by flag; the default would be a bare index.
                             return info.param == FS_IMMUTABLE_FL ? "Immutable" : "AppendOnly";
                         });

} // namespace
} // namespace margrove
