// The PPF reader and the apply check over a patch from strangers: the input's
// first bytes choose the image (its length, a fill byte, where its
// validation block would lie) and the direction, the rest is the patch.
// Every record read lies inside the patch; the runs are ordered and apart and
// cover no more than the records; a check that passes, once its writes are
// made, finds the image as the patch leaves it, with nothing more to write.

#include "core/base/refusal.h"
#include "core/discimage/byte_source.h"
#include "core/patch/patch_apply.h"
#include "core/patch/patch_runs.h"
#include "core/patch/ppf_patch.h"
#include "fuzzers/fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

const patch::PatchNames Names{"fuzz.ppf", "image.bin"};

void checkRecords(const patch::PpfPatch& ppf, std::span<const std::uint8_t> bytes) {
    std::uint64_t lengths = 0;
    for (const patch::PpfRecord& record : ppf.records) {
        require(!record.patched.empty(), "no record has length 0");
        require(record.patched.data() >= bytes.data() &&
                    record.patched.data() + record.patched.size() <= bytes.data() + bytes.size(),
                "a record's bytes lie inside the patch");
        require(record.original.size() == (ppf.hasUndo ? record.patched.size() : 0),
                "undo data is as long as its record, or absent");
        require(record.end() > record.offset, "a record's end does not wrap");
        lengths += record.patched.size();
    }
    const patch::PatchRuns runs(ppf);
    for (std::size_t i = 1; i < runs.size(); ++i)
        require(runs.offset(i) > runs.offset(i - 1) + runs.length(i - 1),
                "runs are ordered and apart");
    require(runs.coveredBytes() <= lengths, "runs cover no more than the records");
}

// image as writing the check's spans leaves it.
std::vector<std::uint8_t> written(std::vector<std::uint8_t> image, const patch::PatchCheck& check) {
    patch::forEachWrite(check, [&](std::uint64_t offset, std::span<const std::uint8_t> bytes) {
        if (image.size() < offset + bytes.size())
            image.resize(static_cast<std::size_t>(offset + bytes.size()));
        std::ranges::copy(bytes, image.begin() + static_cast<std::ptrdiff_t>(offset));
    });
    return image;
}

void checkApplying(const patch::PpfPatch& ppf, const std::vector<std::uint8_t>& image,
                   patch::PatchDirection direction, bool force) {
    std::vector<std::uint8_t> after;
    try {
        after = written(image,
                        patch::checkPatch(ppf, disc::MemoryBytes(image), Names, direction, force));
    } catch (const Refusal&) {
        return;
    }
    // The validation block or PPF 2.0's size may be what the patch changed.
    if (!ppf.validation.empty() || ppf.imageSize)
        return;
    const patch::PatchCheck again =
        patch::checkPatch(ppf, disc::MemoryBytes(after), Names, direction, force);
    require(again.writes.empty(), "a patch once written is already applied");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::size_t imageSize = input.ConsumeIntegralInRange<std::size_t>(0, 0xA000);
    const std::uint8_t fill = input.ConsumeIntegral<std::uint8_t>();
    const std::uint8_t choice = input.ConsumeIntegral<std::uint8_t>();
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    patch::PpfPatch ppf;
    try {
        ppf = patch::readPpf(bytes, Names.patch);
    } catch (const Refusal&) {
        return 0;
    }
    checkRecords(ppf, bytes);
    // The image: fill bytes, with the patch's validation block in place when
    // choice says so, so that checks go past it.
    std::vector<std::uint8_t> image(imageSize, fill);
    const std::uint64_t at = ppf.validationOffset();
    if ((choice & 1) != 0 && !ppf.validation.empty() && imageSize >= at + ppf.validation.size())
        std::ranges::copy(ppf.validation, image.begin() + static_cast<std::ptrdiff_t>(at));
    if ((choice & 2) != 0 && ppf.imageSize)
        image.resize(*ppf.imageSize <= 0x10000 ? *ppf.imageSize : image.size(), fill);
    const auto direction =
        (choice & 4) != 0 ? patch::PatchDirection::Undo : patch::PatchDirection::Apply;
    checkApplying(ppf, image, direction, (choice & 8) != 0);
    return 0;
}
