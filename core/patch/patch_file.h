#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace margrove::patch {

// A patch file's bytes, read whole into memory of their own (a patch's
// records refer to them). Failures raise DiscImageError naming the file, as
// disc::PositionedFile gives them; anything but a regular file is refused.
class PatchFile {
public:
    explicit PatchFile(const std::string& path);

    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }

private:
    struct Release {
        std::size_t size;
        void operator()(std::uint8_t* data) const;
    };

    std::unique_ptr<std::uint8_t, Release> data_;
    std::size_t size_ = 0;
};

} // namespace margrove::patch
