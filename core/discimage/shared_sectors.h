#pragma once

#include "core/discimage/iso_volume.h"

#include <string>
#include <vector>

namespace margrove::disc {

// The other files whose sectors overlap those of file, each named with its
// run of sectors: "the file /DATA/B.BIN (sectors 55 to 55)". They are every
// other file of the primary volume descriptor's tree and every file of a
// supplementary one (Joliet's), except those that record exactly file's
// extents there, which are file itself under its other name. Raises
// DiscImageError as readVolumeDescriptors and listFiles do.
std::vector<std::string> sectorSharers(const SectorReader& reader, const ImageFileEntry& file);

} // namespace margrove::disc
