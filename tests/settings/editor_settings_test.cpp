/*
 * Checks how the editor settings are saved to mg.ini and read back, by comparing the exact file
 * text and the fields of the record. The fixture tests work in a temporary folder of their own
 * with an IniFile bound to a path in it, and share only the sample record and the lines expected
 * for it. Parameterised suites cover the path rule, the two trigger keys and the round trip. The
 * last tests go through LoadSettings and SaveSettings, which use the globals EditorSettings and
 * SettingsFile and depend on the current directory, so both clear SettingsFile when they are done.
 */
#include "platform/ansi_code_page.h"
#include "settings/editor_settings.h"
#include "support/temp_folder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// path_testevt stays empty on purpose of coverage: the save must still write its key, as
// "path_testevt=". The targets are in the order quicksave, testevt, iso, attackout, and the
// triggers in the order disabled, switching; the alternating values make a swapped pair show up in
// the text.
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

// The section header counts as a line, so firstLines(6) is "[Settings]" and five keys, and
// firstLines(12) is the whole file. count must not exceed the size of SampleLines.
std::string firstLines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += SampleLines[i] + "\n";
    return text;
}

// Lets files grow only to a given size, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. With the signal ignored, the write that passes the
        // limit fails with EFBIG instead, and the code under test can report it.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without extra rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        // The handler comes back after the limit, so that no write meets the low limit with the
        // default action in force.
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and the handler a second time, possibly while another object
    // still relies on them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int);
};

class SettingsFileTest : public ::testing::Test {
protected:
    // Must stay ahead of ini, whose initialiser asks folder for the path. Members are built in the
    // order they are declared.
    TempFolder folder;
    IniFile ini{folder.file("mg.ini")};

    // Starts from a fresh record, so two calls compare only what the file holds. Tests that check
    // whether old values are cleared call readSettings on a filled record instead.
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
    // The directory is not normalised: "/mg.ini" is appended whatever it ends in, so "/home/u/"
    // gives "/home/u//mg.ini" with both slashes.
    EXPECT_EQ(settingsPathIn(GetParam().directory), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsPath,
                         ::testing::Values(PathCase{"/", "//mg.ini"},
                                           PathCase{"/home/u/game", "/home/u/game/mg.ini"},
                                           PathCase{"/home/u/", "/home/u//mg.ini"}));

// --- Writing -------------------------------------------------------------------

TEST_F(SettingsFileTest, FirstSaveWritesTheSectionAndElevenKeysInOrder) {
    writeSettings(ini, sampleRecord());
    EXPECT_EQ(folder.read("mg.ini"), firstLines(12));
}

TEST_F(SettingsFileTest, SaveReplacesInPlaceAndKeepsEverythingElse) {
    // The section and three of its keys are found whatever their case, while PSP=9 under [Window]
    // must stay untouched. The psp line ends in a bare \n and x=1 has no line end, to show that
    // existing line ends survive.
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
    writeSettings(ini, sampleRecord());
    // A replaced line gets the key's own spelling, no blanks round the equals sign and no quotes,
    // but keeps its place: "AUTOSAVE_SWITCH = 0" becomes "autosave_switch=1". The eight keys that
    // were absent follow the section's last filled line in save order, ahead of the blank line,
    // and end in \r\n even though the line before them ends in \n.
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
    writeSettings(ini, sampleRecord());
    EXPECT_EQ(folder.read("mg.ini"), "[Other]\nPSP=1\n" + firstLines(12));
}

TEST_F(SettingsFileTest, SaveWithNoChangeRewritesEveryKey) {
    // These values read as true, "/d.iso" and true: $1 is hexadecimal, the single quotes are
    // dropped, and -1 counts because it is not zero. Saving them back writes the plain forms 1,
    // /d.iso and 1, so a save without a change still alters the text.
    folder.write("mg.ini", "[Settings]\nPSP = $1\npath_iso='/d.iso'\nautosave_iso=-1\n");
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
    const char* lines;
};

class SettingsTriggers : public SettingsFileTest,
                         public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(SettingsTriggers, EachTriggerHasItsOwnKey) {
    EditorSettingsRecord r;
    r.autosave_triggers = {GetParam().disabled, GetParam().switching};
    writeSettings(ini, r);
    const std::string text = folder.read("mg.ini");
    // Takes the text from the first trigger key to the end of the file, so the comparison also
    // proves that the two trigger keys are the last lines.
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

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndCreatesNothing) {
    // Starts from a filled record. With an empty one the test would also pass if readSettings
    // simply left the record alone.
    EditorSettingsRecord r = sampleRecord();
    readSettings(ini, r);
    EXPECT_EQ(r, EditorSettingsRecord{});
    EXPECT_FALSE(fs::exists(ini.path()));
}

TEST_F(SettingsFileTest, ReadsByTheFileRules) {
    // The keys under [Other] and the one after the semicolon must be ignored. The section name
    // matches despite its blanks and capitals, and blanks and quotes round the path are dropped
    // while the blank inside it stays.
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
    EditorSettingsRecord expected;
    expected.path_iso = u"/a b/d.bin";
    // A value is cut to 2047 characters, so 953 of the 3000 are lost. The next key must still be
    // found after the long line.
    expected.path_attackout = std::u16string(2047, u'a');
    // Only numbers other than zero switch a flag on: $1 sets testevt and 0x10, which is 16, sets
    // attackout. The words "yes" and "true" are not numbers and leave both triggers off.
    expected.autosave_targets = {false, true, false, true};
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
    // Guards against text that drifts with repeated saves, such as keys added twice or line ends
    // that pile up.
    writeSettings(ini, read());
    EXPECT_EQ(folder.read("mg.ini"), once);
}

// Fills what sampleRecord leaves empty or off, so that every path is set and every flag is true.
EditorSettingsRecord allOn() {
    EditorSettingsRecord r = sampleRecord();
    r.path_testevt = u"/games/TEST.EVT";
    r.autosave_targets = {true, true, true, true};
    r.autosave_triggers = {true, true};
    return r;
}

// Values that could be taken for file syntax: an equals sign and a semicolon inside a path, a path
// that looks like the section header, and backslashes. The 2047 characters of path_iso are the
// longest value that reads back whole.
EditorSettingsRecord oddPaths() {
    EditorSettingsRecord r;
    r.path_quicksave = u"/d/x=y;z";
    r.path_testevt = u"[Settings]";
    r.path_iso = std::u16string(2047, u'p');
    r.path_attackout = u"C:\\PSX\\ATTACK.OUT";
    return r;
}

INSTANTIATE_TEST_SUITE_P(Records, SettingsRoundTrip,
                         ::testing::Values(EditorSettingsRecord{}, sampleRecord(), allOn(),
                                           oddPaths()));

// --- Text through the code page --------------------------------------------------

TEST_F(SettingsFileTest, PathsCrossTheAnsiCodePage) {
    // The expected bytes hold for code page 1252 only, so the test is skipped under another one.
    if (ansiCodePage().number() != 1252)
        GTEST_SKIP() << "the cases are for code page 1252";
    EditorSettingsRecord r;
    // The page has a byte for the first three special characters: C9, E9 and 80 for the euro sign.
    // U+0100 and U+65E5 have none and become question marks, so they cannot be recovered on
    // reading.
    r.path_iso = u"/d/\u00C9t\u00E9\u20AC\u0100\u65E5.iso";
    writeSettings(ini, r);
    EXPECT_NE(folder.read("mg.ini").find("path_iso=/d/\xC9t\xE9\x80??.iso\n"), std::string::npos);
    EXPECT_EQ(read().path_iso, u"/d/\u00C9t\u00E9\u20AC??.iso");

    // Bytes 81 and 8D have no character in the page and read as the control codes of the same
    // number, while 9F and FF read as U+0178 and U+00FF.
    folder.write("mg.ini", "[Settings]\npath_quicksave=\x81\x8D\x9F\xFF\n");
    EXPECT_EQ(read().path_quicksave, u"\u0081\u008D\u0178\u00FF");
}

// --- A refused save --------------------------------------------------------------

TEST_F(SettingsFileTest, RefusedKeyStopsTheSaveAndKeepsTheKeysBeforeIt) {
    // The sixth key's write finds no room: the five before it are in the file
    // and the sixth write left no trace.
    const std::string five = firstLines(6);
    // The five keys and the header take 95 bytes, so the limit is 96, while the file with path_iso
    // added needs 115. The spare byte matters: a write made straight onto the end would leave one
    // character behind, and the text comparison below would catch it.
    FileSizeLimit limit(five.size() + 1);
    try {
        writeSettings(ini, sampleRecord());
        FAIL() << "the save was not refused";
    } catch (const IniWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + ini.path()).c_str());
    }
    EXPECT_EQ(folder.read("mg.ini"), five);
    // The settings file must be the only entry, so a refused save may not leave a helper file in
    // the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileTest, ReadOnlyFileKeepsItsContents) {
    const std::string before = "[Settings]\r\nPSP=0\r\n";
    folder.write("mg.ini", before);
    ::chmod(ini.path().c_str(), 0444);
    // The file says PSP=0 and the sample would write PSP=1, so a key that got through would change
    // the text.
    EXPECT_THROW(writeSettings(ini, sampleRecord()), IniWriteError);
    EXPECT_EQ(folder.read("mg.ini"), before);
}

// --- The process-wide entry points ---------------------------------------------

class WorkingDirectory {
public:
    // The current directory belongs to the whole process. The old one is saved before the change,
    // and the destructor returns to it even when a test stops early.
    explicit WorkingDirectory(const std::string& path) : saved_(fs::current_path()) {
        fs::current_path(path);
    }
    ~WorkingDirectory() { fs::current_path(saved_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path saved_;
};

TEST(ProcessSettings, LoadBindsTheWorkingDirectoryAndSaveWritesThere) {
    TempFolder start;
    TempFolder elsewhere;
    start.write("mg.ini", "[Settings]\nPSP=1\npath_iso=/d.iso\n");
    {
        WorkingDirectory in(start.path());
        LoadSettings();
    }
    // The current directory is reported with symbolic links resolved, so the temporary folder's
    // path is made canonical before it is compared.
    EXPECT_EQ(SettingsFile->path(), fs::canonical(start.path()).string() + "/mg.ini");
    EXPECT_TRUE(EditorSettings.IsPSP);
    EXPECT_EQ(EditorSettings.path_iso, u"/d.iso");

    // Moves away before saving, to prove that the path was fixed at load time and is not worked
    // out again. Declared after both folders, so the process leaves this directory before the
    // folder is destroyed.
    WorkingDirectory moved(elsewhere.path());
    EditorSettings.autosave_triggers[AutosaveWhenSwitching] = true;
    SaveSettings();
    EXPECT_NE(start.read("mg.ini").find("autosave_switch=1\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(elsewhere.file("mg.ini")));
    // Both globals outlive the test, so they are put back for whichever test runs next in the
    // process.
    EditorSettings = {};
    SettingsFile.reset();
}

TEST(ProcessSettings, LoadWithoutAFileCreatesNothing) {
    TempFolder start;
    {
        WorkingDirectory in(start.path());
        LoadSettings();
    }
    EXPECT_EQ(EditorSettings, EditorSettingsRecord{});
    EXPECT_TRUE(fs::is_empty(start.path()));
    SettingsFile.reset();
}

} // namespace
} // namespace margrove
