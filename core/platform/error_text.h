#pragma once

#include <string>

namespace margrove {

// The text the error box shows: a full stop is appended unless the text's
// last character sorts at or below ".".
std::u16string errorBoxText(std::u16string text);

} // namespace margrove
