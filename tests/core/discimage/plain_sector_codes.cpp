/*
 * Builds CD sectors and checks their error codes by slow, direct arithmetic, bit by bit and
 * without lookup tables, so that tests have a reference to compare with. Framing fills in the
 * header and data, then the EDC, then the P parity and last the Q parity, because each of these
 * covers bytes written before it. Checking goes the other way: it recomputes the EDC and collects
 * the codewords, whose syndromes must be zero. Both directions take their byte positions from the
 * same word lists, and no state is kept between sectors.
 */
#include "tests/core/discimage/plain_sector_codes.h"

#include <algorithm>

namespace margrove::testing {

namespace {

// Parity works on 16-bit words laid out in 26 rows of 43. The first 24 rows hold header, data and
// EDC, and the last two hold P. Q runs over all 43 * 26 = 1118 of these words, along 26 diagonals.
constexpr std::size_t Columns = 43;
constexpr std::size_t Diagonals = 26;
constexpr std::size_t QWords = 1118;

// Multiplies polynomials over GF(2), where adding is XOR and nothing carries. The degrees of the
// factors must sum to less than 64, or high terms are lost.
std::uint64_t carrylessProduct(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    for (int bit = 0; bit < 64; ++bit)
        if ((b >> bit) & 1u)
            product ^= a << bit;
    return product;
}

std::uint32_t reflect32(std::uint32_t value) {
    std::uint32_t reflected = 0;
    for (int bit = 0; bit < 32; ++bit)
        if ((value >> bit) & 1u)
            reflected |= 1u << (31 - bit);
    return reflected;
}

// The sum of symbol i times alpha^(n-1-i) over n symbols, by Horner's rule:
// one multiplication by alpha per symbol.
std::uint8_t alphaWeightedSum(const std::vector<std::uint8_t>& symbols) {
    // For symbols a, b, c this gives 4a + 2b + c in the field, so the last symbol has weight 1.
    std::uint8_t sum = 0;
    for (std::uint8_t symbol : symbols)
        sum = static_cast<std::uint8_t>(plainMultiply(sum, 2) ^ symbol);
    return sum;
}

// Tries all nonzero values, which is quick enough for a single call. Zero has no inverse and gives
// 0.
std::uint8_t inverse(std::uint8_t value) {
    for (unsigned candidate = 1; candidate < 256; ++candidate)
        if (plainMultiply(value, static_cast<std::uint8_t>(candidate)) == 1)
            return static_cast<std::uint8_t>(candidate);
    return 0;
}

// Holds for values up to 99: 68 becomes 0x68.
std::uint8_t bcd(unsigned value) {
    return static_cast<std::uint8_t>((value / 10) * 16 + value % 10);
}

// Column 0 gives words 0, 43, 86 and so on to 1075. The last two, from rows 24 and 25, are the
// parity words, which is where encode expects them.
std::vector<std::size_t> pWords(std::size_t column) {
    std::vector<std::size_t> words;
    for (std::size_t row = 0; row < 26; ++row)
        words.push_back(Columns * row + column);
    return words;
}

// Each step goes one row down and one column right, hence 44, and wraps at the end of the area:
// diagonal 0 gives 0, 44, 88 up to 1100, then 1144 - 1118 = 26. The two parity words lie beyond
// the area, which makes 45 words in all.
std::vector<std::size_t> qWords(std::size_t diagonal) {
    std::vector<std::size_t> words;
    for (std::size_t k = 0; k < Columns; ++k)
        words.push_back((44 * k + Columns * diagonal) % QWords);
    words.push_back(QWords + diagonal);
    words.push_back(QWords + Diagonals + diagonal);
    return words;
}

// The 12 sync bytes are not covered, so word 0 is the first half of the header. The planes are the
// low and high bytes of the words, each coded on its own; the highest word, 1169, ends at byte
// 2351, the sector's last.
std::size_t byteOf(std::size_t word, std::size_t plane) {
    return 12 + 2 * word + plane;
}

// Sets the codeword's last two symbols so that both syndromes are zero:
// p0 + p1 = A and alpha p0 + p1 = B give (1 + alpha) p0 = A + B.
void encode(Sector& sector, const std::vector<std::size_t>& words, std::size_t plane) {
    const std::size_t n = words.size();
    // The data symbols, then the two parity symbols as zeros.
    std::vector<std::uint8_t> symbols(n, 0);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 2 < n; ++i) {
        symbols[i] = sector[byteOf(words[i], plane)];
        sum ^= symbols[i];
    }
    // The two zeros at the end already give the data symbols their final weights, so this is B in
    // the equations above.
    const std::uint8_t weighted = alphaWeightedSum(symbols);
    // In this field 1 + alpha is 1 XOR 2 = 3, so dividing by it means multiplying by the inverse
    // of 3.
    static const std::uint8_t inverseOfThree = inverse(3);
    const std::uint8_t p0 =
        plainMultiply(static_cast<std::uint8_t>(sum ^ weighted), inverseOfThree);
    sector[byteOf(words[n - 2], plane)] = p0;
    sector[byteOf(words[n - 1], plane)] = static_cast<std::uint8_t>(sum ^ p0);
}

// The code covers the bytes from `from` up to but not including `to`, and is stored right there,
// low byte first.
void putEdc(Sector& sector, std::size_t from, std::size_t to) {
    const std::uint32_t edc =
        plainEdc(std::span<const std::uint8_t>(sector).subspan(from, to - from));
    for (std::size_t i = 0; i < 4; ++i)
        sector[to + i] = static_cast<std::uint8_t>(edc >> (8 * i));
}

void putParity(Sector& sector, bool headerAsZero) {
    std::array<std::uint8_t, 4> header{};
    std::copy_n(sector.begin() + 12, 4, header.begin());
    // Mode 2 parity is computed as if the four header bytes were zero, so they are set aside here
    // and put back at the end.
    if (headerAsZero)
        std::fill_n(sector.begin() + 12, 4, std::uint8_t{0});
    for (std::size_t plane = 0; plane < 2; ++plane) {
        // All P columns come before the Q diagonals, since the diagonals run through the P words
        // as well.
        for (std::size_t column = 0; column < Columns; ++column)
            encode(sector, pWords(column), plane);
        for (std::size_t diagonal = 0; diagonal < Diagonals; ++diagonal)
            encode(sector, qWords(diagonal), plane);
    }
    std::copy(header.begin(), header.end(), sector.begin() + 12);
}

} // namespace

std::uint32_t plainEdc(std::span<const std::uint8_t> bytes) {
    const std::uint64_t polynomial = carrylessProduct(0x18005, 0x10007); // degree 32
    // The cast drops the term of degree 32, which the shift in the loop stands for. The reflected
    // form is needed because bits are taken lowest first.
    const std::uint32_t reflected = reflect32(static_cast<std::uint32_t>(polynomial));
    // Starting from zero with no final inversion means that bytes that are all zero have EDC 0.
    std::uint32_t crc = 0;
    for (std::uint8_t byte : bytes) {
        for (int bit = 0; bit < 8; ++bit) {
            const bool feedback = ((crc ^ (byte >> bit)) & 1u) != 0;
            crc = (crc >> 1) ^ (feedback ? reflected : 0u);
        }
    }
    return crc;
}

std::uint8_t plainMultiply(std::uint8_t a, std::uint8_t b) {
    unsigned result = 0;
    unsigned term = a;
    for (int bit = 0; bit < 8; ++bit) {
        if ((b >> bit) & 1u)
            result ^= term;
        term <<= 1;
        // Reduces as soon as the term reaches degree 8, so it stays within a byte: 0x80 doubled is
        // 0x100, which becomes 0x1D.
        if (term & 0x100u)
            term ^= 0x11Du;
    }
    return static_cast<std::uint8_t>(result);
}

std::vector<std::vector<std::uint8_t>> codewords(const Sector& sector, bool headerAsZero) {
    // Works on a copy, so that zeroing the header leaves the caller's sector as it was.
    Sector copy = sector;
    if (headerAsZero)
        std::fill_n(copy.begin() + 12, 4, std::uint8_t{0});
    std::vector<std::vector<std::uint8_t>> all;
    const auto gather = [&](const std::vector<std::size_t>& words, std::size_t plane) {
        std::vector<std::uint8_t> symbols;
        for (std::size_t word : words)
            symbols.push_back(copy[byteOf(word, plane)]);
        all.push_back(symbols);
    };
    // The order gives the codewords their numbers: each plane adds 43 P and then 26 Q, so 0 to 68
    // belong to the first plane and 69 to 137 to the second.
    for (std::size_t plane = 0; plane < 2; ++plane) {
        for (std::size_t column = 0; column < Columns; ++column)
            gather(pWords(column), plane);
        for (std::size_t diagonal = 0; diagonal < Diagonals; ++diagonal)
            gather(qWords(diagonal), plane);
    }
    return all;
}

std::array<std::uint8_t, 2> syndromes(const std::vector<std::uint8_t>& codeword) {
    std::array<std::uint8_t, 2> result{};
    for (std::uint8_t symbol : codeword)
        result[0] ^= symbol;
    result[1] = alphaWeightedSum(codeword);
    return result;
}

// The data must fit its field, as its size is not checked: 2048 bytes for Mode 1 and Form 1, 2324
// for Form 2. Shorter data leaves zeros behind it.
Sector frameSector(std::uint32_t lba, Framing framing, std::span<const std::uint8_t> data) {
    Sector sector{};
    std::fill_n(sector.begin() + 1, 10, std::uint8_t{0xFF});
    // Addresses on the disc begin two seconds, or 150 frames, before sector 0. Sector 68 is frame
    // 218, so its header reads 00:02:68.
    const unsigned frames = lba + 150;
    sector[12] = bcd(frames / (60 * 75));
    sector[13] = bcd(frames / 75 % 60);
    sector[14] = bcd(frames % 75);
    if (framing == Framing::Mode1) {
        sector[15] = 1;
        std::copy(data.begin(), data.end(), sector.begin() + 16);
        putEdc(sector, 0, 2064);
        putParity(sector, false);
        return sector;
    }
    sector[15] = 2;
    const std::uint8_t submode = framing == Framing::Mode2Form1 ? 0x08 : 0x20;
    // The four-byte subheader is stored twice, and the submode is the third byte of each copy.
    for (std::size_t copy : {16u, 20u})
        sector[copy + 2] = submode;
    std::copy(data.begin(), data.end(), sector.begin() + 24);
    // Form 2 gives the space of the parity to data, so it ends after its EDC.
    if (framing == Framing::Mode2Form2) {
        putEdc(sector, 16, 2348);
        return sector;
    }
    putEdc(sector, 16, 2072);
    putParity(sector, true);
    return sector;
}

std::string sectorCodeFaults(const Sector& sector) {
    // A Mode 2 sector is taken to be Form 1, and a sector of any other mode to be Mode 1, so Form
    // 2 sectors must not be passed in.
    const bool mode2 = sector[15] == 2;
    const std::size_t edcAt = mode2 ? 2072 : 2064;
    const std::size_t edcFrom = mode2 ? 16 : 0;
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < 4; ++i)
        stored |= std::uint32_t{sector[edcAt + i]} << (8 * i);
    std::string faults;
    if (stored != plainEdc(std::span<const std::uint8_t>(sector).subspan(edcFrom, edcAt - edcFrom)))
        faults += "EDC differs; ";
    if (!mode2 && std::any_of(sector.begin() + 2068, sector.begin() + 2076,
                              [](std::uint8_t b) { return b != 0; }))
        faults += "intermediate bytes not zero; ";
    // Counts in the order codewords() uses, so the number in a message leads back to its plane and
    // its column or diagonal.
    std::size_t index = 0;
    for (const auto& codeword : codewords(sector, mode2)) {
        if (syndromes(codeword) != std::array<std::uint8_t, 2>{})
            faults += "codeword " + std::to_string(index) + " has nonzero syndromes; ";
        ++index;
    }
    return faults;
}

} // namespace margrove::testing
