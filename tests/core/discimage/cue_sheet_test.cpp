// Cue sheets: the file of the first data track, and the sheets that name none.
#include "core/discimage/cue_sheet.h"
#include "core/discimage/image_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct SheetCase {
    const char* name;
    const char* sheet;
    const char* file; // nullptr: refused
};

class CueSheet : public ::testing::TestWithParam<SheetCase> {};

// One body serves both outcomes: a null file asks for the exception and returns, so the comparison
// below is reached only with a real name.
TEST_P(CueSheet, NamesTheFirstDataTracksFile) {
    if (GetParam().file == nullptr) {
        EXPECT_THROW(disc::firstDataTrackFile(GetParam().sheet), disc::DiscImageError);
        return;
    }
    EXPECT_EQ(disc::firstDataTrackFile(GetParam().sheet), GetParam().file);
}

// A FILE line holds for the tracks after it until the next FILE line. In AudioFirst, track 01 is
// audio in a.bin, so the answer is d.bin, the file of track 02. In DataTrackInsideTheFile the data
// track starts at 03:00:00 within all.bin, behind the audio, and the sheet is refused. In
// TrackBeforeFile the data track comes before a file has been named.
INSTANTIATE_TEST_SUITE_P(
    Sheets, CueSheet,
    ::testing::Values(
        SheetCase{"OneTrack",
                  "FILE \"GAME.BIN\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n",
                  "GAME.BIN"},
        SheetCase{
            "QuotedBlanksAndCrLf",
            "FILE \"My Game (1).bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n",
            "My Game (1).bin"},
        SheetCase{"ByteOrderMark",
                  "\xEF\xBB\xBF"
                  "FILE \"GAME.BIN\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n",
                  "GAME.BIN"},
        SheetCase{"ByteOrderMarkAndCrLf",
                  "\xEF\xBB\xBF"
                  "FILE GAME.BIN BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n",
                  "GAME.BIN"},
        SheetCase{"LoneCr", "FILE GAME.BIN BINARY\r  TRACK 01 MODE2/2352\r    INDEX 01 00:00:00\r",
                  "GAME.BIN"},
        SheetCase{"LoneCrAudioFirst",
                  "FILE a.bin BINARY\r TRACK 01 AUDIO\r  INDEX 01 00:00:00\rFILE d.bin BINARY\r "
                  "TRACK 02 MODE2/2352\r  INDEX 01 00:00:00\r",
                  "d.bin"},
        SheetCase{"LowerCaseWords", "file game.bin binary\ntrack 1 mode1/2048\nindex 01 00:00:00\n",
                  "game.bin"},
        SheetCase{"AudioFirst",
                  "FILE \"a.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\nFILE \"d.bin\" "
                  "BINARY\n TRACK 02 MODE2/2352\n  INDEX 01 00:00:00\n",
                  "d.bin"},
        SheetCase{"DataThenAudio",
                  "FILE \"d.bin\" BINARY\n TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n TRACK 02 "
                  "AUDIO\n  INDEX 00 40:00:00\n  INDEX 01 40:02:00\n",
                  "d.bin"},
        SheetCase{"OnlyAudio", "FILE \"a.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n",
                  nullptr},
        SheetCase{"Empty", "", nullptr},
        SheetCase{"TrackBeforeFile", "TRACK 01 MODE1/2352\nFILE \"d.bin\" BINARY\n", nullptr},
        SheetCase{"DataTrackInsideTheFile",
                  "FILE \"all.bin\" BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n TRACK 02 "
                  "MODE1/2352\n  INDEX 01 03:00:00\n",
                  nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A name in a sheet is relative to the sheet's folder, so disc/Game.CUE naming Game.bin gives
// disc/Game.bin. The upper-case ending shows that a sheet is recognised in either case.
TEST(ImageFilePath, FollowsASheetToItsFolderAndTakesAnyOtherPathAsIs) {
    const testing::TempFolder folder;
    const std::string sheet =
        folder.write("disc/Game.CUE", "FILE \"Game.bin\" BINARY\n TRACK 01 MODE2/2352\n");
    // The test writes no Game.bin, so the path has to come from the sheet's text alone, without
    // the image being there.
    EXPECT_EQ(disc::imageFilePath(sheet), folder.file("disc/Game.bin"));
    EXPECT_EQ(disc::imageFilePath(folder.file("disc/Game.bin")), folder.file("disc/Game.bin"));
    // This sheet was never written, and failing to read it has to surface as the same error type
    // as a sheet that names no data track.
    EXPECT_THROW(disc::imageFilePath(folder.file("none.cue")), disc::DiscImageError);
}

} // namespace
} // namespace margrove
