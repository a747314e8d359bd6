// loadReferenceTables over seven list files written from the input, some of
// them left out: the tables match each file's first 16384 bytes, read here
// by the list formats' rules written out plainly, and the first missing file
// stops the load with its error.

#include "core/platform/io_error.h"
#include "core/reflists/list_files.h"
#include "core/reflists/reference_tables.h"
#include "fuzzers/fuzz_support.h"

#include <algorithm>
#include <filesystem>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

// A list file as the loader sees it: its first ListBufferSize bytes, then
// zeros to the buffer's end.
class FileBytes {
public:
    explicit FileBytes(std::string_view bytes)
        : bytes_(bytes.substr(0, std::min(bytes.size(), ListBufferSize))) {}

    // Whether offset lies in the zeros past the file's bytes.
    bool inZeros(std::size_t offset) const { return offset >= bytes_.size(); }

    unsigned byteAt(std::size_t offset) const {
        return offset < bytes_.size() ? static_cast<unsigned char>(bytes_[offset]) : 0u;
    }

    // The unit of UnitBytes little-endian bytes at offset.
    template <std::size_t UnitBytes> unsigned unitAt(std::size_t offset) const {
        return UnitBytes == 1 ? byteAt(offset) : byteAt(offset) | byteAt(offset + 1) << 8;
    }

private:
    std::string_view bytes_;
};

bool isEmpty(const auto& slot) {
    if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(slot)>>)
        return slot == 0;
    else
        return slot.empty();
}

// The zero-ended strings of the file fill the first slots in order, up to
// taken of them; the slots from the first string not ended before the
// buffer's end on, and those past taken, stay empty.
template <std::size_t UnitBytes, typename Text>
bool holdsStrings(const FileBytes& file, std::size_t taken, std::span<Text> slots) {
    using Unit = std::make_unsigned_t<typename Text::value_type>;
    std::size_t start = 0;
    std::size_t slot = 0;
    // In the zeros every string is empty, ended or not.
    for (; slot < taken && !file.inZeros(start); ++slot) {
        std::size_t end = start;
        while (end + UnitBytes <= ListBufferSize && file.unitAt<UnitBytes>(end) != 0)
            end += UnitBytes;
        if (end + UnitBytes > ListBufferSize)
            break;
        const Text& text = slots[slot];
        if (text.size() != (end - start) / UnitBytes)
            return false;
        for (std::size_t unit = 0; unit < text.size(); ++unit)
            if (static_cast<Unit>(text[unit]) != file.unitAt<UnitBytes>(start + unit * UnitBytes))
                return false;
        start = end + UnitBytes;
    }
    return std::ranges::all_of(slots.subspan(slot), [](const Text& text) { return text.empty(); });
}

// Code k is the file's byte k, for the first taken codes; the rest stay 0.
bool holdsCodes(const FileBytes& file, std::size_t taken, std::span<ParameterTypeCode> codes) {
    for (std::size_t code = 0; code < codes.size(); ++code)
        if (codes[code] != (code < taken ? file.byteAt(code) : 0u))
            return false;
    return true;
}

// The file's table holds what its bytes give, in the file's format.
bool holdsFile(const ListFileSpec& spec, std::string_view bytes, ReferenceTableSet& tables) {
    const FileBytes file(bytes);
    return std::visit(
        [&](auto slots) {
            if constexpr (std::is_same_v<decltype(slots), std::span<std::string>>)
                return holdsStrings<1>(file, spec.entriesTaken, slots);
            else if constexpr (std::is_same_v<decltype(slots), std::span<std::u16string>>)
                return holdsStrings<2>(file, spec.entriesTaken, slots);
            else
                return holdsCodes(file, spec.entriesTaken, slots);
        },
        spec.table(tables));
}

bool isTableEmpty(const ListFileSpec& spec, ReferenceTableSet& tables) {
    return std::visit(
        [](auto slots) {
            return std::ranges::all_of(slots, [](const auto& slot) { return isEmpty(slot); });
        },
        spec.table(tables));
}

// Empties every slot of a file's table.
void clearTable(const ListFileSpec& file, ReferenceTableSet& tables) {
    std::visit(
        [](auto slots) {
            for (auto& slot : slots) {
                if constexpr (std::is_integral_v<std::remove_reference_t<decltype(slot)>>)
                    slot = 0;
                else
                    slot.clear();
            }
        },
        file.table(tables));
}

// The scratch folder, with the lists folder in it made once.
const std::string& folderWithLists() {
    static const std::string folder = [] {
        std::filesystem::create_directories(fuzzing::scratchFolder() + "/lists");
        return fuzzing::scratchFolder();
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto missing = input.ConsumeIntegral<std::uint8_t>();
    std::array<std::string, 7> files;
    for (std::size_t step = 0; step < files.size(); ++step)
        files[step] = input.ConsumeRandomLengthString(ListBufferSize + 64);

    // What the scratch files hold since the last runs, nothing for a removed
    // one: most inputs differ from the one before in a file or two, and only
    // those files are written or removed again.
    static std::array<std::optional<std::string>, 7> onDisk;
    const std::string& folder = folderWithLists();
    std::size_t firstMissing = files.size();
    for (std::size_t step = 0; step < files.size(); ++step) {
        const std::string path = folder + "/" + listFiles()[step].path;
        if (missing & (1u << step)) {
            if (onDisk[step])
                std::filesystem::remove(path);
            onDisk[step].reset();
            firstMissing = std::min(firstMissing, step);
        } else if (onDisk[step] != files[step]) {
            fuzzing::writeFile(path, files[step]);
            onDisk[step] = files[step];
        }
    }

    // The tables live across runs, so that a run costs loading, not
    // allocation; only the tables of the files the last run loaded need
    // emptying.
    static const auto loaded = std::make_unique<ReferenceTableSet>();
    static std::size_t filledBefore = 0;
    for (std::size_t step = 0; step < filledBefore; ++step)
        clearTable(listFiles()[step], *loaded);
    filledBefore = firstMissing;
    std::string error;
    try {
        loadReferenceTables(folder, *loaded);
    } catch (const InOutError& failure) {
        error = failure.what();
    }
    require(error == (firstMissing < files.size() ? "File not found" : ""),
            "only a missing file stops the load, with \"File not found\"");

    for (std::size_t step = 0; step < files.size(); ++step) {
        const ListFileSpec& spec = listFiles()[step];
        require(step < firstMissing ? holdsFile(spec, files[step], *loaded)
                                    : isTableEmpty(spec, *loaded),
                "each file read fills its table; the failing file's and later tables stay empty");
    }
    return 0;
}
