#include "core/discimage/sector_parity.h"

#include <array>

namespace margrove::disc {

namespace {

// GF(2^8) with the field polynomial x^8+x^4+x^3+x^2+1; alpha is x (0x02).
constexpr std::uint8_t Alpha = 0x02;

// Multiplying by alpha or by its inverse is a shift and a masked addition,
// written without branches so that the loops over whole rows vectorise.
constexpr std::uint8_t timesAlpha(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ (-(a >> 7) & 0x1D));
}

constexpr std::uint8_t overAlpha(std::uint8_t a) {
    return static_cast<std::uint8_t>((a >> 1) ^ (-(a & 1) & 0x8E));
}

// Logarithms to the base alpha, and alpha's powers twice round so that two
// logarithms add without a remainder; zero's logarithm points past them, at
// zeros, so that a product by a power of alpha takes no branch.
struct LogTables {
    static constexpr std::uint16_t ZeroLog = 2 * 255;
    std::array<std::uint16_t, 256> log{};
    std::array<std::uint8_t, ZeroLog + 256> power{};
};

constexpr LogTables logTables() {
    LogTables tables;
    std::uint8_t value = 1;
    for (std::uint16_t exponent = 0; exponent < LogTables::ZeroLog; ++exponent) {
        tables.power[exponent] = value;
        if (exponent < 255)
            tables.log[value] = exponent;
        value = timesAlpha(value);
    }
    tables.log[0] = LogTables::ZeroLog;
    return tables;
}

constexpr LogTables Logs = logTables();

// a times alpha^exponent, exponent below 256.
constexpr std::uint8_t timesAlphaPower(std::uint8_t a, std::size_t exponent) {
    return Logs.power[Logs.log[a] + exponent];
}

constexpr std::array<std::uint8_t, 256> productTable(std::uint8_t factor) {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t value = 0; value < 256; ++value)
        table[value] = timesAlphaPower(static_cast<std::uint8_t>(value), Logs.log[factor]);
    return table;
}

// The codeword's check matrix is [1 ... 1; alpha^(n-1) ... alpha 1] with the
// two parity symbols last. The parity symbols p0, p1 then solve
// A + p0 + p1 = 0 and B + alpha p0 + p1 = 0, with A the sum of the n data
// symbols s_k and B their sum weighted by alpha^(n+1-k):
// p0 = (A + B) / (1 + alpha) and p1 = A + p0.
constexpr std::array<std::uint8_t, 256> OverOnePlusAlpha =
    productTable(Logs.power[255 - Logs.log[1 ^ Alpha]]);
constexpr std::array<std::uint8_t, 256> TimesAlphaSquared = productTable(Logs.power[2]);

void writeParity(RawSector sector, std::size_t p0At, std::size_t p1At, std::uint8_t sum,
                 std::uint8_t weighted) {
    const std::uint8_t p0 = OverOnePlusAlpha[sum ^ weighted];
    sector[p0At] = p0;
    sector[p1At] = sum ^ p0;
}

// The 2340 bytes from the header on are 1170 words of two bytes, one a plane,
// laid out as rows of 43 words: P's 24 data rows, its two parity rows, then
// Q's parity. Each loop goes over whole rows, both planes alike.
constexpr std::size_t PlaneStart = 12;
constexpr std::size_t Planes = 2;
constexpr std::size_t Columns = 43;
constexpr std::size_t RowBytes = Columns * Planes;
constexpr std::size_t PRows = 24;
constexpr std::size_t QRows = PRows + 2; // Q covers P's parity
constexpr std::size_t Diagonals = 26;
constexpr std::size_t PParityStart = PlaneStart + PRows * RowBytes;
constexpr std::size_t QParityStart = PlaneStart + QRows * RowBytes;

const std::uint8_t* row(RawSector sector, std::size_t index) {
    return sector.data() + PlaneStart + index * RowBytes;
}

// P's codewords are the columns, data symbol k in row k: B comes by Horner's
// rule down the rows, times alpha^2.
void writePParity(RawSector sector) {
    std::array<std::uint8_t, RowBytes> sum{};
    std::array<std::uint8_t, RowBytes> horner{};
    for (std::size_t index = 0; index < PRows; ++index) {
        const std::uint8_t* symbols = row(sector, index);
        for (std::size_t i = 0; i < RowBytes; ++i) {
            sum[i] ^= symbols[i];
            horner[i] = timesAlpha(horner[i]) ^ symbols[i];
        }
    }
    for (std::size_t i = 0; i < RowBytes; ++i)
        writeParity(sector, PParityStart + i, PParityStart + RowBytes + i, sum[i],
                    TimesAlphaSquared[horner[i]]);
}

// Q's codewords are the diagonals: data symbol k of diagonal d is word
// (44k + 43d) mod 1118, which is column k of row (k + d) mod 26. Row r's
// column k is gathered in slot j = k - r + 25, which belongs to diagonal
// (25 - j) mod 26, so that each row adds to a run of slots. Its weight
// alpha^(44-k) is alpha^(69-j) times alpha^-r: the rows' alpha^-r comes by
// Horner's rule from the last row up, and each slot's alpha^(69-j) at the end.
constexpr std::size_t Slots = Columns + QRows - 1;

constexpr std::array<std::uint8_t, Slots> slotDiagonals() {
    std::array<std::uint8_t, Slots> diagonals{};
    for (std::size_t slot = 0; slot < Slots; ++slot)
        diagonals[slot] =
            static_cast<std::uint8_t>((Diagonals + QRows - 1 - slot % Diagonals) % Diagonals);
    return diagonals;
}

constexpr std::array<std::uint8_t, Slots> SlotDiagonals = slotDiagonals();

void writeQParity(RawSector sector) {
    std::array<std::uint8_t, Slots * Planes> sum{};
    std::array<std::uint8_t, Slots * Planes> horner{};
    for (std::size_t index = QRows; index-- > 0;) {
        for (std::uint8_t& slot : horner)
            slot = overAlpha(slot);
        const std::uint8_t* symbols = row(sector, index);
        const std::size_t first = (QRows - 1 - index) * Planes;
        for (std::size_t i = 0; i < RowBytes; ++i) {
            sum[first + i] ^= symbols[i];
            horner[first + i] ^= symbols[i];
        }
    }
    std::array<std::uint8_t, Diagonals * Planes> diagonalSum{};
    std::array<std::uint8_t, Diagonals * Planes> weighted{};
    for (std::size_t slot = 0; slot < Slots; ++slot) {
        const std::size_t diagonal = SlotDiagonals[slot];
        for (std::size_t plane = 0; plane < Planes; ++plane) {
            diagonalSum[Planes * diagonal + plane] ^= sum[Planes * slot + plane];
            weighted[Planes * diagonal + plane] ^=
                timesAlphaPower(horner[Planes * slot + plane], Slots + 1 - slot);
        }
    }
    for (std::size_t i = 0; i < Diagonals * Planes; ++i)
        writeParity(sector, QParityStart + i, QParityStart + Diagonals * Planes + i, diagonalSum[i],
                    weighted[i]);
}

} // namespace

void writeSectorParity(RawSector sector) {
    writePParity(sector);
    writeQParity(sector);
}

} // namespace margrove::disc
