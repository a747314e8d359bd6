#pragma once

#include "core/reflists/reference_tables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace margrove {

// A cell's text: 8-bit text in the ANSI code page, converted only when the
// cell is shown, or UTF-16 text shown as it is.
using CellText = std::variant<std::string, std::u16string>;

inline constexpr int DefaultColumnWidth = 128;
inline constexpr int GridRowHeight = 24;

// What one list puts into the list editor's grid: its shape, the column
// widths it sets and its cell texts. Row 0 and column 0 are the fixed header
// row and column. Cell texts are read from the tables when asked for, so a
// grid costs what is shown of it, not what it holds.
class ListContents {
public:
    // The grid as the window is designed: 1024 rows and 2 columns, all empty,
    // no width set.
    static ListContents blank();

    int rowCount() const;
    int columnCount() const;
    // The width the list gives a column, or none where the column keeps the
    // width it has.
    std::optional<int> columnWidth(int column) const;
    // The text of a cell; empty outside the grid.
    CellText cell(int row, int column) const;

private:
    enum class Kind { Blank, EventNames, Instructions, Font };

    ListContents(Kind kind, const ReferenceTableSet* tables, bool isPSP)
        : kind_(kind), tables_(tables), isPSP_(isPSP) {}

    friend std::optional<ListContents> listContentsFor(std::uint8_t code,
                                                       const ReferenceTableSet& tables, bool isPSP);

    Kind kind_;
    const ReferenceTableSet* tables_; // kept, not copied: the tables outlive every grid
    bool isPSP_;
};

// What a showing of the list editor builds for a list edit code: the event
// names (0; 750 of them for the PSP, 500 for the PSX), the instructions with
// their parameters (1) or the font (6). Any other code builds nothing: the
// grid stays as it was.
std::optional<ListContents> listContentsFor(std::uint8_t code, const ReferenceTableSet& tables,
                                            bool isPSP);

} // namespace margrove
