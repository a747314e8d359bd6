#pragma once

#include "core/discimage/sector.h"

namespace margrove::disc {

// Writes the P and Q parity of a raw sector (bytes 2076-2351) from its bytes
// 12-2075, as the Reed-Solomon product code of ECMA-130 Annex A does: the
// 2340 bytes from the header on are 16-bit words whose two bytes form two
// planes; P covers 43 columns of 24 words with (26,24) codewords, Q covers 26
// diagonals of 43 words with (45,43) codewords, P parity included.
void writeSectorParity(RawSector sector);

} // namespace margrove::disc
