#pragma once

#include "core/eventscript/event_file_text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace margrove {

using RecordBytes = std::optional<std::span<const std::uint8_t>>;

// How one record that differs between two event files reads as text: the
// lines "--- PATH-A LABEL" and "+++ PATH-B LABEL", then the unified diff of
// the two decoded texts. A record that only one file holds (the other is
// nothing) shows whole as removed or added, with its header line, so that
// even a record of zeros shows.
std::string recordDiff(std::string_view pathA, std::string_view pathB, std::size_t index,
                       RecordBytes a, RecordBytes b, const EventFileText& text);

// How the bytes after the last whole record differ: "--- PATH-A tail",
// "+++ PATH-B tail", then the unified diff of the two as ".bytes" lines.
std::string tailDiff(std::string_view pathA, std::string_view pathB,
                     std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

} // namespace margrove
