#include "core/events/record_view.h"
#include "core/platform/ansi_code_page.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// Show(0004,01) End(), 512 zeros, the bytes 11 1E, then zeros to the end:
// the decoder writes the run as ".zero 512" between them.
std::vector<std::uint8_t> paddedRecord() {
    std::vector<std::uint8_t> record(8192);
    const std::vector<std::uint8_t> start{0x10, 0x04, 0x00, 0x01, 0x12};
    std::copy(start.begin(), start.end(), record.begin());
    record[5 + 512] = 0x11;
    record[5 + 512 + 1] = 0x1E;
    return record;
}

class RecordViewTest : public ::testing::Test {
protected:
    std::unique_ptr<ReferenceTableSet> tables_ = testing::scriptTables();
    std::unique_ptr<AnsiCodePage> codePage_ = AnsiCodePage::create(1252);
    EventFileText text_{*tables_, *codePage_};
};

TEST_F(RecordViewTest, FoldsTheZeroRunInTheMiddleWithoutHidingAnInstructionsRow) {
    const RecordView view = recordView(text_, 4, paddedRecord());
    EXPECT_EQ(view.script, "; 004\nShow(0004,01)\nEnd()\n.zero 512\n.bytes 11 1E\n");
    ASSERT_EQ(view.lines.size(), 6u);
    EXPECT_EQ(view.lines[3], (LineBytes{5, 517}));
    // Row 0 holds the instructions, row 0x20 the two bytes: they stay; the 31
    // whole rows of the run between them fold, and the zeros to the end.
    const std::vector<HexDumpLine> expected{
        {0, 16, false}, {16, 0x200, true}, {0x200, 0x210, false}, {0x210, 8192, true}};
    EXPECT_EQ(view.dump.lines, expected);
    EXPECT_NE(view.dump.text.find("00000010  * 496 zero bytes, 0010 to 01FF (31 rows)\n"),
              std::string::npos)
        << view.dump.text;
}

TEST_F(RecordViewTest, ABytePastTheScriptBelongsToTheLastLine) {
    const RecordView view = recordView(text_, 4, paddedRecord());
    EXPECT_EQ(viewLineOfByte(view, 0), 1u);
    EXPECT_EQ(viewLineOfByte(view, 4), 2u);
    EXPECT_EQ(viewLineOfByte(view, 300), 3u);
    EXPECT_EQ(viewLineOfByte(view, 517), 4u);
    EXPECT_EQ(viewLineOfByte(view, 0x1FFF), 5u);
}

} // namespace
} // namespace margrove
