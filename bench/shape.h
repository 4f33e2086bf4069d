// A grid and its number of saved times: the file that ucngen writes for them, and its sizes.
// Plain data; its sizes come from the record format (record_format.h).
#pragma once

#include <cstdint>
#include <string>

#include "record_format.h"

namespace bench {

struct Shape {
  int columns, rows, layers, times;

  // "NCOLxNROWxNLAY", as --shapes names it.
  std::string name() const {
    return std::to_string(columns) + "x" + std::to_string(rows) + "x" + std::to_string(layers);
  }
  // The bytes of the grid's final arrays.
  std::int64_t grid_bytes() const { return layer_bytes(columns, rows) * layers; }
  std::int64_t grid_bytes(Layout layout) const {
    return layer_bytes(layout, columns, rows) * layers;
  }
  std::int64_t pairs() const { return std::int64_t{layers} * times; }
  std::int64_t file_bytes(Style style) const { return pairs() * pair_bytes(style, columns, rows); }
  std::int64_t file_bytes(Layout layout) const {
    return pairs() * pair_bytes(layout, columns, rows);
  }
};

}  // namespace bench
