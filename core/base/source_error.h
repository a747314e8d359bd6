#pragma once

#include <cstddef>
#include <string>

namespace margrove {

// A fault in a text file: the span it concerns, by line and column (both from
// 1; columns count characters, a tab and a malformed byte one each) and
// length in characters (at least 1), and what is wrong (UTF-8).
struct SourceError {
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t length = 1;
    std::string message;

    bool operator==(const SourceError&) const = default;
};

} // namespace margrove
