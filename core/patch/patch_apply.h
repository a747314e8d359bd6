#pragma once

#include "core/discimage/byte_source.h"
#include "core/discimage/positioned_file.h"
#include "core/patch/patch_runs.h"
#include "core/patch/ppf_patch.h"
#include "core/platform/scoped_override.h"

#include <cstdint>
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

// The bytes an image needs to end up as a patch (or its undo) leaves it.
struct PatchSpan {
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> bytes; // in the check's runs

    std::uint64_t end() const { return offset + bytes.size(); }
};

// What checking a patch against an image found.
struct PatchCheck {
    std::vector<PatchRun> runs;
    std::vector<PatchSpan> writes; // the spans whose bytes differ from the image's now
    bool checked = true;           // false for a patch applied unchecked (force)
    bool grows = false;            // a write reaches past the image's end
    bool staysLonger = false;      // an undo leaves the zeros of an extension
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
