/*
 * Checks a patch against an image, then writes the bytes that differ. checkPatch first refuses a
 * pair that does not fit, then compares the patch's runs with the image in spans and lists those
 * to write, changing nothing itself. The runs in its PatchCheck refer to the patch, so the patch
 * must live until the writing is done. forEachWrite makes the bytes again from those runs, and
 * writePatch passes them to the image through the replaceable writeStep.
 */
#include "core/patch/patch_apply.h"

#include "core/base/refusal.h"

#include <algorithm>
#include <cstring>

namespace margrove::patch {

namespace {

const PatchWriteStep realStep;
// Read for each span without a lock, so it must not be swapped while another thread is in
// writePatch.
const PatchWriteStep* writeStep = &realStep;

// The image's bytes from offset on, as many as out holds; those past its end
// are zero.
void readImage(const disc::ByteSource& image, std::uint64_t offset, std::span<std::uint8_t> out) {
    const std::uint64_t size = image.size();
    // For an image of 100 bytes, an offset of 96 and an out of 10 bytes, 4 are read and 6 zeroed.
    // Testing the offset first keeps size - offset from wrapping.
    const std::size_t inside =
        offset >= size
            ? 0
            : static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size - offset));
    image.readAt(offset, out.first(inside));
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(inside), out.end(), std::uint8_t{0});
}

void checkValidation(const PpfPatch& patch, const disc::ByteSource& image,
                     const PatchNames& names) {
    if (patch.validation.empty())
        return;
    const std::uint64_t at = patch.validationOffset();
    std::vector<std::uint8_t> block(ValidationSize);
    // An image too small to hold the block counts as a mismatch and is not read past its end.
    const bool holdsBlock = image.size() >= at + ValidationSize;
    if (holdsBlock)
        image.readAt(at, block);
    if (!holdsBlock || !std::ranges::equal(block, patch.validation))
        throw Refusal(names.patch + " is for another image");
}

void checkImageSize(const PpfPatch& patch, const disc::ByteSource& image, const PatchNames& names) {
    if (patch.imageSize && *patch.imageSize != image.size())
        throw Refusal(names.patch + " is for an image of " + std::to_string(*patch.imageSize) +
                      " bytes; " + names.image + " holds " + std::to_string(image.size()));
}

// Each record must start at or before the end of the image as the records
// before it grew it.
void checkGrowth(const PpfPatch& patch, const disc::ByteSource& image, const PatchNames& names) {
    // Follows the records in the patch's own order, not the sorted runs. On an image of 100 bytes,
    // a record of 20 bytes at 100 lets the next start at 120; in the opposite order the one at 120
    // is refused.
    std::uint64_t size = image.size();
    for (const PpfRecord& record : patch.records) {
        if (record.offset > size)
            throw Refusal(names.patch + ": a record starts at " + offsetText(record.offset) +
                          ", past the end of " + names.image + " (" + std::to_string(size) +
                          " bytes); nothing written");
        size = std::max(size, record.end());
    }
}

// The first byte of held that is neither in patched nor in original.
std::size_t firstForeignByte(std::span<const std::uint8_t> held,
                             std::span<const std::uint8_t> patched,
                             std::span<const std::uint8_t> original) {
    // Each byte is judged alone, so a span that an interrupted write left half patched and half
    // original still passes. On an undo the caller's two sides are swapped, which changes nothing
    // in this test.
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i] != patched[i] && held[i] != original[i])
            return i;
    return held.size();
}

// The length of the span of wanted, meant for offset, to write: only the
// part inside the image when the rest past its end is zeros (held has those
// as zeros), so that taking a patch back never lengthens the image.
std::size_t lengthToWrite(const disc::ByteSource& image, std::span<const std::uint8_t> held,
                          std::span<const std::uint8_t> wanted, std::uint64_t offset) {
    // On an image of 100 bytes, 20 wanted bytes at offset 90 have 10 inside. If the other 10 are
    // zeros, only 10 are written; otherwise all 20 are, and the image grows.
    if (offset + wanted.size() <= image.size())
        return wanted.size();
    const std::size_t inside =
        offset >= image.size() ? 0 : static_cast<std::size_t>(image.size() - offset);
    const bool zerosPast = std::ranges::equal(held.subspan(inside), wanted.subspan(inside));
    return zerosPast ? inside : wanted.size();
}

} // namespace

PatchCheck checkPatch(const PpfPatch& patch, const disc::ByteSource& image, const PatchNames& names,
                      PatchDirection direction, bool force) {
    if (direction == PatchDirection::Undo && !patch.hasUndo)
        throw Refusal(names.patch + " holds no undo data: it cannot be taken back");
    checkValidation(patch, image, names);
    checkImageSize(patch, image, names);
    // A recorded image size alone does not count as a check, so such a patch still needs force.
    // Force lifts only this refusal; the other tests hold with it too.
    const bool checkable = patch.hasUndo || !patch.validation.empty();
    if (!checkable && !force)
        throw Refusal(names.patch +
                      " has neither a validation block nor undo data, so nothing "
                      "can tell whether it is for " +
                      names.image + "; --force applies it unchecked");
    checkGrowth(patch, image, names);
    PatchCheck check{PatchRuns(patch),
                     direction == PatchDirection::Apply ? RecordBytes::Patched
                                                        : RecordBytes::Original,
                     {},
                     checkable};
    const RecordBytes other =
        check.target == RecordBytes::Patched ? RecordBytes::Original : RecordBytes::Patched;
    // One buffer each for every run: the runs' bytes are made again to write them.
    std::vector<std::uint8_t> target;
    std::vector<std::uint8_t> otherBytes;
    std::vector<std::uint8_t> held;
    for (std::size_t run = 0; run < check.runs.size(); ++run) {
        const std::uint64_t offset = check.runs.offset(run);
        check.runs.fill(run, check.target, target);
        // The other side's bytes are made at most once per run, and only when a span differs, so a
        // run already in place costs one fill.
        bool otherFilled = false;
        for (std::size_t at = 0; at < target.size(); at += LongestSpan) {
            const std::size_t length = std::min(LongestSpan, target.size() - at);
            held.resize(length);
            readImage(image, offset + at, held);
            const std::span<const std::uint8_t> wanted(target.data() + at, length);
            // Spans that already hold the target are left out, so a check after an interrupted
            // write lists only the spans that still differ.
            if (std::memcmp(held.data(), wanted.data(), length) == 0)
                continue;
            if (patch.hasUndo) {
                if (!otherFilled)
                    check.runs.fill(run, other, otherBytes);
                otherFilled = true;
                const std::span<const std::uint8_t> before =
                    std::span(otherBytes).subspan(at, length);
                // One memcmp settles a span that wholly holds the other side; the search byte by
                // byte is left for mixed or foreign spans.
                const std::size_t foreign = std::memcmp(held.data(), before.data(), length) == 0
                                                ? length
                                                : firstForeignByte(held, wanted, before);
                if (foreign < length)
                    throw Refusal(names.image + ": the byte at " +
                                  offsetText(offset + at + foreign) + " is neither what " +
                                  names.patch +
                                  " writes there nor what it replaces; nothing written");
            }
            // The length is not 0 here: a span wholly past the end reads as zeros, so one that
            // wants only zeros was already skipped as equal.
            check.writes.push_back(
                PatchSpan{run, offset + at, lengthToWrite(image, held, wanted, offset + at)});
            check.grows = check.grows || check.writes.back().end() > image.size();
        }
        // Undo data of zeros reaching the image's end is what a patch that
        // extended the image holds there; the file keeps its length.
        check.staysLonger = direction == PatchDirection::Undo && !check.writes.empty() &&
                            offset + target.size() == image.size() && target.back() == 0;
    }
    // Each run sets staysLonger anew, so its value here comes from the last run, the one with the
    // highest offsets.
    return check;
}

void forEachWrite(
    const PatchCheck& check,
    const std::function<void(std::uint64_t offset, std::span<const std::uint8_t> bytes)>& write) {
    std::vector<std::uint8_t> bytes;
    // No run has this index, so the first span always fills the buffer. Spans of one run stand
    // side by side in writes, so later ones reuse its bytes.
    std::size_t filled = check.runs.size();
    for (const PatchSpan& span : check.writes) {
        if (span.run != filled)
            check.runs.fill(span.run, check.target, bytes);
        filled = span.run;
        // A span at 1052672 in a run that starts at 4096 begins at byte 1048576 of the buffer. The
        // bytes handed to write are valid only during that call, as the next run overwrites them.
        const std::size_t at = static_cast<std::size_t>(span.offset - check.runs.offset(span.run));
        write(span.offset, std::span(bytes).subspan(at, span.length));
    }
}

void writePatch(disc::PositionedFile& image, const PatchCheck& check) {
    forEachWrite(check, [&](std::uint64_t offset, std::span<const std::uint8_t> bytes) {
        writeStep->write(image, offset, bytes);
    });
    // The sync comes after the last write; a write that throws skips it, and an empty check leaves
    // the image untouched.
    if (!check.writes.empty())
        image.sync();
}

void PatchWriteStep::write(disc::PositionedFile& image, std::uint64_t offset,
                           std::span<const std::uint8_t> bytes) const {
    image.writeAt(offset, bytes);
}

PatchWriteStepOverride::PatchWriteStepOverride(const PatchWriteStep& step)
    : ScopedOverride(writeStep, &step) {}

} // namespace margrove::patch
