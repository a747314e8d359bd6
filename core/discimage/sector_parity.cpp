#include "core/discimage/sector_parity.h"

#include <array>

namespace margrove::disc {

namespace {

// GF(2^8) with the field polynomial x^8+x^4+x^3+x^2+1; alpha is x (0x02).
constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    unsigned product = 0;
    unsigned shifted = a;
    for (unsigned bits = b; bits != 0; bits >>= 1) {
        if ((bits & 1u) != 0)
            product ^= shifted;
        shifted <<= 1;
        if ((shifted & 0x100u) != 0)
            shifted ^= 0x11Du;
    }
    return static_cast<std::uint8_t>(product);
}

constexpr std::uint8_t inverse(std::uint8_t a) {
    for (unsigned candidate = 1; candidate < 256; ++candidate)
        if (multiply(a, static_cast<std::uint8_t>(candidate)) == 1)
            return static_cast<std::uint8_t>(candidate);
    return 0;
}

constexpr std::array<std::uint8_t, 256> productTable(std::uint8_t factor) {
    std::array<std::uint8_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value)
        table[value] = multiply(static_cast<std::uint8_t>(value), factor);
    return table;
}

constexpr std::uint8_t Alpha = 0x02;
constexpr std::array<std::uint8_t, 256> TimesAlpha = productTable(Alpha);
constexpr std::array<std::uint8_t, 256> TimesAlphaSquared = productTable(multiply(Alpha, Alpha));
constexpr std::array<std::uint8_t, 256> OverOnePlusAlpha = productTable(inverse(1 ^ Alpha));

constexpr std::size_t PlaneStart = 12;
constexpr std::size_t Columns = 43;
constexpr std::size_t PRows = 24;
constexpr std::size_t Diagonals = 26;
constexpr std::size_t PWords = Columns * (PRows + 2); // the words Q covers
constexpr std::size_t QParityWord = PWords;

// The words of each Q diagonal, worked out once: element k of diagonal d is
// word (44k + 43d) mod 1118.
constexpr std::array<std::uint16_t, Diagonals * Columns> qDiagonalWords() {
    std::array<std::uint16_t, Diagonals * Columns> words{};
    for (std::size_t diagonal = 0; diagonal < Diagonals; ++diagonal)
        for (std::size_t k = 0; k < Columns; ++k)
            words[diagonal * Columns + k] =
                static_cast<std::uint16_t>((44 * k + Columns * diagonal) % PWords);
    return words;
}

constexpr std::array<std::uint16_t, Diagonals* Columns> QDiagonalWords = qDiagonalWords();

std::uint8_t& planeByte(RawSector sector, std::size_t word, std::size_t plane) {
    return sector[PlaneStart + 2 * word + plane];
}

// The codeword's check matrix is [1 ... 1; alpha^(n-1) ... alpha 1] with the
// two parity symbols last. With A the sum of the data symbols and B their
// weighted sum, the parity symbols p0, p1 solve A + p0 + p1 = 0 and
// B + alpha p0 + p1 = 0.
template <typename WordOf>
void encode(RawSector sector, std::size_t plane, std::size_t dataCount, WordOf wordOf,
            std::size_t parity0Word, std::size_t parity1Word) {
    std::uint8_t sum = 0;
    std::uint8_t horner = 0; // sum of symbol k times alpha^(dataCount - 1 - k)
    for (std::size_t k = 0; k < dataCount; ++k) {
        const std::uint8_t symbol = planeByte(sector, wordOf(k), plane);
        sum ^= symbol;
        horner = TimesAlpha[horner] ^ symbol;
    }
    const std::uint8_t weighted = TimesAlphaSquared[horner];
    const std::uint8_t parity0 = OverOnePlusAlpha[sum ^ weighted];
    planeByte(sector, parity0Word, plane) = parity0;
    planeByte(sector, parity1Word, plane) = sum ^ parity0;
}

} // namespace

void writeSectorParity(RawSector sector) {
    for (std::size_t plane = 0; plane < 2; ++plane) {
        for (std::size_t column = 0; column < Columns; ++column)
            encode(
                sector, plane, PRows, [column](std::size_t row) { return Columns * row + column; },
                Columns * PRows + column, Columns * (PRows + 1) + column);
        for (std::size_t diagonal = 0; diagonal < Diagonals; ++diagonal)
            encode(
                sector, plane, Columns,
                [diagonal](std::size_t k) { return QDiagonalWords[diagonal * Columns + k]; },
                QParityWord + diagonal, QParityWord + Diagonals + diagonal);
    }
}

} // namespace margrove::disc
