/*
 * Writes a folder of list files, runs loadReferenceTables on it and looks at the tables. A step is
 * an index into listFiles(), which is also the order of loading: 0 font, 1 descriptions, 2
 * parameters, 3 information, 4 instructions, 5 type codes, 6 event names. Most tests start from
 * writeDistinctLists, whose texts differ by file, then replace or break one file, so a table
 * filled from the wrong file shows. The load stops at its first error, so the steps before the
 * broken one are expected filled and the others empty.
 */
#include "core/platform/io_error.h"
#include "core/reflists/list_files.h"
#include "core/reflists/reference_tables.h"
#include "support/list_fixture.h"
#include "support/other_user.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <variant>

namespace margrove {
namespace {

using testing::byteList;
using testing::ListFolder;
using testing::wideList;

// Whether the table of the file at step holds entry 1 of what
// ListFolder::writeDistinctLists wrote into that file.
bool stepFilled(ReferenceTableSet& tables, std::size_t step) {
    // table() gives a variant with one alternative for each kind of entry, and visit calls the
    // lambda with the one that is set. The lambda is compiled for every alternative.
    return std::visit(
        [step](auto slots) {
            using Entry = typename decltype(slots)::value_type;
            // The branches must be if constexpr: a type code cannot be compared with a text, so a
            // plain if would not compile. The last branch is for type codes, where the distinct
            // file holds 7 in slot 0 and 8 in slot 1.
            if constexpr (std::is_same_v<Entry, std::string>)
                return slots[1] == ListFolder::distinctText(step, 1);
            else if constexpr (std::is_same_v<Entry, std::u16string>)
                return slots[1] == ListFolder::distinctWideText(step, 1);
            else
                return slots[1] == 8;
        },
        listFiles()[step].table(tables));
}

// Whether every slot of the file's table is as before any load.
bool stepEmpty(ReferenceTableSet& tables, std::size_t step) {
    return std::visit(
        [](auto slots) {
            using Entry = typename decltype(slots)::value_type;
            // This looks at every slot, while stepFilled looks at slot 1 alone, so a table that
            // was filled only in part counts as not empty here.
            return std::all_of(slots.begin(), slots.end(),
                               [](const Entry& entry) { return entry == Entry{}; });
        },
        listFiles()[step].table(tables));
}

// Each test gets its own folder and its own empty tables, so stepEmpty can take a default entry as
// "never loaded".
class ReferenceTablesLoading : public ::testing::Test {
protected:
    ListFolder folder;
    // The set holds thousands of strings in place, so it is kept on the heap and off the test's
    // stack.
    std::unique_ptr<ReferenceTableSet> tables = std::make_unique<ReferenceTableSet>();
};

// Each file by its name into the table of its given name.
TEST_F(ReferenceTablesLoading, FillsEachTableFromItsFile) {
    folder.writeDistinctLists();
    loadReferenceTables(folder.path(), *tables);
    EXPECT_EQ(tables->FontTable[0], u"font_PSX_US0");
    EXPECT_EQ(tables->FontTable[1], u"font_PSX_US1");
    EXPECT_EQ(tables->InstructionDescriptions[1], "descriptions1");
    EXPECT_EQ(tables->ParameterNames(0, 1), "parameters1");
    EXPECT_EQ(tables->ParameterDescriptions(0, 1), "information1");
    EXPECT_EQ(tables->InstructionNames[1], "instructions1");
    EXPECT_EQ(tables->ParameterTypes(0, 0), 7);
    EXPECT_EQ(tables->ParameterTypes(0, 1), 8);
    EXPECT_EQ(tables->EventNames[1], "events_PSX_US1");
    EXPECT_EQ(tables->EventNames[2], "");
    for (std::size_t step = 0; step < listFiles().size(); ++step)
        EXPECT_TRUE(stepFilled(*tables, step)) << listFiles()[step].path;
}

// The parser follows the file's format: the table's kind of entry is the one
// its format holds.
TEST(ListFiles, EachTableHoldsTheEntriesOfItsFilesFormat) {
    auto tables = std::make_unique<ReferenceTableSet>();
    // The variant's index is compared with the format's number, so the alternatives and the
    // enumerators must stay in the same order. A new format needs its place in both.
    for (const ListFileSpec& file : listFiles())
        EXPECT_EQ(file.table(*tables).index(), static_cast<std::size_t>(file.format)) << file.path;
}

TEST_F(ReferenceTablesLoading, ReadOnlyFilesLoad) {
    folder.writeDistinctLists();
    // The bits are replaced, not added to, so no one keeps write permission; a load that opened
    // the files for writing would be refused for an ordinary user.
    for (std::size_t step = 0; step < listFiles().size(); ++step)
        std::filesystem::permissions(folder.listPath(step), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read);
    loadReferenceTables(folder.path(), *tables);
    // The last table is enough: the load stops at the first file that fails, so step 6 is filled
    // only if the six before it were read.
    EXPECT_TRUE(stepFilled(*tables, 6));
}

// The first file that fails stops the loading: the tables before it keep
// what they loaded, its own and every later one stay empty.
class FailingListFile : public ReferenceTablesLoading,
                        public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FailingListFile, StopsAtTheFirstFailure) {
    const std::size_t failing = GetParam();
    folder.writeDistinctLists();
    // Only this one file is missing. The later ones are still there and readable, so their empty
    // tables show that the load stopped and did not just skip a file.
    std::filesystem::remove(folder.listPath(failing));
    try {
        loadReferenceTables(folder.path(), *tables);
        FAIL() << "loading went through";
    } catch (const InOutError& error) {
        EXPECT_STREQ(error.what(), "File not found");
    }
    for (std::size_t step = 0; step < listFiles().size(); ++step) {
        if (step < failing)
            EXPECT_TRUE(stepFilled(*tables, step)) << listFiles()[step].path;
        else
            EXPECT_TRUE(stepEmpty(*tables, step)) << listFiles()[step].path;
    }
}

// The upper bound is not included, so the cases run from step 0 to the last list file, and a file
// added to listFiles() gets its case without a change here.
INSTANTIATE_TEST_SUITE_P(EachFile, FailingListFile,
                         ::testing::Range<std::size_t>(0, listFiles().size()));

TEST_F(ReferenceTablesLoading, FormatMissingLeavesTypesAndEventNamesEmpty) {
    folder.writeDistinctLists();
    std::filesystem::remove(folder.listPath(5));
    EXPECT_THROW(loadReferenceTables(folder.path(), *tables), InOutError);
    for (std::size_t step : {0, 1, 2, 3, 4})
        EXPECT_TRUE(stepFilled(*tables, step));
    EXPECT_TRUE(stepEmpty(*tables, 5));
    EXPECT_TRUE(stepEmpty(*tables, 6));
}

TEST_F(ReferenceTablesLoading, MissingListsFolderIsFileNotFound) {
    try {
        // No list was written, so the very first file fails and no table is reached.
        loadReferenceTables(folder.path(), *tables);
        FAIL() << "loading went through";
    } catch (const InOutError& error) {
        EXPECT_EQ(error.code(), InOutError::FileNotFound);
    }
    EXPECT_TRUE(stepEmpty(*tables, 0));
}

// A list path that names something else than a file that can be read: the
// load stops there with its error, the tables before it filled and the rest
// empty.
struct NotAFileCase {
    const char* name;
    std::size_t step;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need comes
    // in through path.
    void (*make)(const std::string& path);
    const char* error;
};

void PrintTo(const NotAFileCase& c, std::ostream* out) {
    *out << c.name;
}

class ListNotAFile : public ReferenceTablesLoading,
                     public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(ListNotAFile, StopsTheLoadWithItsError) {
    const NotAFileCase& c = GetParam();
    folder.writeDistinctLists();
    // The name must be free first: mkdir, mkfifo and symlink each refuse a path that exists.
    std::filesystem::remove(folder.listPath(c.step));
    c.make(folder.listPath(c.step));
    try {
        loadReferenceTables(folder.path(), *tables);
        FAIL() << "the load went through";
    } catch (const InOutError& error) {
        EXPECT_STREQ(error.what(), c.error);
    }
    for (std::size_t step = 0; step < listFiles().size(); ++step) {
        if (step < c.step)
            EXPECT_TRUE(stepFilled(*tables, step)) << listFiles()[step].path;
        else
            EXPECT_TRUE(stepEmpty(*tables, step)) << listFiles()[step].path;
    }
}

// The names become part of the test names, where only letters, digits and underscores may stand.
// The link's target is relative to the folder of the link, where no gone.lst exists, so following
// it fails as a missing file does.
INSTANTIATE_TEST_SUITE_P(
    Table, ListNotAFile,
    ::testing::Values(
        NotAFileCase{"folder", 3,
                     [](const std::string& path) { std::filesystem::create_directory(path); },
                     "File access denied"},
        // A FIFO without a writer would block a plain open for ever.
        NotAFileCase{"fifo", 0, [](const std::string& path) { ::mkfifo(path.c_str(), 0600); },
                     "File access denied"},
        NotAFileCase{
            "link_to_nothing", 5,
            [](const std::string& path) { std::filesystem::create_symlink("gone.lst", path); },
            "File not found"}),
    [](const auto& info) { return std::string(info.param.name); });

// Read as a user whom permission bits bind, a file without read permission
// stops the load.
TEST_F(ReferenceTablesLoading, UnreadableFileStopsTheLoading) {
    folder.writeDistinctLists();
    // Root may read a file whatever its bits say, so this alone would stop nothing in a test run
    // as root. The load therefore runs under another user.
    std::filesystem::permissions(folder.listPath(1), std::filesystem::perms::none);
    testing::handToUnprivileged(folder.path());
    // The child gives up its rights for itself alone, and the parent keeps its own. What the child
    // loads stays in its own memory, so the tables must be checked there, and only a number comes
    // back.
    const int loaded = testing::runInChild([this] {
        if (!testing::becomeUnprivileged())
            return testing::ChildNotSetUp;
        try {
            loadReferenceTables(folder.path(), *tables);
            return 1;
        } catch (const InOutError& error) {
            // File 1 is the unreadable one, so table 0 must be filled and table 1 empty; a right
            // message with other tables counts as outcome 2.
            return std::string(error.what()) == "File access denied" && stepFilled(*tables, 0) &&
                           stepEmpty(*tables, 1)
                       ? 0
                       : 2;
        }
    });
    EXPECT_EQ(loaded, 0) << "0: stopped at the file, 1: loaded it, 2: another outcome, "
                            "3: no other user";
}

std::vector<std::string> numbered(const std::string& prefix, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

// How many event names a file holds, and what slots 498 to 500 then hold.
struct EventCountCase {
    std::size_t names;
    std::string slot498, slot499, slot500;
};

class EventNameCount : public ReferenceTablesLoading,
                       public ::testing::WithParamInterface<EventCountCase> {};

TEST_P(EventNameCount, FillsSlotsZeroTo499Only) {
    const EventCountCase& c = GetParam();
    folder.writeDistinctLists();
    // This replaces the distinct event list. The names are E0, E1 and so on, so the number in a
    // name is the slot it belongs in.
    folder.writeList(6, byteList(numbered("E", c.names)));
    loadReferenceTables(folder.path(), *tables);
    EXPECT_EQ(tables->EventNames[498], c.slot498);
    EXPECT_EQ(tables->EventNames[499], c.slot499);
    EXPECT_EQ(tables->EventNames[500], c.slot500);
    // With 1024 names in the file, a load without the limit of 500 would have put E1023 here.
    EXPECT_EQ(tables->EventNames[1023], "");
}

// The counts lie just below, at and just above the limit of 500, and at 1024. With 499 names slot
// 499 stays empty; from 500 names on the result no longer changes.
INSTANTIATE_TEST_SUITE_P(Counts, EventNameCount,
                         ::testing::Values(EventCountCase{499, "E498", "", ""},
                                           EventCountCase{500, "E498", "E499", ""},
                                           EventCountCase{501, "E498", "E499", ""},
                                           EventCountCase{1024, "E498", "E499", ""}));

TEST_F(ReferenceTablesLoading, ParameterListTakes4096StringsInRowOrder) {
    folder.writeDistinctLists();
    // An empty name takes one zero byte, so this list has 4097 terminators and 22 chars, 4119
    // bytes. It fits the buffer, and only the table's size can shut out the last name.
    std::vector<std::string> names(4097);
    // A row has 16 names, so code 0x10, parameter 2 is string 16 * 16 + 2 = 258. The last slot is
    // 255 * 16 + 15 = 4095.
    names[0x10 * 16 + 2] = "third of 10";
    names[4095] = "last";
    names[4096] = "ignored";
    folder.writeList(2, byteList(names));
    loadReferenceTables(folder.path(), *tables);
    EXPECT_EQ(tables->ParameterNames(0x10, 2), "third of 10");
    EXPECT_EQ(tables->ParameterNames(255, 15), "last");
    // The surplus string must not move into the next table, which is filled from its own file.
    EXPECT_TRUE(stepFilled(*tables, 3));
}

TEST_F(ReferenceTablesLoading, ParameterListOfZeroBytesLeavesEveryNameEmpty) {
    folder.writeDistinctLists();
    // Each zero byte ends an empty string, so these bytes are 4096 entries and not a file without
    // any.
    folder.writeList(2, std::string(4096, '\0'));
    loadReferenceTables(folder.path(), *tables);
    EXPECT_TRUE(stepEmpty(*tables, 2));
}

TEST_F(ReferenceTablesLoading, FewerInstructionNamesLeaveHigherOpcodesEmpty) {
    folder.writeDistinctLists();
    folder.writeList(4, byteList(numbered("N", 16)));
    loadReferenceTables(folder.path(), *tables);
    EXPECT_EQ(tables->InstructionNames[15], "N15");
    EXPECT_EQ(tables->InstructionNames[16], "");
}

TEST_F(ReferenceTablesLoading, FontTakes2200EntriesAndSlot2200StaysEmpty) {
    folder.writeDistinctLists();
    // Entries of one unit and a terminator take 4 bytes, and "last" takes 10, so the file has 8810
    // bytes. It fits the buffer, which leaves the count of 2200 as the limit that keeps the final
    // "x" out.
    std::vector<std::u16string> entries(2201, u"x");
    entries[2199] = u"last";
    folder.writeList(0, wideList(entries));
    loadReferenceTables(folder.path(), *tables);
    EXPECT_EQ(tables->FontTable[2199], u"last");
    EXPECT_EQ(tables->FontTable[2200], u"");
}

TEST_F(ReferenceTablesLoading, TypeCodesAreStoredUnchanged) {
    folder.writeDistinctLists();
    std::string codes;
    // 5000 codes are more than the 4096 slots, so the rest must be left out. The factor 7 runs
    // through every byte value, also those above 127, which the comparison casts back from char.
    for (int k = 0; k < 5000; ++k)
        codes += static_cast<char>(k * 7 % 256);
    folder.writeList(5, codes);
    loadReferenceTables(folder.path(), *tables);
    for (std::size_t k = 0; k < 4096; ++k)
        ASSERT_EQ(tables->ParameterTypes.slots[k], static_cast<unsigned char>(codes[k]));

    // Now the file is shorter than the table. Code 99 is 693 % 256 = 181, the last one from the
    // file, and slot 100 takes a zero from the cleared buffer.
    folder.writeList(5, codes.substr(0, 100));
    *tables = ReferenceTableSet{};
    loadReferenceTables(folder.path(), *tables);
    EXPECT_EQ(tables->ParameterTypes.slots[99], static_cast<unsigned char>(codes[99]));
    EXPECT_EQ(tables->ParameterTypes.slots[100], 0);
}

// Only the first 16384 bytes of a longer file are read: the name that
// crosses that point is dropped with every later one.
TEST_F(ReferenceTablesLoading, ReadsALongerFileUpToItsFirst16384Bytes) {
    folder.writeDistinctLists();
    std::vector<std::string> names;
    // The number stays at three digits, 100 to 599, so every name has 37 + 3 chars. The list has
    // exactly the 500 names the table takes, so only the buffer can cut it.
    for (std::size_t i = 0; i < 500; ++i)
        names.push_back(std::string(37, 'a' + i % 26) + std::to_string(100 + i)); // 40 bytes
    folder.writeList(6, byteList(names)); // 41 bytes a name: 20500 bytes
    loadReferenceTables(folder.path(), *tables);
    // 399 names of 41 bytes end at 16359. That leaves 25 bytes of the buffer, too few for the next
    // name.
    EXPECT_EQ(tables->EventNames[398], names[398]); // ends at byte 16359
    EXPECT_EQ(tables->EventNames[399], "");         // would end at byte 16400
    EXPECT_EQ(tables->EventNames[499], "");
}

} // namespace
} // namespace margrove
