#pragma once

#include <cstddef>
#include <filesystem>

namespace margrove::testing {

// How many file descriptors the process holds open now.
inline std::size_t openDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace margrove::testing
