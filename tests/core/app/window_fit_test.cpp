/*
 * Checks how fitInside places a window frame in a screen area: width and height are cut to the
 * area, then the frame is shifted just far enough to lie inside it.
 */
#include "core/app/window_fit.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct FitCase {
    const char* name;
    ScreenRect frame;
    ScreenRect fitted;
};

class WindowFitTest : public ::testing::TestWithParam<FitCase> {};

// The available part of a 1600 × 1000 screen at scale 2, under a top panel.
constexpr ScreenRect Area{0, 16, 800, 484};

TEST_P(WindowFitTest, ShrinksToTheAreaAndMovesTheLeastIntoIt) {
    EXPECT_EQ(fitInside(GetParam().frame, Area), GetParam().fitted);
}

// Each rectangle reads x, y, width, height. The area ends at 16 + 484 = 500, so the 200 high frame
// at y 900 moves to y 300.
INSTANTIATE_TEST_SUITE_P(
    Frames, WindowFitTest,
    ::testing::Values(FitCase{"AlreadyInside", {10, 20, 300, 200}, {10, 20, 300, 200}},
                      FitCase{"TallerThanTheArea", {40, 30, 720, 628}, {40, 16, 720, 484}},
                      FitCase{"LargerThanTheArea", {-5, 0, 1440, 1200}, {0, 16, 800, 484}},
                      FitCase{"PastTheRightEdge", {700, 100, 300, 200}, {500, 100, 300, 200}},
                      FitCase{"AboveAndLeftOfTheArea", {-50, -50, 300, 200}, {0, 16, 300, 200}},
                      FitCase{"BelowTheBottomEdge", {10, 900, 300, 200}, {10, 300, 300, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
