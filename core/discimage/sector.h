#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace margrove::disc {

// Sizes of a CD sector's parts (ECMA-130) and of an ISO 9660 logical block.
inline constexpr std::size_t UserDataSize = 2048;
inline constexpr std::size_t RawSectorSize = 2352;
inline constexpr std::size_t SyncSize = 12;
inline constexpr std::size_t Mode1DataOffset = 16;
inline constexpr std::size_t Mode2DataOffset = 24; // after the XA subheader's two copies

using RawSector = std::span<std::uint8_t, RawSectorSize>;
using ConstRawSector = std::span<const std::uint8_t, RawSectorSize>;
using UserData = std::span<const std::uint8_t, UserDataSize>;

// What a sector holds: a 2048-byte image's plain block or one of the raw data
// sector kinds.
enum class SectorKind { Plain2048, Mode1, Mode2Form1, Mode2Form2 };

} // namespace margrove::disc
