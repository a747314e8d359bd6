// Names from a file as messages show them, typed back, and long lists of
// them cut.
#include "core/base/escaped_name.h"
#include "core/base/listed_names.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct NameCase {
    const char* name;
    std::string raw;
    std::string shown;
};

class EscapedNames : public ::testing::TestWithParam<NameCase> {};

// Checking both directions proves that the escape loses nothing: the shown text alone is enough to
// get the raw bytes back.
TEST_P(EscapedNames, ShowNoControlCharacterAndTypeBackToTheName) {
    EXPECT_EQ(escapedName(GetParam().raw), GetParam().shown);
    EXPECT_EQ(unescapedName(GetParam().shown), GetParam().raw);
}

// C2 9B is well-formed UTF-8 but encodes a control character, so it is escaped while C3 A9 stays.
// In the last case the raw backslash has to become \x5C, or typing the name back would turn \x41
// into A.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedNames,
    ::testing::Values(NameCase{"Plain", "EVENT/TEST.EVT;1", "EVENT/TEST.EVT;1"},
                      NameCase{"Utf8Kept", "caf\xC3\xA9", "caf\xC3\xA9"},
                      NameCase{"Escape", "A\x1B[2JB", "A\\x1B[2JB"},
                      NameCase{"TabNulAndLineEnds", std::string("\t\0\r\n", 4),
                               "\\x09\\x00\\x0D\\x0A"},
                      NameCase{"DeleteAndC1", "\x7F\xC2\x9B", "\\x7F\\xC2\\x9B"},
                      NameCase{"MalformedBytes", "\xFF\xC3", "\\xFF\\xC3"},
                      NameCase{"Backslash", "A\\x41", "A\\x5Cx41"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnescapedName, TakesEitherCaseAndKeepsABackslashThatEscapesNothing) {
    EXPECT_EQ(unescapedName("r\\x1bme"), "r\x1Bme");
    EXPECT_EQ(unescapedName("a\\b"), "a\\b");
    EXPECT_EQ(unescapedName("\\x4"), "\\x4");
    EXPECT_EQ(unescapedName("\\xG1\\X41"), "\\xG1\\X41");
    // A decoded backslash does not start another escape: \x5C gives the backslash, then \x41 gives
    // A.
    EXPECT_EQ(unescapedName("\\x5C\\x41"), "\\A");
}

std::vector<std::string> numberedNames(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(std::to_string(i).insert(0, 1, 'N'));
    return names;
}

// Twenty names are still shown whole, without a tail. With 3000 the same twenty come first, and
// the tail counts 3000 - 20 = 2980.
TEST(ListedNames, CutsAfterTwentyAndCountsTheRest) {
    EXPECT_EQ(listedNames({}, " "), "");
    EXPECT_EQ(listedNames(numberedNames(2), ", "), "N0, N1");
    const std::string twenty = listedNames(numberedNames(20), " ");
    EXPECT_TRUE(twenty.ends_with("N18 N19")) << twenty;
    EXPECT_EQ(listedNames(numberedNames(3000), " "), twenty + " ... and 2980 more");
}

} // namespace
} // namespace margrove
