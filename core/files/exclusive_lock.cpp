#include "core/files/exclusive_lock.h"

#include <cerrno>
#include <sys/file.h>
#include <thread>

namespace margrove {

namespace {

std::chrono::milliseconds writerWait = WriterWait;

// How often a waiting writer tries again: short beside the wait, long
// enough that waiting costs no noticeable processor time.
constexpr std::chrono::milliseconds RetryEvery{20};

} // namespace

WriterWaitOverride::WriterWaitOverride(std::chrono::milliseconds wait)
    : ScopedOverride(writerWait, wait) {}

bool tryLockExclusively(int fd) {
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool lockExclusively(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + writerWait;
    while (!tryLockExclusively(fd)) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(RetryEvery);
    }
    return true;
}

} // namespace margrove
