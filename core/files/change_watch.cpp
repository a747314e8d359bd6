#include "core/files/change_watch.h"

#include <cerrno>
#include <cstdint>
#include <sys/inotify.h>
#include <unistd.h>

namespace margrove {

namespace {

// Everything that may change a file's size or times, or what a name in a
// folder leads to.
constexpr std::uint32_t WatchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE |
                                        IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                        IN_MOVE_SELF;

} // namespace

ChangeWatch::ChangeWatch(std::span<const std::string> paths) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    bool first = true;
    for (const std::string& path : paths) {
        const bool watched = ::inotify_add_watch(fd_, path.c_str(), WatchedEvents) >= 0;
        if (!watched && (first || errno != ENOENT)) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        first = false;
    }
}

ChangeWatch::~ChangeWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ChangeWatch::mayHaveChanged() {
    if (fd_ < 0)
        return true;
    alignas(inotify_event) char events[4096];
    bool changed = false;
    for (;;) {
        const ssize_t count = ::read(fd_, events, sizeof events);
        if (count > 0)
            changed = true;
        else if (count < 0 && errno == EINTR)
            continue;
        else // drained (EAGAIN); any other failure leaves the caller to compare
            return changed || count == 0 || errno != EAGAIN;
    }
}

} // namespace margrove
