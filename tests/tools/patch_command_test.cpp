// margrove-lists patch on images that xorriso made: a patch made from an
// original and an image changed by image put turns a copy of the original
// into the changed image byte for byte and back; an apply stopped between
// two writes is finished by the same command; another writer is waited for.
#include "core/discimage/image_error.h"
#include "core/files/exclusive_lock.h"
#include "core/patch/patch_apply.h"
#include "tests/core/discimage/test_images.h"
#include "tool_fixture.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace margrove {
namespace {

using testing::fileBytes;
using testing::runListsTool;
using testing::TestLayout;

// An original image, a copy changed by image put (the sample event file's
// bytes reversed) and a patch made from the two.
class PatchedImage : public ::testing::TestWithParam<TestLayout> {
protected:
    void SetUp() override {
        original = testing::makeTestImage(folder, GetParam());
        // The modified image starts as a byte copy, because image put changes the image it is
        // given in place and the original must stay as it was for patch make.
        modified = folder.write("modified.img", fileBytes(original));
        std::string event = fileBytes(testing::sampleEventFile());
        // Reversing changes the bytes but not the length, so the event file put back is as long as
        // the one it replaces.
        std::reverse(event.begin(), event.end());
        // The "-" makes image put take the new contents from standard input, which is the second
        // argument of runListsTool.
        ASSERT_EQ(runListsTool({"image", "put", modified, "EVENT/TEST.EVT", "-"}, event).code, 0);
        const testing::ToolRun made =
            runListsTool({"patch", "make", "--description", "reversed", original, modified, patch});
        ASSERT_EQ(made.code, 0) << made.err;
    }

    // Declared first, since the initializers of patch and player use it. Those two are only paths
    // at that point: SetUp makes the patch, and a test that needs player.img writes it itself.
    testing::TempFolder folder;
    std::string original;
    std::string modified;
    std::string patch = folder.file("mod.ppf");
    std::string player = folder.file("player.img");
};

TEST_P(PatchedImage, AppliesToACopyOfTheOriginalAndIsTakenBack) {
    folder.write("player.img", fileBytes(original));
    const testing::ToolRun check = runListsTool({"patch", "apply", "--check", player, patch});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.out, player + ": " + patch + " applies\n");
    // Whole images are compared inside EXPECT_TRUE, here and below, because a failing EXPECT_EQ
    // would print both of them.
    EXPECT_TRUE(fileBytes(player) == fileBytes(original)) << "--check writes nothing";

    const testing::ToolRun apply = runListsTool({"patch", "apply", player, patch});
    EXPECT_EQ(apply.code, 0) << apply.err;
    EXPECT_TRUE(fileBytes(player) == fileBytes(modified));
    // Applying the same patch twice succeeds without writing, so a repeated command does no harm.
    const testing::ToolRun again = runListsTool({"patch", "apply", player, patch});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, player + ": " + patch + " is already applied; nothing written\n");

    const testing::ToolRun undo = runListsTool({"patch", "apply", "--undo", player, patch});
    EXPECT_EQ(undo.code, 0) << undo.err;
    EXPECT_TRUE(fileBytes(player) == fileBytes(original));
}

TEST_P(PatchedImage, InfoShowsAVersion3PatchWithValidationAndUndo) {
    const testing::ToolRun info = runListsTool({"patch", "info", patch});
    ASSERT_EQ(info.code, 0) << info.err;
    EXPECT_TRUE(info.out.starts_with("version      3.0\n"
                                     "description  reversed\n"
                                     "image type   BIN\n"
                                     "validation   yes\n"
                                     "undo         yes\n"))
        << info.out;
}

// Stops the apply after its first write, as a kill -9 would.
class StopAfterOneWrite : public patch::PatchWriteStep {
public:
    void write(disc::PositionedFile& image, std::uint64_t offset,
               std::span<const std::uint8_t> bytes) const override {
        // The first call passes through to the real write and sets written_; the second throws
        // before it touches the image. That leaves an image with exactly one write of the patch in
        // it.
        if (written_)
            throw disc::DiscImageError("stopped");
        PatchWriteStep::write(image, offset, bytes);
        written_ = true;
    }

private:
    // Mutable because write is const in the base class but has to remember that it was called.
    mutable bool written_ = false;
};

TEST_P(PatchedImage, AnApplyStoppedBetweenTwoWritesIsFinishedByTheSameCommand) {
    folder.write("player.img", fileBytes(original));
    {
        // The block ends the override before the next apply, which has to write everything. The
        // step is declared before the override that refers to it, so it is destroyed after it.
        const StopAfterOneWrite stop;
        const patch::PatchWriteStepOverride seam(stop);
        EXPECT_EQ(runListsTool({"patch", "apply", player, patch}).code, 1);
    }
    // The half-written image must differ from both ends. If the patch needed only one write, the
    // apply would have finished and the test would prove nothing about resuming.
    const std::string half = fileBytes(player);
    EXPECT_FALSE(half == fileBytes(original)) << "the first write was made";
    EXPECT_FALSE(half == fileBytes(modified)) << "the second was not";
    const testing::ToolRun again = runListsTool({"patch", "apply", player, patch});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(fileBytes(player) == fileBytes(modified));
}

TEST_P(PatchedImage, UndoFinishesAStoppedApplyBackwards) {
    folder.write("player.img", fileBytes(original));
    {
        const StopAfterOneWrite stop;
        const patch::PatchWriteStepOverride seam(stop);
        EXPECT_EQ(runListsTool({"patch", "apply", player, patch}).code, 1);
    }
    // The undo starts from an image that is neither the original nor the modified one, and must
    // still bring back the original without the apply being finished first.
    const testing::ToolRun undo = runListsTool({"patch", "apply", "--undo", player, patch});
    EXPECT_EQ(undo.code, 0) << undo.err;
    EXPECT_TRUE(fileBytes(player) == fileBytes(original));
}

INSTANTIATE_TEST_SUITE_P(All, PatchedImage,
                         ::testing::Values(TestLayout::Iso2048, TestLayout::RawMode1,
                                           TestLayout::RawMode2));

TEST(PatchApply, WaitsForAnotherWriterThenGivesUpAndWritesNothing) {
    const testing::TempFolder folder;
    const std::string image = folder.write("image.bin", "abcdefghij");
    // The lengths 4 and 11 are given because these pieces contain zero bytes; built from the
    // pointer alone, each string would end at its first zero.
    const std::string ppf =
        folder.write("mod.ppf", "PPF30\x02" + std::string(50, ' ') + std::string("\0\0\1\0", 4) +
                                    std::string("\2\0\0\0\0\0\0\0\1Xc", 11));
    // A flock belongs to the open file description, so this one stands in the way of a descriptor
    // opened separately on the same file, even by the same process. A read-only descriptor is
    // enough for LOCK_EX.
    const int held = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Shortens the wait for the other writer to 50 ms, so that the test reaches the point of
    // giving up quickly.
    const WriterWaitOverride shortWait(std::chrono::milliseconds(50));
    const testing::ToolRun run = runListsTool({"patch", "apply", image, ppf});
    // Runs while the lock is still held; only then does its success show that a check does not
    // wait for a writer.
    const testing::ToolRun check = runListsTool({"patch", "apply", "--check", image, ppf});
    ::close(held);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "margrove-lists: " + image + ": another margrove-lists is writing in " +
                           folder.path() + "\n");
    EXPECT_EQ(fileBytes(image), "abcdefghij");
    EXPECT_EQ(check.code, 0) << "a check takes no lock: " << check.err;
}

} // namespace
} // namespace margrove
