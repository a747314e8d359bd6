#pragma once

#include "core/search/script_search.h"

#include <cstdint>
#include <string>
#include <vector>

namespace margrove {

// A script text with its instruction lines encoded once, so that it can be
// searched again and again at the cost of comparing numbers: a language
// server's view of a workspace's files between their changes.
class ScriptIndex {
public:
    // Keeps text (UTF-8, lines as textLines gives them) and encodes each of
    // its instruction lines with language's instruction set; lines that do
    // not encode are left out, as searchScript passes them over.
    ScriptIndex(const QueryLanguage& language, std::string text);

    const std::string& text() const { return text_; }

    // What searchScript finds in the text for the queries, which must be of
    // the same language: hits in line order, one a line, viewing into text().
    std::vector<ScriptHit> search(const QueryLanguage& language, const QuerySet& queries) const;

private:
    struct Line {
        std::uint32_t number = 0; // from 1
        std::uint32_t start = 0;  // of its text in text_
        std::uint32_t length = 0;
        std::uint32_t name = 0; // byte columns in the line
        std::uint32_t open = 0;
        std::uint32_t firstValue = 0; // in values_
        std::uint8_t valueCount = 0;
        std::uint8_t opcode = 0;
    };

    std::string text_;
    std::vector<Line> lines_;
    std::vector<unsigned> values_;
};

} // namespace margrove
