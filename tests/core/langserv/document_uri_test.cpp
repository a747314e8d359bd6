/*
 * Checks how readDocumentUri turns a URI into a normalized path, gives no path for other schemes,
 * and refuses control bytes. A table of cases runs through one test that compares both results.
 */
#include "core/langserv/document_uri.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct UriCase {
    std::string uri;
    std::optional<std::string> path;
    // Tells two kinds of missing path apart: untitled:1 is simply not a file, while untitled:%7F
    // is refused for its control byte, whatever its scheme.
    bool refused = false;
};

void PrintTo(const UriCase& row, std::ostream* out) {
    *out << row.uri;
}

class DocumentUriTest : public ::testing::TestWithParam<UriCase> {};

TEST_P(DocumentUriTest, GivesTheNormalPathOfAFileUri) {
    const DocumentUri read = readDocumentUri(GetParam().uri);
    EXPECT_EQ(read.path, GetParam().path);
    EXPECT_EQ(read.refused, GetParam().refused);
}

// Escapes are decoded before dots are judged: %2E%2E climbs a folder, but ..%2Ex becomes "...x",
// an ordinary name. Climbing above the root stays at the root, and /R//A/.. loses its doubled
// slash but keeps the one at the end.
INSTANTIATE_TEST_SUITE_P(
    Uris, DocumentUriTest,
    ::testing::Values(UriCase{"file:///a%20b/c%C3%A9.mgs", "/a b/cé.mgs"},
                      UriCase{"file://localhost/x", "/x"}, UriCase{"untitled:1", std::nullopt},
                      // Dot segments go before any folder is looked at, escaped ones too.
                      UriCase{"file:///R/A/B/../C/x.mgs", "/R/A/C/x.mgs"},
                      UriCase{"file:///R/./A/%2E%2E/x.mgs", "/R/x.mgs"},
                      UriCase{"file:///../../x.mgs", "/x.mgs"}, UriCase{"file:///R//A/..", "/R/"},
                      UriCase{"file:///R/..%2Ex", "/R/...x"},
                      // A control byte, escaped or not, refuses the URI.
                      UriCase{"file:///r/a%00b.mgs", std::nullopt, true},
                      UriCase{"file:///r/a\x1b[31m.mgs", std::nullopt, true},
                      UriCase{"untitled:%7F", std::nullopt, true},
                      UriCase{"file:///r/a%0A.mgs", std::nullopt, true}));

} // namespace
} // namespace margrove
