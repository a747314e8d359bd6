#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace margrove {

// What a document's URI names: for a "file:" URI its path, percent escapes
// decoded and "." and ".." segments removed (as RFC 3986 removes them, empty
// segments too), so that the path is the file's before any folder is looked
// at; for another URI no path. A URI that holds a control character (C0 or
// DEL), plainly or percent-escaped, is refused: the NUL of "%00" would cut a
// path short.
struct DocumentUri {
    std::optional<std::string> path;
    bool refused = false;
};

DocumentUri readDocumentUri(std::string_view uri);

// The "file:" URI of an absolute path: every byte but the unreserved ones
// and "/" percent-escaped, so that readDocumentUri gives the path back.
std::string fileUri(std::string_view path);

// path with its "." and ".." segments and empty segments removed; path starts with "/".
std::string withoutDotSegments(std::string_view path);

} // namespace margrove
