// The three list parsers over a buffer filled from the input, checked against
// the rules of the list formats written out plainly.

#include "core/reflists/list_parsing.h"
#include "fuzzers/fuzz_support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

using namespace margrove;
using margrove::fuzzing::require;

namespace {

// Entry counts that the loader uses, and a few around them.
constexpr std::size_t EntryCounts[] = {0, 1, 256, 500, 2200, 4096, 9000};

// The zero-ended string of 8-bit units, or of 16-bit little-endian units,
// that starts at offset, moving offset past its end; false for a string not
// ended before the buffer's end, which is not one.
template <typename Text, std::size_t UnitBytes>
bool nextString(const ListBuffer& buffer, std::size_t& offset, Text& text) {
    text.clear();
    for (; offset + UnitBytes <= ListBufferSize; offset += UnitBytes) {
        unsigned unit = buffer[offset];
        if (UnitBytes == 2)
            unit |= unsigned{buffer[offset + 1]} << 8;
        if (unit == 0) {
            offset += UnitBytes;
            return true;
        }
        text.push_back(static_cast<typename Text::value_type>(unit));
    }
    return false;
}

// The entries and the expected string live across runs, so that a run costs
// parsing, not allocation.
template <typename Text, std::size_t UnitBytes, typename Parse>
void checkStringList(const ListBuffer& buffer, std::size_t count, Parse parse,
                     const Text& previous) {
    static std::vector<Text> entries;
    static Text expected;
    entries.assign(count, previous);
    const ListParseResult result = parse(buffer, std::span(entries));
    std::size_t ended = 0;
    for (std::size_t offset = 0;
         ended < count && nextString<Text, UnitBytes>(buffer, offset, expected); ++ended)
        require(entries[ended] == expected, "entries hold the strings in order");
    require(result.stored == ended, "stored counts the ended strings");
    require(result.droppedUnterminated == (ended < count),
            "only a string cut by the buffer's end stops parsing early");
    require(result.bytesUsed <= ListBufferSize, "the cursor stays inside the buffer");
    require(std::all_of(entries.begin() + static_cast<std::ptrdiff_t>(ended), entries.end(),
                        [&](const Text& entry) { return entry == previous; }),
            "entries after a dropped string keep their values");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input's last byte picks the entry count; the bytes before it fill the buffer.
    FuzzedDataProvider input(data, size);
    const std::size_t count =
        EntryCounts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(EntryCounts) - 1)];
    static ListBuffer buffer;
    buffer.fill(0);
    std::memcpy(buffer.data(), data, std::min(input.remaining_bytes(), ListBufferSize));

    checkStringList<std::string, 1>(buffer, count, parseByteStringList, std::string("old"));
    checkStringList<std::u16string, 2>(buffer, count, parseWideStringList, std::u16string(u"old"));

    static std::array<std::uint8_t, 4096> codes;
    codes.fill(0xEE);
    parseByteMatrix(buffer, codes);
    require(std::equal(codes.begin(), codes.end(), buffer.begin()), "code k is byte k");
    static std::array<std::uint8_t, ListBufferSize + 100> tooMany;
    tooMany.fill(0xEE);
    parseByteMatrix(buffer, tooMany);
    require(std::equal(buffer.begin(), buffer.end(), tooMany.begin()) &&
                tooMany[ListBufferSize] == 0xEE,
            "a matrix larger than the buffer takes only the buffer");
    return 0;
}
