// What the benchmark asks of a concentration file's bytes, and the one place in bench/ that asks
// it: the two styles and the bytes of a pair of records, from which the size of a file that
// ucngen writes and of a grid's final arrays follow. The answers are the program's record format
// (src/format); everything else in bench/ asks here.
#pragma once

#include <cstdint>

#include "format/grid_size.h"
#include "format/pair_geometry.h"

namespace bench {

// A file's style, by the number that names it in the program's answers and on the tools'
// command lines.
using finalcon::Style;

inline int style_number(Style style) { return static_cast<int>(style); }

// The bytes of one layer's values: the payload of its values record, one layer of the grid.
inline std::int64_t layer_bytes(int columns, int rows) {
  return static_cast<std::int64_t>(finalcon::layer_value_bytes(columns, rows));
}

// The bytes of one pair of records in `style`.
inline std::int64_t pair_bytes(Style style, int columns, int rows) {
  return finalcon::regular_pair_bytes(style, layer_bytes(columns, rows));
}

}  // namespace bench
