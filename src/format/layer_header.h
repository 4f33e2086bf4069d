// The two payloads of a concentration file: the layer header and the layer values.
//
// Layer header payload, 44 bytes, the fields as the transport model writes them:
//   0  transport_step  signed 32-bit  the transport step (NTRANS)
//   4  time_step       signed 32-bit  the time step of the flow model (KSTP)
//   8  stress_period   signed 32-bit  the stress period (KPER)
//  12  time_bits       32-bit real    the time of the saved result, moved as its bit pattern
//  16  label           16 bytes       the text that names the array ("CONCENTRATION   ")
//  32  column_count, 36 row_count, 40 layer_index (signed 32-bit): the layer's grid and its index
// Layer values payload: row_count rows of column_count 32-bit reals, columns fastest. Every
// number is little-endian, as in memory on every platform that builds this code; nothing is ever
// converted, so a payload's bytes are its fields' bytes. The program carries the first five
// fields through as it read them, without looking at them; the tools select and list by them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace finalcon {

static_assert(
    std::endian::native == std::endian::little,
    "record items are moved as their bytes in memory, which the files hold little-endian");

inline constexpr std::size_t kLayerHeaderBytes = 44;
inline constexpr std::size_t kLabelBytes = 16;
inline constexpr std::size_t kValueBytes = 4;

// Offsets of the layer header's fields in its payload.
namespace header_field {
inline constexpr std::size_t kTransportStep = 0;
inline constexpr std::size_t kTimeStep = 4;
inline constexpr std::size_t kStressPeriod = 8;
inline constexpr std::size_t kTimeBits = 12;
inline constexpr std::size_t kLabel = 16;
inline constexpr std::size_t kColumnCount = 32;
inline constexpr std::size_t kRowCount = 36;
inline constexpr std::size_t kLayerIndex = 40;
}  // namespace header_field

// The layer header's fields in payload order; its bytes in memory are the payload's, so two
// headers are equal exactly when their payloads are.
struct LayerHeader {
  std::int32_t transport_step = 0;
  std::int32_t time_step = 0;
  std::int32_t stress_period = 0;
  std::uint32_t time_bits = 0;  // the real's bit pattern
  unsigned char label[kLabelBytes] = {};
  std::int32_t column_count = 0;
  std::int32_t row_count = 0;
  std::int32_t layer_index = 0;

  bool operator==(const LayerHeader&) const = default;
};
static_assert(offsetof(LayerHeader, time_step) == header_field::kTimeStep);
static_assert(offsetof(LayerHeader, stress_period) == header_field::kStressPeriod);
static_assert(offsetof(LayerHeader, time_bits) == header_field::kTimeBits);
static_assert(offsetof(LayerHeader, label) == header_field::kLabel);
static_assert(offsetof(LayerHeader, column_count) == header_field::kColumnCount);
static_assert(offsetof(LayerHeader, row_count) == header_field::kRowCount);
static_assert(offsetof(LayerHeader, layer_index) == header_field::kLayerIndex);
static_assert(sizeof(LayerHeader) == kLayerHeaderBytes);

// The payload bytes of `header`.
inline std::span<const std::byte, kLayerHeaderBytes> payload_of(const LayerHeader& header) {
  return std::as_bytes(std::span<const LayerHeader, 1>(&header, 1));
}

// The header whose payload's kLayerHeaderBytes lie at `payload`.
inline LayerHeader header_from(const void* payload) {
  LayerHeader header;
  std::memcpy(&header, payload, kLayerHeaderBytes);
  return header;
}

// The time of the saved result that `header` holds.
inline float saved_time(const LayerHeader& header) {
  return std::bit_cast<float>(header.time_bits);
}

// A concentration value as stored: the 32-bit real's bit pattern, never computed with.
using ConcentrationValue = std::uint32_t;

// The value whose kValueBytes lie at `at` (in a values payload), and the value stored there.
inline ConcentrationValue value_at(const void* at) {
  ConcentrationValue value;
  std::memcpy(&value, at, kValueBytes);
  return value;
}
inline void store_value(ConcentrationValue value, void* at) {
  std::memcpy(at, &value, kValueBytes);
}

}  // namespace finalcon
