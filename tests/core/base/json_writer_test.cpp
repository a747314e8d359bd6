/*
 * Checks JSON output at two levels: jsonString on single strings, and JsonWriter on the layout of
 * nested values. Both tests also hand the JSON to the test parser, so the expected text has to be
 * valid JSON and not just equal to the output.
 */
#include "core/base/json_writer.h"
#include "support/json_reader.h"

#include <gtest/gtest.h>
#include <sstream>

namespace margrove::tools {
namespace {

struct StringCase {
    std::u16string text;
    std::string json;
};

class JsonStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonStrings, EscapeWhatJsonRequiresAndKeepEveryUnit) {
    const StringCase& c = GetParam();
    EXPECT_EQ(jsonString(c.text), c.json);
    EXPECT_EQ(testing::parseJson(c.json).text, c.text);
}

// A surrogate pair becomes one four-byte UTF-8 character. A surrogate without its partner, or a
// pair in the wrong order, has no UTF-8 form and is written as an escape, so parsing gives back
// the same units. The explicit length 3 keeps the leading NUL from ending the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStrings,
    ::testing::Values(StringCase{u"", "\"\""}, StringCase{u"plain", "\"plain\""},
                      StringCase{u"q\"b\\s/", "\"q\\\"b\\\\s/\""},
                      StringCase{u"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
                      StringCase{std::u16string(u"\x00\x01\x1F", 3), "\"\\u0000\\u0001\\u001F\""},
                      StringCase{u"\x7F\x00E9\x3042", "\"\x7F\xC3\xA9\xE3\x81\x82\""},
                      StringCase{u"\xD83D\xDE00", "\"\xF0\x9F\x98\x80\""},
                      StringCase{u"\xD800"
                                 u"A\xDC00",
                                 "\"\\uD800A\\uDC00\""},
                      StringCase{u"\xDE00\xD83D", "\"\\uDE00\\uD83D\""}));

TEST(JsonWriter, IndentsNestedValuesAndKeepsInlineArraysOnALine) {
    std::ostringstream out;
    JsonWriter json(out);
    json.beginObject();
    json.key(u"names");
    json.beginArray();
    json.value(u"a");
    json.value(u"b");
    json.endArray();
    json.key(u"rows");
    json.beginArray();
    json.beginArray(JsonWriter::Layout::Inline);
    json.value(1);
    json.value(2);
    json.endArray();
    // An empty inline array still takes its own line among the rows, as [].
    json.beginArray(JsonWriter::Layout::Inline);
    json.endArray();
    json.endArray();
    json.key(u"empty");
    // An object with no keys closes on the same line, as {}.
    json.beginObject();
    json.endObject();
    json.endObject();
    json.finish();
    EXPECT_EQ(out.str(), "{\n"
                         "  \"names\": [\n"
                         "    \"a\",\n"
                         "    \"b\"\n"
                         "  ],\n"
                         "  \"rows\": [\n"
                         "    [1, 2],\n"
                         "    []\n"
                         "  ],\n"
                         "  \"empty\": {}\n"
                         "}\n");
    EXPECT_NO_THROW(testing::parseJson(out.str()));
}

} // namespace
} // namespace margrove::tools
