/*
 * Multiplies the counts in 64 bits, leaving the result unset when the limit is passed.
 */
#include "format/grid_size.h"

#include <initializer_list>

namespace finalcon {

bool grid_value_count(std::int32_t columns, std::int32_t rows, std::int32_t layers,
                      std::uint64_t& values) {
  std::uint64_t product = 1;
  // Runs before any multiplying, so 60000 x 60000 x 0 gives 0 values instead of failing at the
  // second factor.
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

}  // namespace finalcon
