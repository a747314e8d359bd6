#pragma once

#include "core/listeditor/list_contents.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace margrove {

// The list editor's grid: the list it shows, its column widths and the
// user's in-place edits. It keeps all three from one showing to the next
// until a showing rebuilds it.
class ListGrid {
public:
    // The grid as designed: 2 columns 128 wide and 1024 rows, all empty.
    ListGrid();

    int rowCount() const { return contents_.rowCount(); }
    int columnCount() const { return contents_.columnCount(); }

    // 0 outside the grid.
    int columnWidth(int column) const;
    // The user's sizing of a column; a column outside the grid is ignored.
    void setColumnWidth(int column, int width);

    // The user's edit where there is one, else the list's text; empty
    // outside the grid.
    CellText cell(int row, int column) const;
    // Only cells outside the header row and column can be edited.
    bool isEditable(int row, int column) const;
    // Keeps an edit until the next rebuild; ignored where a cell is not editable.
    void editCell(int row, int column, std::u16string text);

    // Shows a list: every cell takes the list's text, so the user's edits go.
    // The columns that remain keep their widths, new columns are 128 wide,
    // then the list sets the widths it gives.
    void rebuild(const ListContents& contents);

private:
    ListContents contents_;
    std::vector<int> columnWidths_;
    std::map<std::pair<int, int>, std::u16string> edits_;
};

} // namespace margrove
