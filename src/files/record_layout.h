// The byte layout of a concentration file; no other file of the program knows it.
//
// A concentration file is pairs of records, a layer header followed by a layer values record, in
// one of two styles chosen by the user for both files:
//   record-framed (1): a 4-byte length field (the payload's byte count, signed 32-bit), the
//                      payload, the same length field again;
//   raw (2):           the payload alone, records back to back.
// Layer header payload, 44 bytes: header_int1, header_int2, header_int3 (signed 32-bit),
// header_real (a 32-bit real, moved as its bit pattern), header_label (16 bytes), column_count,
// row_count, layer_index (signed 32-bit). Layer values payload: row_count rows of column_count
// 32-bit reals, columns fastest. Every number is little-endian; nothing is ever converted.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace finalcon {

static_assert(
    std::endian::native == std::endian::little,
    "record items are moved as their bytes in memory, which the files hold little-endian");

enum class Style { kRecordFramed = 1, kRaw = 2 };

inline constexpr std::size_t kLengthFieldBytes = 4;
inline constexpr std::size_t kLayerHeaderBytes = 44;
inline constexpr std::size_t kLabelBytes = 16;
inline constexpr std::size_t kValueBytes = 4;

// Offsets of the layer header's fields in its payload.
namespace header_field {
inline constexpr std::size_t kInt1 = 0;
inline constexpr std::size_t kInt2 = 4;
inline constexpr std::size_t kInt3 = 8;
inline constexpr std::size_t kReal = 12;
inline constexpr std::size_t kLabel = 16;
inline constexpr std::size_t kColumnCount = 32;
inline constexpr std::size_t kRowCount = 36;
inline constexpr std::size_t kLayerIndex = 40;
}  // namespace header_field

// The layer header's fields in payload order; its bytes in memory are the payload's.
struct LayerHeader {
  std::int32_t header_int1 = 0;
  std::int32_t header_int2 = 0;
  std::int32_t header_int3 = 0;
  std::uint32_t header_real = 0;  // the real's bit pattern
  unsigned char header_label[kLabelBytes] = {};
  std::int32_t column_count = 0;
  std::int32_t row_count = 0;
  std::int32_t layer_index = 0;

  bool operator==(const LayerHeader&) const = default;
};
static_assert(offsetof(LayerHeader, header_real) == header_field::kReal);
static_assert(offsetof(LayerHeader, header_label) == header_field::kLabel);
static_assert(offsetof(LayerHeader, column_count) == header_field::kColumnCount);
static_assert(offsetof(LayerHeader, layer_index) == header_field::kLayerIndex);
static_assert(sizeof(LayerHeader) == kLayerHeaderBytes);

// A concentration value as stored: the 32-bit real's bit pattern, never computed with.
using ConcentrationValue = std::uint32_t;

// The payload length a record-framed length field holds.
inline std::int32_t length_field_value(const unsigned char* field) {
  std::int32_t value;
  std::memcpy(&value, field, sizeof value);
  return value;
}

// The length field of a payload of `bytes` bytes.
inline void store_length_field(std::int32_t bytes, unsigned char* field) {
  std::memcpy(field, &bytes, sizeof bytes);
}

// Bytes a record of the style holds around its payload.
inline constexpr std::int64_t framing_bytes(Style style) {
  return style == Style::kRecordFramed ? 2 * static_cast<std::int64_t>(kLengthFieldBytes) : 0;
}

// From the first byte of a regular pair (a header record of exactly kLayerHeaderBytes) to the
// first byte of its values payload: the header record with its length fields and the values
// record's leading length field, if framed; the header alone, if raw.
inline constexpr std::int64_t regular_values_offset(Style style) {
  return static_cast<std::int64_t>(kLayerHeaderBytes) + framing_bytes(style) +
         (style == Style::kRecordFramed ? static_cast<std::int64_t>(kLengthFieldBytes) : 0);
}

}  // namespace finalcon
