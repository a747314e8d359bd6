#pragma once

#include <string>

namespace margrove {

// Lower-cases the ASCII letters A to Z of 8-bit text in place; every other
// byte keeps its value, whatever the code page: how instruction names match.
void lowerCaseAscii(std::string& text);

} // namespace margrove
