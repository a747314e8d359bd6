#pragma once

#include "core/eventscript/line_encoder.h"
#include "core/langserv/line_text.h"
#include "core/langserv/script_language.h"
#include "core/langserv/text_position.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace margrove {

// A script text open in a client, kept line by line (lines end at LF, CR LF or
// a lone CR, as the encoder reads them; the end is kept beside the text and
// is no character of the line) with each line's encoder result and the prefix sums
// of the lines' bytes, so that an edit re-encodes only the lines it touches.
// A byte-order mark at the start counts in the client's positions only: the
// lines and columns the services see, and the encoder, skip it.
class ScriptDocument {
public:
    ScriptDocument(std::string_view utf8Text, std::shared_ptr<const ScriptLanguage> language);

    // Replaces the text between two positions (in encoding, clamped) with utf8Text.
    void replace(TextRange range, std::string_view utf8Text, PositionEncoding encoding);
    // Replaces the whole text.
    void setText(std::string_view utf8Text);
    // Serves the document with other lists: every line is encoded again.
    void setLanguage(std::shared_ptr<const ScriptLanguage> language);

    const ScriptLanguage& language() const { return *language_; }
    std::size_t lineCount() const { return lines_.size(); }
    // A line's text without its end (and the first without a byte-order mark).
    std::u16string line(std::size_t index) const;
    const std::vector<ScriptLineError>& errors(std::size_t index) const {
        static const std::vector<ScriptLineError> none;
        return lines_[index].errors ? *lines_[index].errors : none;
    }
    // How many lines have faults, so that a search for them stops early.
    std::size_t faultyLineCount() const { return faultyLines_; }
    // Where the line's bytes start in the record.
    std::uint64_t lineOffset(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }
    // The bytes of the whole script, stopping at the largest count.
    std::uint64_t length() const { return ends_.back(); }
    // The first line whose bytes end beyond recordSize; nothing when all fit.
    std::optional<std::size_t> firstLineBeyond(std::uint64_t recordSize) const;

    // The position itself when it lies in the document; else the end of its
    // line, or the document's end for a line past the last.
    TextPosition clamped(TextPosition position, PositionEncoding encoding) const;
    // The UTF-16 column of a position in line(), lines and counts past the end
    // read as the end.
    std::size_t columnOf(TextPosition position, PositionEncoding encoding) const;
    // The position of a UTF-16 column of a line.
    TextPosition positionOf(std::size_t line, std::size_t column, PositionEncoding encoding) const;
    // The whole text in UTF-8.
    std::string text() const;

private:
    // Kept small (32 bytes), for a document of many short lines: the text in
    // UTF-8, the encoder's faults and the byte count.
    struct Line {
        LineText text;
        std::unique_ptr<const std::vector<ScriptLineError>> errors; // none for a good line
        std::uint64_t bytes = 0;
    };
    // The line at index, its text given without its end.
    Line encoded(std::string_view text, LineEnd end, std::size_t index) const;
    // The line's text, a byte-order mark kept.
    std::u16string storedLine(std::size_t index) const;
    // The UTF-16 units of a byte-order mark at the line's start: 1 or 0.
    std::size_t markUnits(std::size_t index) const;
    std::size_t storedColumnOf(TextPosition position, PositionEncoding encoding) const;
    // Counts the ends from line index on; from changedEnd on, it stops at
    // the first end that does not change.
    void sumFrom(std::size_t index, std::size_t changedEnd);
    std::size_t countFaulty(std::size_t begin, std::size_t end) const;

    std::shared_ptr<const ScriptLanguage> language_;
    std::vector<Line> lines_;
    std::vector<std::uint64_t> ends_;
    std::size_t faultyLines_ = 0;
};

} // namespace margrove
