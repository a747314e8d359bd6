#pragma once

#include "editor/platform/error_box.h"

namespace margrove {

// A slot for connect() that runs receiver's handler inside runGuarded, so that
// an error leaving the handler is reported and never reaches Qt's event loop.
template <typename Receiver> auto guardedSlot(Receiver* receiver, void (Receiver::*handler)()) {
    return [receiver, handler] { runGuarded([receiver, handler] { (receiver->*handler)(); }); };
}

} // namespace margrove
