#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace margrove {

// Refuses (Refusal) to write output when it is the same file as one
// of inputs: the same device and inode, so that symbolic and hard links and
// other spellings count. "-" stands for standard output as the output and
// standard input as an input. A file that does not exist is no other file.
// The message names both as given: "OUT is the same file as IN; nothing
// written".
void refuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs);

// A regular file's device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The output's file, looked up once, against which each input is checked as
// it is read, by the identity of the descriptor that read it: a command with
// many inputs looks each name up only to open it.
class WrittenFile {
public:
    explicit WrittenFile(std::string output);
    // Refuses, as refuseOutputOverInput does, when the input read is the
    // output's file.
    void refuseInput(const std::string& input, FileIdentity read) const;
    // The same for an input not read through a descriptor of its own ("-"
    // included): its name is looked up.
    void refuseInput(const std::string& input) const;

private:
    std::string output_;
    std::optional<FileIdentity> identity_;
};

} // namespace margrove
