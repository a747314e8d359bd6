#include "core/reflists/list_parsing.h"

#include "core/platform/binary_file.h"

#include <algorithm>
#include <cstring>

namespace margrove {

namespace {

// The unit of UnitBytes little-endian bytes at offset at.
template <std::size_t UnitBytes> unsigned unitAt(const ListBuffer& buffer, std::size_t at) {
    return UnitBytes == 1 ? buffer[at] : buffer[at] | buffer[at + 1] << 8;
}

// The offset of the zero unit that ends the string starting at cursor, or
// ListBufferSize when the buffer ends first. A unit's high byte past the
// buffer's end would read as zero, but units start at even offsets and the
// buffer's size is even.
template <std::size_t UnitBytes>
std::size_t stringEnd(const ListBuffer& buffer, std::size_t cursor) {
    static_assert(ListBufferSize % UnitBytes == 0);
    if constexpr (UnitBytes == 1) {
        const void* zero = std::memchr(buffer.data() + cursor, 0, ListBufferSize - cursor);
        return zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) -
                                               buffer.data())
                    : ListBufferSize;
    } else {
        while (cursor < ListBufferSize && unitAt<UnitBytes>(buffer, cursor) != 0)
            cursor += UnitBytes;
        return cursor;
    }
}

// Each entry is assigned straight from the buffer, with no string between:
// a list fills thousands of entries, most of them empty.
template <typename Text, std::size_t UnitBytes>
ListParseResult parseStringList(const ListBuffer& buffer, std::span<Text> entries) {
    ListParseResult result;
    std::size_t cursor = 0;
    for (Text& entry : entries) {
        if (cursor >= ListBufferSize) {
            result.droppedUnterminated = true;
            break;
        }
        if (unitAt<UnitBytes>(buffer, cursor) == 0) {
            entry.clear();
        } else {
            const std::size_t end = stringEnd<UnitBytes>(buffer, cursor);
            if (end >= ListBufferSize) {
                cursor = ListBufferSize;
                result.droppedUnterminated = true;
                break;
            }
            if constexpr (UnitBytes == 1) {
                entry.assign(reinterpret_cast<const char*>(buffer.data() + cursor), end - cursor);
            } else {
                entry.resize((end - cursor) / UnitBytes);
                for (char16_t& unit : entry) {
                    unit = static_cast<char16_t>(unitAt<UnitBytes>(buffer, cursor));
                    cursor += UnitBytes;
                }
            }
            cursor = end;
        }
        cursor += UnitBytes;
        ++result.stored;
    }
    result.bytesUsed = std::min(cursor, ListBufferSize);
    return result;
}

} // namespace

ListParseResult parseByteStringList(const ListBuffer& buffer, std::span<std::string> entries) {
    return parseStringList<std::string, 1>(buffer, entries);
}

ListParseResult parseWideStringList(const ListBuffer& buffer, std::span<std::u16string> entries) {
    return parseStringList<std::u16string, 2>(buffer, entries);
}

void parseByteMatrix(const ListBuffer& buffer, std::span<std::uint8_t> codes) {
    std::copy_n(buffer.begin(), std::min(codes.size(), buffer.size()), codes.begin());
}

std::int64_t readListFile(const std::string& path, ListBuffer& buffer) {
    buffer.fill(0);
    BinaryFile file = BinaryFile::openExisting(path);
    std::int64_t size = file.size();
    file.readExact(buffer.data(),
                   static_cast<std::size_t>(std::min<std::int64_t>(size, ListBufferSize)));
    file.close();
    return size;
}

} // namespace margrove
