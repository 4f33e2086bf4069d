// The grid size that the user enters, what it makes of a layer and of the final grid, and which
// layer headers fit it; the grid of a layer as a header gives it and the tools take it.
//
// Wherever a size is formed from the counts, a count of zero or below counts as zero. The grid's
// size in bytes is a signed 32-bit quantity, so a grid holds at most kMaxGridValues values; a
// values record's length field is one too, so a record holds at most kMostRecordValues values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/layer_header.h"

namespace finalcon {

struct GridSize {
  std::int32_t column_count = 0;
  std::int32_t row_count = 0;
  std::int32_t layer_count = 0;
};

// The most values a grid may hold: its size in bytes must fit a signed 32-bit count.
inline constexpr std::uint64_t kMaxGridValues = INT32_MAX / kValueBytes;  // 536,870,911
// The most values a values record may hold: its length field is a signed 32-bit count.
inline constexpr std::int64_t kMostRecordValues = INT32_MAX / kValueBytes;

// The values of one layer, columns x rows; 0 when a count is zero or below.
inline std::uint64_t layer_value_count(std::int32_t columns, std::int32_t rows) {
  if (columns <= 0 || rows <= 0) return 0;
  return static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(rows);
}

// The bytes of one layer's values: the payload of a values record of columns x rows.
inline std::uint64_t layer_value_bytes(std::int32_t columns, std::int32_t rows) {
  return layer_value_count(columns, rows) * kValueBytes;
}

// A layer's grid: columns x rows values, columns fastest.
struct LayerGrid {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  friend bool operator==(const LayerGrid&, const LayerGrid&) = default;
};

// The grid that a header gives.
inline LayerGrid grid_of(const LayerHeader& header) {
  return {header.column_count, header.row_count};
}

// Whether a layer values record can hold the grid: no count below zero, and a payload whose
// length a length field holds (at most kMostRecordValues values).
inline bool is_layer_grid(const LayerGrid& grid) {
  return grid.columns >= 0 && grid.rows >= 0 &&
         std::int64_t{grid.columns} * grid.rows <= kMostRecordValues;
}

// The bytes of the values payload of a layer of the grid (is_layer_grid).
inline std::size_t values_bytes(const LayerGrid& grid) {
  return static_cast<std::size_t>(layer_value_bytes(grid.columns, grid.rows));
}

// columns x rows x layers with each count below zero taken as zero; false when the product exceeds
// kMaxGridValues (computed without overflow).
bool grid_value_count(std::int32_t columns, std::int32_t rows, std::int32_t layers,
                      std::uint64_t& values);

// Whether `header` fits the entered grid: its column and row counts equal the entered ones and
// its layer index lies in 1..layer_count. A header that fits has a slot in the grid, into which
// the values record after it is read.
inline bool fits_grid(const LayerHeader& header, const GridSize& grid) {
  return header.column_count == grid.column_count && header.row_count == grid.row_count &&
         header.layer_index >= 1 && header.layer_index <= grid.layer_count;
}

}  // namespace finalcon
