#include "core/attackout/placement_geometry.h"

#include <array>

namespace margrove {

std::string arrowGlyphFor(unsigned quarterTurns) {
    static constexpr std::array<char, 4> glyphs{'h', 'g', 'i', 'f'};
    return std::string(1, glyphs[quarterTurns % 4]);
}

PatternCell rotatedCell(unsigned quarterTurns, PatternCell cell) {
    constexpr int last = PatternSize - 1;
    switch (quarterTurns % 4) {
    case 1:
        return {cell.column, last - cell.row};
    case 2:
        return {last - cell.row, last - cell.column};
    case 3:
        return {last - cell.column, cell.row};
    default:
        return cell;
    }
}

std::optional<MapCell> mapCellOf(int placeX, int placeY, PatternCell cell) {
    // Pattern row 0 stands two rows above the centre, column 0 two columns
    // to its left.
    const int column = placeX + cell.column - PatternCentre;
    const int row = mapRowOfLabel(placeY + PatternCentre - cell.row);
    if (column < 0 || column >= MapColumns || row < 0 || row >= MapRows)
        return std::nullopt;
    return MapCell{column, row};
}

} // namespace margrove
