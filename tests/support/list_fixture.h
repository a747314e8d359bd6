#pragma once

#include "core/reflists/list_files.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace margrove::testing {

// Bytes from numbers, for golden file contents.
inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int value : values)
        out += static_cast<char>(value);
    return out;
}

// Each string followed by its zero terminator.
inline std::string byteList(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& entry : entries)
        out += entry + '\0';
    return out;
}

// Each string as little-endian units followed by the unit 0x0000.
inline std::string wideList(const std::vector<std::u16string>& entries) {
    std::string out;
    for (const std::u16string& entry : entries) {
        for (char16_t unit : entry) {
            out += static_cast<char>(unit & 0xFF);
            out += static_cast<char>(unit >> 8);
        }
        out.append(2, '\0');
    }
    return out;
}

// A read buffer holding bytes at its start and zeros after them, as the
// editor leaves it after reading a file of that size.
inline std::unique_ptr<ListBuffer> bufferOf(std::string_view content) {
    auto buffer = std::make_unique<ListBuffer>();
    buffer->fill(0);
    std::copy_n(content.begin(), std::min(content.size(), ListBufferSize), buffer->begin());
    return buffer;
}

// Writes the seven list files under folder's lists/, each with what
// contentOf gives for its step in the loading order; a step given nothing
// gets no file.
inline void
writeListFiles(const TempFolder& folder,
               const std::function<std::optional<std::string>(std::size_t step)>& contentOf) {
    for (std::size_t step = 0; step < listFiles().size(); ++step)
        if (const std::optional<std::string> content = contentOf(step))
            folder.write(listFiles()[step].path, *content);
}

// The seven list files of the samples folder, copied under folder's lists/;
// throws std::runtime_error when one cannot be read.
inline void copySampleLists(const TempFolder& folder, const std::filesystem::path& samples) {
    writeListFiles(folder, [&](std::size_t step) {
        const std::filesystem::path source = samples / listFiles()[step].path;
        std::ifstream in(source, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read " + source.string());
        return std::optional<std::string>(std::in_place, std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>());
    });
}

// A working folder with the seven list files under lists/.
class ListFolder : public TempFolder {
public:
    // Step 0 to 6 in the loading order.
    std::string writeList(std::size_t step, std::string_view content) const {
        return write(listFiles()[step].path, content);
    }
    std::string listPath(std::size_t step) const { return file(listFiles()[step].path); }

    // Small files of two entries each, with text that tells its file apart:
    // the file's name and the entry's index, or type codes 7 and 8.
    void writeDistinctLists() const {
        writeListFiles(*this, [](std::size_t step) {
            std::optional<std::string> content;
            switch (listFiles()[step].format) {
            case ListFormat::ByteStrings:
                content = byteList({distinctText(step, 0), distinctText(step, 1)});
                break;
            case ListFormat::WideStrings:
                content = wideList({distinctWideText(step, 0), distinctWideText(step, 1)});
                break;
            case ListFormat::ByteMatrix:
                content = bytes({7, 8});
                break;
            }
            return content;
        });
    }

    // Entry 0 or 1 of a string list that writeDistinctLists wrote.
    static std::string distinctText(std::size_t step, int entry) {
        const std::string path = listFiles()[step].path;
        const std::size_t name = path.rfind('/') + 1;
        return path.substr(name, path.rfind('.') - name) + std::to_string(entry);
    }
    static std::u16string distinctWideText(std::size_t step, int entry) {
        const std::string text = distinctText(step, entry);
        return std::u16string(text.begin(), text.end());
    }
};

} // namespace margrove::testing
