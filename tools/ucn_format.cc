/*
 * Names a record style and tests and sizes a layer's grid; the size is meaningful only for a grid
 * that passes the test.
 */
#include "ucn_format.h"

namespace ucntools {

const char* style_name(Style style) {
  return style == Style::kRecordFramed ? "record-framed" : "raw";
}

bool is_layer_grid(const Grid& grid) {
  return grid.columns >= 0 && grid.rows >= 0 &&
         std::int64_t{grid.columns} * grid.rows <= kMostRecordValues;
}

std::size_t values_bytes(const Grid& grid) {
  return static_cast<std::size_t>(finalcon::layer_value_bytes(grid.columns, grid.rows));
}

}  // namespace ucntools
