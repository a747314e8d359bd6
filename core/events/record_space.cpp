#include "core/events/record_space.h"

#include "core/events/record_title.h"

#include <algorithm>

namespace margrove {

std::size_t recordUsedBytes(std::span<const std::uint8_t> record) {
    const auto lastNonZero =
        std::find_if(record.rbegin(), record.rend(), [](std::uint8_t byte) { return byte != 0; });
    return static_cast<std::size_t>(record.rend() - lastNonZero);
}

std::u16string recordSpaceText(std::size_t usedBytes, std::size_t recordSize) {
    return groupedNumber(usedBytes) + (usedBytes == 1 ? u" byte used, " : u" bytes used, ") +
           groupedNumber(recordSize - std::min(usedBytes, recordSize)) + u" free";
}

} // namespace margrove
