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
  return slots_.values != nullptr && fields_ != nullptr;
}

void FinalGrid::clear() {
  if (bytes_ > 0) std::memset(slots_.values, 0, bytes_);
  std::memset(fields_, 0, slots_.layer_count * sizeof(Fields));
}

}  // namespace finalcon
