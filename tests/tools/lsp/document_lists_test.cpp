/*
 * Checks how ListsForDocuments finds the lists folder and the record size for a document, and when
 * it loads tables again or lets them go. The tests write a sample folder of lists and ask a finder
 * through listsFor; several then change files on disk and ask the same finder again, so that the
 * later answer shows what it noticed. The tables come back as shared pointers, and comparing these
 * tells kept tables from newly loaded ones.
 */
#include "support/temp_folder.h"
#include "tests/tools/tool_fixture.h"
#include "tools/lsp/document_lists.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace margrove {
namespace {

// For the two optional files, no value means that the file is not written, while an empty string
// writes an empty file; an empty manifest counts as unusable, not as absent.
struct RecordSizeCase {
    std::string name;
    std::optional<std::string> manifest; // platform.txt beside the document's folder
    bool psp;
    std::optional<std::string> settings; // mg.ini in the lists' folder
    std::size_t recordSize;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const RecordSizeCase& row, std::ostream* out) {
    *out << row.name;
}

class RecordSizeTest : public ::testing::TestWithParam<RecordSizeCase> {};

TEST_P(RecordSizeTest, ComesFromTheFirstRuleThatSaysOne) {
    const RecordSizeCase& row = GetParam();
    const testing::SampleListFolder lists;
    if (row.manifest)
        lists.write("work/platform.txt", *row.manifest);
    if (row.settings)
        lists.write("mg.ini", *row.settings);
    const std::string document = lists.write("work/records/000.mgs", "");
    // No lists folder is given, so the finder has to reach lists.path() from the document, two
    // folders below it.
    tools::ListsForDocuments finder(std::nullopt, row.psp);
    bool reloaded = false;
    const tools::DocumentLists found = finder.listsFor(document, {}, reloaded);
    ASSERT_TRUE(found.language);
    EXPECT_EQ(found.folder, lists.path());
    EXPECT_EQ(found.recordSize, row.recordSize);
    // The row's name decides whether a fault is expected, so a new row with a bad manifest must
    // start with these words.
    EXPECT_EQ(found.platformFault.has_value(), row.name.starts_with("an unusable manifest"));
    if (found.platformFault) {
        EXPECT_NE(found.platformFault->find(lists.file("work/platform.txt") + " cannot be used ("),
                  std::string::npos)
            << *found.platformFault;
        EXPECT_TRUE(found.platformFault->ends_with("; PSX was used: records of 8192 bytes"))
            << *found.platformFault;
    }
}

// The size tells which rule won: 10240 for PSP, 8192 for PSX. In the first row the manifest's PSP
// beats settings that say 0; in the second its PSX beats the option.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecordSizeTest,
    ::testing::Values(
        RecordSizeCase{"manifest first", "PSP\nrecords 1\ntail 0\n", false, "[Settings]\nPSP=0\n",
                       10240},
        RecordSizeCase{"manifest over the option", "PSX\n", true, std::nullopt, 8192},
        RecordSizeCase{"option over settings", std::nullopt, true, "[Settings]\nPSP=0\n", 10240},
        RecordSizeCase{"settings", std::nullopt, false, "[settings]\n psp = 1\n", 10240},
        // One that cannot be used gives PSX, whatever the rules after it say.
        RecordSizeCase{"an unusable manifest saying PS2", "PS2\n", true, "[Settings]\nPSP=1\n",
                       8192},
        RecordSizeCase{"an unusable manifest in lower case", "psp\n", false, std::nullopt, 8192},
        RecordSizeCase{"an unusable manifest that is empty", "", false, std::nullopt, 8192},

        RecordSizeCase{"PSX at last", std::nullopt, false, std::nullopt, 8192}));

TEST(DocumentLists, ReadTheSettingsAgainOnlyWhenTheyChange) {
    const testing::SampleListFolder lists;
    lists.write("mg.ini", "[Settings]\nPSP=1\n");
    const std::string document = lists.write("work/000.mgs", "");
    tools::ListsForDocuments finder(std::nullopt, false);
    bool reloaded = false;
    EXPECT_EQ(finder.listsFor(document, {}, reloaded).recordSize, 10240u);
    // The new text is 30 bytes against 17, so the change shows in the file's size even if both
    // writes get the same time stamp.
    lists.write("mg.ini", "[Settings]\nPSP=0\n; longer now\n");
    EXPECT_EQ(finder.listsFor(document, {}, reloaded).recordSize, 8192u);
    std::filesystem::remove(lists.file("mg.ini"));
    EXPECT_EQ(finder.listsFor(document, {}, reloaded).recordSize, 8192u);
}

// A folder's tables stay only while a document uses them.
TEST(DocumentLists, FreeTheTablesOfFoldersNoLongerUsed) {
    const testing::SampleListFolder first;
    const testing::SampleListFolder second;
    tools::ListsForDocuments finder(std::nullopt, false);
    bool reloaded = false;
    // A weak pointer does not keep the tables alive, and the answer it is taken from ends with the
    // statement. After that, whether it expires depends on the finder's own reference.
    const std::weak_ptr<const ScriptLanguage> firstTables =
        finder.listsFor(first.file("a.mgs"), {}, reloaded).language;
    const std::weak_ptr<const ScriptLanguage> secondTables =
        finder.listsFor(second.file("b.mgs"), {}, reloaded).language;
    EXPECT_EQ(finder.keptFolders().size(), 2u);
    finder.keepOnly({second.path()});
    EXPECT_EQ(finder.keptFolders(), std::vector<std::string>{second.path()});
    EXPECT_TRUE(firstTables.expired());
    EXPECT_FALSE(secondTables.expired());
}

TEST(DocumentLists, LoadOncePerFolderAndAgainWhenAListChanges) {
    const testing::SampleListFolder lists;
    tools::ListsForDocuments finder(lists.path(), false);
    bool reloaded = false;
    // Holding first keeps the old tables allocated, so tables loaded later cannot get the same
    // address and pass for the old ones.
    const auto first = finder.listsFor(std::nullopt, {}, reloaded).language;
    EXPECT_EQ(finder.listsFor(lists.file("x.mgs"), {}, reloaded).language, first);
    EXPECT_FALSE(reloaded);
    std::vector<std::string> names(256);
    names[0x10] = "ShowMessage";
    lists.writeList(4, testing::byteList(names));
    const auto second = finder.listsFor(std::nullopt, {}, reloaded).language;
    EXPECT_TRUE(reloaded);
    ASSERT_NE(second, first);
    EXPECT_TRUE(second->instructions.opcodeNamed(u"ShowMessage"));
}

// Editors save a file by writing another and renaming it over the first; a
// list may also be a link to a file kept elsewhere.
TEST(DocumentLists, LoadAgainWhenAListIsReplacedOrItsLinkTargetChanges) {
    const testing::SampleListFolder lists;
    const testing::TempFolder elsewhere;
    std::vector<std::string> names(256);
    names[0x10] = "ShowMessage";
    elsewhere.write("instructions.lst", testing::byteList(names));
    std::filesystem::rename(lists.listPath(4), lists.listPath(4) + ".old");
    std::filesystem::create_symlink(elsewhere.file("instructions.lst"), lists.listPath(4));
    tools::ListsForDocuments finder(lists.path(), false);
    bool reloaded = false;
    const auto linked = finder.listsFor(std::nullopt, {}, reloaded).language;
    ASSERT_TRUE(linked->instructions.opcodeNamed(u"ShowMessage"));

    names[0x10] = "SayMessage";
    // This changes the link's target and leaves the link itself alone, so the finder must look
    // through the link to notice.
    elsewhere.write("instructions.lst", testing::byteList(names));
    const auto written = finder.listsFor(std::nullopt, {}, reloaded).language;
    EXPECT_TRUE(reloaded);
    EXPECT_TRUE(written->instructions.opcodeNamed(u"SayMessage"));

    // Renaming replaces the link, not its target. The returning file keeps its earlier
    // modification time, so looking only for a newer time would miss it.
    std::filesystem::rename(lists.listPath(4) + ".old", lists.listPath(4));
    const auto renamed = finder.listsFor(std::nullopt, {}, reloaded).language;
    EXPECT_TRUE(renamed->instructions.opcodeNamed(u"DisplayMessage"));
}

TEST(DocumentLists, SayWhyAGivenFolderServesNothing) {
    const testing::SampleListFolder lists;
    std::filesystem::remove(lists.listPath(5));
    tools::ListsForDocuments finder(lists.path(), false);
    bool reloaded = false;
    const tools::DocumentLists found = finder.listsFor(std::nullopt, {}, reloaded);
    // One absent list is enough to leave the folder without a language; the failure names both the
    // folder and the list.
    EXPECT_FALSE(found.language);
    EXPECT_EQ(found.failures, std::vector<std::string>{lists.path() + " (" + lists.listPath(5) +
                                                       ": File not found)"});
}

} // namespace
} // namespace margrove
