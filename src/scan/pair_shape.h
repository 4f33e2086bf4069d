// The pairs that the fast scan takes for regular: their layout, the entered grid that their
// headers must fit and the bytes of one layer's values. Formed once by the extraction for a scan.
#pragma once

#include <cstdint>

#include "format/grid_size.h"
#include "format/layout.h"

namespace finalcon {

struct PairShape {
  Layout layout = Layout::kClassicFramed;
  std::int32_t column_count = 0;
  std::int32_t row_count = 0;
  std::int32_t layer_count = 0;
  std::int64_t layer_bytes = 0;

  // The entered grid, as fits_layout_grid() takes it.
  GridSize grid() const { return {column_count, row_count, layer_count}; }
};

}  // namespace finalcon
