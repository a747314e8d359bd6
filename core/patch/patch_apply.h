#pragma once

#include "core/base/scoped_override.h"
#include "core/discimage/byte_source.h"
#include "core/discimage/positioned_file.h"
#include "core/patch/patch_runs.h"
#include "core/patch/ppf_patch.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace margrove::patch {

// The longest span written with one call: adjacent records are joined up to this.
inline constexpr std::size_t LongestSpan = 1024 * 1024;

// Which way a patch goes: its records' bytes, or their undo data back.
enum class PatchDirection { Apply, Undo };

// How a patch and an image are named in messages.
struct PatchNames {
    std::string patch;
    std::string image;
};

// Where an image's bytes differ from what a patch (or its undo) leaves there:
// part of a run, at most LongestSpan bytes.
struct PatchSpan {
    std::size_t run = 0;
    std::uint64_t offset = 0; // in the image
    std::size_t length = 0;

    std::uint64_t end() const { return offset + length; }
};

// What checking a patch against an image found.
struct PatchCheck {
    PatchRuns runs;
    RecordBytes target = RecordBytes::Patched; // what the writes put in place
    std::vector<PatchSpan> writes;             // in the order of their offsets
    bool checked = true;                       // false for a patch let through unchecked
    bool grows = false;                        // a write reaches past the image's end
    bool staysLonger = false;                  // an undo leaves the zeros of an extension
};

// Checks, before anything is written, that patch can go direction on image:
// the validation block and PPF 2.0's image size must match; with undo data,
// each byte the patch touches must hold its patched or its original value
// (bytes past the image's end count as zero); without undo data and
// validation block only force lets it through unchecked; every record must
// start at or before the end of the image as the records before it grew
// it; Undo needs undo data. Raises Refusal with the reason otherwise; an
// empty writes means the image is already as direction leaves it.
PatchCheck checkPatch(const PpfPatch& patch, const disc::ByteSource& image, const PatchNames& names,
                      PatchDirection direction, bool force);

// Gives write each of the check's spans, in their order, with its bytes.
void forEachWrite(
    const PatchCheck& check,
    const std::function<void(std::uint64_t offset, std::span<const std::uint8_t> bytes)>& write);

// Writes the check's spans into image in place, each with one write, then
// syncs the image once. A failure raises DiscImageError; running the same
// check and write again finishes what an interrupted one began.
void writePatch(disc::PositionedFile& image, const PatchCheck& check);

// The one call that writes a span into the image; tests replace it to stop
// an apply between two writes.
class PatchWriteStep {
public:
    virtual ~PatchWriteStep() = default;
    virtual void write(disc::PositionedFile& image, std::uint64_t offset,
                       std::span<const std::uint8_t> bytes) const;
};

// Makes writePatch use step (not owned) while it lives, for tests.
class PatchWriteStepOverride : public ScopedOverride<const PatchWriteStep*> {
public:
    explicit PatchWriteStepOverride(const PatchWriteStep& step);
};

} // namespace margrove::patch
