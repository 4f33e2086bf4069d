/*
 * Sizes the final grid and holds it as one cleared block divided into layer slots; reserve()
 * multiplies unchecked, so grid_value_count() must accept the dimensions first.
 */
#include "extract/final_grid.h"

#include <cstring>
#include <initializer_list>

namespace finalcon {

bool grid_value_count(std::int32_t columns, std::int32_t rows, std::int32_t layers,
                      std::uint64_t& values) {
  std::uint64_t product = 1;
  // Zeros are looked for before multiplying: 100000 x 100000 x 0 yields 0 values, not a refusal at
  // the second factor.
  for (std::int32_t count : {columns, rows, layers}) {
    if (count <= 0) {
      values = 0;
      return true;
    }
  }
  for (std::int32_t count : {columns, rows, layers}) {
    product *= static_cast<std::uint64_t>(count);
    if (product > kMaxGridValues) return false;  // each factor < 2^31: no overflow before this
  }
  values = product;
  return true;
}

bool FinalGrid::reserve(std::size_t layer_values, std::size_t layer_count) {
  // Kept because the destructor must release the block with the size it was reserved with.
  bytes_ = layer_values * layer_count * kValueBytes;
  slots_ = {static_cast<ConcentrationValue*>(reserve_grid_memory(bytes_)), layer_values,
            layer_count};
  return slots_.values != nullptr;
}

void FinalGrid::clear() {
  if (bytes_ > 0) std::memset(slots_.values, 0, bytes_);
}

}  // namespace finalcon
