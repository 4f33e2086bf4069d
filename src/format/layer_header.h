// The two payloads of a concentration file: the layer header and the layer values.
//
// Layer header payload, 44 bytes, the fields as the transport model writes them:
//   0  header_int1   signed 32-bit  the transport step (NTRANS): transport_step()
//   4  header_int2   signed 32-bit  the time step of the flow model (KSTP): time_step()
//   8  header_int3   signed 32-bit  the stress period (KPER): stress_period()
//  12  header_real   32-bit real    the time of the saved result, moved as its bit pattern:
//                                   saved_time()
//  16  header_label  16 bytes       the text that names the array ("CONCENTRATION   ")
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
inline constexpr std::size_t kInt1 = 0;   // the transport step
inline constexpr std::size_t kInt2 = 4;   // the time step
inline constexpr std::size_t kInt3 = 8;   // the stress period
inline constexpr std::size_t kReal = 12;  // the time
inline constexpr std::size_t kLabel = 16;
inline constexpr std::size_t kColumnCount = 32;
inline constexpr std::size_t kRowCount = 36;
inline constexpr std::size_t kLayerIndex = 40;
}  // namespace header_field

// The layer header's fields in payload order; its bytes in memory are the payload's, so two
// headers are equal exactly when their payloads are.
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
static_assert(offsetof(LayerHeader, header_int2) == header_field::kInt2);
static_assert(offsetof(LayerHeader, header_int3) == header_field::kInt3);
static_assert(offsetof(LayerHeader, header_real) == header_field::kReal);
static_assert(offsetof(LayerHeader, header_label) == header_field::kLabel);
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

// What the model's fields mean: the transport step, the flow model's time step and stress
// period, and the time of the saved result that `header` holds.
inline std::int32_t transport_step(const LayerHeader& header) { return header.header_int1; }
inline std::int32_t time_step(const LayerHeader& header) { return header.header_int2; }
inline std::int32_t stress_period(const LayerHeader& header) { return header.header_int3; }
inline float saved_time(const LayerHeader& header) {
  return std::bit_cast<float>(header.header_real);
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
