#include "extract/final_grid.h"

#include <cstring>

namespace finalcon {

bool FinalGrid::reserve(std::size_t layer_values, std::size_t layer_count) {
  layer_values_ = layer_values;
  layer_count_ = layer_count;
  bytes_ = layer_values * layer_count * kValueBytes;
  values_ = static_cast<ConcentrationValue*>(reserve_grid_memory(bytes_));
  return values_ != nullptr;
}

void FinalGrid::clear() {
  if (bytes_ > 0) std::memset(values_, 0, bytes_);
}

}  // namespace finalcon
