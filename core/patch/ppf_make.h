#pragma once

#include "core/discimage/byte_source.h"
#include "core/files/file_contents.h"

#include <string>

namespace margrove::patch {

// What a made patch holds beside its records.
struct MakeOptions {
    std::string description; // checked by checkDescription
    bool undo = true;
    bool validation = true;
};

// Refuses (Refusal) a description that is longer than 50 bytes or holds
// anything but printable ASCII.
void checkDescription(const std::string& description);

// Gives sink, piece by piece, a PPF 3.0 patch of image type BIN that turns
// original into modified: the validation block when original holds it and
// modified has the same bytes there (and options allow), undo data unless
// options say no. A record starts at a differing byte, grows while it is
// shorter than 255 bytes and the next differing byte is fewer than 9 bytes
// away, and ends on a differing byte; the bytes by which modified is longer
// are covered whole, with zeros as their undo data. Reads both by position,
// never whole. False, once both are read, when they are identical; raises
// Refusal naming originalName and modifiedName when modified is shorter.
bool makePpf(const disc::ByteSource& original, const disc::ByteSource& modified,
             const MakeOptions& options, const ContentsSink& sink, const std::string& originalName,
             const std::string& modifiedName);

} // namespace margrove::patch
