#include "core/platform/ini_file.h"
#include "support/other_user.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace margrove {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const std::string Original = "; mine\r\n[Settings]\r\nPSP=0\r\n[Other]\r\nx=1\r\n";

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class IniFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder.file("mg.ini");
    IniFile ini{path};

    // Expects the write to be refused with the file and folder as they were.
    void expectRefused(const std::string& before) {
        const std::set<std::string> names = namesIn(folder.path());
        try {
            ini.writeString("Settings", "PSP", "1");
            FAIL() << "the write was not refused";
        } catch (const IniWriteError& error) {
            EXPECT_STREQ(error.what(), ("Unable to write to " + path).c_str());
        }
        EXPECT_EQ(folder.read("mg.ini"), before);
        EXPECT_EQ(namesIn(folder.path()), names);
    }

    // The write as a user whom permission bits bind, once the folder is that
    // user's: 0 when it was refused with the message, 1 when it went through,
    // 2 for another error, 3 when there was no such user.
    int writeAsUnprivileged() {
        return testing::runInChild([this] {
            if (!testing::becomeUnprivileged())
                return testing::ChildNotSetUp;
            try {
                ini.writeString("Settings", "PSP", "1");
                return 1;
            } catch (const IniWriteError& error) {
                return error.what() == "Unable to write to " + path ? 0 : 2;
            }
        });
    }
};

// --- Reading -------------------------------------------------------------------

struct BoolCase {
    const char* name;
    std::optional<std::string> value; // nullopt: no such key
    bool defaultValue;
    bool expected;
};

class IniBool : public IniFileTest, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(IniBool, ReadsAnyNonzeroIntegerAsTrue) {
    const BoolCase& c = GetParam();
    folder.write("mg.ini", "[Settings]\nother=1\n" + (c.value ? "PSP=" + *c.value + "\n" : ""));
    EXPECT_EQ(ini.readBool("Settings", "PSP", c.defaultValue), c.expected);
}

const std::optional<std::string> noKey;

INSTANTIATE_TEST_SUITE_P(
    Table, IniBool,
    ::testing::Values(BoolCase{"one", "1", false, true}, BoolCase{"hex", "0x10", false, true},
                      BoolCase{"dollar_hex", "$1", false, true},
                      BoolCase{"minus_one", "-1", false, true},
                      BoolCase{"blanks_and_quotes", " \"2\" ", false, true},
                      BoolCase{"zero", "0", false, false}, BoolCase{"hex_zero", "0x0", true, false},
                      BoolCase{"word_true", "true", false, false},
                      BoolCase{"word_yes", "yes", false, false},
                      BoolCase{"empty", "", false, false}, BoolCase{"absent", noKey, false, false},
                      BoolCase{"out_of_range", "4294967296", false, false},
                      BoolCase{"absent_default_true", noKey, true, true},
                      BoolCase{"empty_default_true", "", true, true},
                      BoolCase{"word_default_true", "yes", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, MissingFileGivesDefaultsAndCreatesNothing) {
    EXPECT_EQ(ini.readString("Settings", "path_iso", "dflt"), "dflt");
    EXPECT_FALSE(ini.readBool("Settings", "PSP", false));
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

// One read serves many keys and keeps what it found, whatever the file
// becomes; a read of the file itself sees the change.
TEST_F(IniFileTest, ReadAllReadsTheFileOnce) {
    folder.write("mg.ini", "[Settings]\nPSP=1\npath_iso=\"/d.iso\"\n");
    const IniValues values = ini.readAll();
    folder.write("mg.ini", "[Settings]\nPSP=0\n");
    EXPECT_TRUE(values.readBool("settings", "psp", false));
    EXPECT_EQ(values.readString("Settings", "path_iso", "dflt"), "/d.iso");
    EXPECT_EQ(values.readString("Settings", "absent", "dflt"), "dflt");
    EXPECT_FALSE(ini.readBool("Settings", "PSP", true));
}

// A read of one key stops at the line that decides it: here a terabyte of
// (sparse) file follows, which a read of the whole file could not hold.
TEST_F(IniFileTest, AKeyIsReadOnlyAsFarAsItsLine) {
    const std::string path = folder.write("mg.ini", "[Settings]\r\npsp = 1\r\n[Other]\n");
    std::filesystem::resize_file(path, std::uintmax_t{1} << 40);
    EXPECT_TRUE(ini.readBool("Settings", "PSP", false));
    EXPECT_EQ(ini.readString("settings", "absent", "dflt"), "dflt");
}

class IniCut : public IniFileTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(IniCut, ReadsAtMost2047Bytes) {
    std::string value;
    for (std::size_t i = 0; i < GetParam(); ++i)
        value.push_back(static_cast<char>('a' + i % 26));
    folder.write("mg.ini", "[Settings]\npath_iso=" + value + "\nnext=1\n");
    const std::string read = ini.readString("Settings", "path_iso", "");
    EXPECT_EQ(read, value.substr(0, 2047));
    EXPECT_EQ(ini.readString("Settings", "next", ""), "1");
}

INSTANTIATE_TEST_SUITE_P(Lengths, IniCut, ::testing::Values(0, 2046, 2047, 2048, 10000));

TEST_F(IniFileTest, BooleanSeesOnlyTheFirst2047Bytes) {
    folder.write("mg.ini", "[Settings]\nPSP=" + std::string(2047, '0') + "1\n");
    EXPECT_FALSE(ini.readBool("Settings", "PSP", false));
    folder.write("mg.ini", "[Settings]\nPSP=" + std::string(2046, '0') + "1\n");
    EXPECT_TRUE(ini.readBool("Settings", "PSP", false));
}

// --- Writing -------------------------------------------------------------------

TEST_F(IniFileTest, EachWriteGoesToTheFileAtOnce) {
    ini.writeBool("Settings", "PSP", true);
    EXPECT_EQ(folder.read("mg.ini"), "[Settings]\nPSP=1\n");
    // Someone edits the file between two writes: the accessor holds no copy.
    folder.write("mg.ini", "; edited\n[Settings]\nPSP=1\n");
    ini.writeString("settings", "path_iso", "/d.iso");
    EXPECT_EQ(folder.read("mg.ini"), "; edited\n[Settings]\nPSP=1\npath_iso=/d.iso\n");
    EXPECT_EQ(IniFile(path).readString("Settings", "PATH_ISO", ""), "/d.iso");
}

TEST_F(IniFileTest, LineBreakInValueNeverAddsALine) {
    folder.write("mg.ini", "[Settings]\nk=0\n[Other]\nx=1\n");
    ini.writeString("Settings", "k", "a\nPSP=1\r\n[Evil]");
    EXPECT_EQ(folder.read("mg.ini"), "[Settings]\nk=a PSP=1  [Evil]\n[Other]\nx=1\n");
    EXPECT_FALSE(ini.readBool("Settings", "PSP", false));
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedAndKept) {
    folder.write("mg.ini", Original);
    ::chmod(path.c_str(), 0444);
    expectRefused(Original);
    EXPECT_EQ(modeOf(path), 0444u);
}

TEST_F(IniFileTest, FolderWithoutWriteAccessIsRefused) {
    folder.write("mg.ini", Original);
    testing::handToUnprivileged(folder.path());
    ::chmod(folder.path().c_str(), 0555);
    EXPECT_EQ(writeAsUnprivileged(), 0);
    EXPECT_EQ(folder.read("mg.ini"), Original);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"mg.ini"});
}

TEST_F(IniFileTest, NoFileIsCreatedInAFolderWithoutWriteAccess) {
    testing::handToUnprivileged(folder.path());
    ::chmod(folder.path().c_str(), 0555);
    EXPECT_EQ(writeAsUnprivileged(), 0);
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_F(IniFileTest, UnreadableFileIsRefusedRatherThanReplaced) {
    folder.write("mg.ini", Original);
    testing::handToUnprivileged(folder.path());
    ::chmod(path.c_str(), 0200);
    EXPECT_EQ(writeAsUnprivileged(), 0);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(folder.read("mg.ini"), Original);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"mg.ini"});
}

TEST_F(IniFileTest, FolderNamedLikeTheFileIsRefused) {
    fs::create_directory(path);
    EXPECT_THROW(ini.writeString("Settings", "PSP", "1"), IniWriteError);
    EXPECT_TRUE(fs::is_directory(path));
}

// A FIFO in the file's place shows no settings and is never replaced.
TEST_F(IniFileTest, FifoNamedLikeTheFileIsRefused) {
    ::mkfifo(path.c_str(), 0600);
    EXPECT_EQ(ini.readString("Settings", "PSP", "default"), "default");
    EXPECT_THROW(ini.writeString("Settings", "PSP", "1"), IniWriteError);
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST_F(IniFileTest, SymbolicLinkKeptAndItsTargetUpdated) {
    folder.write("real/settings.ini", Original);
    fs::create_symlink("settings.ini", folder.file("real/middle.ini"));
    fs::create_symlink("real/middle.ini", path);
    ini.writeString("Settings", "PSP", "1");
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path), "real/middle.ini");
    EXPECT_EQ(fs::read_symlink(folder.file("real/middle.ini")), "settings.ini");
    EXPECT_EQ(folder.read("real/settings.ini"),
              "; mine\r\n[Settings]\r\nPSP=1\r\n[Other]\r\nx=1\r\n");
    EXPECT_EQ(namesIn(folder.file("real")), (std::set<std::string>{"middle.ini", "settings.ini"}));
}

TEST_F(IniFileTest, DanglingLinkCreatesItsTarget) {
    fs::create_directory(folder.file("real"));
    fs::create_symlink(folder.file("real/new.ini"), path);
    ini.writeBool("Settings", "PSP", false);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(folder.read("real/new.ini"), "[Settings]\nPSP=0\n");
}

class IniMode : public IniFileTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(IniMode, WriteKeepsTheFileMode) {
    folder.write("mg.ini", Original);
    ::chmod(path.c_str(), GetParam());
    ini.writeString("Settings", "PSP", "1");
    EXPECT_EQ(modeOf(path), GetParam());
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"mg.ini"});
}

INSTANTIATE_TEST_SUITE_P(Modes, IniMode, ::testing::Values(0600, 0640, 0664, 0604, 0755));

TEST_F(IniFileTest, NewFileGetsTheUsualMode) {
    const mode_t saved = ::umask(027);
    ini.writeString("Settings", "PSP", "1");
    ::umask(saved);
    EXPECT_EQ(modeOf(path), 0640u);
}

} // namespace
} // namespace margrove
