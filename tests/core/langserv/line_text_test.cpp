#include "core/langserv/line_text.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace margrove {
namespace {

// Both sides of the 15 bytes that stand inside, and bytes a C string would cut.
const std::vector<std::string> Texts{"", "BlackOut(00030)", "BlackOut(000300)",
                                     std::string("A\0B", 3), std::string(100000, 'x')};

TEST(LineText, KeepsEveryByteThroughCopiesAndMoves) {
    for (const std::string& text : Texts) {
        SCOPED_TRACE(text.size());
        const LineText line(text, LineEnd::CrLf);
        EXPECT_EQ(line.view(), text);
        EXPECT_EQ(line.end(), LineEnd::CrLf);
        LineText copy(line);
        EXPECT_EQ(copy.view(), text);
        EXPECT_EQ(copy.end(), LineEnd::CrLf);
        LineText moved(std::move(copy));
        EXPECT_EQ(moved.view(), text);
        EXPECT_EQ(moved.end(), LineEnd::CrLf);
        EXPECT_EQ(copy.view(), ""); // given up, so that its bytes are freed once
        LineText assigned(std::string_view("other text, long enough for the heap"));
        assigned = moved;
        EXPECT_EQ(assigned.view(), text);
        EXPECT_EQ(assigned.end(), LineEnd::CrLf);
        assigned = LineText("short");
        EXPECT_EQ(assigned.view(), "short");
    }
}

} // namespace
} // namespace margrove
