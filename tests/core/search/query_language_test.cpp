/*
 * Checks how typed text becomes a search query, and what is said when it does not. Each accepted
 * text has one of three forms: an instruction name, a name with values in parentheses, or a
 * parameter set equal to a number. The tests read through the language object of the
 * SearchLanguage helper and compare the query's form and contents, or the exact refusal. The last
 * tests build queries from an opcode, slot and value directly and hold them against the typed
 * ones.
 */
#include "core/search/query_language.h"
#include "search_tables.h"

#include <gtest/gtest.h>
#include <tuple>

namespace margrove {
namespace {

using Wanted = std::vector<std::tuple<int, int, unsigned>>; // opcode, slot, value

struct ReadCase {
    const char* name;
    std::u16string text;
    QueryForm form;
    int opcode;
    // One entry for each value typed, where nullopt stands for a * that matches any value.
    std::vector<std::optional<unsigned>> values;
    Wanted wanted;
};

// Flattens the lists kept for each opcode into triples. They come out in rising opcode order, and
// in list order within an opcode, so the expected lists must be written that way.
Wanted wantedOf(const SearchQuery& query) {
    Wanted wanted;
    for (std::size_t opcode = 0; opcode < OpcodeCount; ++opcode)
        for (const WantedValue& value : query.wanted[opcode])
            wanted.emplace_back(static_cast<int>(opcode), value.slot, value.value);
    return wanted;
}

class QueryRead : public ::testing::TestWithParam<ReadCase> {
protected:
    testing::SearchLanguage search;
};

TEST_P(QueryRead, ResolvesNamesAndValuesAsTheEncoderDoes) {
    const ReadCase& c = GetParam();
    const QueryReading reading = search.language.read(c.text);
    // The checks below dereference the query, so the test has to stop here when there is none, and
    // it then prints the refusal.
    ASSERT_TRUE(reading.query) << reading.refusal;
    EXPECT_EQ(reading.query->form, c.form);
    // A parameter query is not tied to one instruction, so its opcode and values are not compared.
    // What it looks for is in the wanted list, which stays empty in the rows of the other two
    // forms.
    if (c.form != QueryForm::ParameterNumber) {
        EXPECT_EQ(reading.query->opcode, c.opcode);
        EXPECT_EQ(reading.query->values, c.values);
    }
    EXPECT_EQ(wantedOf(*reading.query), c.wanted);
}

constexpr auto Any = std::nullopt;

// Values in parentheses follow the notation of their slot: in ChangeMap( 012 ,1, 0c ) the first is
// decimal and the third hexadecimal, and both give 12. A parameter query keeps only the slots that
// can hold the number as typed. Offset=-1 finds the signed decimal slot of 0x12, stored as the
// byte 255; Offset=255 finds only 0x13; and +127 fits both. Likewise Map ID=300 is too large for
// the byte slots and leaves 0x14.
INSTANTIATE_TEST_SUITE_P(
    EachForm, QueryRead,
    ::testing::Values(
        ReadCase{"Name", u"ChangeMap", QueryForm::Name, 0x10, {}, {}},
        ReadCase{"NameInOtherCaseWithBlanks", u"  cHANGEmap\t", QueryForm::Name, 0x10, {}, {}},
        ReadCase{"NameThroughTheCodePage", u"CAF\u00E9", QueryForm::Name, 0x18, {}, {}},
        ReadCase{"EmptyValues", u"ChangeMap()", QueryForm::NameAndValues, 0x10, {}, {}},
        ReadCase{"StarAndMissingValues",
                 u"ChangeMap(12,*)",
                 QueryForm::NameAndValues,
                 0x10,
                 {12u, Any},
                 {}},
        ReadCase{"EachInItsNotation",
                 u"ChangeMap( 012 ,1, 0c )",
                 QueryForm::NameAndValues,
                 0x10,
                 {12u, 1u, 12u},
                 {}},
        ReadCase{"HexWithoutLeadingZero", u"LoadMap(c)", QueryForm::NameAndValues, 0x11, {12u}, {}},
        ReadCase{"SignedValuesAsEncoded",
                 u"Shift(-1,+300)",
                 QueryForm::NameAndValues,
                 0x12,
                 {255u, 300u},
                 {}},
        ReadCase{"ParameterInEveryNotation",
                 u"Map ID=12",
                 QueryForm::ParameterNumber,
                 0,
                 {},
                 {{0x10, 0, 12}, {0x11, 0, 12}, {0x14, 1, 12}}},
        ReadCase{"ParameterCaseBlanksAndHexNumber",
                 u" map id = 0x0C ",
                 QueryForm::ParameterNumber,
                 0,
                 {},
                 {{0x10, 0, 12}, {0x11, 0, 12}, {0x14, 1, 12}}},
        ReadCase{"WordOnlyHoldsALargeNumber",
                 u"Map ID=300",
                 QueryForm::ParameterNumber,
                 0,
                 {},
                 {{0x14, 1, 300}}},
        ReadCase{"NegativeOnlyForSignedDecimal",
                 u"Offset=-1",
                 QueryForm::ParameterNumber,
                 0,
                 {},
                 {{0x12, 0, 255}}},
        ReadCase{"SignedHexReadUnsigned",
                 u"Offset=255",
                 QueryForm::ParameterNumber,
                 0,
                 {},
                 {{0x13, 0, 255}}},
        ReadCase{"PlusSign",
                 u"Offset=+127",
                 QueryForm::ParameterNumber,
                 0,
                 {},
                 {{0x12, 0, 127}, {0x13, 0, 127}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::u16string text;
    std::string refusal;
    // False in one row only, the unknown bare word, which has neither parentheses nor an equals
    // sign. Empty input still counts as shaped like a query.
    bool shapedLikeAQuery = true;
};

class QueryRefusal : public ::testing::TestWithParam<RefusalCase> {
protected:
    testing::SearchLanguage search;
};

TEST_P(QueryRefusal, SaysWhyWithTheClosestNames) {
    const RefusalCase& c = GetParam();
    const QueryReading reading = search.language.read(c.text);
    EXPECT_FALSE(reading.query);
    EXPECT_EQ(reading.refusal, c.refusal);
    EXPECT_EQ(reading.shapedLikeAQuery, c.shapedLikeAQuery);
}

// Values may be left off at the end, but a gap such as ChangeMap(1,,3) is refused and needs a *
// instead. Text in the wrong notation (0C for a decimal) and a number beyond the range (256) get
// different messages. The prefix 0x is refused inside parentheses, where the slot already fixes
// the notation, but it is what marks hexadecimal after PARAM=. Each unknown name is answered with
// three close ones.
INSTANTIATE_TEST_SUITE_P(
    EachFault, QueryRefusal,
    ::testing::Values(
        RefusalCase{"Empty", u"  ", "empty query; expected NAME, NAME(V1,V2,...) or PARAM=NUMBER"},
        RefusalCase{"UnknownName", u"ChangeMapp",
                    "unknown instruction 'ChangeMapp'; closest: ChangeMap, LoadMap, Café", false},
        RefusalCase{"UnknownNameWithValues", u"Waitt(1)",
                    "unknown instruction 'Waitt'; closest: Wait, Shift, Tint"},
        RefusalCase{"NoName", u"(1)", "missing instruction name before '('"},
        RefusalCase{"Unclosed", u"Wait(1", "missing ')' at the end of the values"},
        RefusalCase{"TextAfterTheValues", u"Wait(1) 2", "unexpected text after ')': '2'"},
        RefusalCase{"TooManyValues", u"ChangeMap(1,2,3,4)", "ChangeMap takes 3 values, found 4"},
        RefusalCase{"MissingValueInside", u"ChangeMap(1,,3)",
                    "missing value 2; expected a Byte (unsigned) [Decimal] ; 000 to 255 or *"},
        RefusalCase{"HexForADecimal", u"ChangeMap(0C)",
                    "value '0C' is not a Byte (unsigned) [Decimal] ; 000 to 255"},
        RefusalCase{"PrefixedHex", u"LoadMap(0x0C)",
                    "value '0x0C' is not a Byte (unsigned) [Hexadecimal] ; 00 to FF"},
        RefusalCase{"OutOfRange", u"ChangeMap(256)",
                    "value '256' is out of range for Byte (unsigned) [Decimal]: 000 to 255"},
        RefusalCase{"UnknownParameter", u"Map Idd=1",
                    "no parameter is named 'Map Idd'; closest: Map ID, Bits, Frames"},
        RefusalCase{"ArrayParameterIsNoneALineWrites", u"Entries=1",
                    "no parameter is named 'Entries'; closest: Bits, Frames, Entry Point"},
        RefusalCase{"NoNumber", u"Map ID=twelve",
                    "'twelve' is no number; expected decimal (12, -1, +127) or hexadecimal with "
                    "0x (0x0C)"},
        RefusalCase{"HexPrefixAlone", u"Map ID=0x",
                    "'0x' is no number; expected decimal (12, -1, +127) or hexadecimal with 0x "
                    "(0x0C)"},
        RefusalCase{"NoParameterHoldsIt", u"Map ID=70000",
                    "no parameter named 'Map ID' can hold '70000'"},
        RefusalCase{"NegativeForUnsigned", u"Map ID=-1",
                    "no parameter named 'Map ID' can hold '-1'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QueryOfACaret, ValueGivesTheParameterNumberQueryOfItsName) {
    testing::SearchLanguage search;
    const std::optional<SearchQuery> query = search.language.valueQuery(0x11, 0, 12);
    ASSERT_TRUE(query);
    // Slot 0 of 0x11 is a Map ID, so the query covers all three instructions with that parameter
    // and not just the one it was built from.
    EXPECT_EQ(wantedOf(*query), wantedOf(*search.language.read(u"Map ID=12").query));
    // The stored byte 0xFF is -1 in this signed slot, so the result matches the typed Offset=-1.
    // Taken as 255 it would have found 0x13 instead.
    const std::optional<SearchQuery> negative = search.language.valueQuery(0x12, 0, 0xFF);
    ASSERT_TRUE(negative);
    EXPECT_EQ(wantedOf(*negative), (Wanted{{0x12, 0, 255}}));
    EXPECT_FALSE(search.language.valueQuery(0x17, 0, 0));
}

TEST(QueryOfACaret, NameGivesTheNameQuery) {
    testing::SearchLanguage search;
    // Unlike valueQuery, this returns a query and not an optional, so there is nothing to test
    // before using it.
    const SearchQuery query = search.language.nameQuery(0x15);
    EXPECT_EQ(query.form, QueryForm::Name);
    EXPECT_EQ(query.opcode, 0x15);
}

} // namespace
} // namespace margrove
