#include "core/discimage/directory_record.h"

#include "core/base/byte_order.h"
#include "core/discimage/image_error.h"

#include <limits>

namespace margrove::disc {

namespace {

constexpr std::size_t FixedPartSize = 33;
constexpr std::size_t XaFieldSize = 14;
constexpr std::uint8_t DirectoryFlag = 0x02;
constexpr std::uint8_t MultiExtentFlag = 0x80;
constexpr unsigned XaForm2Attribute = 0x1000;
constexpr unsigned XaInterleavedAttribute = 0x2000;

// A field stored little-endian, then big-endian (ECMA-119, 7.2.3 and 7.3.3).
std::uint32_t bothByteOrders(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t n,
                             const char* field) {
    const std::uint64_t value = littleEndian(bytes, at, n);
    if (value != bigEndian(bytes, at + n, n))
        throw DiscImageError(std::string("damaged directory record: its ") + field +
                             " differs between its two byte orders");
    // n is at most 4 here.
    return static_cast<std::uint32_t>(value);
}

} // namespace

DirectoryRecord parseDirectoryRecord(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes[0] > bytes.size() || bytes[0] <= FixedPartSize)
        throw DiscImageError("damaged directory record: its length does not fit its sector");
    const std::span<const std::uint8_t> record = bytes.first(bytes[0]);
    const std::size_t nameLength = record[32];
    if (nameLength == 0 || FixedPartSize + nameLength > record.size())
        throw DiscImageError("damaged directory record: its name does not fit the record");

    DirectoryRecord parsed;
    parsed.recordLength = record.size();
    parsed.identifier.assign(record.begin() + FixedPartSize,
                             record.begin() +
                                 static_cast<std::ptrdiff_t>(FixedPartSize + nameLength));
    const std::uint64_t sector =
        std::uint64_t{bothByteOrders(record, 2, 4, "location")} + record[1];
    if (sector > std::numeric_limits<std::uint32_t>::max())
        throw DiscImageError("damaged directory record: its location lies beyond any disc");
    parsed.extent.sector = static_cast<std::uint32_t>(sector);
    parsed.extent.length = bothByteOrders(record, 10, 4, "data length");
    bothByteOrders(record, 28, 2, "volume sequence number");
    parsed.isDirectory = (record[25] & DirectoryFlag) != 0;
    parsed.continues = (record[25] & MultiExtentFlag) != 0;
    parsed.interleaved = record[26] != 0 || record[27] != 0;

    // The system use field follows the name and its padding byte; CD-ROM XA
    // puts its attributes first there, signed "XA".
    const std::size_t systemUse = FixedPartSize + nameLength + (nameLength % 2 == 0 ? 1 : 0);
    if (systemUse + XaFieldSize <= record.size() && record[systemUse + 6] == 'X' &&
        record[systemUse + 7] == 'A') {
        const unsigned attributes = bigEndian(record, systemUse + 4, 2);
        parsed.xaForm2 = (attributes & XaForm2Attribute) != 0;
        parsed.interleaved = parsed.interleaved || (attributes & XaInterleavedAttribute) != 0;
    }
    return parsed;
}

} // namespace margrove::disc
