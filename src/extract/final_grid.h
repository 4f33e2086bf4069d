// The final grid: one block of column x row x layer concentration values, cleared when reserved,
// so that a layer the input never holds is written as zeros. The slot of layer k (1-based) is the
// run of column x row values that starts at (k - 1) x column x row, laid out like a values record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extract/grid_memory.h"
#include "format/layer_header.h"
#include "report/invariant.h"

namespace finalcon {

class FinalGrid {
 public:
  FinalGrid() = default;
  ~FinalGrid() { release_grid_memory(values_, bytes_); }
  FinalGrid(const FinalGrid&) = delete;
  FinalGrid& operator=(const FinalGrid&) = delete;

  // Reserves the grid, cleared; false when the storage cannot be obtained.
  bool reserve(std::size_t layer_values, std::size_t layer_count);

  // Every value back to zero, as reserved.
  void clear();

  // The slot of layer `layer`, counted from 1.
  ConcentrationValue* slot(std::size_t layer) {
    FINALCON_INVARIANT(layer >= 1 && layer <= layer_count_);
    return values_ + (layer - 1) * layer_values_;
  }

 private:
  ConcentrationValue* values_ = nullptr;
  std::size_t layer_values_ = 0;
  std::size_t layer_count_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace finalcon
