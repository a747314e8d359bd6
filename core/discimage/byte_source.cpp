#include "core/discimage/byte_source.h"

#include "core/discimage/image_error.h"

#include <algorithm>

namespace margrove::disc {

void MemoryBytes::readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset > bytes_.size() || out.size() > bytes_.size() - offset)
        throw DiscImageError("the image ends before byte " + std::to_string(offset + out.size()));
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
}

} // namespace margrove::disc
