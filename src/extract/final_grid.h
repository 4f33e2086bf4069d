// The final grid: one block of column x row x layer concentration values, cleared when reserved,
// so that a layer the input never holds is written as zeros, and handed to the scans as one slot
// per layer (scan/layer_slots.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "extract/grid_memory.h"
#include "files/record_layout.h"
#include "scan/layer_slots.h"

namespace finalcon {

// The most values a grid may hold: its size in bytes must fit a signed 32-bit count.
inline constexpr std::uint64_t kMaxGridValues = 536'870'911;

// column x row x layer with each count below zero taken as zero; false when the product exceeds
// kMaxGridValues (computed without overflow).
bool grid_value_count(std::int32_t columns, std::int32_t rows, std::int32_t layers,
                      std::uint64_t& values);

class FinalGrid {
 public:
  FinalGrid() = default;
  ~FinalGrid() { release_grid_memory(slots_.values, bytes_); }
  FinalGrid(const FinalGrid&) = delete;
  FinalGrid& operator=(const FinalGrid&) = delete;

  // Reserves the grid, cleared; false when the storage cannot be obtained.
  bool reserve(std::size_t layer_values, std::size_t layer_count);

  // Every value back to zero, as reserved.
  void clear();

  // The slot of layer `layer`, counted from 1.
  ConcentrationValue* slot(std::size_t layer) { return slots_.slot(layer); }
  const LayerSlots& slots() const { return slots_; }

 private:
  LayerSlots slots_;
  std::size_t bytes_ = 0;
};

}  // namespace finalcon
