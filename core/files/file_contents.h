#pragma once

#include <functional>
#include <string_view>

namespace margrove {

// Receives a file's contents piece by piece, in order.
using ContentsSink = std::function<void(std::string_view piece)>;

// Gives a file's contents to sink as they are made, so that a large file is
// never held whole; answers false when they turn out not to be wanted, and
// the file is to stay as it was. It may raise an exception, which a write
// passes on after removing what it had begun.
using ContentsSource = std::function<bool(const ContentsSink& sink)>;

// The source of bytes already made.
inline ContentsSource contentsOf(std::string_view bytes) {
    return [bytes](const ContentsSink& sink) {
        sink(bytes);
        return true;
    };
}

} // namespace margrove
