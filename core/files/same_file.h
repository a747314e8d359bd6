#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace margrove {

// A regular file's device and inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file that path leads to after its symbolic
// links; "-" is the open standardStream. None for a missing file and for
// anything but a regular file: a terminal or /dev/null on both sides of a
// command is no loss.
std::optional<FileIdentity> identityOf(const std::string& path, int standardStream);

// The identity of the regular file name in the open folder, without
// following a link in its place: a link is replaced, never written through.
std::optional<FileIdentity> identityIn(int folder, const std::string& name);

// The files a command reads, each looked up once, so that none of its outputs
// replaces one of them: by identity, so that symbolic and hard links and
// other spellings count. "-" stands for standard input.
class InputFiles {
public:
    explicit InputFiles(const std::vector<std::string>& paths);
    // Refuses (Refusal "OUT is the same file as IN; nothing written", both
    // named as given, "-" as <stdout> and <stdin>) an output whose file is one
    // of the inputs.
    void refuseOutput(const std::string& output, std::optional<FileIdentity> identity) const;

private:
    std::vector<std::pair<std::string, FileIdentity>> inputs_;
};

// Refuses, as InputFiles does, to write output when it is the same file as
// one of inputs; "-" as output is standard output. A file that does not
// exist is no other file.
void refuseOutputOverInput(const std::string& output, const std::vector<std::string>& inputs);

// The output's file, looked up once, against which each input is checked as
// it is read, by the identity of the descriptor that read it: a command with
// many inputs looks each name up only to open it.
class WrittenFile {
public:
    // The output named output, whose file is identity (none when it does not
    // exist yet).
    WrittenFile(std::string output, std::optional<FileIdentity> identity);
    // Refuses, as InputFiles does, when the input read is the output's file.
    void refuseInput(const std::string& input, FileIdentity read) const;
    // The same for an input not read through a descriptor of its own ("-"
    // included): its name is looked up.
    void refuseInput(const std::string& input) const;

private:
    std::string output_;
    std::optional<FileIdentity> identity_;
};

} // namespace margrove
