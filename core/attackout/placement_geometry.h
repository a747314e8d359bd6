#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace margrove {

// The pattern is a square of this many cells a side; its centre is the
// middle cell.
inline constexpr int PatternSize = 5;
inline constexpr int PatternCentre = 2;

// The map grid: columns 0 to 15 labelled "00" to "15" from the left, rows
// 0 to 17 from the top, row r labelled 17 - r.
inline constexpr int MapColumns = 16;
inline constexpr int MapRows = 18;

// Three steps beyond the last label, so the pattern can leave the grid
// entirely at the right and at the top.
inline constexpr std::uint8_t PlaceXLimit = 18;
inline constexpr std::uint8_t PlaceYLimit = 20;

struct PatternCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const PatternCell&, const PatternCell&) = default;
};

struct MapCell {
    int column = 0;
    int row = 0;
    friend bool operator==(const MapCell&, const MapCell&) = default;
};

// The glyph of an arrow turned the given number of quarter turns clockwise
// from up: "h" up, "g" right, "i" down, "f" left (arrows in the symbol font).
std::string arrowGlyphFor(unsigned quarterTurns);

// Where cell (row, column) of the pattern lands after the given number of
// quarter turns clockwise (taken mod 4).
PatternCell rotatedCell(unsigned quarterTurns, PatternCell cell);

// The map grid cell that shows cell (row, column) of the turned pattern when
// its centre stands at column label placeX and row label placeY; none when
// that cell lies off the grid.
std::optional<MapCell> mapCellOf(int placeX, int placeY, PatternCell cell);

// The grid row that carries a row label.
constexpr int mapRowOfLabel(int rowLabel) {
    return MapRows - 1 - rowLabel;
}

} // namespace margrove
