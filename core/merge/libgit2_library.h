#pragma once

#include <git2.h>

namespace margrove {

// The few libgit2 functions the line merge calls, from the library opened
// on first use and kept, initialised, for the process's lifetime.
struct Libgit2Functions {
    decltype(&git_merge_file) mergeFile;
    decltype(&git_merge_file_result_free) freeMergeFileResult;
    decltype(&git_error_last) lastError;
};

// libgit2's functions, the library opened and initialised on the first call.
// Raises Refusal "cannot merge the texts: libgit2 (NAME) cannot be loaded:
// REASON" when it is missing or lacks one of them.
const Libgit2Functions& libgit2();

} // namespace margrove
