#pragma once

#include "core/base/source_error.h"

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace margrove {

// The most of a source line an error shows, and of a quoted token in its
// message, in characters.
inline constexpr std::size_t ShownLineCharacters = 80;
inline constexpr std::size_t ShownTokenCharacters = 40;

// Writes each error of the text read from the file called name as compilers
// do: "NAME:LINE:COLUMN: error: MESSAGE", then the source line and a caret
// line under the error's span. Tabs in the shown line are expanded so that
// the caret stays under the span. What is echoed of the input is bounded and
// safe for a terminal: at most ShownLineCharacters of the line (a window
// around the span, cut with "…"), tokens quoted in the message at most
// ShownTokenCharacters, and control bytes, NUL and malformed UTF-8 shown as
// "\xHH".
void printSourceErrors(std::ostream& out, std::string_view name, std::string_view text,
                       std::span<const SourceError> errors);

} // namespace margrove
