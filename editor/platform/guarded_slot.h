#pragma once

#include "editor/platform/error_box.h"

namespace margrove {

// A slot for connect() that runs receiver's handler inside runGuarded, so that
// an error leaving the handler is reported and never reaches Qt's event loop.
template <typename Receiver> auto guardedSlot(Receiver* receiver, void (Receiver::*handler)()) {
    return [receiver, handler] { runGuarded([receiver, handler] { (receiver->*handler)(); }); };
}

// The same, with note's words in the box for an input/output error.
template <typename Receiver>
auto guardedSlot(Receiver* receiver, void (Receiver::*handler)(), ErrorNote note) {
    return [receiver, handler, note] {
        runGuarded([receiver, handler] { (receiver->*handler)(); }, note);
    };
}

} // namespace margrove
