#include "core/app/main_layout.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

TEST(MainLayout, DesignedSizeAndDeltas) {
    struct Case {
        int width, height;
        MainLayout expected;
    };
    const Case cases[] = {
        {833, 657, {385, 648, 425, 432, 472, 488}},
        {833, 757, {385, 648, 525, 532, 572, 588}},
        {933, 657, {485, 748, 425, 432, 472, 488}},
        {300, 100, {-148, 115, -132, -125, -85, -69}},
    };
    for (const Case& c : cases) {
        MainLayout got = mainLayoutFor(c.width, c.height);
        EXPECT_EQ(got.textAreaWidth, c.expected.textAreaWidth);
        EXPECT_EQ(got.opcodeListLeft, c.expected.opcodeListLeft);
        EXPECT_EQ(got.listHeight, c.expected.listHeight);
        EXPECT_EQ(got.structureTop, c.expected.structureTop);
        EXPECT_EQ(got.nameTop, c.expected.nameTop);
        EXPECT_EQ(got.informationTop, c.expected.informationTop);
    }
}

} // namespace
} // namespace margrove
