#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace margrove::tools {

// The largest message body the language server reads.
inline constexpr std::size_t MaxMessageBytes = 16 * 1024 * 1024;

// Cuts a byte stream into the bodies of Content-Length framed messages:
// header lines ended by CR LF up to an empty one, the body exactly as long
// as Content-Length says, in bytes. Other headers are skipped.
class MessageFramer {
public:
    void feed(std::string_view bytes) { pending_.append(bytes); }

    // The next whole body, when the bytes fed hold one; nothing when more are
    // needed or the framing has failed.
    std::optional<std::string> nextBody();

    // Why the stream cannot be followed: a header part without
    // Content-Length, a length that is no number or above the largest.
    const std::optional<std::string>& fault() const { return fault_; }

    // Whether bytes of an unfinished message are waiting: at the end of the
    // input that means it ended inside a message.
    bool insideMessage() const { return pending_.size() > consumed_; }

private:
    std::string pending_;
    std::size_t consumed_ = 0;
    std::optional<std::size_t> bodyLength_;
    std::optional<std::string> fault_;
};

// A body with its header, ready to write.
std::string framedMessage(std::string_view body);

} // namespace margrove::tools
