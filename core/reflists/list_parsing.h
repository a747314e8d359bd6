#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace margrove {

// Every list file is read into one buffer of this size; bytes beyond the
// file's end read as zero.
inline constexpr std::size_t ListBufferSize = 16384;
using ListBuffer = std::array<unsigned char, ListBufferSize>;

// What parsing a string list made of the buffer.
struct ListParseResult {
    std::size_t stored = 0;           // entries stored, from the first one on
    bool droppedUnterminated = false; // a string reached the buffer's end unterminated
    std::size_t bytesUsed = 0;        // the cursor when parsing ended
};

// Strings of non-zero bytes, each ended by a zero byte, into entries in order.
// A string that reaches the buffer's end unterminated is dropped with every
// later entry; those entries keep their values.
ListParseResult parseByteStringList(const ListBuffer& buffer, std::span<std::string> entries);

// Strings of 16-bit little-endian units, each ended by 0x0000; units are kept
// as they are, lone surrogates included.
ListParseResult parseWideStringList(const ListBuffer& buffer, std::span<std::u16string> entries);

// Byte k of the buffer is code k.
void parseByteMatrix(const ListBuffer& buffer, std::span<std::uint8_t> codes);

// Clears the buffer and reads the file's first bytes into it (the whole file
// when it fits). Open, size, read and close each raise InOutError at once.
// Returns the file's size.
std::int64_t readListFile(const std::string& path, ListBuffer& buffer);

} // namespace margrove
