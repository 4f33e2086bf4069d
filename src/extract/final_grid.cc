#include "extract/final_grid.h"

#include <cstring>

namespace finalcon {

bool FinalGrid::reserve(std::size_t layer_values, std::size_t layer_count) {
  bytes_ = layer_values * layer_count * kValueBytes;
  slots_ = {static_cast<ConcentrationValue*>(reserve_grid_memory(bytes_)), layer_values,
            layer_count};
  return slots_.values != nullptr;
}

void FinalGrid::clear() {
  if (bytes_ > 0) std::memset(slots_.values, 0, bytes_);
}

}  // namespace finalcon
