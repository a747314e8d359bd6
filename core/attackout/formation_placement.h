#pragma once

#include "core/attackout/placement_geometry.h"

#include <array>
#include <cstdint>
#include <string>

namespace margrove {

// A 5 x 5 pattern indexed [row][column], row 0 at the top; 1 marks a cell.
using PatternCells = std::array<std::array<std::uint8_t, PatternSize>, PatternSize>;

// The texts of the map grid, indexed [row][column], row 0 at the top.
using MapGridTexts = std::array<std::array<std::string, MapColumns>, MapRows>;

// What the eight arrow buttons round the pattern do.
enum class PlacementAction {
    MoveRight,
    MoveLeft,
    MoveUp,
    MoveDown,
    TurnPatternCounterClockwise,
    TurnPatternClockwise,
    TurnFacingClockwise,
    TurnFacingCounterClockwise,
};

// A squad's formation: the marked pattern, how it is turned, where its
// arrows face and where its centre stands on the map grid.
struct FormationPlacement {
    PatternCells Pattern{};
    // Pattern turned by PatternRotation, as of the last GridDraw.
    PatternCells PlacedPattern{};
    // Quarter turns clockwise of the pattern, 0 to 3.
    std::uint8_t PatternRotation = 0;
    // Further quarter turns clockwise of the arrows only, 0 to 3.
    std::uint8_t Facing = 0;
    // Column and row label of the pattern's centre, 0 to 18 and 0 to 20.
    std::uint8_t PlaceX = 0;
    std::uint8_t PlaceY = 0;
    // The glyph of every marked cell, as of the last GridDraw.
    std::string ArrowGlyph;

    // Moves or turns by one step; moves stop at their limits, turns wrap.
    void apply(PlacementAction action);

    // Marks an unmarked cell and unmarks a marked one; a cell outside the
    // pattern is left alone.
    void toggleCell(int row, int column);

    // Recomputes ArrowGlyph and PlacedPattern and gives the map grid's texts:
    // ArrowGlyph in each cell that a marked cell covers, empty elsewhere.
    MapGridTexts GridDraw();
};

} // namespace margrove
