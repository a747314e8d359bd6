#include "core/langserv/line_text.h"

#include <cstring>
#include <utility>

namespace margrove {

static_assert(sizeof(LineText) == 16 && sizeof(char*) + sizeof(std::uint32_t) <= 15);

std::string_view lineEndText(LineEnd end) {
    switch (end) {
    case LineEnd::Lf:
        return "\n";
    case LineEnd::CrLf:
        return "\r\n";
    case LineEnd::Cr:
        return "\r";
    case LineEnd::None:
        break;
    }
    return "";
}

LineText::LineText(std::string_view text, LineEnd end) {
    const auto endBits = static_cast<unsigned char>(static_cast<unsigned char>(end) << EndShift);
    if (text.size() <= Inside) {
        std::memcpy(bytes_, text.data(), text.size());
        bytes_[Tag] = static_cast<char>(endBits | text.size());
        return;
    }
    char* const heap = new char[text.size()];
    std::memcpy(heap, text.data(), text.size());
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &heap, sizeof heap);
    std::memcpy(bytes_ + sizeof heap, &size, sizeof size);
    bytes_[Tag] = static_cast<char>(endBits | OnHeap);
}

LineText::LineText(LineText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[Tag] = 0;
}

LineText& LineText::operator=(LineText other) noexcept {
    std::swap(bytes_, other.bytes_);
    return *this;
}

LineText::~LineText() {
    if (onHeap())
        delete[] heapBytes();
}

char* LineText::heapBytes() const {
    char* heap = nullptr;
    std::memcpy(&heap, bytes_, sizeof heap);
    return heap;
}

std::uint32_t LineText::heapSize() const {
    std::uint32_t size = 0;
    std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
    return size;
}

std::string_view LineText::view() const {
    if (onHeap())
        return {heapBytes(), heapSize()};
    return {bytes_, static_cast<std::size_t>(tag() & SizeBits)};
}

} // namespace margrove
