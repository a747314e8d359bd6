/*
 * Checks the search for instructions and parameter values in four settings: script text, an index
 * built from a script, plain lines with a caller's own matcher, and the records of an event file.
 * One table of cases drives both the text search and the index, so the two must give the same hits
 * in the same order. Query texts become a QuerySet through the sample instruction lists, and hits
 * are flattened to tuples for comparison. The record tests collect what the search reports through
 * a callback.
 */
#include "core/search/event_file_search.h"
#include "core/search/script_index.h"
#include "core/search/script_search.h"
#include "search_tables.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// A hit as the table writes it: line, byte column, UTF-16 column, slot (-1
// for none).
using Hit = std::tuple<std::size_t, std::size_t, std::size_t, int>;

struct SearchCase {
    const char* name;
    std::vector<std::u16string> queries;
    std::string script;
    std::vector<Hit> hits;
    // Lines that do not encode, and the 1-based number of the first; a row that leaves both out
    // expects none, shown as 0.
    std::size_t passedOver = 0;
    std::size_t firstPassedOver = 0;
};

// Each text must be one the language can read, because the result's query is dereferenced
// unchecked.
QuerySet querySet(const QueryLanguage& language, const std::vector<std::u16string>& texts) {
    std::vector<SearchQuery> queries;
    for (const std::u16string& text : texts)
        queries.push_back(*language.read(text).query);
    return QuerySet(std::move(queries));
}

// Every test gets its own tables and language, so a change to the tables stays within that test.
class ScriptSearchTable : public ::testing::TestWithParam<SearchCase> {
protected:
    testing::SearchLanguage search;
};

TEST_P(ScriptSearchTable, MatchesEncodedValuesAtTheLeftmostMatch) {
    const SearchCase& c = GetParam();
    const ScriptSearch found =
        searchScript(search.language, querySet(search.language, c.queries), c.script);
    // A name match has no slot and becomes -1, which no parameter's slot can equal as they count
    // from 0.
    std::vector<Hit> hits;
    for (const ScriptHit& hit : found.hits)
        hits.emplace_back(hit.line, hit.column, hit.utf16Column, hit.slot ? *hit.slot : -1);
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(found.passedOver, c.passedOver);
    EXPECT_EQ(found.firstPassedOver, c.firstPassedOver);
}

// An index made once finds what searching the text finds, for every query;
// it passes over the same lines, without counting them.
TEST_P(ScriptSearchTable, IndexFindsWhatTheTextSearchFinds) {
    const SearchCase& c = GetParam();
    const ScriptIndex index(search.language, c.script);
    // The second pass shows that a search leaves the index fit for the next one.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Hit> hits;
        for (const ScriptHit& hit :
             index.search(search.language, querySet(search.language, c.queries)))
            hits.emplace_back(hit.line, hit.column, hit.utf16Column, hit.slot ? *hit.slot : -1);
        EXPECT_EQ(hits, c.hits) << "pass " << pass;
    }
}

// Columns count from 0 and lines from 1. In "LoadMap( 0C)" the value starts at 9, after the eight
// characters of "LoadMap(" and a blank, and 0C is 12. "ChangeMap(13,12,0C)" gives no hit for Map
// ID=12, since its 12 stands in Arrangement. "Wait(00030)" matches both Frames=30 and Wait but
// gives one hit, at the name, which is further left. In the row of passed over lines, the short
// parameter list, the unknown name and ".bytes zz" count; the comment and ".bytes 10" do not.
INSTANTIATE_TEST_SUITE_P(
    AcrossNotations, ScriptSearchTable,
    ::testing::Values(
        SearchCase{"NameInAnyCase",
                   {u"ChangeMap"},
                   "; 000 Start\nchangemap(12,1,0)\n  CHANGEMAP( 013 , 1 , 0 )\nWait(00001)\n",
                   {{2, 0, 0, -1}, {3, 2, 2, -1}}},
        SearchCase{"ValuesHoweverWritten",
                   {u"ChangeMap(12,*)"},
                   "ChangeMap(012,001,00)\nchangemap( 12 ,7,FF)\nChangeMap(013,001,00)\n",
                   {{1, 0, 0, -1}, {2, 0, 0, -1}}},
        SearchCase{"HexDigitsInEitherCase",
                   {u"ChangeMap(*,*,0C)"},
                   "ChangeMap(1,1,c)\nChangeMap(1,1,0C)\nChangeMap(1,1,0D)\n",
                   {{1, 0, 0, -1}, {2, 0, 0, -1}}},
        SearchCase{"ParameterOfEveryInstructionAtItsValue",
                   {u"Map ID=12"},
                   "ChangeMap(012,012,00)\nLoadMap( 0C)\nFlags(00000001,00012)\nChangeMap(13,12,"
                   "0C)\n",
                   {{1, 10, 10, 0}, {2, 9, 9, 0}, {3, 15, 15, 1}}},
        SearchCase{"SignedDecimalBySign",
                   {u"Offset=-1"},
                   "Shift(-1,+0)\nTint(FF)\nShift(+1,-1)\n",
                   {{1, 6, 6, 0}}},
        SearchCase{"HexByItsDigits", {u"Offset=0xFF"}, "Shift(-1,+0)\nTint(FF)\n", {{2, 5, 5, 0}}},
        SearchCase{"NameBeforeValueOnOneLine",
                   {u"Frames=30", u"Wait"},
                   "Wait(00030)\nWait(1)\nCaf\xC3\xA9(030)\n",
                   {{1, 0, 0, -1}, {2, 0, 0, -1}, {3, 6, 5, 0}}},
        SearchCase{"LinesThatDoNotEncodePassedOver",
                   {u"ChangeMap"},
                   "ChangeMap(12,1)\r\nChangeMap(012,001,00)\r\nChangeMapp(1)\r\n.bytes zz\r\n"
                   ".bytes 10\r\n; ChangeMap(1,1,1)\r\n",
                   {{2, 0, 0, -1}},
                   3,
                   1},
        SearchCase{"NoHits", {u"End"}, "Wait(1)\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptSearch, ConcernedLinesOnlyLeavesOthersUncounted) {
    testing::SearchLanguage search;
    const ScriptSearch found =
        searchScript(search.language, querySet(search.language, {u"Wait"}),
                     "Wat(1)\nWait(1)\nWait(x)\n", LineCheck::ConcernedLines);
    ASSERT_EQ(found.hits.size(), 1u);
    EXPECT_EQ(found.hits[0].line, 2u);
    EXPECT_EQ(found.hits[0].text, "Wait(1)");
    EXPECT_EQ(found.hits[0].opcode, 0x15);
    // Wait(x) counts because it names the queried instruction; Wat(1) does not encode either, but
    // no query concerns it, so the first line passed over is 3 and not 1.
    EXPECT_EQ(found.passedOver, 1u);
    EXPECT_EQ(found.firstPassedOver, 3u);
}

TEST(ScriptSearch, HitNamesTheParameterItMatched) {
    testing::SearchLanguage search;
    const ScriptSearch found =
        searchScript(search.language, querySet(search.language, {u"MAP ID=12"}), "LoadMap(0C)\n");
    ASSERT_EQ(found.hits.size(), 1u);
    // The name comes from the instruction list, trimmed of its blanks, and not from the query's
    // spelling.
    EXPECT_EQ(found.hits[0].parameter, "map id");
}

TEST(ScriptSearch, PlainLinesGiveHitsOfTheSameShape) {
    // The matcher returns a byte column: x is at byte 6, but at UTF-16 column 5 because the
    // accented letter takes two bytes and one unit.
    const std::vector<ScriptHit> hits = searchLines(
        "caf\xC3\xA9 x\nnone\n", [](std::string_view line) -> std::optional<std::size_t> {
            const std::size_t at = line.find('x');
            return at == std::string_view::npos ? std::nullopt : std::optional(at);
        });
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 1u);
    EXPECT_EQ(hits[0].column, 6u);
    EXPECT_EQ(hits[0].utf16Column, 5u);
    // No instruction is encoded for a plain line, so the hit has no opcode.
    EXPECT_FALSE(hits[0].opcode);
}

// Two records of 8 bytes, the second with two Waits, then a tail that would
// read as a Wait.
const std::vector<std::uint8_t> TwoRecordFile = {0x17, 0,    0, 0, 0,    0, 0, 0, //
                                                 0x17, 0x15, 5, 0, 0x15, 6, 0, 0, //
                                                 0x15, 7,    0};

// What a search of an event file gives: each record's index, text and hit lines.
using FoundRecord = std::tuple<std::size_t, std::string, std::vector<std::size_t>>;

// The callback holds a reference to found, which must outlive it; the script is copied so that the
// record owns its text.
RecordHits collectInto(std::vector<FoundRecord>& found) {
    return [&found](std::size_t index, std::string_view script, const ScriptSearch& hits) {
        std::vector<std::size_t> lines;
        for (const ScriptHit& hit : hits.hits)
            lines.push_back(hit.line);
        found.emplace_back(index, std::string(script), lines);
    };
}

TEST(EventFileSearch, NumbersEachRecordsLinesAfterItsHeader) {
    testing::SearchLanguage search;
    search.tables->EventNames[1] = "Second";
    const EventFileText text(*search.tables, *search.page);
    std::vector<FoundRecord> found;
    searchEventFile(TwoRecordFile, 8, text, search.language, querySet(search.language, {u"Wait"}),
                    collectInto(found));
    EXPECT_EQ(found, (std::vector<FoundRecord>{
                         {1, "; 001 Second\nEnd()\nWait(00005)\nWait(00006)\n", {3, 4}}}));
}

// A plain text search reads a record's header line and its instructions.
TEST(EventFileSearch, PlainTextSearchesTheRecordsWholeText) {
    testing::SearchLanguage search;
    search.tables->EventNames[1] = "Second Wait";
    const EventFileText text(*search.tables, *search.page);
    const LineMatch match = [](std::string_view line) -> std::optional<std::size_t> {
        const std::size_t at = line.find("Wait");
        return at == std::string_view::npos ? std::nullopt : std::optional(at);
    };
    std::vector<FoundRecord> found;
    const std::span<const std::uint8_t> file(TwoRecordFile);
    searchRecordLines(0, file.first(8), text, match, collectInto(found));
    // Takes bytes 8 to 15 and leaves the tail out; the caller gives the record's index, as the
    // span does not tell it.
    searchRecordLines(1, file.subspan(8, 8), text, match, collectInto(found));
    EXPECT_EQ(found, (std::vector<FoundRecord>{
                         {1, "; 001 Second Wait\nEnd()\nWait(00005)\nWait(00006)\n", {1, 3, 4}}}));
}

} // namespace
} // namespace margrove
