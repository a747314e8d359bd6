/*
 * Turns "file:" URIs into paths and paths into such URIs. Reading looks for control characters in
 * the decoded URI first, then takes the scheme and a "localhost" host off the raw one, decodes
 * what is left and folds its dot segments last. Writing escapes byte by byte and folds nothing, so
 * a path comes back unchanged only when it is already in folded form. The functions share no
 * state.
 */
#include "core/langserv/document_uri.h"

#include "core/base/hex_digit.h"

#include <vector>

namespace margrove {

namespace {

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// The URI with its percent escapes decoded; a "%" not followed by two hex
// digits stands for itself.
std::string percentDecoded(std::string_view uri) {
    std::string decoded;
    for (std::size_t at = 0; at < uri.size(); ++at) {
        // The size test keeps both digits inside the text, and a digit value of 16 or more counts
        // as no digit. "%2F" gives 2 * 16 + 15 = 47, a "/".
        if (uri[at] == '%' && at + 2 < uri.size() && hexDigitValue(uri[at + 1]) < 16 &&
            hexDigitValue(uri[at + 2]) < 16) {
            decoded +=
                static_cast<char>(hexDigitValue(uri[at + 1]) * 16 + hexDigitValue(uri[at + 2]));
            at += 2;
        } else {
            decoded += uri[at];
        }
    }
    return decoded;
}

} // namespace

std::string withoutDotSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    bool endsInFolder = false;
    // Starts behind the leading "/". For "/a/./b/../c/" the segments a and b go in, ".." takes b
    // out, c goes in and the empty last segment sets endsInFolder: "/a/c/".
    for (std::size_t start = 1;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." at the root has nothing to take away and is dropped, so the result cannot
            // climb above "/".
            if (!segments.empty())
                segments.pop_back();
        } else if (segment != "." && !segment.empty()) {
            segments.push_back(segment);
        }
        if (end == std::string_view::npos) {
            endsInFolder = segment == "." || segment == ".." || segment.empty();
            break;
        }
        start = end + 1;
    }
    std::string normal;
    for (const std::string_view segment : segments) {
        normal += '/';
        normal += segment;
    }
    if (endsInFolder || normal.empty())
        normal += '/';
    return normal;
}

std::string fileUri(std::string_view path) {
    constexpr std::string_view Unreserved = "-._~/";
    constexpr std::string_view Digits = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        // Unsigned, so that a byte from 0x80 up shifts to an index from 8 to 15 and not to a
        // negative one. A space, 0x20, becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            Unreserved.find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            uri += Digits[byte >> 4];
            uri += Digits[byte & 15];
        }
    }
    return uri;
}

DocumentUri readDocumentUri(std::string_view uri) {
    // Runs before the scheme is looked at, so a URI of another scheme is refused too and does not
    // just come back without a path.
    for (const char c : percentDecoded(uri))
        if (isControl(static_cast<unsigned char>(c)))
            return {std::nullopt, true};
    constexpr std::string_view Scheme = "file://";
    if (!uri.starts_with(Scheme))
        return {};
    uri.remove_prefix(Scheme.size());
    // Takes 9 of the 10 matched characters: the "/" stays as the start of the path. With another
    // host the rest does not start with "/", and there is no path.
    if (uri.starts_with("localhost/"))
        uri.remove_prefix(9);
    if (!uri.starts_with('/'))
        return {};
    // Decoding must come before the folding: "%2e%2e" then counts as "..", and "%2F" parts
    // segments like a plain "/". It is done once, so "%252e" ends as the text "%2e".
    return {withoutDotSegments(percentDecoded(uri)), false};
}

} // namespace margrove
