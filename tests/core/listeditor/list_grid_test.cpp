#include "core/listeditor/list_edit_mode.h"
#include "core/listeditor/list_grid.h"
#include "support/sample_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

class ListGridTest : public ::testing::Test {
protected:
    void show(std::uint8_t code, bool isPSP = false) {
        const std::optional<ListContents> contents = listContentsFor(code, *tables, isPSP);
        ASSERT_TRUE(contents.has_value());
        grid.rebuild(*contents);
    }

    std::unique_ptr<ReferenceTableSet> tables = testing::sampleTables();
    ListGrid grid;
};

TEST_F(ListGridTest, StartsAsDesigned) {
    EXPECT_EQ(grid.rowCount(), 1024);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.columnWidth(0), 128);
    EXPECT_EQ(grid.columnWidth(1), 128);
    for (const auto& [row, column] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1023, 1}})
        EXPECT_EQ(grid.cell(row, column), CellText(std::string()));
}

TEST_F(ListGridTest, RemainingColumnsKeepTheirWidthsAndNewColumnsGetTheDefault) {
    show(ListInstructions);
    EXPECT_EQ(grid.columnWidth(2), 128) << "new column";
    grid.setColumnWidth(1, 300);
    grid.setColumnWidth(2, 200);
    grid.setColumnWidth(3, 10);

    show(ListInstructions);
    EXPECT_EQ(grid.columnWidth(1), 128) << "set by the list";
    EXPECT_EQ(grid.columnWidth(2), 200) << "kept";
    EXPECT_EQ(grid.columnWidth(3), 96) << "set by the list";

    show(ListEventNames);
    EXPECT_EQ(grid.columnCount(), 2);
    EXPECT_EQ(grid.columnWidth(0), 32);
    EXPECT_EQ(grid.columnWidth(1), 384);
    EXPECT_EQ(grid.columnWidth(2), 0) << "gone";

    show(ListInstructions);
    EXPECT_EQ(grid.columnWidth(2), 128) << "created anew";
    EXPECT_EQ(grid.columnWidth(50), 48);
}

TEST_F(ListGridTest, WidthsOutsideTheGridAreIgnored) {
    grid.setColumnWidth(2, 50);
    grid.setColumnWidth(-1, 50);
    show(ListInstructions);
    EXPECT_EQ(grid.columnWidth(2), 128);
    EXPECT_EQ(grid.columnWidth(-1), 0);
}

TEST_F(ListGridTest, EditsLastUntilTheNextRebuild) {
    show(ListEventNames);
    grid.editCell(5, 1, u"Renamed \xD83D\xDE00");
    EXPECT_EQ(grid.cell(5, 1), CellText(std::u16string(u"Renamed \xD83D\xDE00")));
    EXPECT_EQ(grid.cell(6, 1), CellText(std::string("Event 5")));

    show(ListEventNames);
    EXPECT_EQ(grid.cell(5, 1), CellText(std::string("Event 4")));
    EXPECT_EQ(tables->EventNames[4], "Event 4");
}

TEST_F(ListGridTest, HeaderCellsAndCellsOutsideTheGridTakeNoEdit) {
    show(ListInstructions);
    for (const auto& [row, column] :
         {std::pair{0, 0}, {0, 1}, {1, 0}, {257, 1}, {1, 51}, {-1, 1}, {1, -1}}) {
        EXPECT_FALSE(grid.isEditable(row, column));
        const CellText before = grid.cell(row, column);
        grid.editCell(row, column, u"x");
        EXPECT_EQ(grid.cell(row, column), before) << row << ", " << column;
    }
    EXPECT_TRUE(grid.isEditable(256, 50));
}

} // namespace
} // namespace margrove
