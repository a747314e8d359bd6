/*
 * Decodes records to script text and hands each one with hits to a callback. A record's text is
 * searched either by parsed queries or by a plain line match, and both ways report through the
 * same callback shape. The text is a local string that the hits view into, so a callback must copy
 * whatever it keeps after returning. A record without hits produces no call.
 */
#include "core/search/event_file_search.h"

namespace margrove {

void searchRecord(std::size_t index, std::span<const std::uint8_t> record,
                  const EventFileText& text, const QueryLanguage& language, const QuerySet& queries,
                  const RecordHits& found) {
    const std::string script = text.recordText(index, record);
    // A decoded record encodes line for line, so only the lines a query
    // concerns need encoding.
    const ScriptSearch search = searchScript(language, queries, script, LineCheck::ConcernedLines);
    if (!search.hits.empty())
        found(index, script, search);
}

void searchRecordLines(std::size_t index, std::span<const std::uint8_t> record,
                       const EventFileText& text, const LineMatch& match, const RecordHits& found) {
    const std::string script = text.recordText(index, record);
    ScriptSearch search;
    search.hits = searchLines(script, match);
    if (!search.hits.empty())
        found(index, script, search);
}

void searchEventFile(std::span<const std::uint8_t> file, std::size_t recordSize,
                     const EventFileText& text, const QueryLanguage& language,
                     const QuerySet& queries, const RecordHits& found) {
    const EventFileLayout layout = eventFileLayout(file.size(), recordSize);
    // The layout counts whole records, which keeps each slice from index * recordSize inside the
    // file.
    for (std::size_t index = 0; index < layout.records; ++index)
        searchRecord(index, file.subspan(index * recordSize, recordSize), text, language, queries,
                     found);
}

} // namespace margrove
