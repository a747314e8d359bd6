#pragma once

#include <csignal>
#include <string>

namespace margrove {

// While it lives, SIGINT, SIGTERM and SIGHUP first remove the one file it
// tracks, then take the effect they had before (a signal the process ignores
// stays ignored). The handler only unlinks, restores and re-raises, all
// async-signal-safe. For one write at a time, on the thread that writes.
class RemovalOnSignal {
public:
    RemovalOnSignal();
    ~RemovalOnSignal();
    RemovalOnSignal(const RemovalOnSignal&) = delete;
    RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

    // Tracks path from now on; false when the path is too long to keep.
    bool track(const std::string& path);
    // Tracks nothing any more.
    void forget();
};

// Holds SIGINT, SIGTERM and SIGHUP back while it lives, so that creating a
// file and tracking it, or renaming it and forgetting it, is one step; then
// lets through what was held, unless it was held before.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

} // namespace margrove
