/*
 * Merges three texts through libgit2 and finds the conflicts of a merged text by its marker lines.
 * mergeLines wraps each text in a libgit2 input, runs the merge into a guard object that frees the
 * result, and copies the text out before the guard goes. conflictLineRanges uses no libgit2 state
 * and reads only the text it is given.
 */
#include "core/merge/line_merge.h"

#include "core/base/refusal.h"
#include "core/base/text_lines.h"
#include "core/eventscript/conflict_marker.h"
#include "core/merge/libgit2_library.h"

namespace margrove {

namespace {

// The input only points at the text's bytes, so the text must stay alive until the merge call
// returns.
git_merge_file_input inputOf(std::string_view text) {
    git_merge_file_input input{};
    input.version = GIT_MERGE_FILE_INPUT_VERSION;
    input.ptr = text.data();
    input.size = text.size();
    return input;
}

// The result of git_merge_file, freed whatever happens.
class MergeFileResult {
public:
    explicit MergeFileResult(const Libgit2Functions& functions) : functions_(functions) {}
    // Also runs when the merge fails or copying its text throws.
    ~MergeFileResult() { functions_.freeMergeFileResult(&result_); }
    MergeFileResult(const MergeFileResult&) = delete;
    MergeFileResult& operator=(const MergeFileResult&) = delete;

    git_merge_file_result* get() { return &result_; }
    const git_merge_file_result& operator*() const { return result_; }

private:
    const Libgit2Functions& functions_;
    git_merge_file_result result_{};
};

} // namespace

LineMerge mergeLines(std::string_view base, std::string_view ours, std::string_view theirs,
                     const MergeLabels& labels) {
    const Libgit2Functions& git = libgit2();
    const git_merge_file_input baseInput = inputOf(base);
    const git_merge_file_input oursInput = inputOf(ours);
    const git_merge_file_input theirsInput = inputOf(theirs);
    git_merge_file_options options{};
    options.version = GIT_MERGE_FILE_OPTIONS_VERSION;
    options.ancestor_label = labels.base.c_str();
    options.our_label = labels.ours.c_str();
    options.their_label = labels.theirs.c_str();
    options.flags = GIT_MERGE_FILE_STYLE_DIFF3;
    MergeFileResult result(git);
    if (git.mergeFile(result.get(), &baseInput, &oursInput, &theirsInput, &options) != 0) {
        const git_error* error = git.lastError();
        throw Refusal(std::string("cannot merge the texts: ") +
                      (error && error->message ? error->message : "libgit2 failed"));
    }
    return {(*result).automergeable != 0, std::string((*result).ptr, (*result).len)};
}

std::vector<std::pair<std::size_t, std::size_t>> conflictLineRanges(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t number = 0;
    // Lines count from 1, so 0 means that no conflict is open, and a closing marker without an
    // opening one is dropped.
    std::size_t opened = 0;
    for (std::string_view line : textLines(text)) {
        ++number;
        if (!isConflictMarkerLine(line))
            continue;
        if (line.front() == '<')
            opened = number;
        else if (line.front() == '>' && opened != 0) {
            ranges.push_back({opened, number});
            opened = 0;
        }
    }
    return ranges;
}

} // namespace margrove
