/*
 * Splits a byte stream into message bodies by their Content-Length headers, and puts the same
 * header on outgoing bodies. Input collects in pending_, where consumed_ marks how far it has been
 * used and bodyLength_ holds the length of a body whose header is read but which has not been
 * returned. A caller feeds bytes and then calls nextBody until it returns nothing, which means
 * either that more input is needed or that a fault has stopped the framer.
 */
#include "tools/lsp/lsp_framing.h"

#include "core/base/ascii_case.h"

#include <charconv>

namespace margrove::tools {

namespace {

constexpr std::string_view HeaderEnd = "\r\n\r\n";
constexpr std::string_view LengthHeader = "content-length:";

// The value of Content-Length in a header part, or why there is none.
std::optional<std::size_t> contentLength(std::string_view headers, std::string& fault) {
    // The fault string must come in empty, since the return at the end tests it. If the header is
    // repeated, the last value counts.
    std::optional<std::size_t> length;
    while (!headers.empty()) {
        // The last line has no line break, because the caller cuts the headers off before the
        // blank line; both min calls keep the positions inside the text there.
        const std::size_t end = std::min(headers.find("\r\n"), headers.size());
        std::string_view line = headers.substr(0, end);
        headers.remove_prefix(std::min(end + 2, headers.size()));
        if (line.size() < LengthHeader.size() ||
            !equalsIgnoringAsciiCase(line.substr(0, LengthHeader.size()), LengthHeader))
            continue;
        line.remove_prefix(LengthHeader.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        std::size_t value = 0;
        const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        // The whole value must be digits that fit: "12x" stops early at the x, and a number too
        // large for size_t sets error.
        if (error != std::errc() || next != line.data() + line.size() || line.empty()) {
            fault = "Content-Length is not a number: '" + std::string(line) + "'";
            return std::nullopt;
        }
        length = value;
    }
    if (!length)
        fault = "a message header without Content-Length";
    else if (*length > MaxMessageBytes)
        fault = "a message of " + std::to_string(*length) + " bytes, more than the " +
                std::to_string(MaxMessageBytes) + " bytes allowed";
    return fault.empty() ? length : std::nullopt;
}

} // namespace

std::optional<std::string> MessageFramer::nextBody() {
    // A fault is final, as the start of the next message can no longer be found.
    if (fault_)
        return std::nullopt;
    // A length kept from an earlier call means the header is already consumed and only the body is
    // awaited.
    if (!bodyLength_) {
        const std::size_t end = pending_.find(HeaderEnd, consumed_);
        if (end == std::string::npos) {
            // A header part larger than any honest one is no header.
            if (pending_.size() - consumed_ > 64 * 1024)
                fault_ = "a message header longer than 65536 bytes";
            return std::nullopt;
        }
        std::string fault;
        bodyLength_ =
            contentLength(std::string_view(pending_).substr(consumed_, end - consumed_), fault);
        if (!bodyLength_) {
            fault_ = fault;
            return std::nullopt;
        }
        consumed_ = end + HeaderEnd.size();
    }
    if (pending_.size() - consumed_ < *bodyLength_)
        return std::nullopt;
    std::string body = pending_.substr(consumed_, *bodyLength_);
    consumed_ += *bodyLength_;
    bodyLength_.reset();
    // Dropped bytes are given back now and then, not on every message; a
    // buffer read to its end gives its memory back too.
    if (consumed_ == pending_.size()) {
        // Assigning an empty string would keep the buffer.
        pending_.clear();
        pending_.shrink_to_fit();
        consumed_ = 0;
    } else if (consumed_ > 1024 * 1024) {
        // Erasing moves the unread rest to the front, so it waits until over 1 MiB has been used.
        pending_.erase(0, consumed_);
        consumed_ = 0;
    }
    return body;
}

std::string framedMessage(std::string_view body) {
    // The length counts bytes, not characters: "{}" becomes "Content-Length: 2", a blank line and
    // the two bytes.
    std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    message += body;
    return message;
}

} // namespace margrove::tools
