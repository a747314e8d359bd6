#include "core/patch/patch_file.h"

#include "core/discimage/positioned_file.h"

#include <new>
#include <sys/mman.h>

namespace margrove::patch {

void PatchFile::Release::operator()(std::uint8_t* data) const {
    ::munmap(data, size);
}

PatchFile::PatchFile(const std::string& path) : data_(nullptr, Release{0}) {
    const disc::PositionedFile file(path, disc::PositionedFile::Access::Read);
    size_ = static_cast<std::size_t>(file.size());
    // Memory mapped whole at once: a patch of megabytes read into memory
    // that faults in page by page spends more time on the faults than on
    // its bytes.
    const std::size_t mapped = size_ + 1;
    void* data = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    data_ =
        std::unique_ptr<std::uint8_t, Release>(static_cast<std::uint8_t*>(data), Release{mapped});
    file.readAt(0, std::span(data_.get(), size_));
}

} // namespace margrove::patch
