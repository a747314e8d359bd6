/*
 * Lays the user's edits and column widths over a list's own contents. Reads look for an edit first
 * and then ask the list, while a rebuild swaps the list and drops the edits.
 */
#include "core/listeditor/list_grid.h"

namespace margrove {

ListGrid::ListGrid() : contents_(ListContents::blank()) {
    columnWidths_.assign(static_cast<std::size_t>(contents_.columnCount()), DefaultColumnWidth);
}

int ListGrid::columnWidth(int column) const {
    if (column < 0 || column >= columnCount())
        return 0;
    return columnWidths_[static_cast<std::size_t>(column)];
}

void ListGrid::setColumnWidth(int column, int width) {
    if (column < 0 || column >= columnCount())
        return;
    columnWidths_[static_cast<std::size_t>(column)] = width;
}

CellText ListGrid::cell(int row, int column) const {
    // An edit found here lies inside the grid, because editCell checks the cell and rebuild clears
    // the map.
    if (const auto edit = edits_.find({row, column}); edit != edits_.end())
        return edit->second;
    return contents_.cell(row, column);
}

bool ListGrid::isEditable(int row, int column) const {
    return row >= 1 && row < rowCount() && column >= 1 && column < columnCount();
}

void ListGrid::editCell(int row, int column, std::u16string text) {
    if (isEditable(row, column))
        edits_[{row, column}] = std::move(text);
}

void ListGrid::rebuild(const ListContents& contents) {
    // The new contents go in first, since columnCount and setColumnWidth below both read them.
    // Shrinking drops the widths of the columns cut off, so they return at 128.
    contents_ = contents;
    edits_.clear();
    columnWidths_.resize(static_cast<std::size_t>(contents_.columnCount()), DefaultColumnWidth);
    for (int column = 0; column < columnCount(); ++column) {
        if (const std::optional<int> width = contents_.columnWidth(column))
            setColumnWidth(column, *width);
    }
}

} // namespace margrove
