#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace margrove::patch {

// The versions of the PlayStation Patch File format that are still handed out.
enum class PpfVersion { V1, V2, V3 };

// Where a patch's validation block lies: a raw CD image (BIN) or PrimoDVD's GI.
enum class ImageType { Bin, Gi };

inline constexpr std::size_t DescriptionSize = 50;
inline constexpr std::size_t ValidationSize = 1024;
inline constexpr std::size_t LongestRecord = 255;
inline constexpr std::uint64_t BinValidationOffset = 0x9320;
inline constexpr std::uint64_t GiValidationOffset = 0x80A0;

// One record: the bytes to write at offset, and with undo data the bytes
// they replace (as long); both refer to the patch file's bytes.
struct PpfRecord {
    std::uint64_t offset = 0;
    std::span<const std::uint8_t> patched;
    std::span<const std::uint8_t> original;

    std::uint64_t end() const { return offset + patched.size(); }
};

// A patch as read, referring to the bytes it was read from.
struct PpfPatch {
    PpfVersion version = PpfVersion::V3;
    std::string description; // the 50 bytes as stored
    ImageType imageType = ImageType::Bin;
    std::optional<std::uint32_t> imageSize;   // PPF 2.0's size of the original
    std::span<const std::uint8_t> validation; // empty when the patch has none
    bool hasUndo = false;
    std::vector<PpfRecord> records; // in the file's order
    std::optional<std::string> fileId;

    // Where the validation block lies in an image of the patch's type.
    std::uint64_t validationOffset() const {
        return imageType == ImageType::Gi ? GiValidationOffset : BinValidationOffset;
    }
};

// Reads a PPF 1.0, 2.0 or 3.0 patch from bytes, which must outlive the
// result; name stands for the file in messages. Every count, length and
// offset is checked against the bytes' size first; a malformed patch, a
// record of length 0 or one that reaches past the largest file offset, and a
// patch without records raise Refusal naming the file.
PpfPatch readPpf(std::span<const std::uint8_t> bytes, const std::string& name);

// "1.0", "2.0" or "3.0".
std::string_view versionText(PpfVersion version);

// "BIN" or "GI".
std::string_view imageTypeText(ImageType type);

// The description without the blanks (or zeros) that pad it to 50 bytes.
std::string trimmedDescription(const PpfPatch& patch);

// "0x" and value in upper-case hexadecimal, as every offset of a patch is shown.
std::string offsetText(std::uint64_t value);

} // namespace margrove::patch
