#pragma once

#include "core/base/scoped_override.h"

#include <chrono>

namespace margrove {

// How long a writer waits for another one to finish before it gives up.
inline constexpr std::chrono::milliseconds WriterWait{10000};

// Takes an exclusive flock on the open file fd, waiting up to WriterWait
// (shorter under WriterWaitOverride) while another open file holds it.
// Returns false when it is still held then, or when flock fails for another
// reason (errno tells). The lock goes with the descriptor: the kernel drops it
// when the descriptor is closed or its process dies, so it never goes stale.
bool lockExclusively(int fd);

// Takes the lock only when nobody holds it now.
bool tryLockExclusively(int fd);

// Makes lockExclusively wait this long instead, for tests.
class WriterWaitOverride : public ScopedOverride<std::chrono::milliseconds> {
public:
    explicit WriterWaitOverride(std::chrono::milliseconds wait);
};

} // namespace margrove
