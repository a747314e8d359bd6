/*
 * Checks how textLines cuts a text into lines: LF, CR LF and a lone CR each end one, and a UTF-8
 * byte order mark is dropped at the very start only.
 */
#include "core/base/text_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace margrove {
namespace {

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string_view> lines;
};

class TextLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TextLines, EndAtLfCrLfAndCr) {
    EXPECT_EQ(textLines(GetParam().text), GetParam().lines);
}

// In Mixed, the first CR ends a, the CR LF ends an empty line, the LF ends b, and the CR after it
// ends another empty line, since LF CR is not a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    ::testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"NoEnd", "a", {"a"}},
                      LinesCase{"Lf", "a\nb\n", {"a", "b"}},
                      LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"Cr", "a\rb\r", {"a", "b"}},
                      LinesCase{"Mixed", "a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
                      LinesCase{"BlankLines", "\n\n", {"", ""}},
                      LinesCase{"ByteOrderMark",
                                "\xEF\xBB\xBF"
                                "a\n",
                                {"a"}},
                      LinesCase{"MarkOnlyAtTheStart", "a\n\xEF\xBB\xBF", {"a", "\xEF\xBB\xBF"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace margrove
