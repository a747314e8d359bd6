/*
 * Saves and loads the editor's settings record through an INI file and compares either the file's
 * exact bytes or the record read back. Most tests call writeSettings and readSettings on a file in
 * a temporary folder of their own. The last two go through LoadSettings and SaveSettings, which
 * work on the globals EditorSettings and SettingsFile, so those tests must put the globals back.
 * The save goes key by key in a fixed order, which the expected texts and the refused save rely
 * on.
 */
#include "core/platform/ansi_code_page.h"
#include "core/platform/ini_file.h"
#include "core/settings/editor_settings.h"
#include "support/file_size_limit.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// path_testevt stays empty, and the flags are mixed, so a swapped pair of keys shows. The targets
// stand in the order quicksave, testevt, iso, attackout; the triggers are disabled, then switch.
EditorSettingsRecord sampleRecord() {
    EditorSettingsRecord r;
    r.IsPSP = true;
    r.path_quicksave = u"/q/a.psv";
    r.path_iso = u"/iso/d.bin";
    r.path_attackout = u"/o/ATTACK.OUT";
    r.autosave_targets = {true, false, true, false};
    r.autosave_triggers = {false, true};
    return r;
}

// What the first save of sampleRecord() creates, line by line.
const std::vector<std::string> SampleLines = {"[Settings]",
                                              "PSP=1",
                                              "path_quicksave=/q/a.psv",
                                              "autosave_quicksave=1",
                                              "path_testevt=",
                                              "autosave_testevt=0",
                                              "path_iso=/iso/d.bin",
                                              "autosave_iso=1",
                                              "path_attackout=/o/ATTACK.OUT",
                                              "autosave_attackout=0",
                                              "autosave_disabled=0",
                                              "autosave_switch=1"};

// The section line counts as one, so firstLines(12) is the header with its eleven keys and
// firstLines(6) the header with five.
std::string firstLines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += SampleLines[i] + "\n";
    return text;
}

class SettingsFileTest : public ::testing::Test {
protected:
    // folder must be declared before ini, whose path is made from it: members are built in the
    // order of their declaration.
    TempFolder folder;
    IniFile ini{folder.file("mg.ini")};

    EditorSettingsRecord read() const {
        EditorSettingsRecord r;
        readSettings(ini, r);
        return r;
    }
};

// --- Where the file is ---------------------------------------------------------

struct PathCase {
    const char* directory;
    const char* path;
};

class SettingsPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SettingsPath, AppendsTheNameAsOnePiece) {
    EXPECT_EQ(settingsPathIn(GetParam().directory), GetParam().path);
}

// The slash is added even after a directory that ends in one. The doubled slash still names the
// same file.
INSTANTIATE_TEST_SUITE_P(Table, SettingsPath,
                         ::testing::Values(PathCase{"/", "//mg.ini"},
                                           PathCase{"/home/u/game", "/home/u/game/mg.ini"},
                                           PathCase{"/home/u/", "/home/u//mg.ini"}));

// --- Writing -------------------------------------------------------------------

TEST_F(SettingsFileTest, FirstSaveWritesTheSectionAndElevenKeysInOrder) {
    // There is no file yet, so the save creates it, with the section line ahead of the first key.
    writeSettings(ini, sampleRecord());
    EXPECT_EQ(folder.read("mg.ini"), firstLines(12));
}

TEST_F(SettingsFileTest, SaveReplacesInPlaceAndKeepsEverythingElse) {
    folder.write("mg.ini", "; Margrove\r\n"
                           "[Window]\r\n"
                           "PSP=9\r\n"
                           "[settings]\r\n"
                           "AUTOSAVE_SWITCH = 0\r\n"
                           "; my quicksave\r\n"
                           "path_quicksave=\"/old\"\r\n"
                           "extra=keep\r\n"
                           "psp=0x0\n"
                           "\r\n"
                           "[Tail]\r\n"
                           "x=1");
    // The save must find [settings] and its keys whatever their case, and leave the PSP of
    // [Window] alone.
    writeSettings(ini, sampleRecord());
    // A replaced line takes the name as the save spells it and keeps its own line end, so PSP=1
    // still ends in LF alone. The keys that were missing follow the section's last line, ahead of
    // the blank line, in the order of saving. They end in CRLF, although the line above them does
    // not.
    EXPECT_EQ(folder.read("mg.ini"), "; Margrove\r\n"
                                     "[Window]\r\n"
                                     "PSP=9\r\n"
                                     "[settings]\r\n"
                                     "autosave_switch=1\r\n"
                                     "; my quicksave\r\n"
                                     "path_quicksave=/q/a.psv\r\n"
                                     "extra=keep\r\n"
                                     "PSP=1\n"
                                     "autosave_quicksave=1\r\n"
                                     "path_testevt=\r\n"
                                     "autosave_testevt=0\r\n"
                                     "path_iso=/iso/d.bin\r\n"
                                     "autosave_iso=1\r\n"
                                     "path_attackout=/o/ATTACK.OUT\r\n"
                                     "autosave_attackout=0\r\n"
                                     "autosave_disabled=0\r\n"
                                     "\r\n"
                                     "[Tail]\r\n"
                                     "x=1");
}

TEST_F(SettingsFileTest, MissingSectionIsAddedAtTheEnd) {
    folder.write("mg.ini", "[Other]\nPSP=1\n");
    // A PSP key in another section is no match, so it stays and the whole section is appended
    // after it.
    writeSettings(ini, sampleRecord());
    EXPECT_EQ(folder.read("mg.ini"), "[Other]\nPSP=1\n" + firstLines(12));
}

TEST_F(SettingsFileTest, SaveWithNoChangeRewritesEveryKey) {
    folder.write("mg.ini", "[Settings]\nPSP = $1\npath_iso='/d.iso'\nautosave_iso=-1\n");
    // $1 is hexadecimal 1 and -1 is not zero, so both flags load as true and are saved as 1. The
    // quotes around the path are dropped on reading and not written again.
    EditorSettingsRecord loaded = read();
    writeSettings(ini, loaded);
    EXPECT_EQ(folder.read("mg.ini"), "[Settings]\nPSP=1\npath_iso=/d.iso\nautosave_iso=1\n"
                                     "path_quicksave=\nautosave_quicksave=0\npath_testevt=\n"
                                     "autosave_testevt=0\npath_attackout=\nautosave_attackout=0\n"
                                     "autosave_disabled=0\nautosave_switch=0\n");
}

struct TriggerCase {
    bool disabled;
    bool switching;
    // The file's text from autosave_disabled to its end. This works because the two triggers are
    // the last keys saved.
    const char* lines;
};

class SettingsTriggers : public SettingsFileTest,
                         public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(SettingsTriggers, EachTriggerHasItsOwnKey) {
    EditorSettingsRecord r;
    r.autosave_triggers = {GetParam().disabled, GetParam().switching};
    writeSettings(ini, r);
    const std::string text = folder.read("mg.ini");
    // If the key were missing, find would give npos and substr would throw, which fails the test
    // as well.
    EXPECT_EQ(text.substr(text.find("autosave_disabled")), GetParam().lines);
    EXPECT_EQ(read().autosave_triggers, r.autosave_triggers);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsTriggers,
    ::testing::Values(TriggerCase{false, false, "autosave_disabled=0\nautosave_switch=0\n"},
                      TriggerCase{false, true, "autosave_disabled=0\nautosave_switch=1\n"},
                      TriggerCase{true, false, "autosave_disabled=1\nautosave_switch=0\n"},
                      TriggerCase{true, true, "autosave_disabled=1\nautosave_switch=1\n"}));

// --- Reading -------------------------------------------------------------------

TEST_F(SettingsFileTest, ReadsByTheFileRules) {
    // Each line tries one rule: another section is skipped, spaces and case in names do not count,
    // quotes around a value go, and a line that starts with a semicolon is a comment. Numbers may
    // be hexadecimal, as 0x10 or $1, while the words yes and true are no numbers and read as off.
    folder.write("mg.ini", "[Other]\r\nPSP=1\r\npath_iso=/wrong\r\n"
                           "[ SETTINGS ]\r\n"
                           "autosave_switch=yes\r\n"
                           "  Path_ISO  =  \"/a b/d.bin\"  \r\n"
                           ";PSP=1\r\n"
                           "AUTOSAVE_ATTACKOUT=0x10\r\n"
                           "autosave_disabled=true\r\n"
                           "path_attackout=" +
                               std::string(3000, 'a') +
                               "\r\n"
                               "autosave_testevt=$1\r\n");
    // What is not set here must come out as the default. The path of 3000 chars is cut to 2047.
    EditorSettingsRecord expected;
    expected.path_iso = u"/a b/d.bin";
    expected.path_attackout = std::u16string(2047, u'a');
    expected.autosave_targets = {false, true, false, true};
    // Starting from a filled record shows that reading overwrites every field: PSP and
    // path_quicksave, which the section does not set, must not keep their sample values.
    EditorSettingsRecord r = sampleRecord();
    readSettings(ini, r);
    EXPECT_EQ(r, expected);
}

class SettingsRoundTrip : public SettingsFileTest,
                          public ::testing::WithParamInterface<EditorSettingsRecord> {};

TEST_P(SettingsRoundTrip, ReadsBackWhatWasSaved) {
    writeSettings(ini, GetParam());
    EXPECT_EQ(read(), GetParam());
    // A second save over the first changes nothing.
    const std::string once = folder.read("mg.ini");
    // This record went through one read already, so the save also shows that reading lost nothing
    // the file holds.
    writeSettings(ini, read());
    EXPECT_EQ(folder.read("mg.ini"), once);
}

EditorSettingsRecord allOn() {
    EditorSettingsRecord r = sampleRecord();
    r.path_testevt = u"/games/TEST.EVT";
    r.autosave_targets = {true, true, true, true};
    r.autosave_triggers = {true, true};
    return r;
}

EditorSettingsRecord oddPaths() {
    EditorSettingsRecord r;
    // Only the first = divides name from value, and a semicolon inside a value starts no comment.
    r.path_quicksave = u"/d/x=y;z";
    // The text looks like a section line but stands behind its key, so it must not start a second
    // section.
    r.path_testevt = u"[Settings]";
    // 2047 is the longest path a read gives back whole; one char more would not survive the round
    // trip.
    r.path_iso = std::u16string(2047, u'p');
    r.path_attackout = u"C:\\PSX\\ATTACK.OUT";
    return r;
}

INSTANTIATE_TEST_SUITE_P(Records, SettingsRoundTrip,
                         ::testing::Values(EditorSettingsRecord{}, sampleRecord(), allOn(),
                                           oddPaths()));

// --- Text through the code page --------------------------------------------------

TEST_F(SettingsFileTest, PathsCrossTheAnsiCodePage) {
    // The bytes and characters below hold for this code page alone; under another one the test is
    // skipped, not failed.
    if (ansiCodePage().number() != 1252)
        GTEST_SKIP() << "the cases are for code page 1252";
    EditorSettingsRecord r;
    // The first three special characters have the bytes C9, E9 and 80. The last two have none and
    // become question marks, so they are lost for good when the path is read back.
    r.path_iso = u"/d/\u00C9t\u00E9\u20AC\u0100\u65E5.iso";
    writeSettings(ini, r);
    EXPECT_NE(folder.read("mg.ini").find("path_iso=/d/\xC9t\xE9\x80??.iso\n"), std::string::npos);
    EXPECT_EQ(read().path_iso, u"/d/\u00C9t\u00E9\u20AC??.iso");

    // 81 and 8D have no character in this code page and read as the control codes of the same
    // number, while 9F becomes U+0178.
    folder.write("mg.ini", "[Settings]\npath_quicksave=\x81\x8D\x9F\xFF\n");
    EXPECT_EQ(read().path_quicksave, u"\u0081\u008D\u0178\u00FF");
}

// --- A refused save --------------------------------------------------------------

TEST_F(SettingsFileTest, RefusedKeyStopsTheSaveAndKeepsTheKeysBeforeIt) {
    // The sixth key's write finds no room: the five before it are in the file
    // and the sixth write left no trace.
    const std::string five = firstLines(6);
    // The five keys and their header take 95 bytes, so the limit is 96. With path_iso the file
    // would need 115. The limit is in force until the end of the test; reading is not affected by
    // it.
    const testing::FileSizeLimit limit(five.size() + 1);
    try {
        writeSettings(ini, sampleRecord());
        FAIL() << "the save was not refused";
    } catch (const IniWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + ini.path()).c_str());
    }
    EXPECT_EQ(folder.read("mg.ini"), five);
    // One entry in the folder means that the refused write left no second file beside mg.ini.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// --- Files that a person, another program or a broken disk could leave ------
// Each reads as the INI rules say, without a crash, and a save into it keeps
// what it does not own and reads back as saved.

struct BadIniCase {
    const char* name;
    std::string bytes;
    bool IsPSP;
    std::string path_iso; // 8-bit, as in the file
    // Bytes of the file that a save must keep as they are.
    std::string kept;
};

void PrintTo(const BadIniCase& c, std::ostream* out) {
    *out << c.name;
}

class BadIniFile : public SettingsFileTest, public ::testing::WithParamInterface<BadIniCase> {};

TEST_P(BadIniFile, ReadsByTheRulesAndSavesAroundWhatItDoesNotOwn) {
    const BadIniCase& c = GetParam();
    folder.write("mg.ini", c.bytes);
    EditorSettingsRecord read;
    readSettings(ini, read);
    EXPECT_EQ(read.IsPSP, c.IsPSP);
    // The expected path is given in the file's bytes and goes through the same code page as the
    // value read, so the check holds under any code page.
    EXPECT_EQ(read.path_iso, ansiToWide(c.path_iso));
    // None of the files sets this key, so a value here would come from a line read wrongly.
    EXPECT_EQ(read.path_testevt, u"");

    // The save goes over the damaged file, not a new one, so every key must find its place among
    // the odd bytes.
    writeSettings(ini, testing::filledSettingsRecord());
    EditorSettingsRecord again;
    readSettings(ini, again);
    EXPECT_EQ(again, testing::filledSettingsRecord());
    EXPECT_NE(folder.read("mg.ini").find(c.kept), std::string::npos) << "lost: " << c.kept;
}

// Text with the zero bytes it holds.
template <std::size_t N> std::string bytesOf(const char (&text)[N]) {
    // N counts the zero that ends the literal, so it is left off. Without a length the string
    // would stop at the first zero inside: the seven bytes that start with \0\1\2 would come out
    // empty.
    return std::string(text, N - 1);
}

const std::string LongLine(100000, 'x');
// Longer than the 2047 chars a read keeps, so the case expects only the front part, starting with
// the slash.
const std::string LongPath = [] {
    std::string path(5000, 'p');
    path.front() = '/';
    return path;
}();

// With duplicates the first one counts, for sections too: a path_iso in the second [settings] is
// not read, and a save leaves that section as it is. A lone CR ends a line as well. The kept bytes
// leave out lines that the save rewrites, except PSP=1, which stays the same only because the
// filled record has PSP on; changing that record would break these cases.
INSTANTIATE_TEST_SUITE_P(
    Table, BadIniFile,
    ::testing::Values(
        BadIniCase{"binary_garbage",
                   bytesOf("\xFF\xFE\0\1garbage\0\r\n[Settings]\r\nPSP=1\r\n\0\1\2=\x7F\r\n"
                           "path_iso=/games/\xE9t\xE9.iso\r\n\x80\x81\x82\r\n"),
                   true, "/games/\xE9t\xE9.iso", bytesOf("\0\1\2=\x7F\r\n")},
        BadIniCase{"very_long_lines",
                   LongLine + "\n[Settings]\npath_iso=" + LongPath + "\nPSP=1\nk=" + LongLine +
                       "\n",
                   true, LongPath.substr(0, 2047), LongLine + "\n[Settings]\n"},
        BadIniCase{"no_final_newline", "[Settings]\nPSP=1\npath_iso=/last.iso", true, "/last.iso",
                   "[Settings]\nPSP=1\n"},
        BadIniCase{"cr_only_line_ends", "; old Mac\r[Settings]\rPSP=1\rpath_iso=/cr.iso\r", true,
                   "/cr.iso", "; old Mac\r[Settings]\rPSP=1\r"},
        BadIniCase{"duplicate_keys",
                   "[Settings]\nPSP=1\nPSP=0\npath_iso=/first.iso\npath_iso=/second.iso\n", true,
                   "/first.iso", "PSP=0\n"},
        BadIniCase{"duplicate_sections",
                   "[Settings]\nPSP=1\n[settings]\nPSP=0\npath_iso=/second.iso\n", true, "",
                   "[settings]\nPSP=0\npath_iso=/second.iso\n"},
        BadIniCase{"keys_outside_any_section", "PSP=1\npath_iso=/outside.iso\n[Settings]\n", false,
                   "", "PSP=1\npath_iso=/outside.iso\n[Settings]\n"},
        BadIniCase{"empty_file", "", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Random bytes, rich in the characters the INI rules look at: nothing
// crashes, and a save followed by a read gives the saved record.
TEST(RandomIniFile, SaveReadsBackOverAnyBytes) {
    // The zero in the middle of the literal belongs to the choice, while the one that ends it is
    // left out by the - 1 below.
    constexpr char Pieces[] = "[]=;\r\n \t\"'\0\xFFSettingsPSPpath_iso";
    // A fixed seed makes the same 60 files on every run. The message of a failed check also shows
    // the file as it was after the save.
    std::mt19937 random(2024);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes;
        // Lengths run from 0 to 399, so an empty file is possible.
        const std::size_t length = random() % 400;
        for (std::size_t i = 0; i < length; ++i)
            bytes += random() % 3 == 0 ? static_cast<char>(random())
                                       : Pieces[random() % (sizeof Pieces - 1)];
        TempFolder folder;
        folder.write("mg.ini", bytes);
        const IniFile ini(folder.file("mg.ini"));
        EditorSettingsRecord read;
        // Nothing is expected of the values here; the call only has to come back from any bytes.
        // What it leaves in the record must then be replaced by the second read.
        readSettings(ini, read);
        writeSettings(ini, testing::filledSettingsRecord());
        readSettings(ini, read);
        ASSERT_EQ(read, testing::filledSettingsRecord()) << "file: " << folder.read("mg.ini");
    }
}

// --- The process-wide entry points ---------------------------------------------

TEST(ProcessSettings, LoadBindsTheWorkingDirectoryAndSaveWritesThere) {
    TempFolder start;
    TempFolder elsewhere;
    start.write("mg.ini", "[Settings]\nPSP=1\npath_iso=/d.iso\n");
    {
        // The guard ends with this block, so the working directory is already another one when the
        // bound path is checked.
        testing::WorkingFolderGuard in(start.path());
        LoadSettings();
    }
    // The working directory is known by its real path, so links in the temporary folder's path
    // must be resolved before the two are compared.
    EXPECT_EQ(SettingsFile->path(), fs::canonical(start.path()).string() + "/mg.ini");
    EXPECT_TRUE(EditorSettings.IsPSP);
    EXPECT_EQ(EditorSettings.path_iso, u"/d.iso");

    // Declared after both folders, so it is destroyed first and the process has left the folder
    // before that is removed.
    testing::WorkingFolderGuard moved(elsewhere.path());
    // The second trigger, whose key is autosave_switch. The file had no such key, so finding it
    // proves that the save wrote to this file.
    EditorSettings.autosave_triggers[AutosaveWhenSwitching] = true;
    SaveSettings();
    EXPECT_NE(start.read("mg.ini").find("autosave_switch=1\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(elsewhere.file("mg.ini")));
    // Both globals outlive the test, so they go back to their first state for whichever test runs
    // next in this process.
    EditorSettings = {};
    SettingsFile.reset();
}

// Every setting falls back to its default, whatever the record held before.
TEST(ProcessSettings, LoadWithoutAFileGivesDefaultsAndCreatesNothing) {
    TempFolder start;
    // The filled record stands for settings left from before. A load that only skipped the missing
    // file would leave them in place.
    EditorSettings = sampleRecord();
    {
        testing::WorkingFolderGuard in(start.path());
        LoadSettings();
    }
    EXPECT_EQ(EditorSettings, EditorSettingsRecord{});
    EXPECT_TRUE(fs::is_empty(start.path()));
    // The record is at its defaults already, as checked above, so only the bound file has to go.
    SettingsFile.reset();
}

} // namespace
} // namespace margrove
