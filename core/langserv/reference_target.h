#pragma once

#include "core/langserv/script_document.h"
#include "core/search/script_search.h"

#include <optional>

namespace margrove {

// What references and highlights search for at position: on an instruction
// name the instructions set knows, every use of that instruction; on a value,
// every value that denotes the same number in a parameter of the same name,
// whatever the instruction (PARAM=NUMBER). Nothing elsewhere, nor on a value
// that is not in its parameter's notation or whose parameter has no name.
std::optional<SearchQuery> referenceQuery(const ScriptDocument& document, TextPosition position,
                                          PositionEncoding encoding);

// Where a hit's instruction name, or its matched value, stands in a client's
// positions: the line from 0, columns in encoding. searched is the text the
// hit was found in: a byte-order mark at its start, which the hit's line
// skipped, counts in the client's columns.
TextRange hitRange(const ScriptHit& hit, std::string_view searched, PositionEncoding encoding);

} // namespace margrove
