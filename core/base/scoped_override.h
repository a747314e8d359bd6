#pragma once

#include <utility>

namespace margrove {

// Puts a replacement in a process-wide slot for as long as it lives, then
// puts back what the slot held before: the one shape of every test seam.
template <typename Value> class ScopedOverride {
public:
    ScopedOverride(Value& slot, Value replacement)
        : slot_(slot), previous_(std::exchange(slot, std::move(replacement))) {}
    ~ScopedOverride() { slot_ = std::move(previous_); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Value& slot_;
    Value previous_;
};

} // namespace margrove
