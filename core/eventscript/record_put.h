#pragma once

#include "core/files/write_target.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace margrove {

// One record to put in place in an event file.
struct RecordPut {
    std::string eventPath;
    std::string listsFolder; // whose lists/ the record is made with: none of them is written
    std::string scriptPath;  // what the record is made from: not written either
    std::size_t index = 0;
    std::size_t recordSize = 0;
    bool backup = true; // the previous contents go to NAME~ beside the file first
    bool breakHardLinks = false;
};

// The record's bytes, made once the file is known to hold the record; none
// when they cannot be made (the maker has said why).
using RecordMaker = std::function<std::optional<std::vector<std::uint8_t>>()>;

// Puts a record in place of record put.index of the event file, keeping every
// other byte: takes the file as a WriteTarget (its links resolved once, its
// folder locked for writing, refused when it is one of the lists or the
// script), checks the backup's name (neither may it be an input), refuses a
// file that the replacement would refuse (other hard links unless put breaks
// them, no write access, immutable) before the backup is touched, reads the
// file through its folder, checks that it holds the record, asks makeRecord
// for its bytes, writes the previous contents to NAME~ with the file's owner,
// mode, ACL and attributes, replacing an earlier NAME~ only once it is whole,
// then replaces the file. A run killed at any moment leaves the previous
// contents in the file or in NAME~. The backup and the replacement are written only while the file
// is as it was read (size, modification time, inode): a program that does not
// take the writers' lock may still write it meanwhile, and its bytes win.
// Each fault raises Refusal naming the file; notes as WriteTarget::write.
// Returns false, with nothing written, when makeRecord gave no bytes.
bool putRecord(const RecordPut& put, const RecordMaker& makeRecord, const WriteNotes& notes);

} // namespace margrove
