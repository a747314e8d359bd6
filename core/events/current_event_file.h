#pragma once

#include <string>

namespace margrove {

// The chosen event or attack file: its path exactly as the file system gives
// it; empty until the first confirmed Open.
extern std::string CurrentEventFile;

} // namespace margrove
