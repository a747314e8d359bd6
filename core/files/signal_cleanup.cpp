/*
 * Unlinks one tracked path when a signal arrives, then lets the signal act as before. The path and
 * its flag are static because a handler gets no object to work on, so two RemovalOnSignal objects
 * must not live at once. SignalsHeld blocks the same signals around changes to that state; one
 * that arrives meanwhile stays pending until the mask is restored.
 */
#include "core/files/signal_cleanup.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace margrove {

namespace {

constexpr std::array<int, 3> CleanedSignals = {SIGINT, SIGTERM, SIGHUP};

// What the handler reads: set only while the signals are held or before the
// handlers are installed.
char trackedPath[PATH_MAX + 1];
volatile sig_atomic_t tracking = 0;
std::array<struct sigaction, CleanedSignals.size()> previousActions;
std::array<bool, CleanedSignals.size()> installed;

extern "C" void removeTrackedFile(int signal) {
    const int saved = errno;
    if (tracking)
        ::unlink(trackedPath);
    // The former action must be back before the raise below, or the signal would come here again.
    for (std::size_t i = 0; i < CleanedSignals.size(); ++i)
        if (CleanedSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    // Held until the handler returns, then it acts as it did before.
    ::raise(signal);
    errno = saved;
}

sigset_t cleanedSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (int signal : CleanedSignals)
        ::sigaddset(&set, signal);
    return set;
}

} // namespace

RemovalOnSignal::RemovalOnSignal() {
    tracking = 0;
    struct sigaction action {};
    action.sa_handler = removeTrackedFile;
    action.sa_mask = cleanedSet();
    for (std::size_t i = 0; i < CleanedSignals.size(); ++i) {
        ::sigaction(CleanedSignals[i], nullptr, &previousActions[i]);
        // An ignored signal gets no handler, and the destructor then skips it too.
        installed[i] = previousActions[i].sa_handler != SIG_IGN;
        if (installed[i])
            ::sigaction(CleanedSignals[i], &action, nullptr);
    }
}

RemovalOnSignal::~RemovalOnSignal() {
    // Declared first and so destroyed last: a pending signal is let through when the former
    // actions are back.
    const SignalsHeld held;
    tracking = 0;
    for (std::size_t i = 0; i < CleanedSignals.size(); ++i)
        if (installed[i])
            ::sigaction(CleanedSignals[i], &previousActions[i], nullptr);
}

bool RemovalOnSignal::track(const std::string& path) {
    // Room is needed for the closing null: with a PATH_MAX of 4096, a path of 4096 bytes fits and
    // one of 4097 does not.
    if (path.size() >= sizeof trackedPath)
        return false;
    const SignalsHeld held;
    std::memcpy(trackedPath, path.c_str(), path.size() + 1);
    tracking = 1;
    return true;
}

void RemovalOnSignal::forget() {
    tracking = 0;
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = cleanedSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace margrove
