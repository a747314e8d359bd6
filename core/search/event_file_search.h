#pragma once

#include "core/eventscript/event_file_text.h"
#include "core/search/script_search.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace margrove {

// What searchEventFile gives for each record with hits: its index, its text
// as unpack writes its script file (header line included, which the hits'
// lines count and view into), and what the search found there.
using RecordHits =
    std::function<void(std::size_t index, std::string_view text, const ScriptSearch& search)>;

// Searches one record, decoded with text's lists, for the queries, and gives
// it to found when it has hits.
void searchRecord(std::size_t index, std::span<const std::uint8_t> record,
                  const EventFileText& text, const QueryLanguage& language, const QuerySet& queries,
                  const RecordHits& found);

// Searches one record's text, decoded with text's lists, line by line with a
// front-end's plain text match, and gives it to found when it has hits.
void searchRecordLines(std::size_t index, std::span<const std::uint8_t> record,
                       const EventFileText& text, const LineMatch& match, const RecordHits& found);

// Searches every whole record of an event file, each decoded with text's
// lists, for the queries, and gives each record with hits to found in
// record order. Bytes after the last whole record are no record.
void searchEventFile(std::span<const std::uint8_t> file, std::size_t recordSize,
                     const EventFileText& text, const QueryLanguage& language,
                     const QuerySet& queries, const RecordHits& found);

} // namespace margrove
