#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace margrove {

// One line's UTF-8 text in 16 bytes, half a std::string: a document of many
// short lines is mostly its lines. Up to 15 bytes stand inside; a longer
// line's bytes are on the heap.
class LineText {
public:
    LineText() { bytes_[Tag] = 0; }
    explicit LineText(std::string_view text);
    LineText(const LineText& other) : LineText(other.view()) {}
    LineText(LineText&& other) noexcept;
    LineText& operator=(LineText other) noexcept;
    ~LineText();

    std::string_view view() const;

private:
    static constexpr std::size_t Inside = 15;
    static constexpr std::size_t Tag = 15; // the inside size, or OnHeap
    static constexpr unsigned char OnHeap = 0xFF;

    // On the heap: the bytes' address, then their count (a message, and so
    // a line, is at most 16 MiB).
    bool onHeap() const { return static_cast<unsigned char>(bytes_[Tag]) == OnHeap; }
    char* heapBytes() const;
    std::uint32_t heapSize() const;

    alignas(char*) char bytes_[16];
};

} // namespace margrove
