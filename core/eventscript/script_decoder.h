#pragma once

#include "core/eventscript/instruction_set.h"

#include <cstdint>
#include <span>
#include <string>

namespace margrove {

// The text form of a record's bytes (UTF-8, each line ended by LF): the bytes
// before start as raw pieces, then one instruction line per decodable
// instruction from start on, until the rest is all zero, an opcode is not
// decodable or its parameters would run past the record's end, then the rest
// as raw pieces (".zero N" for a zero run of 16 or more or one that ends the
// piece, ".bytes" lines of up to 16 bytes otherwise). When nothing from start
// on decodes, the whole record is one raw piece. Raw pieces leave out the
// zeros after the record's last non-zero byte, so a record of zeros gives no
// text. A start past the end reads as the end. Encoding the text into a
// record of the same size gives the record back byte for byte.
std::string decodeRecord(std::span<const std::uint8_t> record, const InstructionSet& instructions,
                         std::size_t start = 0);

// Bytes as ".bytes" lines of up to 16 bytes each, zeros included; no text
// for no bytes.
std::string bytesLines(std::span<const std::uint8_t> bytes);

} // namespace margrove
