// The two records of a concentration file, read and written through a unit: the layer header
// (44 bytes, the fields of LayerHeader in order) and the layer values (count 32-bit values).
#pragma once

#include <cstddef>

#include "files/unit.h"
#include "format/layer_header.h"

namespace finalcon {

// Reads a layer header, returning the read status. Fields that a failed read completed hold their
// new values. `place`, when given, receives where the header lies.
Outcome read_layer_header(Unit& unit, LayerHeader& header, RecordPlace* place = nullptr);

// Reads a layer values record of `count` values into `values`.
Outcome read_layer_values(Unit& unit, ConcentrationValue* values, std::size_t count);

Outcome write_layer_header(Unit& unit, const LayerHeader& header);
Outcome write_layer_values(Unit& unit, const ConcentrationValue* values, std::size_t count);

}  // namespace finalcon
