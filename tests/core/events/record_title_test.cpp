/*
 * Pins the exact texts shown for event records: window titles, read failures, grouped numbers and
 * the hint that a file's size fits the other platform. The hint suite passes a size and the
 * platform it is read as to platformSizeHint and compares the whole optional text, so a nullopt
 * row demands silence. The remaining tests call the other functions directly, with edge values
 * such as a negative index or an empty name.
 */
#include "core/events/record_title.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

struct SizeCase {
    const char* name;
    std::uint64_t fileSize;
    // The platform the file is read as, which need not be the one it was made for. It sets the
    // record size: 10,240 bytes for true, 8,192 for false.
    bool isPSP;
    std::optional<std::u16string> hint;
};

class PlatformSizeHintTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PlatformSizeHintTest, AsksAboutThePlatformWhenTheSizePointsToTheOther) {
    EXPECT_EQ(platformSizeHint(u"TEST.EVT", GetParam().fileSize, GetParam().isPSP),
              GetParam().hint);
}

// Even division cannot decide alone: 4,096,000 bytes are 500 PSX records but also exactly 400 PSP
// records, and only the reading that gives 500 passes without a hint. With 30,720 bytes the
// remainder decides: 3 PSP records exactly, but 3 PSX records and 6,144 bytes more.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PlatformSizeHintTest,
    ::testing::Values(
        SizeCase{"PsxFileReadAsPsx", 4'096'000, false, std::nullopt},
        SizeCase{"PspFileReadAsPsp", 5'120'000, true, std::nullopt},
        SizeCase{"EmptyFile", 0, true,
                 u"TEST.EVT (0 bytes) holds fewer bytes than one PSP record (10,240 bytes): it may "
                 u"not be an event file."},
        SizeCase{"TenBytes", 10, false,
                 u"TEST.EVT (10 bytes) holds fewer bytes than one PSX record (8,192 bytes): it may "
                 u"not be an event file."},
        SizeCase{"LessThanAPspRecordAndNoPsxOne", 9000, true,
                 u"TEST.EVT (9,000 bytes) holds fewer bytes than one PSP record (10,240 bytes): it "
                 u"may not be an event file."},
        // Smaller than one record, but a whole one of the other platform.
        SizeCase{"OnePsxRecordReadAsPsp", 8192, true,
                 u"TEST.EVT holds 1 PSX record (8,192 bytes); read as PSP records it holds 0 and "
                 u"8,192 bytes more: is the platform in Preferences right?"},
        SizeCase{"FewWholePspRecords", 3 * 10240, true, std::nullopt},
        SizeCase{"PsxFileReadAsPsp", 4'096'000, true,
                 u"TEST.EVT holds 500 PSX records (4,096,000 bytes); read as PSP records it holds "
                 u"400: is the platform in Preferences right?"},
        SizeCase{"PspFileReadAsPsx", 5'120'000, false,
                 u"TEST.EVT holds 500 PSP records (5,120,000 bytes); read as PSX records it holds "
                 u"625: is the platform in Preferences right?"},
        SizeCase{"WholePspRecordsReadAsPsx", 3 * 10240, false,
                 u"TEST.EVT holds 3 PSP records (30,720 bytes); read as PSX records it holds 3 and "
                 u"6,144 bytes more: is the platform in Preferences right?"},
        SizeCase{"NeitherPlatform", 8192 + 100, false,
                 u"TEST.EVT (8,292 bytes) holds 1 PSX record and 100 bytes more: is the platform "
                 u"in Preferences right?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordTitles, NameTheEventAndTheFailure) {
    EXPECT_EQ(eventRecordWindowTitle(4, u"Chapter 1: The Tanner's Debt"),
              u"Event Record \u2014 004 Chapter 1: The Tanner's Debt");
    EXPECT_EQ(eventRecordWindowTitle(0x1F3, u""), u"Event Record \u2014 1F3");
    // With a negative index the title drops the name along with the number, while the failure text
    // keeps its message and loses only the prefix.
    EXPECT_EQ(eventRecordWindowTitle(-1, u"x"), u"Event Record");
    EXPECT_EQ(eventReadFailureText(0x190, u"Read beyond end of file"),
              u"Event 190: Read beyond end of file");
    EXPECT_EQ(eventReadFailureText(-1, u"I/O error 131"), u"I/O error 131");
}

TEST(RecordTitles, GroupNumbersByThousands) {
    EXPECT_EQ(groupedNumber(0), u"0");
    EXPECT_EQ(groupedNumber(999), u"999");
    EXPECT_EQ(groupedNumber(8178), u"8,178");
    EXPECT_EQ(groupedNumber(4096000), u"4,096,000");
}

} // namespace
} // namespace margrove
