/*
 * Checks the texts that go with an event record: window titles, prompts, read failures and the
 * question whether a file belongs to the other platform. The numbers rest on the record size, 8192
 * bytes for PSX and 10240 for PSP, with event n starting at n times that size. recordHeader joins
 * the pieces: a heading for a record or a failure, then a note on a new line if there is one.
 */
#include "core/events/event_record.h"
#include "core/events/record_title.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

// isPSP is the platform the file is read as; hint has no value when the size gives no reason to
// doubt it.
struct SizeCase {
    const char* name;
    std::uint64_t fileSize;
    bool isPSP;
    std::optional<std::u16string> hint;
};

class PlatformSizeHintTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PlatformSizeHintTest, AsksAboutThePlatformWhenTheSizePointsToTheOther) {
    EXPECT_EQ(platformSizeHint(u"TEST.EVT", GetParam().fileSize, GetParam().isPSP),
              GetParam().hint);
}

// 4,096,000 bytes divide evenly into 500 PSX or 400 PSP records, and 5,120,000 into 625 or 500, so
// whole records alone do not settle the platform; the hint is expected where the other one gives
// 500. 30,720 bytes are 3 whole PSP records but leave 6,144 bytes over as PSX, so just the PSX
// reading is questioned. 9000 bytes are less than one PSP record and no whole number of PSX ones,
// hence the doubt about the file itself.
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

// Event numbers are written as three upper-case hexadecimal digits, so 4 becomes 004. A number of
// -1 stands for no event: the title drops number and name, and the failure text loses its "Event"
// prefix. An empty name leaves no blank at the end.
TEST(RecordTitles, NameTheEventAndTheFailure) {
    EXPECT_EQ(eventRecordWindowTitle(4, u"Chapter 1: The Tanner's Debt"),
              u"Event Record \u2014 004 Chapter 1: The Tanner's Debt");
    EXPECT_EQ(eventRecordWindowTitle(0x1F3, u""), u"Event Record \u2014 1F3");
    EXPECT_EQ(eventRecordWindowTitle(-1, u"x"), u"Event Record");
    EXPECT_EQ(eventReadFailureText(0x190, u"Read beyond end of file"),
              u"Event 190: Read beyond end of file");
    EXPECT_EQ(eventReadFailureText(-1, u"I/O error 131"), u"I/O error 131");
}

// The flag decides whether the prompt still has to send the user through File > Open.
TEST(RecordTitles, TellWhatToDoBeforeTheFirstRead) {
    EXPECT_EQ(recordWindowPrompt(false),
              u"Choose File > Open, then double-click an event or press Enter on it.");
    EXPECT_EQ(recordWindowPrompt(true),
              u"Double-click an event in the list, or press Enter on it.");
    EXPECT_EQ(savedToText(u"/home/ann/004.mgs"), u"Saved to /home/ann/004.mgs");
}

// fileSize has no value when the size is unknown; the note is then empty, as there is nothing to
// compare the event's bytes with.
struct FailureCase {
    const char* name;
    int event;
    std::optional<std::uint64_t> fileSize;
    bool isPSP;
    std::u16string note;
};

class EventReadFailureNoteTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EventReadFailureNoteTest, SaysWhatTheEventNeedsAndWhatTheFileHolds) {
    const FailureCase& failure = GetParam();
    EXPECT_EQ(eventReadFailureNote(failure.event, u"TEST.EVT", failure.fileSize, failure.isPSP),
              failure.note);
}

// Event 5 takes 5 * 8192 = 40,960 up to 49,151, the last byte included. Event 0x190 is 400, and
// 400 * 10240 = 4,096,000 is the file's size, so that record starts where the file ends. A size
// hint follows on a second line, but not for 8,292 bytes, where the first line already tells of
// the 100 left over. Event 1 of a 16,384-byte file ends exactly at the file's end and needs no
// note.
INSTANTIATE_TEST_SUITE_P(
    Reads, EventReadFailureNoteTest,
    ::testing::Values(
        FailureCase{"PastTwoPsxRecords", 5, 16384, false,
                    u"Event 005 takes bytes 40,960 to 49,151; TEST.EVT holds 16,384 bytes, 2 PSX "
                    u"records."},
        FailureCase{"PsxFileReadAsPsp", 0x190, 4'096'000, true,
                    u"Event 190 takes bytes 4,096,000 to 4,106,239; TEST.EVT holds 4,096,000 "
                    u"bytes, 400 PSP records.\nTEST.EVT holds 500 PSX records (4,096,000 bytes); "
                    u"read as PSP records it holds 400: is the platform in Preferences right?"},
        FailureCase{"PartialLastRecord", 1, 8192 + 100, false,
                    u"Event 001 takes bytes 8,192 to 16,383; TEST.EVT holds 8,292 bytes, 1 PSX "
                    u"record and 100 bytes more."},
        FailureCase{"TooSmallForAnEventFile", 0, 3, false,
                    u"Event 000 takes bytes 0 to 8,191; TEST.EVT holds 3 bytes, 0 PSX records and "
                    u"3 bytes more.\nTEST.EVT (3 bytes) holds fewer bytes than one PSX record "
                    u"(8,192 bytes): it may not be an event file."},
        FailureCase{"RecordInsideTheFile", 1, 16384, false, u""},
        FailureCase{"SizeUnknown", 5, std::nullopt, false, u""},
        FailureCase{"NoEvent", -1, 16384, false, u""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordTitles, HeadARecordOrAFailureWithItsNote) {
    // One read is checked twice, first as PSX and then, with isPSP and bytes changed, as PSP. The
    // file size stays at 4,096,000, or 500 PSX records, so just the second header carries the
    // platform hint.
    EventRecordRead read{2,  "/games/TEST.EVT", false, std::vector<std::uint8_t>(8192),
                         {}, 4'096'000};
    // This makes 14 bytes used and 8192 - 14 = 8178 free. The header writes the record size
    // without a comma but groups the free count.
    read.bytes[13] = 1;
    EXPECT_EQ(recordHeader(read, u"Ford", u"TEST.EVT", u""),
              u"Event 002 Ford \u2014 TEST.EVT \u2014 PSX, 8192 bytes: 14 bytes used, 8,178 free");
    read.isPSP = true;
    // The size has to change along with the platform. assign also clears byte 13, so the used
    // count drops to 0.
    read.bytes.assign(10240, 0);
    EXPECT_EQ(recordHeader(read, u"Ford", u"TEST.EVT", u""),
              u"Event 002 Ford \u2014 TEST.EVT \u2014 PSP, 10240 bytes: 0 bytes used, 10,240 "
              u"free\nTEST.EVT holds 500 PSX records (4,096,000 bytes); read as PSP records it "
              u"holds 400: is the platform in Preferences right?");
    // A failed read has no bytes but still carries the file size, from which the header can say
    // what the event needs and what the file holds.
    const EventRecordRead failed{5,  "/games/SHORT.EVT",        false,
                                 {}, "Read beyond end of file", 16384};
    EXPECT_EQ(recordHeader(failed, u"", u"SHORT.EVT", u"Read beyond end of file"),
              u"Event 005: Read beyond end of file\nEvent 005 takes bytes 40,960 to 49,151; "
              u"SHORT.EVT holds 16,384 bytes, 2 PSX records.");
    // Here the path is empty and the size unknown, so noEventFileText() takes the place of the
    // note about bytes and records.
    const EventRecordRead unchosen{4, "", false, {}, "I/O error 123", std::nullopt};
    EXPECT_EQ(recordHeader(unchosen, u"", u"", u"I/O error 123"),
              u"Event 004: I/O error 123\n" + noEventFileText());
}

// 0 must still give a digit, 999 is the largest number without a comma, and 4096000 needs two.
TEST(RecordTitles, GroupNumbersByThousands) {
    EXPECT_EQ(groupedNumber(0), u"0");
    EXPECT_EQ(groupedNumber(999), u"999");
    EXPECT_EQ(groupedNumber(8178), u"8,178");
    EXPECT_EQ(groupedNumber(4096000), u"4,096,000");
}

} // namespace
} // namespace margrove
