#pragma once

#include "core/discimage/sector.h"

#include <optional>

namespace margrove::disc {

// The first bytes of a raw sector that tell its kind: sync, header, subheader.
inline constexpr std::size_t RawSectorHeadSize = Mode2DataOffset;

// The kind of a raw sector from its first RawSectorHeadSize bytes: Mode 1, or
// Mode 2 Form 1 or Form 2 by the form bit of its XA subheader. A sector
// without the sync pattern or with another mode byte gives nothing.
std::optional<SectorKind> rawSectorKind(std::span<const std::uint8_t, RawSectorHeadSize> head);

// Where a sector of kind keeps its 2048 user bytes.
std::size_t userDataOffset(SectorKind kind);

// Puts data into a Mode 1 or Mode 2 Form 1 raw sector and recomputes its EDC
// and P and Q parity (ECMA-130 and CD-ROM XA); sync, header and subheader are
// kept. Any other kind is a programming error (std::logic_error).
void refillRawSector(RawSector sector, SectorKind kind, UserData data);

// How a raw sector's stored codes compare with those its bytes give.
enum class SectorCodes { Match, EdcDiffers, ParityDiffers };

// Compares the stored EDC, then the P and Q parity, of a Mode 1 or Mode 2
// Form 1 raw sector with the codes refillRawSector would give its bytes; an
// EDC that differs is named even when the parity differs too. Any other kind
// is a programming error (std::logic_error).
SectorCodes checkSectorCodes(ConstRawSector sector, SectorKind kind);

} // namespace margrove::disc
