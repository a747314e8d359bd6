#include "reflists/list_parsing.h"

#include "platform/binary_file.h"

#include <algorithm>

namespace margrove {

namespace {

template <typename Text, std::size_t UnitBytes>
ListParseResult parseStringList(const ListBuffer& buffer, std::span<Text> entries) {
    ListParseResult result;
    std::size_t cursor = 0;
    for (Text& entry : entries) {
        Text text;
        bool ended = false;
        while (cursor < ListBufferSize) {
            unsigned unit = buffer[cursor];
            // A unit's high byte past the buffer's end reads as zero.
            if (UnitBytes == 2 && cursor + 1 < ListBufferSize)
                unit += 256u * buffer[cursor + 1];
            cursor += UnitBytes;
            if (unit == 0) {
                ended = true;
                break;
            }
            text.push_back(static_cast<typename Text::value_type>(unit));
        }
        if (!ended) {
            result.droppedUnterminated = true;
            break;
        }
        entry = std::move(text);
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
