#pragma once

#include <stdexcept>

namespace margrove {

// A refusal to do what was asked, whose text is the whole message and names
// the file it concerns ("out.bin is the same file as s.txt; nothing
// written"). Nothing was changed by the call that raised it, unless the
// message says otherwise.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace margrove
