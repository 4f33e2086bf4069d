/*
 * Keeps the grid's values and the per-layer header fields in two separate zeroed blocks, whose
 * recorded sizes must stay those they were reserved with, since each release passes the size back.
 */
#include "extract/final_grid.h"

#include <cstring>

namespace finalcon {

FinalGrid::~FinalGrid() {
  release_grid_memory(slots_.values, bytes_);
  release_grid_memory(fields_, slots_.layer_count * sizeof(Fields));
}

bool FinalGrid::reserve(std::size_t layer_values, std::size_t layer_count,
                        std::size_t value_width) {
  bytes_ = layer_values * layer_count * value_width;
  slots_ = {reserve_grid_memory(bytes_), layer_values, layer_count, value_width};
  fields_ = static_cast<Fields*>(reserve_grid_memory(layer_count * sizeof(Fields)));
  // When just one block is obtained, it stays in its member and the destructor releases it.
  return slots_.values != nullptr && fields_ != nullptr;
}

bool FinalGrid::grow(std::size_t layer_count) {
  const std::size_t bytes = slots_.layer_bytes() * layer_count;
  void* values = reserve_grid_memory(bytes);
  auto* fields = static_cast<Fields*>(reserve_grid_memory(layer_count * sizeof(Fields)));
  // No member changes until both new blocks exist, so a failure leaves the old grid in use.
  if (values == nullptr || fields == nullptr) {
    release_grid_memory(values, bytes);
    release_grid_memory(fields, layer_count * sizeof(Fields));
    return false;
  }
  // Layers lie in order, so the old bytes form the start of the new block and the added layers
  // stay zero.
  if (bytes_ > 0) std::memcpy(values, slots_.values, bytes_);
  if (slots_.layer_count > 0) std::memcpy(fields, fields_, slots_.layer_count * sizeof(Fields));
  // Slot pointers taken before this point dangle afterwards.
  release_grid_memory(slots_.values, bytes_);
  release_grid_memory(fields_, slots_.layer_count * sizeof(Fields));
  bytes_ = bytes;
  fields_ = fields;
  slots_ = {values, slots_.layer_values, layer_count, slots_.value_width};
  return true;
}

void FinalGrid::clear() {
  if (bytes_ > 0) std::memset(slots_.values, 0, bytes_);
  std::memset(fields_, 0, slots_.layer_count * sizeof(Fields));
}

}  // namespace finalcon
