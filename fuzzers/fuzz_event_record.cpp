// readEventRecord over a file written from the input, at a random index, for
// either platform: a record that lies wholly in the file comes back byte for
// byte, any other gives the error of its failing step.

#include "core/events/event_record.h"
#include "core/platform/io_error.h"
#include "fuzzers/fuzz_support.h"

#include <algorithm>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <unistd.h>

using namespace margrove;
using margrove::fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool isPSP = input.ConsumeBool();
    // Mostly indexes near the file's records, sometimes far beyond them, but
    // below positions past the file system's largest file (ext4: 16 TiB),
    // which the seek itself refuses.
    constexpr int FarIndex = 1 << 26;
    const int index =
        input.ConsumeBool()
            ? input.ConsumeIntegralInRange<int>(-2, 8)
            : input.ConsumeIntegralInRange<int>(std::numeric_limits<int>::min(), FarIndex);
    // Zeros after the input's bytes make records of any length cheaply.
    const auto zeros = input.ConsumeIntegralInRange<std::size_t>(0, 6 * PspEventRecordSize);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    const std::string path = fuzzing::scratchFolder() + "/TEST.EVT";
    fuzzing::writeFile(path, bytes);
    const std::size_t length = bytes.size() + zeros;
    require(::truncate(path.c_str(), static_cast<off_t>(length)) == 0, "the file can be sized");

    const std::size_t recordSize = eventRecordSize(isPSP);
    const long long start = static_cast<long long>(index) * static_cast<long long>(recordSize);
    std::string error;
    EventRecord record;
    try {
        record = readEventRecord(path, index, isPSP);
    } catch (const InOutError& failure) {
        error = failure.what();
    }
    if (index < 0) {
        require(error == "I/O error 131", "a negative index fails at the move");
    } else if (static_cast<unsigned long long>(start) + recordSize > length) {
        require(error == "Read beyond end of file", "a record past the end is not read");
    } else {
        require(error.empty(), "a record inside the file is read");
        require(record.size() == recordSize, "the record has the platform's size");
        for (std::size_t i = 0; i < recordSize; ++i) {
            const std::size_t at = static_cast<std::size_t>(start) + i;
            require(record[i] == (at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0),
                    "the record holds the file's bytes at index × size");
        }
    }
    return 0;
}
