#include "core/attackout/formation_placement.h"

namespace margrove {

namespace {

std::uint8_t quarterTurn(std::uint8_t turns, int step) {
    return static_cast<std::uint8_t>((turns + 4 + step) % 4);
}

} // namespace

void FormationPlacement::apply(PlacementAction action) {
    switch (action) {
    case PlacementAction::MoveRight:
        if (PlaceX < PlaceXLimit)
            ++PlaceX;
        break;
    case PlacementAction::MoveLeft:
        if (PlaceX > 0)
            --PlaceX;
        break;
    case PlacementAction::MoveUp:
        if (PlaceY < PlaceYLimit)
            ++PlaceY;
        break;
    case PlacementAction::MoveDown:
        if (PlaceY > 0)
            --PlaceY;
        break;
    case PlacementAction::TurnPatternCounterClockwise:
        PatternRotation = quarterTurn(PatternRotation, -1);
        break;
    case PlacementAction::TurnPatternClockwise:
        PatternRotation = quarterTurn(PatternRotation, 1);
        break;
    case PlacementAction::TurnFacingClockwise:
        Facing = quarterTurn(Facing, 1);
        break;
    case PlacementAction::TurnFacingCounterClockwise:
        Facing = quarterTurn(Facing, -1);
        break;
    }
}

void FormationPlacement::toggleCell(int row, int column) {
    if (row < 0 || row >= PatternSize || column < 0 || column >= PatternSize)
        return;
    std::uint8_t& cell = Pattern[row][column];
    cell = cell == 0 ? 1 : 0;
}

MapGridTexts FormationPlacement::GridDraw() {
    ArrowGlyph = arrowGlyphFor(PatternRotation + Facing);

    for (int i = 0; i < PatternSize; ++i)
        for (int j = 0; j < PatternSize; ++j) {
            const PatternCell placed = rotatedCell(PatternRotation, {i, j});
            PlacedPattern[placed.row][placed.column] = Pattern[i][j] == 1 ? 1 : 0;
        }

    MapGridTexts texts;
    for (int i = 0; i < PatternSize; ++i)
        for (int j = 0; j < PatternSize; ++j) {
            if (PlacedPattern[i][j] != 1)
                continue;
            if (const std::optional<MapCell> cell = mapCellOf(PlaceX, PlaceY, {i, j}))
                texts[cell->row][cell->column] = ArrowGlyph;
        }
    return texts;
}

} // namespace margrove
