#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace margrove {

// The labels of a merge's conflict markers: "<<<<<<< OURS", "||||||| BASE",
// ">>>>>>> THEIRS".
struct MergeLabels {
    std::string ours;
    std::string base;
    std::string theirs;
};

// A line merge's result: the merged text, holding diff3 conflict markers
// where both sides changed the same lines (clean is then false).
struct LineMerge {
    bool clean = true;
    std::string text;
};

// git's own three-way merge of three texts (libgit2's git_merge_file, no
// repository), with diff3 markers and labels: changes separated by at least
// one unchanged line merge cleanly, changes on the same or neighbouring lines
// conflict. libgit2 is initialised on the first call. A failure of libgit2
// itself raises Refusal.
LineMerge mergeLines(std::string_view base, std::string_view ours, std::string_view theirs,
                     const MergeLabels& labels);

// The first and last line (from 1) of each conflict of a merged text, from
// its "<<<<<<<" line to its ">>>>>>>" line.
std::vector<std::pair<std::size_t, std::size_t>> conflictLineRanges(std::string_view text);

} // namespace margrove
