#pragma once

#include "core/files/same_file.h"
#include "core/files/whole_file.h"

#include <cstddef>
#include <istream>
#include <string>

namespace margrove {

// The largest input file the tool reads: far more than any script or list
// text (a record is at most 10 KiB), small enough to hold in memory.
inline constexpr std::size_t MaxInputBytes = 16 * 1024 * 1024;

// Why an input file could not be read (file.error is set): the system's
// reason, or the file's size and MaxInputBytes for a file over it.
std::string inputFailureText(const WholeFile& file);

// The whole of an input file's bytes; "-" reads standardInput to its end.
// Refuses (Refusal, "NAME: cannot read the file: REASON") a file that
// cannot be opened, anything but a regular file (before reading a byte, so
// that nothing waits on a FIFO or a device) and more than MaxInputBytes.
std::string readInputFile(const std::string& path, std::istream& standardInput);

// The same for a command that will write output: also refuses the input when
// it is output's file, known by the descriptor that read it.
std::string readInputFile(const std::string& path, std::istream& standardInput,
                          const WrittenFile& output);

} // namespace margrove
