// What the benchmark asks of a concentration file's bytes, and the one place in bench/ that asks
// it: the two styles of the classic file, the layouts (the two classic ones and the
// double-precision stream), and the bytes of a pair of records, from which the size of a file
// that ucngen writes and of a grid's final arrays follow. The answers are the program's record
// format (src/format); everything else in bench/ asks here.
#pragma once

#include <cstdint>

#include "format/grid_size.h"
#include "format/layout.h"
#include "format/pair_geometry.h"

namespace bench {

// A file's style, by the number that names it in the program's answers and on the tools'
// command lines.
using finalcon::Style;

inline int style_number(Style style) { return static_cast<int>(style); }

// A file's layout: a classic style's (finalcon::layout_of) or the double-precision stream.
using finalcon::is_classic;
using finalcon::Layout;
using finalcon::layout_of;
using finalcon::record_style;

// The bytes of one layer's values: the payload of its values record, one layer of the grid.
inline std::int64_t layer_bytes(int columns, int rows) {
  return static_cast<std::int64_t>(finalcon::layer_value_bytes(columns, rows));
}

// The bytes of one layer's values in `layout`: 32-bit values in the classic layouts, 64-bit ones
// in the double stream.
inline std::int64_t layer_bytes(Layout layout, int columns, int rows) {
  return static_cast<std::int64_t>(finalcon::layer_value_count(columns, rows) *
                                   finalcon::value_width(layout));
}

// The bytes of one pair of records in `style`, and in `layout`.
inline std::int64_t pair_bytes(Style style, int columns, int rows) {
  return finalcon::regular_pair_bytes(style, layer_bytes(columns, rows));
}
inline std::int64_t pair_bytes(Layout layout, int columns, int rows) {
  return finalcon::regular_pair_bytes(layout, layer_bytes(layout, columns, rows));
}

}  // namespace bench
