#pragma once

// A second, plain implementation of the CD sector codes, written from the
// standards for the tests only: the EDC bit by bit and the Reed-Solomon
// parity by direct Galois-field arithmetic, so that the table-driven code of
// discimage/ is checked against something that shares none of its tables.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace margrove::testing {

using Sector = std::array<std::uint8_t, 2352>;

// The raw framing the test helper writes.
enum class Framing { Mode1, Mode2Form1, Mode2Form2 };

// The EDC's CRC bit by bit; its polynomial is formed here as the product of
// the standard's two factors.
std::uint32_t plainEdc(std::span<const std::uint8_t> bytes);

// a × b in GF(2^8) with x^8+x^4+x^3+x^2+1, by shifts and additions.
std::uint8_t plainMultiply(std::uint8_t a, std::uint8_t b);

// Each P and Q codeword of the sector (both planes) as its symbols, parity
// last; for Mode 2 the header counts as zero, as its parity is made.
std::vector<std::vector<std::uint8_t>> codewords(const Sector& sector, bool headerAsZero);

// The two syndromes of a codeword: the sum of its symbols and the sum of
// symbol i times alpha^(n-1-i).
std::array<std::uint8_t, 2> syndromes(const std::vector<std::uint8_t>& codeword);

// A raw sector for sector number lba holding data: sync, BCD address header
// (lba + 150 frames), mode, XA subheader, EDC and, for Mode 1 and Form 1,
// P and Q parity. Form 2 keeps data in the first 2048 of its 2324 bytes.
Sector frameSector(std::uint32_t lba, Framing framing, std::span<const std::uint8_t> data);

// What is wrong with a Mode 1 or Form 1 sector's EDC and parity: empty when
// its stored EDC is right and every P and Q codeword has zero syndromes.
std::string sectorCodeFaults(const Sector& sector);

} // namespace margrove::testing
