#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace margrove::testing {

// The pieces of PPF files, written out by hand for the tests.

// "PPFn0", its method byte and the description padded to 50 bytes.
inline std::string ppfStart(int version, const std::string& description = {}) {
    std::string start = "PPF" + std::to_string(version) + "0";
    start += static_cast<char>(version - 1);
    std::string padded = description;
    padded.resize(50, ' ');
    return start + padded;
}

// value in little-endian order, in size bytes.
inline std::string littleEndian(std::uint64_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// A PPF 3.0 header: image type (0 BIN, 1 GI), the validation block when one
// is given, the undo flag.
inline std::string ppf3Header(const std::string& validation, bool undo, int imageType = 0) {
    std::string header = ppfStart(3);
    header += static_cast<char>(imageType);
    header += validation.empty() ? '\0' : '\1';
    header += undo ? '\1' : '\0';
    header += '\0';
    return header + validation;
}

// A PPF 2.0 header of an image of size bytes with its validation block.
inline std::string ppf2Header(std::uint32_t size, const std::string& validation) {
    return ppfStart(2) + littleEndian(size, 4) + validation;
}

// A record with an offset of offsetSize bytes, its data and its undo data.
inline std::string ppfRecord(std::uint64_t offset, const std::string& data,
                             const std::string& undo = {}, int offsetSize = 8) {
    return littleEndian(offset, offsetSize) + static_cast<char>(data.size()) + data + undo;
}

// A FILE_ID.DIZ section with a length of lengthSize bytes (4 in PPF 2.0, 2 in 3.0).
inline std::string ppfFileId(const std::string& text, int lengthSize) {
    return "@BEGIN_FILE_ID.DIZ" + text + "@END_FILE_ID.DIZ" + littleEndian(text.size(), lengthSize);
}

inline std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The 1,024 bytes of a validation block, all of them fill.
inline std::string validationBlock(char fill) {
    return std::string(1024, fill);
}

} // namespace margrove::testing
