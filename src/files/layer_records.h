// The two records of a concentration file, read and written through a unit: the layer header
// (44 bytes, the fields of LayerHeader in order) and the layer values (count 32-bit values); and
// the same of a pair in any layout.
#pragma once

#include <cstddef>

#include "files/unit.h"
#include "format/layer_header.h"
#include "format/layout.h"

namespace finalcon {

// Reads a layer header, returning the read status. Fields that a failed read completed hold their
// new values. `place`, when given, receives where the header lies.
Outcome read_layer_header(Unit& unit, LayerHeader& header, RecordPlace* place = nullptr);

// Reads a layer values record of `count` values into `values`.
Outcome read_layer_values(Unit& unit, ConcentrationValue* values, std::size_t count);

Outcome write_layer_header(Unit& unit, const LayerHeader& header);
Outcome write_layer_values(Unit& unit, const ConcentrationValue* values, std::size_t count);

// The records of a pair in any layout (format/layout.h), through a unit opened in the layout's
// record style: a header of header_bytes(layout) into `header` (its fields as items of their
// own, so that a failed read changes only the fields it completed), and values of `bytes` bytes.
Outcome read_pair_header(Unit& unit, Layout layout, PairHeader& header,
                         RecordPlace* place = nullptr);
Outcome read_values_bytes(Unit& unit, void* values, std::size_t bytes);
Outcome write_values_bytes(Unit& unit, const void* values, std::size_t bytes);
Outcome write_stream_header(Unit& unit, const StreamHeader& header);

}  // namespace finalcon
