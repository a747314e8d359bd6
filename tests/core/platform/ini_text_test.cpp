#include "core/platform/ini_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace margrove {
namespace {

// --- Reading a value -------------------------------------------------------

struct FindCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> value;
};

class FindIniValue : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindIniValue, FindsTheValueByTheFileRules) {
    const FindCase& c = GetParam();
    EXPECT_EQ(findIniValue(c.text, c.section, c.key), c.value);
}

// A search fed the text a byte at a time, or stopping early, finds the same.
TEST_P(FindIniValue, FindsTheSameValueFedPieceByPiece) {
    const FindCase& c = GetParam();
    IniKeySearch search(c.section, c.key);
    for (const char byte : c.text)
        if (!search.feed(std::string_view(&byte, 1)))
            break;
    search.finish();
    EXPECT_EQ(search.value(), c.value);
}

const std::optional<std::string> absent;

INSTANTIATE_TEST_SUITE_P(
    Rules, FindIniValue,
    ::testing::Values(
        FindCase{"plain", "[Settings]\nPSP=1\n", "Settings", "PSP", "1"},
        FindCase{"section_case", "[sEtTiNgS]\nPSP=1\n", "Settings", "PSP", "1"},
        FindCase{"key_case", "[Settings]\npsp=1\n", "Settings", "PSP", "1"},
        FindCase{"blanks_trimmed", "[Settings]\n \t path_iso \t= \t/a b/c.iso \t\n", "Settings",
                 "path_iso", "/a b/c.iso"},
        FindCase{"section_blanks", "  [ Settings ]  \nPSP=1\n", "Settings", "PSP", "1"},
        FindCase{"double_quotes", "[Settings]\nk=\"/a b\"\n", "Settings", "k", "/a b"},
        FindCase{"single_quotes", "[Settings]\nk='/a b'\n", "Settings", "k", "/a b"},
        FindCase{"quotes_inside_blanks", "[Settings]\nk = \" x \" \n", "Settings", "k", " x "},
        FindCase{"unmatched_quotes_kept", "[Settings]\nk=\"a'\n", "Settings", "k", "\"a'"},
        FindCase{"lone_quote_kept", "[Settings]\nk=\"\n", "Settings", "k", "\""},
        FindCase{"equals_in_value", "[Settings]\nk=a=b\n", "Settings", "k", "a=b"},
        FindCase{"empty_value", "[Settings]\nk=\n", "Settings", "k", ""},
        FindCase{"crlf", "[Settings]\r\nk=v\r\nl=w\r\n", "Settings", "l", "w"},
        FindCase{"cr_only", "[Settings]\rk=v\rl=w", "Settings", "l", "w"},
        FindCase{"no_final_newline", "[Settings]\nk=v", "Settings", "k", "v"},
        FindCase{"high_bytes_kept", "[Settings]\nk=\xE9\xFF\n", "Settings", "k", "\xE9\xFF"},
        FindCase{"comment_ignored", "[Settings]\n;PSP=1\n", "Settings", "PSP", absent},
        FindCase{"comment_after_blanks", "[Settings]\n  ; PSP=1\n", "Settings", "PSP", absent},
        FindCase{"other_section", "[Other]\nPSP=1\n[Settings]\nk=1\n", "Settings", "PSP", absent},
        FindCase{"before_any_section", "PSP=1\n[Settings]\n", "Settings", "PSP", absent},
        FindCase{"later_section_ends_ours", "[Settings]\n[Other]\nPSP=1\n", "Settings", "PSP",
                 absent},
        FindCase{"first_section_wins", "[Settings]\nk=1\n[Settings]\nk=2\n", "Settings", "k", "1"},
        FindCase{"first_key_wins", "[Settings]\nk=1\nK=2\n", "Settings", "k", "1"},
        FindCase{"prefix_is_not_key", "[Settings]\nPSPX=1\n", "Settings", "PSP", absent},
        FindCase{"line_without_equals", "[Settings]\nPSP\n", "Settings", "PSP", absent},
        FindCase{"no_section", "", "Settings", "PSP", absent}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Writing a value -------------------------------------------------------

struct WriteCase {
    const char* name;
    std::string before;
    const char* key;
    std::string value;
    std::string after;
};

class WithIniValue : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WithIniValue, ChangesOnlyTheKeysLine) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(withIniValue(c.before, "Settings", c.key, c.value), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Golden, WithIniValue,
    ::testing::Values(
        WriteCase{"new_file_uses_lf", "", "PSP", "1", "[Settings]\nPSP=1\n"},
        WriteCase{"replaced_in_place_crlf",
                  "; mine\r\n[Other]\r\nPSP=7\r\n[Settings]\r\nA=1\r\n psp = 0 \r\nB=2\r\n", "PSP",
                  "1", "; mine\r\n[Other]\r\nPSP=7\r\n[Settings]\r\nA=1\r\nPSP=1\r\nB=2\r\n"},
        WriteCase{"replaced_line_keeps_its_ending", "[Settings]\r\nPSP=0\nA=1\r\n", "PSP", "1",
                  "[Settings]\r\nPSP=1\nA=1\r\n"},
        WriteCase{"replaced_case_insensitively", "[SETTINGS]\nPsp=0\n", "PSP", "1",
                  "[SETTINGS]\nPSP=1\n"},
        WriteCase{"only_first_duplicate_replaced", "[Settings]\nk=1\nk=2\n", "k", "9",
                  "[Settings]\nk=9\nk=2\n"},
        WriteCase{"added_after_last_key", "[Settings]\nA=1\n; note\nB=2\n\n; tail\n[Next]\nX=1\n",
                  "PSP", "1", "[Settings]\nA=1\n; note\nB=2\nPSP=1\n\n; tail\n[Next]\nX=1\n"},
        WriteCase{"added_to_empty_section", "[Settings]\n\n[Next]\n", "PSP", "1",
                  "[Settings]\nPSP=1\n\n[Next]\n"},
        WriteCase{"added_with_file_line_ending", "[Settings]\r\nA=1\r\n", "PSP", "1",
                  "[Settings]\r\nA=1\r\nPSP=1\r\n"},
        WriteCase{"added_after_unterminated_key", "[Settings]\nA=1", "PSP", "1",
                  "[Settings]\nA=1\nPSP=1\n"},
        WriteCase{"added_after_unterminated_section", "[Settings]", "PSP", "1",
                  "[Settings]\nPSP=1\n"},
        WriteCase{"section_added_at_end_crlf", "[Other]\r\nX=1\r\n", "PSP", "1",
                  "[Other]\r\nX=1\r\n[Settings]\r\nPSP=1\r\n"},
        WriteCase{"section_added_after_unterminated_line", "[Other]\nX=1", "PSP", "1",
                  "[Other]\nX=1\n[Settings]\nPSP=1\n"},
        WriteCase{"comment_only_file", "; nothing yet", "PSP", "0",
                  "; nothing yet\n[Settings]\nPSP=0\n"},
        WriteCase{"empty_value", "[Settings]\npath_iso=/a\n", "path_iso", "",
                  "[Settings]\npath_iso=\n"},
        WriteCase{"value_as_it_stands", "", "k", "  \"a\" ;b=c ", "[Settings]\nk=  \"a\" ;b=c \n"},
        WriteCase{"line_breaks_become_blanks", "[Settings]\nk=0\nl=1\n", "k", "a\r\nb\nc\r",
                  "[Settings]\nk=a  b c \nl=1\n"},
        WriteCase{"high_bytes_elsewhere_kept", "[Other]\nn=\xE9\x81z\n[Settings]\nk=0\n", "k", "1",
                  "[Other]\nn=\xE9\x81z\n[Settings]\nk=1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WithIniValue, KeepsNulBytesOfOtherLines) {
    const std::string before("[Other]\nn=a\0b\n[Settings]\nk=0\n", 28);
    const std::string after("[Other]\nn=a\0b\n[Settings]\nk=1\n", 28);
    EXPECT_EQ(withIniValue(before, "Settings", "k", "1"), after);
}

// Whatever the writer writes, the reader gives back, apart from the blanks
// and quotes that the reading rules take away.
class IniRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(IniRoundTrip, ReadsBackWhatWasWritten) {
    const std::string base = "; keep\n[Settings]\nother=x\n[Tail]\nk=y\n";
    const std::string written = withIniValue(base, "Settings", "path_iso", GetParam());
    EXPECT_EQ(findIniValue(written, "settings", "PATH_ISO"), GetParam());
    EXPECT_EQ(findIniValue(written, "Settings", "other"), "x");
    EXPECT_EQ(findIniValue(written, "Tail", "k"), "y");
    const std::string rewritten = withIniValue(written, "Settings", "path_iso", "z");
    EXPECT_EQ(rewritten, "; keep\n[Settings]\nother=x\npath_iso=z\n[Tail]\nk=y\n");
}

INSTANTIATE_TEST_SUITE_P(Values, IniRoundTrip,
                         ::testing::Values("", "1", "/home/u/My Games/TEST.EVT",
                                           "C:\\PSX\\disc.bin", "a=b;c", "[Settings]",
                                           "; not a comment", "\xE9t\xE9", std::string(2047, 'x'),
                                           std::string(5000, 'y')));

// --- Integers ----------------------------------------------------------------

struct IntegerCase {
    const char* text;
    std::optional<long long> value;
};

class ProfileInteger : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileInteger, ReadsDecimalAndHex) {
    EXPECT_EQ(parseProfileInteger(GetParam().text), GetParam().value) << GetParam().text;
}

const std::optional<long long> notInteger;

INSTANTIATE_TEST_SUITE_P(
    Table, ProfileInteger,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"1", 1}, IntegerCase{"+7", 7},
                      IntegerCase{"-1", -1}, IntegerCase{"007", 7}, IntegerCase{"0x10", 16},
                      IntegerCase{"0X1f", 31}, IntegerCase{"$1", 1}, IntegerCase{"$Ff", 255},
                      IntegerCase{"-$1", -1}, IntegerCase{"2147483647", 2147483647LL},
                      IntegerCase{"-2147483648", -2147483648LL},
                      IntegerCase{"0xFFFFFFFF", 0xFFFFFFFFLL},
                      IntegerCase{"2147483648", notInteger}, IntegerCase{"0x100000000", notInteger},
                      IntegerCase{"", notInteger}, IntegerCase{"-", notInteger},
                      IntegerCase{"0x", notInteger}, IntegerCase{"$", notInteger},
                      IntegerCase{"true", notInteger}, IntegerCase{"yes", notInteger},
                      IntegerCase{"1.0", notInteger}, IntegerCase{"1 2", notInteger},
                      IntegerCase{"0x1g", notInteger}, IntegerCase{"12a", notInteger},
                      IntegerCase{"--1", notInteger}));

} // namespace
} // namespace margrove
