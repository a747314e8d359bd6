#include "core/attackout/formation_placement.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace margrove {
namespace {

// A cell of the map grid by its labels, and the text it shows.
struct ShownCell {
    int columnLabel;
    int rowLabel;
    std::string text;
    friend auto operator<=>(const ShownCell&, const ShownCell&) = default;
};

std::set<ShownCell> shownCells(const MapGridTexts& texts) {
    std::set<ShownCell> shown;
    for (int row = 0; row < MapRows; ++row)
        for (int column = 0; column < MapColumns; ++column)
            if (!texts[row][column].empty())
                shown.insert({column, mapRowOfLabel(row), texts[row][column]});
    return shown;
}

std::set<std::pair<int, int>> shownPositions(const MapGridTexts& texts) {
    std::set<std::pair<int, int>> positions;
    for (const ShownCell& cell : shownCells(texts))
        positions.insert({cell.columnLabel, cell.rowLabel});
    return positions;
}

PatternCells fullPattern() {
    PatternCells cells;
    for (auto& row : cells)
        row.fill(1);
    return cells;
}

// An L with a foot, the same under no turn.
PatternCells lShape() {
    PatternCells cells{};
    cells[0][1] = cells[1][1] = cells[2][1] = cells[2][2] = cells[4][4] = 1;
    return cells;
}

FormationPlacement placement(PatternCells pattern, int rotation, int facing, int placeX,
                             int placeY) {
    FormationPlacement result;
    result.Pattern = pattern;
    result.PatternRotation = static_cast<std::uint8_t>(rotation);
    result.Facing = static_cast<std::uint8_t>(facing);
    result.PlaceX = static_cast<std::uint8_t>(placeX);
    result.PlaceY = static_cast<std::uint8_t>(placeY);
    return result;
}

PatternCells onlyCell(int row, int column) {
    PatternCells cells{};
    cells[row][column] = 1;
    return cells;
}

TEST(FormationPlacementTest, StartsEmptyAndUnturnedAtTheBottomLeft) {
    const FormationPlacement start;
    EXPECT_EQ(start.Pattern, PatternCells{});
    EXPECT_EQ(start.PlacedPattern, PatternCells{});
    EXPECT_EQ(start.PatternRotation, 0);
    EXPECT_EQ(start.Facing, 0);
    EXPECT_EQ(start.PlaceX, 0);
    EXPECT_EQ(start.PlaceY, 0);
    EXPECT_EQ(start.ArrowGlyph, "");
}

struct GridCase {
    const char* name;
    FormationPlacement placement;
    std::set<ShownCell> shown;
};

class GridDrawTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridDrawTest, ShowsTheMarkedCellsThatFallOnTheGrid) {
    FormationPlacement placement = GetParam().placement;
    EXPECT_EQ(shownCells(placement.GridDraw()), GetParam().shown);
}

std::set<ShownCell> column(int columnLabel, int firstRow, int lastRow, const std::string& text) {
    std::set<ShownCell> cells;
    for (int row = firstRow; row <= lastRow; ++row)
        cells.insert({columnLabel, row, text});
    return cells;
}

std::set<ShownCell> row(int rowLabel, int firstColumn, int lastColumn, const std::string& text) {
    std::set<ShownCell> cells;
    for (int column = firstColumn; column <= lastColumn; ++column)
        cells.insert({column, rowLabel, text});
    return cells;
}

std::set<ShownCell> block(int firstColumn, int lastColumn, int firstRow, int lastRow,
                          const std::string& text) {
    std::set<ShownCell> cells;
    for (int columnLabel = firstColumn; columnLabel <= lastColumn; ++columnLabel)
        cells.merge(column(columnLabel, firstRow, lastRow, text));
    return cells;
}

INSTANTIATE_TEST_SUITE_P(
    Placements, GridDrawTest,
    ::testing::Values(
        // Centre on column 00, row 00: pattern rows 0-2 of columns 2-4 only.
        GridCase{"StartPosition", placement(fullPattern(), 0, 0, 0, 0), block(0, 2, 0, 2, "h")},
        GridCase{"EmptyPattern", placement(PatternCells{}, 2, 1, 9, 9), {}},
        GridCase{"TurnedOnceRight", placement(onlyCell(0, 0), 1, 0, 2, 2), {{4, 4, "g"}}},
        GridCase{"TurnedBackFacingOnceUp", placement(onlyCell(0, 0), 3, 1, 2, 2), {{0, 0, "h"}}},
        GridCase{"HalfTurnDown", placement(onlyCell(0, 1), 2, 0, 7, 7), {{8, 5, "i"}}},
        GridCase{"FacingLeft", placement(onlyCell(2, 2), 0, 3, 15, 17), {{15, 17, "f"}}},
        GridCase{"OneFromTheRightEdge", placement(fullPattern(), 0, 0, 17, 2),
                 column(15, 0, 4, "h")},
        GridCase{"OffTheRightEdge", placement(fullPattern(), 0, 0, 18, 2), {}},
        GridCase{"OneFromTheTopEdge", placement(fullPattern(), 0, 0, 2, 19), row(17, 0, 4, "h")},
        GridCase{"OffTheTopEdge", placement(fullPattern(), 0, 0, 2, 20), {}},
        GridCase{"OffTheTopRightCorner", placement(fullPattern(), 1, 2, 18, 20), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormationPlacementTest, TurnedOnceTheTopLeftCellLandsTopRight) {
    FormationPlacement turned = placement(onlyCell(0, 0), 1, 0, 2, 2);
    turned.GridDraw();
    EXPECT_EQ(turned.PlacedPattern, onlyCell(0, 4));
    EXPECT_EQ(turned.ArrowGlyph, "g");
}

struct RotationCase {
    int rotation;
    PatternCell placed; // where Pattern[0][1] lands
};

class RotationTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotationTest, PlacesEveryCellOnce) {
    FormationPlacement turned = placement(onlyCell(0, 1), GetParam().rotation, 0, 2, 2);
    turned.GridDraw();
    EXPECT_EQ(turned.PlacedPattern, onlyCell(GetParam().placed.row, GetParam().placed.column));

    std::set<std::pair<int, int>> reached;
    for (int i = 0; i < PatternSize; ++i)
        for (int j = 0; j < PatternSize; ++j) {
            const PatternCell cell = rotatedCell(GetParam().rotation, {i, j});
            reached.insert({cell.row, cell.column});
        }
    EXPECT_EQ(reached.size(), 25u);
}

INSTANTIATE_TEST_SUITE_P(QuarterTurns, RotationTest,
                         ::testing::Values(RotationCase{0, {0, 1}}, RotationCase{1, {1, 4}},
                                           RotationCase{2, {4, 3}}, RotationCase{3, {3, 0}}));

class GlyphTest : public ::testing::TestWithParam<std::tuple<int, int, std::string>> {};

TEST_P(GlyphTest, FollowsTheSumOfTurnsModFour) {
    const auto& [rotation, facing, glyph] = GetParam();
    FormationPlacement placement;
    placement.PatternRotation = static_cast<std::uint8_t>(rotation);
    placement.Facing = static_cast<std::uint8_t>(facing);
    placement.GridDraw();
    EXPECT_EQ(placement.ArrowGlyph, glyph);
}

INSTANTIATE_TEST_SUITE_P(Turns, GlyphTest,
                         ::testing::Values(std::tuple{0, 0, "h"}, std::tuple{0, 1, "g"},
                                           std::tuple{2, 0, "i"}, std::tuple{0, 3, "f"},
                                           std::tuple{3, 1, "h"}, std::tuple{2, 3, "g"},
                                           std::tuple{3, 3, "i"}, std::tuple{1, 2, "f"}));

struct ActionCase {
    const char* name;
    FormationPlacement before;
    PlacementAction action;
    FormationPlacement after;
};

class ActionTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionTest, MovesWithinLimitsAndTurnsRound) {
    FormationPlacement placement = GetParam().before;
    placement.apply(GetParam().action);
    const FormationPlacement& after = GetParam().after;
    EXPECT_EQ(placement.PlaceX, after.PlaceX);
    EXPECT_EQ(placement.PlaceY, after.PlaceY);
    EXPECT_EQ(placement.PatternRotation, after.PatternRotation);
    EXPECT_EQ(placement.Facing, after.Facing);
    EXPECT_EQ(placement.Pattern, after.Pattern);
}

FormationPlacement at(int placeX, int placeY, int rotation = 0, int facing = 0) {
    return placement(lShape(), rotation, facing, placeX, placeY);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ActionTest,
    ::testing::Values(
        ActionCase{"Right", at(4, 5), PlacementAction::MoveRight, at(5, 5)},
        ActionCase{"RightToTheLimit", at(17, 5), PlacementAction::MoveRight, at(18, 5)},
        ActionCase{"RightAtTheLimit", at(18, 5), PlacementAction::MoveRight, at(18, 5)},
        ActionCase{"Left", at(4, 5), PlacementAction::MoveLeft, at(3, 5)},
        ActionCase{"LeftAtTheLimit", at(0, 5), PlacementAction::MoveLeft, at(0, 5)},
        ActionCase{"Up", at(4, 5), PlacementAction::MoveUp, at(4, 6)},
        ActionCase{"UpToTheLimit", at(4, 19), PlacementAction::MoveUp, at(4, 20)},
        ActionCase{"UpAtTheLimit", at(4, 20), PlacementAction::MoveUp, at(4, 20)},
        ActionCase{"Down", at(4, 5), PlacementAction::MoveDown, at(4, 4)},
        ActionCase{"DownAtTheLimit", at(4, 0), PlacementAction::MoveDown, at(4, 0)},
        ActionCase{"PatternClockwise", at(1, 1, 1), PlacementAction::TurnPatternClockwise,
                   at(1, 1, 2)},
        ActionCase{"PatternClockwiseWraps", at(1, 1, 3), PlacementAction::TurnPatternClockwise,
                   at(1, 1, 0)},
        ActionCase{"PatternCounterClockwise", at(1, 1, 2),
                   PlacementAction::TurnPatternCounterClockwise, at(1, 1, 1)},
        ActionCase{"PatternCounterClockwiseWraps", at(1, 1, 0),
                   PlacementAction::TurnPatternCounterClockwise, at(1, 1, 3)},
        ActionCase{"FacingClockwiseWraps", at(1, 1, 2, 3), PlacementAction::TurnFacingClockwise,
                   at(1, 1, 2, 0)},
        ActionCase{"FacingCounterClockwiseWraps", at(1, 1, 2, 0),
                   PlacementAction::TurnFacingCounterClockwise, at(1, 1, 2, 3)},
        ActionCase{"FacingCounterClockwise", at(1, 1, 2, 2),
                   PlacementAction::TurnFacingCounterClockwise, at(1, 1, 2, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormationPlacementTest, FourClockwiseTurnsGiveBackTheFirstPlacement) {
    FormationPlacement placement = at(7, 8);
    const MapGridTexts first = placement.GridDraw();
    const PatternCells firstPlaced = placement.PlacedPattern;
    for (int turn = 1; turn <= 4; ++turn) {
        placement.apply(PlacementAction::TurnPatternClockwise);
        const MapGridTexts texts = placement.GridDraw();
        EXPECT_EQ(shownPositions(texts) == shownPositions(first), turn == 4) << "turn " << turn;
    }
    EXPECT_EQ(placement.GridDraw(), first);
    EXPECT_EQ(placement.PlacedPattern, firstPlaced);
}

TEST(FormationPlacementTest, CounterClockwiseUndoesClockwise) {
    for (int rotation = 0; rotation < 4; ++rotation) {
        FormationPlacement placement = at(7, 8, rotation, 1);
        const MapGridTexts before = placement.GridDraw();
        placement.apply(PlacementAction::TurnPatternClockwise);
        placement.apply(PlacementAction::TurnPatternCounterClockwise);
        EXPECT_EQ(placement.GridDraw(), before) << "from rotation " << rotation;
    }
}

TEST(FormationPlacementTest, FacingChangesTheGlyphsButMovesNoCell) {
    FormationPlacement placement = at(7, 8, 1);
    const MapGridTexts before = placement.GridDraw();
    placement.apply(PlacementAction::TurnFacingClockwise);
    const MapGridTexts after = placement.GridDraw();

    EXPECT_EQ(shownPositions(after), shownPositions(before));
    EXPECT_EQ(shownPositions(after).size(), 5u);
    for (const ShownCell& cell : shownCells(after))
        EXPECT_EQ(cell.text, "i");
    for (const ShownCell& cell : shownCells(before))
        EXPECT_EQ(cell.text, "g");
}

TEST(FormationPlacementTest, UnmarkingTheLastCellEmptiesTheGrid) {
    FormationPlacement placement = at(7, 8);
    placement.Pattern = PatternCells{};
    placement.toggleCell(3, 1);
    EXPECT_EQ(placement.Pattern, onlyCell(3, 1));
    EXPECT_EQ(shownCells(placement.GridDraw()), (std::set<ShownCell>{{6, 7, "h"}}));

    placement.toggleCell(3, 1);
    EXPECT_EQ(placement.Pattern, PatternCells{});
    EXPECT_EQ(shownCells(placement.GridDraw()), std::set<ShownCell>{});
    EXPECT_EQ(placement.PlacedPattern, PatternCells{});
}

TEST(FormationPlacementTest, ToggleOutsideThePatternChangesNothing) {
    FormationPlacement placement = at(7, 8);
    for (auto [row, column] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 5}, {100, 100}})
        placement.toggleCell(row, column);
    EXPECT_EQ(placement.Pattern, lShape());
}

TEST(FormationPlacementTest, PositionsBeyondTheLimitsShowNothingAndDoNotFail) {
    FormationPlacement farAway = placement(fullPattern(), 7, 9, 255, 255);
    EXPECT_EQ(shownCells(farAway.GridDraw()), std::set<ShownCell>{});
}

} // namespace
} // namespace margrove
