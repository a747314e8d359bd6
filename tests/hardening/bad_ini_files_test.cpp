// Settings files that a person, another program or a broken disk could leave:
// each reads as the INI rules say, without a crash, and a save into it keeps
// what it does not own and reads back as saved.

#include "platform/ansi_code_page.h"
#include "platform/ini_file.h"
#include "settings/editor_settings.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <random>

namespace margrove {
namespace {

using testing::TempFolder;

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

class BadIniFile : public ::testing::TestWithParam<BadIniCase> {
protected:
    TempFolder folder;
    IniFile ini{folder.file("mg.ini")};
};

TEST_P(BadIniFile, ReadsByTheRulesAndSavesAroundWhatItDoesNotOwn) {
    const BadIniCase& c = GetParam();
    folder.write("mg.ini", c.bytes);
    EditorSettingsRecord read;
    readSettings(ini, read);
    EXPECT_EQ(read.IsPSP, c.IsPSP);
    EXPECT_EQ(read.path_iso, ansiToWide(c.path_iso));
    EXPECT_EQ(read.path_testevt, u"");

    writeSettings(ini, testing::filledSettingsRecord());
    EditorSettingsRecord again;
    readSettings(ini, again);
    EXPECT_EQ(again, testing::filledSettingsRecord());
    EXPECT_NE(folder.read("mg.ini").find(c.kept), std::string::npos) << "lost: " << c.kept;
}

// Text with the zero bytes it holds.
template <std::size_t N> std::string bytesOf(const char (&text)[N]) {
    return std::string(text, N - 1);
}

const std::string LongLine(100000, 'x');
const std::string LongPath = "/" + std::string(4999, 'p');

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
    constexpr char Pieces[] = "[]=;\r\n \t\"'\0\xFFSettingsPSPpath_iso";
    std::mt19937 random(2024);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes;
        const std::size_t length = random() % 400;
        for (std::size_t i = 0; i < length; ++i)
            bytes += random() % 3 == 0 ? static_cast<char>(random())
                                       : Pieces[random() % (sizeof Pieces - 1)];
        TempFolder folder;
        folder.write("mg.ini", bytes);
        const IniFile ini(folder.file("mg.ini"));
        EditorSettingsRecord read;
        readSettings(ini, read);
        writeSettings(ini, testing::filledSettingsRecord());
        readSettings(ini, read);
        ASSERT_EQ(read, testing::filledSettingsRecord()) << "file: " << folder.read("mg.ini");
    }
}

} // namespace
} // namespace margrove
