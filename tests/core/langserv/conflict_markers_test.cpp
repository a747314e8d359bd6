/*
 * Checks how a script with unresolved merge conflict markers is diagnosed, and that normal
 * diagnosis returns once they are gone. Both tests start from the same text: the first reads it as
 * it stands, the second replaces it within the same document. They compare the diagnostics, given
 * for a record of 8 bytes, and whether name fixes are offered.
 */
#include "core/eventscript/conflict_marker.h"
#include "core/langserv/closest_names.h"
#include "core/langserv/conflict_markers.h"
#include "core/langserv/document_diagnostics.h"
#include "tests/core/langserv/language_fixture.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

constexpr auto U16 = PositionEncoding::Utf16;

// Each side alone fits a record of 8 bytes; together they do not, and each
// names an instruction the other lacks.
const std::string BothSides = "Wait(00001)\n"
                              "<<<<<<< A.EVT\n"
                              "Shw(1,2)\n"
                              "||||||| BASE.EVT\n"
                              "Show(1,2)\n"
                              "=======\n"
                              "Show(1,3)\n"
                              ">>>>>>> B.EVT\n";

std::vector<std::pair<TextRange, std::string>> diagnosticsOf(const ScriptDocument& document) {
    std::vector<std::pair<TextRange, std::string>> found;
    for (const Diagnostic& diagnostic : documentDiagnostics(document, 8, U16))
        found.emplace_back(diagnostic.range, diagnostic.message);
    return found;
}

TEST(ConflictMarkers, AreDiagnosedWithoutTheOverflowOrQuickFixes) {
    const ScriptDocument document(BothSides, testing::scriptLanguage());
    EXPECT_TRUE(holdsConflictMarkers(document));
    const std::string marker(UnresolvedConflictMessage);
    // Each of the four marker lines is marked over its full length. The unknown name between them
    // is still reported, but the 3 + 4 + 4 = 11 bytes of the known instructions raise no overflow.
    EXPECT_EQ(diagnosticsOf(document), (std::vector<std::pair<TextRange, std::string>>{
                                           {{{1, 0}, {1, 13}}, marker},
                                           {{{2, 0}, {2, 3}}, "unknown instruction 'Shw'"},
                                           {{{3, 0}, {3, 16}}, marker},
                                           {{{5, 0}, {5, 7}}, marker},
                                           {{{7, 0}, {7, 13}}, marker}}));
    EXPECT_TRUE(unknownNameFixes(document, 0, 7, U16).empty());
}

// Once resolved, the length counts again and the unknown name gets its fixes.
TEST(ConflictMarkers, OnceResolvedLetTheOverflowAndQuickFixesBack) {
    ScriptDocument document(BothSides, testing::scriptLanguage());
    // Keeps Shw and both Show lines, so only the markers differ. The document is reused, so
    // nothing learnt from the old text may linger.
    document.setText("Wait(00001)\nShw(1,2)\nShow(1,3)\nShow(1,3)\n");
    EXPECT_FALSE(holdsConflictMarkers(document));
    const std::vector<std::pair<TextRange, std::string>> found = diagnosticsOf(document);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].first, (TextRange{{3, 0}, {3, 1}}));
    EXPECT_FALSE(unknownNameFixes(document, 0, 3, U16).empty());
}

} // namespace
} // namespace margrove
