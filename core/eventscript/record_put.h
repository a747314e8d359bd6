#pragma once

#include "core/platform/write_target.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace margrove {

// One record to put in place in an event file.
struct RecordPut {
    std::size_t index = 0;
    std::size_t recordSize = 0;
    bool backup = true;     // the previous contents go to NAME~ beside the file first
    std::string scriptPath; // what the record is made from, which NAME~ may not be
};

// The record's bytes, made once the file is known to hold the record; none
// when they cannot be made (the maker has said why).
using RecordMaker = std::function<std::optional<std::vector<std::uint8_t>>()>;

// Puts a record in place of record put.index of target's event file, keeping
// every other byte: checks the backup's name, refuses a file with other hard
// links (unless target breaks them), reads the file through target's folder,
// checks that it holds the record, asks makeRecord for its bytes, writes the
// previous contents to NAME~ with the file's owner and mode, then replaces
// the file. The backup and the replacement are written only while the file
// is as it was read (size, modification time, inode): a program that does not
// take the writers' lock may still write it meanwhile, and its bytes win.
// Each fault raises Refusal naming the file; notes as WriteTarget::write.
// Returns false, with nothing written, when makeRecord gave no bytes.
bool putRecord(const WriteTarget& target, const RecordPut& put, const RecordMaker& makeRecord,
               const WriteNotes& notes);

} // namespace margrove
