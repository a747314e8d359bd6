/*
 * Checks how lines of conflict marks are treated at three points: by the line test itself, by the
 * encoder and by the decoder. The table of lines goes through both the byte and the UTF-16 form of
 * the line test, so the two have to agree on each row. The remaining tests share a fixture that
 * builds an instruction set from the common script tables and code page 1252, then turn text into
 * a record or a record into text with it.
 */
#include "core/base/utf8.h"
#include "core/eventscript/conflict_marker.h"
#include "core/eventscript/script_decoder.h"
#include "core/eventscript/script_encoder.h"
#include "generators/script_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct MarkerCase {
    const char* name;
    std::string line;
    bool isMarker;
};

class ConflictMarkerLine : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(ConflictMarkerLine, IsSevenOfOneMarkThenABlankOrTheEnd) {
    EXPECT_EQ(isConflictMarkerLine(GetParam().line), GetParam().isMarker);
    EXPECT_EQ(isConflictMarkerLine(utf8ToUtf16(GetParam().line)), GetParam().isMarker);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ConflictMarkerLine,
    ::testing::Values(MarkerCase{"OursWithALabel", "<<<<<<< A.EVT", true},
                      MarkerCase{"BaseWithALabel", "||||||| BASE.EVT", true},
                      MarkerCase{"Separator", "=======", true},
                      MarkerCase{"TheirsWithALabel", ">>>>>>> TEST.EVT (theirs)", true},
                      MarkerCase{"TabBeforeTheLabel", "<<<<<<<\tA", true},
                      MarkerCase{"BlankWithoutALabel", "======= ", true},
                      MarkerCase{"SixMarks", "<<<<<< A", false},
                      MarkerCase{"EightMarks", "========", false},
                      MarkerCase{"NoBlankBeforeTheLabel", ">>>>>>>B", false},
                      MarkerCase{"MixedMarks", "<<<<<<= A", false},
                      MarkerCase{"Indented", " <<<<<<< A", false},
                      MarkerCase{"OtherMark", "####### A", false}, MarkerCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

class MarkerEncoding : public ::testing::Test {
protected:
    std::unique_ptr<AnsiCodePage> page = AnsiCodePage::create(1252);
    std::unique_ptr<ReferenceTableSet> tables = testing::scriptTables();
    // Initialised from *tables and *page, so it has to stay declared below both: members are
    // initialised in the order of their declaration.
    InstructionSet instructions{*tables, *page};
};

// Both sides together are longer than a record of 4 bytes: no overflow is
// reported while the markers stand, only the markers themselves.
TEST_F(MarkerEncoding, RefusesEachMarkerLineAndNothingOfTheLength) {
    const EncodedScript script = encodeScript("Wait(1)\n"
                                              "<<<<<<< A.EVT\n"
                                              "Wait(2)\n"
                                              "||||||| BASE.EVT\n"
                                              "Wait(3)\n"
                                              "=======\r\n"
                                              "Wait(4)\n"
                                              ">>>>>>> B.EVT\n",
                                              instructions, 4);
    EXPECT_EQ(script.errors,
              (std::vector<SourceError>{{2, 1, 13, std::string(UnresolvedConflictMessage)},
                                        {4, 1, 16, std::string(UnresolvedConflictMessage)},
                                        {6, 1, 7, std::string(UnresolvedConflictMessage)},
                                        {8, 1, 13, std::string(UnresolvedConflictMessage)}}));
    EXPECT_TRUE(script.record.empty());
}

TEST_F(MarkerEncoding, LeavesLinesThatOnlyLookLikeMarkersToTheOtherRules) {
    // Eight marks are no marker, so the first line is looked up as an instruction name and fails
    // there. The second line starts with ";" and is a comment, which gives no error at all.
    const EncodedScript script = encodeScript("<<<<<<<<\n; <<<<<<< A\n", instructions, 4);
    EXPECT_EQ(script.errors,
              (std::vector<SourceError>{{1, 1, 8, "unknown instruction '<<<<<<<<'"}}));
}

// A list may name an instruction so that its line would read as a marker:
// such an opcode decodes as raw bytes, which encode back.
TEST_F(MarkerEncoding, AnInstructionNamedLikeAMarkerDecodesAsBytes) {
    testing::defineInstruction(*tables, 0x16, "<<<<<<< Mark", {});
    testing::defineInstruction(*tables, 0x17, "=======", {});
    // A second set is needed because the fixture's own was built before the two names were put
    // into the tables.
    const InstructionSet named(*tables, *page);
    const std::vector<std::uint8_t> record = {0x16, 0x17, 0x00, 0x00};
    const std::string text = decodeRecord(record, named);
    // The two zero bytes at the end of the record do not appear in the text. Encoding to a length
    // of 4 brings them back.
    EXPECT_EQ(text, ".bytes 16 17\n");
    EXPECT_EQ(encodeScript(text, named, 4).record, record);
    // Opcode 0x17 went into the ".bytes" line above only because it followed 0x16. Decoded first
    // it stays an instruction, since the "(" right after the seven marks keeps the line from
    // reading as a marker.
    EXPECT_EQ(decodeRecord(std::vector<std::uint8_t>{0x17, 0x00}, named), "=======()\n");
}

} // namespace
} // namespace margrove
