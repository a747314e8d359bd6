/*
 * Checks unifiedDiff in two ways: against exact hunks for chosen texts, and by a property over
 * random texts. The property test rebuilds both inputs from the diff and compares the number of
 * changed lines with the minimum, which it works out on its own from a longest common subsequence.
 */
#include "core/eventscript/unified_diff.h"

#include <gtest/gtest.h>
#include <random>

namespace margrove {
namespace {

struct DiffCase {
    const char* name;
    std::string before;
    std::string after;
    std::string diff;
};

class UnifiedDiff : public ::testing::TestWithParam<DiffCase> {};

// No context width is passed, so the default applies, which the expected hunks show to be three
// lines.
TEST_P(UnifiedDiff, WritesTheHunks) {
    EXPECT_EQ(unifiedDiff(GetParam().before, GetParam().after), GetParam().diff);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnifiedDiff,
    ::testing::Values(
        DiffCase{"Equal", "a\nb\n", "a\nb\n", ""}, DiffCase{"BothEmpty", "", "", ""},
        DiffCase{"AllAdded", "", "a\nb\n", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
        DiffCase{"AllRemoved", "a\n", "", "@@ -1 +0,0 @@\n-a\n"},
        DiffCase{"ThreeLinesOfContext", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
                 "1\n2\n3\n4\nV\n6\n7\n8\n9\n",
                 "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+V\n 6\n 7\n 8\n"},
        DiffCase{"ChangesSixApartShareAHunk", "1\n2\n3\n4\n5\n6\n7\n8\n",
                 "X\n2\n3\n4\n5\n6\n7\nY\n",
                 "@@ -1,8 +1,8 @@\n-1\n+X\n 2\n 3\n 4\n 5\n 6\n 7\n-8\n+Y\n"},
        DiffCase{"ChangesSevenApartGetTwoHunks", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
                 "X\n2\n3\n4\n5\n6\n7\n8\nY\n",
                 "@@ -1,4 +1,4 @@\n-1\n+X\n 2\n 3\n 4\n@@ -6,4 +6,4 @@\n 6\n 7\n 8\n-9\n+Y\n"},
        DiffCase{"InsertionInTheMiddle", "a\nb\n", "a\nx\nb\n", "@@ -1,2 +1,3 @@\n a\n+x\n b\n"},
        DiffCase{"LastLineWithoutLineEnd", "a\nb", "a\nc",
                 "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n"
                 "\\ No newline at end of file\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// table[i][j] is the answer for the first i elements of a and the first j of b. Row and column 0
// stay zero for the empty prefixes, which is why the loops start at 1 and read element i - 1.
std::size_t longestCommonSubsequence(const std::vector<char>& a, const std::vector<char>& b) {
    std::vector<std::vector<std::size_t>> table(a.size() + 1,
                                                std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            table[i][j] = a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1
                                               : std::max(table[i - 1][j], table[i][j - 1]);
    return table[a.size()][b.size()];
}

// With context wide enough for one hunk, the diff holds both texts and
// changes no more lines than a shortest edit script must.
TEST(UnifiedDiffProperty, GivesBothTextsBackWithAShortestEditScript) {
    std::mt19937 generator(20261214);
    for (int round = 0; round < 300; ++round) {
        std::vector<char> a(generator() % 40), b(generator() % 40);
        // An exclusive upper end, leaving one to four different letters. So few make repeated
        // lines frequent, where several alignments compete.
        const char alphabet = static_cast<char>('a' + 1 + generator() % 4);
        for (char& line : a)
            line = static_cast<char>('a' + generator() % (alphabet - 'a'));
        for (char& line : b)
            line = static_cast<char>('a' + generator() % (alphabet - 'a'));
        std::string before, after;
        for (char line : a)
            before += std::string(1, line) + '\n';
        for (char line : b)
            after += std::string(1, line) + '\n';
        // The texts have at most 39 lines, so a context of 100 keeps every unchanged line in the
        // single hunk.
        const std::string diff = unifiedDiff(before, after, 100);
        std::string rebuiltBefore, rebuiltAfter;
        std::size_t changed = 0;
        // Skips the hunk header. For an empty diff find gives npos, and adding 1 wraps to 0, so
        // the loop below does not run.
        std::size_t at = diff.find('\n') + 1;
        while (at < diff.size()) {
            const std::size_t end = diff.find('\n', at) + 1;
            // Leaves out the marker character but keeps the line feed, so the pieces join to the
            // original text.
            const std::string_view line(diff.data() + at + 1, end - at - 1);
            if (diff[at] != '+')
                rebuiltBefore += line;
            if (diff[at] != '-')
                rebuiltAfter += line;
            changed += diff[at] != ' ';
            at = end;
        }
        // Equal texts have an empty diff, from which nothing can be rebuilt, so the comparisons
        // below would fail.
        if (before == after)
            continue;
        ASSERT_EQ(rebuiltBefore, before) << diff;
        ASSERT_EQ(rebuiltAfter, after) << diff;
        // Lines outside the common subsequence must be removed or added. For "ab" and "ac" its
        // length is 1, so 2 + 2 - 2 = 2 lines change.
        ASSERT_EQ(changed, a.size() + b.size() - 2 * longestCommonSubsequence(a, b)) << diff;
    }
}

} // namespace
} // namespace margrove
