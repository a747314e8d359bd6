#include "core/listeditor/list_contents.h"
#include "core/listeditor/list_edit_mode.h"
#include "core/listeditor/list_grid.h"
#include "support/sample_tables.h"

#include <gtest/gtest.h>
#include <vector>

namespace margrove {
namespace {

struct CellCheck {
    int row;
    int column;
    CellText text;
};

struct ListCase {
    const char* name;
    std::uint8_t code;
    bool isPSP;
    int rows;
    int columns;
    // Widths after the list is shown on the grid as designed.
    std::vector<std::pair<int, int>> widths;
    std::vector<CellCheck> cells;
};

std::string ansi(const char* text) {
    return text;
}

const std::vector<ListCase>& listCases() {
    static const std::vector<ListCase> cases = {
        {"EventNamesPSX",
         ListEventNames,
         false,
         501,
         2,
         {{0, 32}, {1, 384}},
         {{0, 0, ansi("")},
          {0, 1, ansi("PSX Event Names")},
          {1, 0, ansi("000")},
          {1, 1, ansi("\xC9v\xE9nement \x81\x9D")},
          {2, 0, ansi("001")},
          {2, 1, ansi("Event 1")},
          {500, 0, ansi("1F3")},
          {500, 1, ansi("Event 499")},
          {501, 1, ansi("")},
          {1, 2, ansi("")}}},
        {"EventNamesPSP",
         ListEventNames,
         true,
         751,
         2,
         {{0, 32}, {1, 384}},
         {{0, 0, ansi("")},
          {0, 1, ansi("PSP Event Names")},
          {1, 0, ansi("000")},
          {501, 0, ansi("1F4")},
          {501, 1, ansi("Event 500")},
          {750, 0, ansi("2ED")},
          {750, 1, ansi("Event 749")},
          {751, 1, ansi("")}}},
        {"InstructionsPSX",
         ListInstructions,
         false,
         257,
         51,
         {{0, 24}, {1, 128}, {2, 128}, {3, 96}, {4, 96}, {5, 48}, {48, 96}, {49, 96}, {50, 48}},
         {{0, 0, ansi("")},
          {0, 1, ansi("Ins Name")},
          {0, 2, ansi("Ins Desc")},
          {0, 3, ansi("P1 Name")},
          {0, 4, ansi("P1 Desc")},
          {0, 5, ansi("P1 Type")},
          {0, 30, ansi("P10 Name")},
          {0, 50, ansi("P16 Type")},
          {1, 0, ansi("00")},
          {1, 1, ansi("Name 0")},
          {1, 2, ansi("About 0")},
          {1, 3, ansi("Param 0.0")},
          {1, 4, ansi("Says 0.0")},
          {1, 5, ansi("0")},
          {1, 11, ansi("2")},
          {11, 0, ansi("0A")},
          {256, 0, ansi("FF")},
          {256, 1, ansi("Name 255")},
          {256, 2, ansi("About 255")},
          {256, 48, ansi("Param 255.15")},
          {256, 49, ansi("Says 255.15")},
          {256, 50, ansi("14")},
          {256, 47, ansi("13")},
          {257, 1, ansi("")},
          {1, 51, ansi("")}}},
        {"InstructionsPSP",
         ListInstructions,
         true,
         257,
         51,
         {{0, 24}, {1, 128}, {2, 128}, {50, 48}},
         {{0, 1, ansi("Ins Name")}, {256, 0, ansi("FF")}, {2, 5, ansi("1")}}},
        {"FontPSX",
         ListFont,
         false,
         2201,
         2,
         {{0, 32}, {1, 384}},
         {{0, 0, ansi("")},
          {0, 1, ansi("Font")},
          {1, 0, ansi("000")},
          {1, 1, std::u16string{u'\xD800', u'A', u'\x3042', u'\xFFFF'}},
          {2, 1, std::u16string(u"Glyph 1")},
          {2200, 0, ansi("897")},
          {2200, 1, std::u16string(u"Glyph 2199")},
          {2201, 1, ansi("")}}},
        {"FontPSP", ListFont, true, 2201, 2, {{0, 32}, {1, 384}}, {{2200, 0, ansi("897")}}},
    };
    return cases;
}

class ListContentsTest : public ::testing::TestWithParam<ListCase> {
protected:
    std::unique_ptr<ReferenceTableSet> tables = testing::sampleTables();
};

TEST_P(ListContentsTest, GridShowsTheList) {
    const ListCase& list = GetParam();
    const std::optional<ListContents> contents = listContentsFor(list.code, *tables, list.isPSP);
    ASSERT_TRUE(contents.has_value());
    ListGrid grid;
    grid.rebuild(*contents);

    EXPECT_EQ(grid.rowCount(), list.rows);
    EXPECT_EQ(grid.columnCount(), list.columns);
    for (const auto& [column, width] : list.widths)
        EXPECT_EQ(grid.columnWidth(column), width) << "column " << column;
    for (const CellCheck& check : list.cells)
        EXPECT_EQ(grid.cell(check.row, check.column), check.text)
            << "row " << check.row << ", column " << check.column;
}

INSTANTIATE_TEST_SUITE_P(Lists, ListContentsTest, ::testing::ValuesIn(listCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ListContents, InstructionsNeverSetTheDescriptionColumnsWidth) {
    const auto tables = testing::sampleTables();
    const std::optional<ListContents> contents = listContentsFor(ListInstructions, *tables, false);
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->columnWidth(2), std::nullopt);
    EXPECT_EQ(contents->columnWidth(1), 128);
}

TEST(ListContents, TypeCodesShowAsDecimalNumbers) {
    auto tables = testing::sampleTables();
    tables->ParameterTypes(0, 0) = 2;
    tables->ParameterTypes(7, 3) = 255;
    tables->ParameterTypes(7, 4) = 100;
    const std::optional<ListContents> contents = listContentsFor(ListInstructions, *tables, false);
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->cell(1, 5), CellText(ansi("2")));
    EXPECT_EQ(contents->cell(8, 3 * 3 + 5), CellText(ansi("255")));
    EXPECT_EQ(contents->cell(8, 3 * 4 + 5), CellText(ansi("100")));
}

class CodeWithoutListTest : public ::testing::TestWithParam<int> {};

TEST_P(CodeWithoutListTest, BuildsNothing) {
    const auto tables = testing::sampleTables();
    EXPECT_FALSE(listContentsFor(static_cast<std::uint8_t>(GetParam()), *tables, false));
    EXPECT_FALSE(listContentsFor(static_cast<std::uint8_t>(GetParam()), *tables, true));
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeWithoutListTest, ::testing::Values(2, 3, 4, 5, 7, 128, 255));

} // namespace
} // namespace margrove
