#pragma once

#include <array>
#include <streambuf>

namespace margrove::tools {

// Standard output as the tool writes it: a buffer over the descriptor fd that
// keeps the errno of the first write that failed, since by the time the tool
// learns of the failure (at its last flush, often) errno says something
// else. After a failure every further byte is dropped.
class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd);

    // The errno of the first failed write; 0 while none failed.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int fd_;
    int error_ = 0;
    std::array<char, 65536> buffer_{};
};

} // namespace margrove::tools
