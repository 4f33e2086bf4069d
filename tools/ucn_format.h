// The record format as the tools see it: the program's own (src/format), with the grid of a
// layer as the tools take it, the names of the styles and the header's real as a time.
//
// A concentration file is pairs of records: a layer header (44 bytes) and the layer values of one
// layer (row_count x column_count 32-bit reals, columns fastest), in the record-framed style each
// record between two length fields, in the raw style the payloads back to back.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "format/grid_size.h"
#include "format/layer_header.h"
#include "format/pair_geometry.h"

namespace ucntools {

using finalcon::header_from;
using finalcon::kLayerHeaderBytes;
using finalcon::kLengthFieldBytes;
using finalcon::kMostRecordValues;
using finalcon::kValueBytes;
using finalcon::LayerHeader;
using finalcon::length_field_value;
using finalcon::payload_of;
using finalcon::saved_time;
using finalcon::Style;
using finalcon::value_at;

// The names of a record style, as messages and listings give them.
const char* style_name(Style style);  // "record-framed", "raw"

// A layer's grid: columns x rows values.
struct Grid {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  friend bool operator==(const Grid&, const Grid&) = default;
};
// Whether a layer values record can hold the grid: no negative count, and a length that a 32-bit
// length field holds.
bool is_layer_grid(const Grid& grid);
// The bytes of a layer values record's payload of the grid (is_layer_grid).
std::size_t values_bytes(const Grid& grid);
// The grid that a header gives.
inline Grid grid_of(const LayerHeader& header) { return {header.column_count, header.row_count}; }

}  // namespace ucntools
