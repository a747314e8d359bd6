// Checking a patch against an image and writing it: what each state of the
// image gives (applied, already applied, refused with the reason), the
// validation block and the image size, growth past the end, undo, spans of
// up to 1 MiB, and an apply stopped between two writes, then run again.
#include "core/base/refusal.h"
#include "core/discimage/image_error.h"
#include "core/patch/patch_apply.h"
#include "ppf_bytes.h"
#include "support/temp_folder.h"
#include "tests/core/discimage/test_images.h"

#include <gtest/gtest.h>

namespace margrove {
namespace {

using patch::PatchDirection;
using testing::bytesOf;
using testing::ppf3Header;
using testing::ppfRecord;

const std::string Image = "abcdefghijklmnopqrstuvwxyz012345"; // 32 bytes
const patch::PatchNames Names{"p.ppf", "img"};

// image as writing check's spans leaves it.
std::string written(std::string image, const patch::PatchCheck& check) {
    // The writes are replayed on a copy in memory, so a row can compare the whole resulting image
    // without a file.
    patch::forEachWrite(check, [&](std::uint64_t offset, std::span<const std::uint8_t> bytes) {
        // A write that ends past the end grows the image first, since copying beyond the string's
        // end would be undefined. The added bytes start as zeros.
        if (image.size() < offset + bytes.size())
            image.resize(offset + bytes.size());
        std::ranges::copy(bytes, image.begin() + static_cast<std::ptrdiff_t>(offset));
    });
    return image;
}

// result has two meanings, told apart by refused: the image after the writes, or the exact text of
// the refusal.
struct CheckCase {
    const char* name;
    std::string patch;
    std::string image;
    PatchDirection direction;
    bool force;
    std::string result; // the image after the writes, or the refusal's text
    bool refused = false;
};

class PatchCheckCase : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PatchCheckCase, GivesTheImageOrTheReason) {
    const CheckCase& c = GetParam();
    // The patch is read outside the try, so a refusal by readPpf fails the test and cannot pass
    // for the one expected from checkPatch.
    const patch::PpfPatch ppf = patch::readPpf(bytesOf(c.patch), "p.ppf");
    const disc::MemoryBytes image(bytesOf(c.image));
    try {
        const patch::PatchCheck check = patch::checkPatch(ppf, image, Names, c.direction, c.force);
        EXPECT_FALSE(c.refused) << "not refused";
        EXPECT_EQ(written(c.image, check), c.result);
        // The check must leave out bytes that already hold their target value. An image that is
        // already as wanted gives no writes at all, and one that is not gives at least one.
        EXPECT_EQ(check.writes.empty(), c.image == c.result) << "writes only what differs";
    } catch (const Refusal& refusal) {
        EXPECT_TRUE(c.refused) << refusal.what();
        EXPECT_EQ(std::string(refusal.what()), c.result);
    }
}

// The first record turns "cd" at 2 into "XY", the second "u" at 20 into "Q". The third argument is
// the undo data: the bytes the record replaces, by which an image can be recognised.
const std::string Undoable =
    ppf3Header({}, true) + ppfRecord(2, "XY", "cd") + ppfRecord(20, "Q", "u");
const std::string Patched = "abXYefghijklmnopqrstQvwxyz012345";
// Only the first record is applied. An apply stopped after its first write leaves the image like
// this.
const std::string Half = "abXYefghijklmnopqrstuvwxyz012345";
// The same two records with neither validation block nor undo data, so nothing ties the patch to
// an image and applying it needs force.
const std::string Blind = ppf3Header({}, false) + ppfRecord(2, "XY") + ppfRecord(20, "Q");
// Four bytes at 30 of a 32-byte image: two replace "45" and two lie past the end, where the undo
// data holds zeros. The explicit length 4 keeps those zeros, which a plain literal would lose.
const std::string Extending =
    ppf3Header({}, true) + ppfRecord(30, "WXYZ", std::string("45\0\0", 4));
const std::string Grown = Image.substr(0, 30) + "WXYZ";

// Each byte may hold its old or its new value, so even half a record ("abXd") can be finished or
// undone. Undo needs undo data, and force does not replace it. Records are taken in patch order:
// 32 then 34 works, since the first grows the image to 34 bytes, but 34 then 32 is refused, as 34
// (0x22) lies past the 32 bytes there. Missing bytes count as zero: undoing an extension on the
// original writes nothing, while undo data "ab" out there is refused at 32 (0x20).
INSTANTIATE_TEST_SUITE_P(
    States, PatchCheckCase,
    ::testing::Values(
        CheckCase{"Unpatched", Undoable, Image, PatchDirection::Apply, false, Patched},
        CheckCase{"AlreadyApplied", Undoable, Patched, PatchDirection::Apply, false, Patched},
        CheckCase{"HalfApplied", Undoable, Half, PatchDirection::Apply, false, Patched},
        CheckCase{"HalfOfARecordApplied", Undoable, "abXdefghijklmnopqrstuvwxyz012345",
                  PatchDirection::Apply, false, Patched},
        CheckCase{"AForeignByte", Undoable, "abX?efghijklmnopqrstuvwxyz012345",
                  PatchDirection::Apply, false,
                  "img: the byte at 0x3 is neither what p.ppf writes there nor what it replaces; "
                  "nothing written",
                  true},
        CheckCase{"AForeignByteRefusesUndoToo", Undoable, "abXYefghijklmnopqrst?vwxyz012345",
                  PatchDirection::Undo, false,
                  "img: the byte at 0x14 is neither what p.ppf writes there nor what it "
                  "replaces; nothing written",
                  true},
        CheckCase{"UndoPatched", Undoable, Patched, PatchDirection::Undo, false, Image},
        CheckCase{"UndoHalf", Undoable, Half, PatchDirection::Undo, false, Image},
        CheckCase{"UndoUnpatched", Undoable, Image, PatchDirection::Undo, false, Image},
        CheckCase{"UndoWithoutUndoData", Blind, Patched, PatchDirection::Undo, true,
                  "p.ppf holds no undo data: it cannot be taken back", true},
        CheckCase{"UncheckableWithoutForce", Blind, Image, PatchDirection::Apply, false,
                  "p.ppf has neither a validation block nor undo data, so nothing can tell "
                  "whether it is for img; --force applies it unchecked",
                  true},
        CheckCase{"UncheckableForced", Blind, Image, PatchDirection::Apply, true, Patched},
        CheckCase{"UncheckableForcedAlreadyApplied", Blind, Patched, PatchDirection::Apply, true,
                  Patched},
        CheckCase{"RecordAtTheEndExtends",
                  ppf3Header({}, true) + ppfRecord(32, "AB", std::string(2, '\0')), Image,
                  PatchDirection::Apply, false, Image + "AB"},
        CheckCase{"RecordsGrowingTheImageOneAfterTheOther",
                  ppf3Header({}, false) + ppfRecord(32, "AB") + ppfRecord(34, "C"), Image,
                  PatchDirection::Apply, true, Image + "ABC"},
        CheckCase{"RecordPastTheEnd",
                  ppf3Header({}, false) + ppfRecord(34, "C") + ppfRecord(32, "AB"), Image,
                  PatchDirection::Apply, true,
                  "p.ppf: a record starts at 0x22, past the end of img (32 bytes); nothing "
                  "written",
                  true},
        CheckCase{"BytesPastTheEndCountAsZero", Extending, Image, PatchDirection::Apply, false,
                  Grown},
        CheckCase{"ExtendedAlreadyApplied", Extending, Grown, PatchDirection::Apply, false, Grown},
        CheckCase{"UndoOfAnExtensionWritesZerosAndKeepsTheLength", Extending, Grown,
                  PatchDirection::Undo, false, Image + std::string(2, '\0')},
        CheckCase{"UndoOfAnExtensionOnTheOriginalWritesNothing", Extending, Image,
                  PatchDirection::Undo, false, Image},
        CheckCase{"ForeignBytePastTheEnd", ppf3Header({}, true) + ppfRecord(30, "WXYZ", "45ab"),
                  Image, PatchDirection::Apply, false,
                  "img: the byte at 0x20 is neither what p.ppf writes there nor what it "
                  "replaces; nothing written",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the validation block and the image size ---------------------------------------------

// An image long enough for a validation block, whose bytes are position-made.
std::string longImage() {
    // The size is 37664 + 2048 = 39712 bytes, the number the refusal for another size names. It
    // leaves 1024 bytes after the 1024-byte block at 0x9320.
    std::string image(0x9320 + 2048, '\0');
    // Without i / 256 the pattern would repeat every 256 bytes, since 13 * 256 is a multiple of
    // 256. The rows with the wrong block rely on the bytes at 0x80A0 and 0x9320 being different.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 13 + i / 256);
    return image;
}

struct ValidationCase {
    const char* name;
    std::string patch; // each writes "N" at 5 (was image[5])
    std::string image;
    std::string refusal; // empty when it applies
};

class ValidationCheck : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidationCheck, RefusesAnotherImage) {
    const patch::PpfPatch ppf = patch::readPpf(bytesOf(GetParam().patch), "p.ppf");
    const disc::MemoryBytes image(bytesOf(GetParam().image));
    if (GetParam().refusal.empty()) {
        const patch::PatchCheck check =
            patch::checkPatch(ppf, image, Names, PatchDirection::Apply, false);
        // Byte 5 of the image is 5 * 13 = 65, an 'A', so writing "N" there changes it and gives
        // exactly one write.
        EXPECT_EQ(check.writes.size(), 1u);
        // These patches carry no undo data, so it is the validation block alone that lets the
        // check pass without force.
        EXPECT_TRUE(check.checked);
        return;
    }
    try {
        // The result is dropped because only the exception matters. An exception of another type
        // is not caught below and fails the test.
        patch::checkPatch(ppf, image, Names, PatchDirection::Apply, false);
        FAIL() << "applies";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(std::string(refusal.what()), GetParam().refusal);
    }
}

const std::string Long = longImage();
// Both blocks are cut from the image itself, so each matches at its own place only. GiBlock under
// a header without the extra argument 1 is compared at 0x9320 and refused.
const std::string BinBlock = Long.substr(0x9320, 1024);
const std::string GiBlock = Long.substr(0x80A0, 1024);
const std::string Record5 = ppfRecord(5, "N");
const std::string Record5Short = ppfRecord(5, "N", {}, 4);

// ImageTooShortForTheBlock ends one byte before the block does and gets the same refusal as a
// block that differs. Version2OtherSize has the right block but a size one byte too large, 39713,
// so the size alone refuses it; Version2OtherBlock is the reverse, with the right size and the
// wrong block.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationCheck,
    ::testing::Values(
        ValidationCase{"Version3Bin", ppf3Header(BinBlock, false) + Record5, Long, ""},
        ValidationCase{"Version3BinOtherBlock", ppf3Header(GiBlock, false) + Record5, Long,
                       "p.ppf is for another image"},
        ValidationCase{"Version3Gi", ppf3Header(GiBlock, false, 1) + Record5, Long, ""},
        ValidationCase{"ImageTooShortForTheBlock", ppf3Header(BinBlock, false) + Record5,
                       Long.substr(0, 0x9320 + 1023), "p.ppf is for another image"},
        ValidationCase{"Version2", testing::ppf2Header(Long.size(), BinBlock) + Record5Short, Long,
                       ""},
        ValidationCase{"Version2OtherSize",
                       testing::ppf2Header(Long.size() + 1, BinBlock) + Record5Short, Long,
                       "p.ppf is for an image of 39713 bytes; img holds 39712"},
        ValidationCase{"Version2OtherBlock",
                       testing::ppf2Header(Long.size(), GiBlock) + Record5Short, Long,
                       "p.ppf is for another image"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- writing -----------------------------------------------------------------------------------

// Records every write's place and size, and stops the apply (as a kill
// would) when stopAfter writes are done.
class CountingStep : public patch::PatchWriteStep {
public:
    // With the default the limit is never reached, so the step only counts.
    explicit CountingStep(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
    void write(disc::PositionedFile& image, std::uint64_t offset,
               std::span<const std::uint8_t> bytes) const override {
        // The limit is tested before writing, so the image ends up with exactly stopAfter whole
        // writes and nothing of the next one.
        if (writes.size() == stopAfter_)
            throw disc::DiscImageError("stopped");
        // The base class does the real write. The entry is added after it, so a write that throws
        // is not recorded.
        PatchWriteStep::write(image, offset, bytes);
        writes.emplace_back(offset, bytes.size());
    }
    // Mutable because write() is const and still has to record.
    mutable std::vector<std::pair<std::uint64_t, std::size_t>> writes;

private:
    std::size_t stopAfter_;
};

// The file is closed on return, so a test can read it back or open it again. checkPatch runs to
// its end before writePatch starts, so a refusal leaves the file untouched.
void applyTo(const std::string& path, const patch::PpfPatch& ppf, PatchDirection direction) {
    disc::PositionedFile image(path, disc::PositionedFile::Access::ReadWrite);
    patch::writePatch(image, patch::checkPatch(ppf, image, Names, direction, false));
}

TEST(PatchWrite, AdjacentRecordsGoInSpansOfUpTo1MiB) {
    const testing::TempFolder folder;
    const std::size_t size = 3 * patch::LongestSpan;
    const std::string original(size, 'o');
    std::string ppf = ppf3Header({}, true);
    std::string expected = original;
    // Records of 255 bytes follow each other without a gap from offset 100. The last one ends
    // short of the end of the file, so this patch never grows it.
    for (std::size_t at = 100; at + 255 < size; at += 255) {
        ppf += ppfRecord(at, std::string(255, 'p'), std::string(255, 'o'));
        expected.replace(at, 255, 255, 'p');
    }
    const std::string path = folder.write("image.bin", original);
    const patch::PpfPatch read = patch::readPpf(bytesOf(ppf), "p.ppf");
    const CountingStep counting;
    {
        // The override lives only inside these braces, so the undo further down is not counted.
        const patch::PatchWriteStepOverride seam(counting);
        applyTo(path, read, PatchDirection::Apply);
    }
    // With spans of 1 MiB, 12335 records make 3145425 bytes, a little under 3 MiB. Two spans
    // cannot hold them and three can, so three writes mean that adjacent records were joined as
    // far as the limit allows.
    EXPECT_EQ(counting.writes.size(), 3u);
    for (const auto& [offset, length] : counting.writes)
        EXPECT_LE(length, patch::LongestSpan) << offset;
    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print two strings of 3 MiB on failure.
    EXPECT_TRUE(testing::fileBytes(path) == expected);
    applyTo(path, read, PatchDirection::Undo);
    EXPECT_TRUE(testing::fileBytes(path) == original);
}

TEST(PatchWrite, StoppedBetweenTwoWritesIsFinishedByRunningAgain) {
    const testing::TempFolder folder;
    const std::string path = folder.write("image.bin", Image);
    const patch::PpfPatch read = patch::readPpf(bytesOf(Undoable), "p.ppf");
    // One write is let through, "XY" at 2; the second, "Q" at 20, is stopped before it reaches the
    // file.
    const CountingStep stopping(1);
    {
        const patch::PatchWriteStepOverride seam(stopping);
        EXPECT_THROW(applyTo(path, read, PatchDirection::Apply), disc::DiscImageError);
    }
    EXPECT_EQ(testing::fileBytes(path), Half);
    // The second run checks the file afresh. It finds "XY" already at 2 and has only the byte at
    // 20 left to write.
    const CountingStep counting;
    {
        const patch::PatchWriteStepOverride seam(counting);
        applyTo(path, read, PatchDirection::Apply);
    }
    EXPECT_EQ(counting.writes, (std::vector<std::pair<std::uint64_t, std::size_t>>{{20, 1}}))
        << "the second run writes only what the first left";
    EXPECT_EQ(testing::fileBytes(path), Patched);
}

TEST(PatchWrite, AnExtensionGrowsTheFileAndUndoKeepsItsLength) {
    const testing::TempFolder folder;
    const std::string path = folder.write("image.bin", Image);
    const patch::PpfPatch read = patch::readPpf(bytesOf(Extending), "p.ppf");
    applyTo(path, read, PatchDirection::Apply);
    EXPECT_EQ(testing::fileBytes(path), Grown);
    // Opened here and not through applyTo, because the test needs the PatchCheck itself to look at
    // staysLonger.
    disc::PositionedFile image(path, disc::PositionedFile::Access::ReadWrite);
    const patch::PatchCheck undo =
        patch::checkPatch(read, image, Names, PatchDirection::Undo, false);
    // Undo puts zeros where the extension was but does not cut the file: it stays 34 bytes long, 2
    // more than the original. The flag is how a caller learns of this before writing.
    EXPECT_TRUE(undo.staysLonger);
    patch::writePatch(image, undo);
    EXPECT_EQ(testing::fileBytes(path), Image + std::string(2, '\0'));
}

} // namespace
} // namespace margrove
