#pragma once

#include <cstdint>
#include <span>

namespace margrove::disc {

// Bytes read by position, so that an image is never held whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Fills out with the bytes from offset on; raises DiscImageError when
    // they cannot all be read.
    virtual void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

// Bytes already in memory (not owned), as the fuzz target gives them.
class MemoryBytes : public ByteSource {
public:
    explicit MemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace margrove::disc
