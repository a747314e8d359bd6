#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace margrove {

// How a line ends: the last line of a text has no end.
enum class LineEnd : unsigned char { None, Lf, CrLf, Cr };

// The bytes of a line end: "", "\n", "\r\n" or "\r".
std::string_view lineEndText(LineEnd end);

// One line's UTF-8 text and its end in 16 bytes, half a std::string: a
// document of many short lines is mostly its lines. Up to 15 bytes stand
// inside; a longer line's bytes are on the heap.
class LineText {
public:
    LineText() { bytes_[Tag] = 0; }
    explicit LineText(std::string_view text, LineEnd end = LineEnd::None);
    LineText(const LineText& other) : LineText(other.view(), other.end()) {}
    LineText(LineText&& other) noexcept;
    LineText& operator=(LineText other) noexcept;
    ~LineText();

    // The text without its end.
    std::string_view view() const;
    LineEnd end() const { return static_cast<LineEnd>(tag() >> EndShift); }

private:
    static constexpr std::size_t Inside = 15;
    // The tag byte: the inside size, or OnHeap, in its low bits; the end above them.
    static constexpr std::size_t Tag = 15;
    static constexpr unsigned char SizeBits = 0x1F;
    static constexpr unsigned char OnHeap = 0x1F;
    static constexpr int EndShift = 5;

    unsigned char tag() const { return static_cast<unsigned char>(bytes_[Tag]); }
    // On the heap: the bytes' address, then their count (a message, and so
    // a line, is at most 16 MiB).
    bool onHeap() const { return (tag() & SizeBits) == OnHeap; }
    char* heapBytes() const;
    std::uint32_t heapSize() const;

    alignas(char*) char bytes_[16];
};

} // namespace margrove
