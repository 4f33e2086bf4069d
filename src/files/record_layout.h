// The concentration file layout: pairs of a layer header and a layer values record.
//
// Layer header, 44 bytes: header_int1, header_int2, header_int3 (int32), header_real (a 32-bit
// real, moved as its bit pattern), header_label (16 bytes), column_count, row_count, layer_index
// (int32). Layer values: row_count rows of column_count 32-bit reals, columns fastest. Nothing is
// ever converted: every field and value moves as its bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/unit.h"

namespace finalcon {

inline constexpr std::size_t kLayerHeaderBytes = 44;
inline constexpr std::size_t kLabelBytes = 16;
inline constexpr std::size_t kValueBytes = 4;

struct LayerHeader {
  std::int32_t header_int1 = 0;
  std::int32_t header_int2 = 0;
  std::int32_t header_int3 = 0;
  std::uint32_t header_real = 0;  // the real's bit pattern
  unsigned char header_label[kLabelBytes] = {};
  std::int32_t column_count = 0;
  std::int32_t row_count = 0;
  std::int32_t layer_index = 0;
};

// A concentration value as stored: the 32-bit real's bit pattern, never computed with.
using ConcentrationValue = std::uint32_t;

// Reads a layer header, returning the read status. Fields that a failed read completed hold their
// new values.
Outcome read_layer_header(Unit& unit, LayerHeader& header);

// Reads a layer values record of `count` values into `values`.
Outcome read_layer_values(Unit& unit, ConcentrationValue* values, std::size_t count);

Outcome write_layer_header(Unit& unit, const LayerHeader& header);
Outcome write_layer_values(Unit& unit, const ConcentrationValue* values, std::size_t count);

}  // namespace finalcon
