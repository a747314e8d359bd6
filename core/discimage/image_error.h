#pragma once

#include <stdexcept>

namespace margrove::disc {

// Why a disc image cannot be read or changed as asked; the text is whole and
// meant for the user.
class DiscImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace margrove::disc
